// A recording of a run as any bytes: it parses or fails cleanly, and what
// parses is written out and read back to the same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/RecordingFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::RecordingFile recording;
    std::string error;
    if (!recording.Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const std::string text = recording.Format();
    platform::RecordingFile again;
    if (!again.Parse(text, &error) || again.Format() != text) __builtin_trap();
    return 0;
}
