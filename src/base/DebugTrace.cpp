/*
 * Formats a message into a stack buffer and passes it to the platform's debug output; a formatting
 * error writes nothing.
 */
#include "base/DebugTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/DebugOutput.h"

void DebugTrace(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0) return;
    platform::WriteDebugOutput(std::string_view(buffer, std::strlen(buffer)));
}
