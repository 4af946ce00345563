// Screenshots of the X display, kept apart from the game's headers (the X
// headers define names that clash with them).
#pragma once

#include <cstdint>
#include <vector>

// Whether an X display can be opened.
bool XDisplayAvailable();
// The share (0..1) of the root window's pixels that mix red and blue.
double BlendedShareOfScreen();
// The share of pure red pixels.
double RedShareOfScreen();

// A mapped top-level window whose size is not `notWidth` x `notHeight` (a
// box over the game's window): its id, position and size; false when none.
struct XWindowBox {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};
bool FindOtherTopLevelWindow(int notWidth, int notHeight, XWindowBox* out);
// A mapped top-level window of exactly `width` x `height`.
bool FindTopLevelWindow(int width, int height, XWindowBox* out);
// The window's pixels as 0x00RRGGBB, row by row.
std::vector<uint32_t> GrabWindow(const XWindowBox& window);
// The pointer moved to (x, y) of the window, then a left button press and
// its release sent back to back.
void QuickClick(const XWindowBox& window, int x, int y);
// A click of the X server's own pointer (XTest) at (x, y) of the window:
// moved there, pressed for a moment, released. ImGui reads the pointer from
// the desktop, where sent events do not reach.
void PointerClick(const XWindowBox& window, int x, int y);
// The keyboard focus given to the window, then a press and release of the
// key with that X keysym sent to it.
void FocusAndPressKey(const XWindowBox& window, unsigned long keysym);
