/*
 * Converts a Shift-JIS line to UTF-8 and writes it with its newline in one call, flushed at once.
 */
#include "platform/Console.h"

#include <cstdio>
#include <string>

#include "platform/Sjis.h"

namespace platform {

void WriteConsoleLine(std::string_view sjis) {
    std::string line = SjisToUtf8(sjis);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
