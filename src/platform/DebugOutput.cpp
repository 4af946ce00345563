/*
 * Passes trace text to the sink if one is set, else to stderr when enabled, and drops it
 * otherwise. One mutex guards both settings.
 */
#include "platform/DebugOutput.h"

#include "platform/Sjis.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
bool g_enabled = false;
std::function<void(std::string_view)> g_sink;
}  // namespace

void WriteDebugOutput(std::string_view text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        // The sink gets the unconverted bytes while the mutex is held, so it must not call back
        // into these functions.
        g_sink(text);
    } else if (g_enabled) {
        // The game traces Shift-JIS; the terminal reads UTF-8.
        std::string utf8 = SjisToUtf8(text);
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    }
}

void EnableDebugOutput(bool enabled) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_enabled = enabled;
}

bool DebugOutputActive() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_enabled || static_cast<bool>(g_sink);
}

void SetDebugOutputSink(std::function<void(std::string_view)> sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace platform
