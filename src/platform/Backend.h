// The interface between the platform core and the thing that really shows
// the window: SDL2 for the game, headless for tests. A third backend can be
// written from this header alone.
//
// The core (Window.cpp) owns the message queue, the window's 800x600 backing
// store and every rule of message order; a backend only moves pixels to the
// screen and reports what the desktop did through the Report* calls of
// Input.h, from inside PumpEvents. The game cannot tell which backend runs.
#pragma once

#include <memory>
#include <string>

#include "platform/ToolWindow.h"
#include "platform/Types.h"

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // 16, 24 or 32 as Windows would report it
    int refreshRate = 0;   // Hz, 0 when unknown
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual bool IsHeadless() const = 0;

    // Creates the window with a client area of width x height, hidden.
    // Returns false when no window can be made (no display).
    virtual bool OpenWindow(const std::string& titleUtf8, int width, int height) = 0;
    virtual void CloseWindow() = 0;
    // Shows the window (first call) or shows it normally again.
    virtual void ShowWindow() = 0;
    virtual void SetTitle(const std::string& titleUtf8) = 0;
    // 0x00RRGGBB pixels with an 8-bit alpha in the top byte.
    virtual void SetIcon(const uint32_t* argb, int width, int height) = 0;

    // Puts `rect` of the backing store (0x00RRGGBB, width x height as opened,
    // rows top-down, pitch = width) on the screen now, without waiting for a
    // vertical blank. Rectangles are clipped by the core before the call.
    virtual void Present(const uint32_t* backingStore, const RECT& rect) = 0;

    // Full screen is a borderless desktop-size window that shows the picture
    // scaled with its aspect kept. Returns false when it cannot be set.
    virtual bool SetFullscreen(bool fullscreen) = 0;
    // Requests; the resulting state changes come back through ReportMinimized
    // and ReportFocus (at once or from a later PumpEvents).
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    virtual void Raise() = 0;

    // Starts or stops the desktop's text input (the input method). While it
    // runs, typed text is reported through ReportImeComposition and
    // ReportImeResult, and key-downs report no characters but Enter (13).
    virtual void SetTextInput(bool on) = 0;

    // Reads the desktop's pending events and reports them. Never blocks and
    // never dispatches a window message.
    virtual void PumpEvents() = 0;
    // Waits up to ms for an event (used only when the application has nothing
    // to do); returns at once in headless mode.
    virtual void WaitForEvents(uint32_t ms) = 0;

    // The desktop's current mode.
    virtual DisplayMode DesktopMode() = 0;

    // A modal message box. Returns IDOK, IDYES or IDNO. `flags` are the MB_*
    // values of Messages.h; the default button is the first unless
    // MB_DEFBUTTON2 is given.
    virtual int ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8, UINT flags) = 0;

    // The developer tool window (ToolWindow.h). A backend without one keeps
    // these defaults. A backend with one keeps every event of it away from
    // the Report* calls, and reports the focus as lost only when neither
    // window has it.
    virtual bool OpenToolWindow(ToolWindowSpec spec) { return false; }
    virtual void CloseToolWindow() {}
    virtual bool IsToolWindowOpen() const { return false; }
    virtual void UpdateToolWindow() {}
};

// Installs the backend that the platform uses from now on (replacing and
// destroying any earlier one). Without a backend every call is inert.
void SetBackend(std::unique_ptr<Backend> backend);
Backend* GetBackend();
// Asks the backend to report its pending events (the sleep calls this).
void PumpBackendEvents();

// The two backends.
std::unique_ptr<Backend> CreateSdlBackend();
class HeadlessBackend;
// Installs a new headless backend and returns it for the test's use.
HeadlessBackend* InstallHeadlessBackend();

}  // namespace platform
