// Input for a program on the X display, made by the X server itself
// (XTest): a toolkit that reads the pointer from the desktop, as ImGui does,
// sees it where a sent event would not reach.
#pragma once

#include "XScreenshot.h"

// The keyboard focus given to the window (without a window manager nothing
// else gives it; a program that pauses while it has no focus waits for it).
void FocusWindow(const XWindowBox& window);
// The keyboard focus given to the window, then a press and release of the
// key with that X keysym sent to it.
void FocusAndPressKey(const XWindowBox& window, unsigned long keysym);
// The server's pointer moved to (x, y) of the window, pressed for a moment
// and released.
void PointerClick(const XWindowBox& window, int x, int y);
