// Screenshots of the X display, kept apart from the game's headers (the X
// headers define names that clash with them).
#pragma once

// Whether an X display can be opened.
bool XDisplayAvailable();
// The share (0..1) of the root window's pixels that mix red and blue.
double BlendedShareOfScreen();
// The share of pure red pixels.
double RedShareOfScreen();
