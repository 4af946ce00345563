// Where diagnostics go: the stand-in for the debugger output. Nothing here
// ever reaches the player.
//
// By default the text is dropped; EnableDebugOutput(true) sends it to stderr
// (converted from Shift-JIS to UTF-8).
// Tests install a sink to read what was traced.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

void WriteDebugOutput(std::string_view text);
void EnableDebugOutput(bool enabled);
// Whether traced text goes anywhere (stderr is on or a sink is set), so that
// work done only for a trace can be left out.
bool DebugOutputActive();
// Replaces the stderr output while set; an empty function removes the sink.
void SetDebugOutputSink(std::function<void(std::string_view)> sink);

}  // namespace platform
