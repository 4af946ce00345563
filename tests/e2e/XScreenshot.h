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
// A mapped top-level window of that size (of that process when pid is not
// 0: the _NET_WM_PID the toolkit sets).
bool FindTopLevelWindow(int width, int height, XWindowBox* out, long pid = 0);
// The window's pixels as 0x00RRGGBB, row by row.
std::vector<uint32_t> GrabWindow(const XWindowBox& window);
// The pointer moved to (x, y) of the window, then a left button press and
// its release sent back to back.
void QuickClick(const XWindowBox& window, int x, int y);
