// Lines for the user on the terminal the program was started from (stderr),
// for what happens before or without a window. Game text is Shift-JIS; the
// terminal gets UTF-8.
#pragma once

#include <string_view>

namespace platform {

void WriteConsoleLine(std::string_view sjis);

}  // namespace platform
