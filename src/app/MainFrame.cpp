#include "app/MainFrame.h"

#include "game/GameSystem.h"
#include "platform/SingleInstance.h"

BOOL CMainFrame::PreCreateWindow(platform::CREATESTRUCT& cs) {
    if (!FrameWindow::PreCreateWindow(cs)) return FALSE;
    cs.exStyle &= ~platform::WS_EX_CLIENTEDGE;
    cs.style &= ~(platform::WS_THICKFRAME | platform::WS_MAXIMIZEBOX);
    cs.style |= platform::WS_CLIPCHILDREN;
    cs.cx = platform::kScreenWidth;
    cs.cy = platform::kScreenHeight;
    return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: return OnCreate(reinterpret_cast<const platform::CREATESTRUCT*>(lParam));
    case WM_SETFOCUS: return 0;       // focus stays with the frame window
    case WM_ERASEBKGND: return TRUE;  // never erased: the picture covers the whole client area
    case WM_PAINT: OnPaint(); return 0;
    case WM_CLOSE: DestroyWindow(); return 0;
    default: return DefWindowProc(msg, wParam, lParam);
    }
}

int CMainFrame::OnCreate(const platform::CREATESTRUCT*) {
    // The base creation passes WM_CREATE through the default processing, which
    // is where the display-mode manager prepares itself.
    DefWindowProc(WM_CREATE, 0, 0);
    platform::SetInstanceProperty(kInstancePropertyName);
    return 0;
}

void CMainFrame::OnPaint() {
    platform::PAINTSTRUCT ps;
    platform::BeginPaint(hwnd_, &ps);
    g_game.PaintRect(ps.rcPaint);
}

LRESULT CMainFrame::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (int result = g_game.OnWindowMessage(hwnd_, msg, wParam, lParam)) return result;
    return FrameWindow::DefWindowProc(msg, wParam, lParam);
}

BOOL CMainFrame::DestroyWindow() {
    platform::RemoveInstanceProperty();
    platform::PostQuitMessage(0);
    return FrameWindow::DestroyWindow();
}
