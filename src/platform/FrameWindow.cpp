/*
 * Opens the window through CreateFrameWindow and gives its messages their default handling.
 * Messages are meant to enter at the virtual WindowProc and fall through to DefWindowProc, where a
 * close command is sent on as WM_CLOSE and so ends in the virtual DestroyWindow.
 */
#include "platform/FrameWindow.h"

namespace platform {

BOOL FrameWindow::Create(const char* titleSjis, DWORD style) {
    CREATESTRUCT cs;
    cs.style = style;
    cs.cx = kScreenWidth;
    cs.cy = kScreenHeight;
    cs.titleSjis = titleSjis;
    // The hook gets cs by reference, so its changes shape the window; FALSE stops before one
    // exists.
    if (!PreCreateWindow(cs)) return FALSE;
    return CreateFrameWindow(this, cs) != nullptr;
}

BOOL FrameWindow::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

LRESULT FrameWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(msg, wParam, lParam); }

LRESULT FrameWindow::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SYSCOMMAND:
        // Windows keeps the low four bits for itself: 0xF063 counts as 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd_, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd_, SW_MINIMIZE); break;
        case SC_MAXIMIZE:
        case SC_RESTORE: RaiseWindow(hwnd_); break;
        default: break;
        }
        return 0;
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd_, &ps);
        return 0;
    }
    default: return 0;
    }
}

BOOL FrameWindow::DestroyWindow() { return DestroyWindowHandle(hwnd_); }

}  // namespace platform
