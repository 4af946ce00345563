#include "XScreenshot.h"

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
