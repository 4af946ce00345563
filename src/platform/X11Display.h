// The game's window on the X11 video driver: the loss of the display, and
// the frame the window manager gives the window. Each call does nothing on
// any other driver. The X headers stay in X11Display.cpp (their names clash
// with the game's).
#pragma once

struct SDL_Window;

namespace platform {

// Watches the display of `window` (the game's window) from now on: the
// connection lost, or the window destroyed from outside, ends the program
// through EndOnLostDisplay (DisplayLoss.h); any other X error is traced and
// survived.
void WatchX11Display(SDL_Window* window);
// Before the program destroys the watched window itself.
void StopWatchingX11Window();

// Asks the window manager for a frame that moves, minimises and closes the
// window but neither resizes nor maximises it.
void SetX11FixedFrame(SDL_Window* window);

}  // namespace platform
