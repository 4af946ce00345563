// Shift-JIS (code page 932) conversions, used only where game text meets the
// desktop: message boxes, the text rasterizer and the input method.
// Conversion is iconv's "CP932", which keeps the user-defined range and the
// Windows symbol mappings. Bytes that do not convert become "?".
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);

}  // namespace platform
