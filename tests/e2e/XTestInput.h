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

// The window manager's close request (WM_DELETE_WINDOW), as its close box
// sends it.
void AskToClose(const XWindowBox& window);
// The client that made the window disconnected by the server (what
// `xdotool windowkill` does).
void KillClientOf(const XWindowBox& window);
// The window destroyed from outside (what `xdotool windowclose` does).
void DestroyWindowOf(const XWindowBox& window);

// What the window asks of a window manager's frame.
struct FrameHints {
    bool fixedSize = false;  // WM_NORMAL_HINTS: least and largest size its own
    bool motif = false;      // _MOTIF_WM_HINTS set, with its functions and decorations
    bool maximise = true, resize = true;  // offered by them (or by no hints)
};
FrameHints ReadFrameHints(const XWindowBox& window);
