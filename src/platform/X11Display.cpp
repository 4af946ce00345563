#include "platform/X11Display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <csignal>

#include <atomic>
#include <string>

#include "platform/DebugOutput.h"
#include "platform/DisplayLoss.h"

namespace platform {
namespace {

// The watched window; 0 for none.
std::atomic<unsigned long> g_window{0};

// Xlib ends the process when this returns; it never does.
int OnConnectionLost(Display*) { EndOnLostDisplay("the X connection was lost"); }

int OnProtocolError(Display* display, XErrorEvent* e) {
    const unsigned long window = g_window.load();
    if (window != 0 && e->resourceid == window && (e->error_code == BadWindow || e->error_code == BadDrawable))
        EndOnLostDisplay("the game's window no longer exists");
    // Anything else (a late request on a box already closed) costs one
    // request's effect, not the game.
    char text[160] = {};
    XGetErrorText(display, e->error_code, text, sizeof(text));
    WriteDebugOutput(std::string("X error survived: ") + text + ", request " + std::to_string(e->request_code) +
                     "." + std::to_string(e->minor_code) + ", resource " + std::to_string(e->resourceid) + "\n");
    return 0;
}

// Sees every X event as SDL reads it (the window manager or a tool
// destroying the window tells nothing else); the X events themselves are
// dropped, so that the queue holds what it held without the filter.
int OnEvent(void*, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT) return 1;
    if (!e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = e->syswm.msg->msg.x11.event;
    const unsigned long window = g_window.load();
    if (x.type == DestroyNotify && window != 0 && x.xdestroywindow.window == window)
        EndOnLostDisplay("the game's window was destroyed from outside");
    return 0;
}

bool X11Window(SDL_Window* window, SDL_SysWMinfo* info) {
    if (!window) return false;
    SDL_VERSION(&info->version);
    return SDL_GetWindowWMInfo(window, info) == SDL_TRUE && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

void WatchX11Display(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Window(window, &info)) return;
    // The handlers are the process's; SDL's own (which chains to Xlib's
    // exit) gives way. A write to a dead connection fails instead of
    // killing the process with SIGPIPE before the loss is seen.
    XSetIOErrorHandler(OnConnectionLost);
    XSetErrorHandler(OnProtocolError);
    std::signal(SIGPIPE, SIG_IGN);
    // The filter goes with SDL's events when they are shut down: set for
    // each start of them.
    SDL_SetEventFilter(OnEvent, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    g_window = info.info.x11.window;
}

void StopWatchingX11Window() { g_window = 0; }

void SetX11FixedFrame(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Window(window, &info)) return;
    // The Motif hints that window managers read for the frame's buttons and
    // actions: without them SDL asks for every decoration, maximise
    // included, which a window of fixed size cannot use.
    enum : unsigned long { kFunctions = 1, kDecorations = 2 };
    enum : unsigned long { kFuncMove = 4, kFuncMinimize = 8, kFuncClose = 32 };
    enum : unsigned long { kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32 };
    const long hints[5] = {static_cast<long>(kFunctions | kDecorations),
                           static_cast<long>(kFuncMove | kFuncMinimize | kFuncClose),
                           static_cast<long>(kDecorBorder | kDecorTitle | kDecorMenu | kDecorMinimize), 0, 0};
    Display* display = info.info.x11.display;
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, info.info.x11.window, atom, atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    XFlush(display);
}

}  // namespace platform
