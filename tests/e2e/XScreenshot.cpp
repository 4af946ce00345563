#include "XScreenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool XDisplayAvailable() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

double BlendedShareOfScreen() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    ::Window root = DefaultRootWindow(display);
    XWindowAttributes attrs;
    XGetWindowAttributes(display, root, &attrs);
    XImage* image = XGetImage(display, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    double share = 0;
    if (image) {
        long blended = 0, total = 0;
        for (int y = 0; y < attrs.height; y += 4)
            for (int x = 0; x < attrs.width; x += 4, ++total) {
                unsigned long p = XGetPixel(image, x, y);
                if (((p >> 16) & 0xFF) > 40 && (p & 0xFF) > 40) ++blended;
            }
        share = total ? double(blended) / total : 0;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return share;
}
