// The end of the program when its display goes away (the X server ends, the
// connection drops, the window is killed or destroyed from outside). Nothing
// more can be shown or asked, and a toolkit call on a dead connection may
// wait for ever, so the program writes what it keeps and ends at once,
// without any teardown that talks to the display.
#pragma once

namespace platform {

// The exit status of a program that lost its display.
constexpr int kDisplayLostExitCode = 1;

// Called once when the display is lost, before the program ends: writes the
// files the program keeps. It must not touch the window or the display.
// nullptr for none.
void SetDisplayLossSaver(void (*save)());

// Says on stderr that the display was lost (`why` goes to the trace), runs
// the saver and ends the process with kDisplayLostExitCode. A second loss
// found while the saver runs ends it at once.
[[noreturn]] void EndOnLostDisplay(const char* why);

}  // namespace platform
