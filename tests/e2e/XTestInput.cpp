/*
 * Drives and inspects another program's window from a test, with one short-lived X connection per
 * call and no state kept between calls. When the display cannot be opened, an action does nothing
 * and the hint reader returns its defaults, so callers get no error. Requests only queue up in
 * Xlib until a sync, a flush or the closing of the display, which itself syncs, sends them.
 */
#include "XTestInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
        // Zeroing leaves the modifier state empty, so a keysym that needs Shift arrives as its
        // key's unshifted symbol.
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
    // XTest works in root coordinates: x 398 in a window at 100 becomes 498. A box read before the
    // window moved would put the click elsewhere, and a window lying on top would take it.
    XTestFakeMotionEvent(display, DefaultScreen(display), window.x + x, window.y + y, CurrentTime);
    XSync(display, False);
    // A program that polls the pointer could miss a press that ended between two polls, so
    // position and button each hold for 100 ms.
    usleep(100 * 1000);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XSync(display, False);
    usleep(100 * 1000);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

void AskToClose(const XWindowBox& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window.id;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask and no propagation, the server delivers this to the client that
    // created the window.
    XSendEvent(display, window.id, False, NoEventMask, &e);
    XCloseDisplay(display);
}

void KillClientOf(const XWindowBox& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XKillClient(display, window.id);
    XCloseDisplay(display);
}

void DestroyWindowOf(const XWindowBox& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XDestroyWindow(display, window.id);
    XCloseDisplay(display);
}

FrameHints ReadFrameHints(const XWindowBox& window) {
    FrameHints hints;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return hints;
    XSizeHints size{};
    long supplied = 0;
    if (XGetWMNormalHints(display, window.id, &size, &supplied) && (size.flags & PMinSize) &&
        (size.flags & PMaxSize)) {
        hints.fixedSize = size.min_width == window.width && size.max_width == window.width &&
                          size.min_height == window.height && size.max_height == window.height;
    }
    // Asking only for an existing atom gives None when no client has ever named it, and the
    // defaults then stand.
    const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (motif != None && XGetWindowProperty(display, window.id, motif, 0, 5, False, AnyPropertyType, &type, &format,
                                            &count, &after, &data) == Success &&
        data && format == 32 && count >= 3) {
        // Xlib hands out format 32 items as longs, even where a long has 64 bits.
        const unsigned long* v = reinterpret_cast<unsigned long*>(data);
        // Flags: 1 functions, 2 decorations. Functions: 1 all, 2 resize,
        // 16 maximise. Decorations: 1 all, 4 resize handles, 64 maximise.
        // "All" turns the named bits off instead of on.
        auto offers = [](unsigned long bits, unsigned long bit) { return (bits & 1) ? !(bits & bit) : (bits & bit) != 0; };
        hints.motif = true;
        const bool functions = v[0] & 1, decorations = v[0] & 2;
        // A part whose flag is unset forbids nothing. With flags 3, functions 44 and decorations
        // 1, 44 lacks bits 1, 2 and 16, so both maximise and resize come out false.
        hints.maximise = (!functions || offers(v[1], 16)) && (!decorations || offers(v[2], 64));
        hints.resize = (!functions || offers(v[1], 2)) && (!decorations || offers(v[2], 4));
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return hints;
}
