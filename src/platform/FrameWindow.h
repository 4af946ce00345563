// The frame window base class: the stand-in for the framework's frame
// window. A derived class maps the messages it handles in WindowProc and
// passes the rest to DefWindowProc, whose base form is the system's default
// processing:
//   WM_SYSCOMMAND SC_CLOSE   -> sends WM_CLOSE
//   WM_SYSCOMMAND SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE -> the window state
//   WM_CLOSE                 -> DestroyWindow()
//   WM_PAINT                 -> the invalid area becomes valid
#pragma once

#include "platform/Window.h"

namespace platform {

class FrameWindow {
public:
    virtual ~FrameWindow() = default;

    // Creates the window from `cs` after PreCreateWindow had its say.
    BOOL Create(const char* titleSjis, DWORD style);
    HWND GetSafeHwnd() const { return hwnd_; }

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // The message map: the base sends everything to DefWindowProc.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL DestroyWindow();

protected:
    HWND hwnd_ = nullptr;
    friend HWND CreateFrameWindow(FrameWindow*, const CREATESTRUCT&);
    friend BOOL DestroyWindowHandle(HWND);
};

}  // namespace platform
