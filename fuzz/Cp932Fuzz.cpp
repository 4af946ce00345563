// The code page 932 conversions at the desktop boundary, both ways: the
// first byte picks the direction, the rest is the text.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Sjis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        const std::string sjis = platform::Utf8ToSjis(text);
        platform::SjisToUtf8(sjis);
    } else {
        const std::string utf8 = platform::SjisToUtf8(text);
        platform::Utf8ToSjis(utf8);
    }
    return 0;
}
