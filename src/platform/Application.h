// The application object's base: the stand-in for the framework's
// application class and its message loop.
//
// Run() calls InitInstance once (FALSE ends the program after
// ExitInstance), then loops: the backend's events are pumped into the queue,
// waiting messages are retrieved, translated and dispatched, and whenever
// the queue is empty OnIdle is called; while it returns TRUE it is called
// again at once. WM_QUIT ends the loop; ExitInstance's result is the exit
// code. Accelerator keys of the frame's table (Ctrl+C, Ctrl+Insert, Ctrl+V,
// Shift+Insert, Ctrl+X, Shift+Delete, Ctrl+Z, Alt+Backspace, F6, Shift+F6)
// are swallowed before they are dispatched.
#pragma once

#include <functional>

#include "platform/FrameWindow.h"

namespace platform {

class Application {
public:
    virtual ~Application() = default;
    virtual BOOL InitInstance() = 0;
    virtual BOOL OnIdle(LONG count) = 0;
    virtual int ExitInstance() = 0;

    int Run();
    // One pass of the loop without idling: pumps, then dispatches every
    // waiting message. Returns false once WM_QUIT was retrieved.
    bool DispatchWaiting();
    // Whether a retrieved key message is one of the swallowed accelerators.
    static bool IsSwallowedAccelerator(const MSG& msg);

    FrameWindow* mainWindow = nullptr;
    int exitCode = 0;
    // Sees every message the loop dispatches, just before it goes (a
    // benchmark's clock on the input).
    std::function<void(const MSG&)> dispatchObserver;

private:
    bool quit_ = false;
};

}  // namespace platform
