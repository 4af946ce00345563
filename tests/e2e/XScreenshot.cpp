#include "XScreenshot.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool XDisplayAvailable() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

namespace {

template <class Test>
double ShareOfScreen(Test test) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    ::Window root = DefaultRootWindow(display);
    XWindowAttributes attrs;
    XGetWindowAttributes(display, root, &attrs);
    XImage* image = XGetImage(display, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    double share = 0;
    if (image) {
        long hits = 0, total = 0;
        for (int y = 0; y < attrs.height; y += 4)
            for (int x = 0; x < attrs.width; x += 4, ++total) {
                if (test(XGetPixel(image, x, y))) ++hits;
            }
        share = total ? double(hits) / total : 0;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return share;
}

}  // namespace

double RedShareOfScreen() {
    return ShareOfScreen([](unsigned long p) { return ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 40; });
}

double BlendedShareOfScreen() {
    return ShareOfScreen([](unsigned long p) { return ((p >> 16) & 0xFF) > 40 && (p & 0xFF) > 40; });
}

namespace {

// A window can go between the listing of the windows and a question about
// it: the error that brings is no failure of a search or a grab, and Xlib's
// own handler would end the test there (leaving the program and the display
// holding the test's output open, so that it ran into its time limit).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

Display* OpenForQueries() {
    static const bool ignoring = (XSetErrorHandler(IgnoreXError), true);
    (void)ignoring;
    return XOpenDisplay(nullptr);
}

// The process that owns the window, 0 when it does not say.
long WindowPid(Display* display, ::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property != None && XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                                               &count, &after, &data) == Success) {
        if (data && count == 1 && format == 32) pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
    }
    return pid;
}

// The topmost mapped top-level window that `wanted` accepts.
template <class Wanted>
bool FindTopLevel(Wanted wanted, XWindowBox* out, long pid = 0) {
    Display* display = OpenForQueries();
    if (!display) return false;
    ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = count; i-- > 0 && !found;) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
            if (!wanted(a.width, a.height)) continue;
            if (pid && WindowPid(display, children[i]) != pid) continue;
            *out = XWindowBox{children[i], a.x, a.y, a.width, a.height};
            found = true;
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

}  // namespace

bool FindOtherTopLevelWindow(int notWidth, int notHeight, XWindowBox* out) {
    return FindTopLevel([&](int w, int h) { return w != notWidth || h != notHeight; }, out);
}

bool FindTopLevelWindow(int width, int height, XWindowBox* out, long pid) {
    return FindTopLevel([&](int w, int h) { return w == width && h == height; }, out, pid);
}

std::vector<uint32_t> GrabWindow(const XWindowBox& window) {
    std::vector<uint32_t> pixels;
    Display* display = OpenForQueries();
    if (!display) return pixels;
    XImage* image = XGetImage(display, window.id, 0, 0, window.width, window.height, AllPlanes, ZPixmap);
    if (image) {
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

namespace {

// The fields a pointer event at (x, y) of the window shares.
template <class Event>
void PlacePointer(Event& e, Display* display, const XWindowBox& window, int x, int y) {
    e.display = display;
    e.window = window.id;
    e.root = DefaultRootWindow(display);
    e.x = x;
    e.y = y;
    e.x_root = window.x + x;
    e.y_root = window.y + y;
    e.same_screen = True;
}

}  // namespace

void QuickClick(const XWindowBox& window, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    // The pointer comes to the button first (as a real pointer's entry or
    // motion does), then the press and release follow at once.
    XEvent move{};
    move.xmotion.type = MotionNotify;
    PlacePointer(move.xmotion, display, window, x, y);
    XSendEvent(display, window.id, True, PointerMotionMask, &move);
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        PlacePointer(e.xbutton, display, window, x, y);
        e.xbutton.button = Button1;
        e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        XSendEvent(display, window.id, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    XFlush(display);
    XCloseDisplay(display);
}
