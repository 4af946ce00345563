#include "XTestInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

void FocusWindow(const XWindowBox& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XSetInputFocus(display, window.id, RevertToParent, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

void FocusAndPressKey(const XWindowBox& window, unsigned long keysym) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XSetInputFocus(display, window.id, RevertToParent, CurrentTime);
    XSync(display, False);
    for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = display;
        e.xkey.window = window.id;
        e.xkey.root = DefaultRootWindow(display);
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(display, keysym);
        XSendEvent(display, window.id, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(display);
    XCloseDisplay(display);
}

void PointerClick(const XWindowBox& window, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XTestFakeMotionEvent(display, DefaultScreen(display), window.x + x, window.y + y, CurrentTime);
    XSync(display, False);
    usleep(100 * 1000);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XSync(display, False);
    usleep(100 * 1000);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}
