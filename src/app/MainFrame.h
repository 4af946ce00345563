// The frame window: 800x600 client area, no menu, not resizable. It repaints
// itself from the composed screen and hands every message it does not map
// itself to CGameSystem::OnWindowMessage before the default processing.
#pragma once

#include "platform/FrameWindow.h"

// The single-instance guard's names.
constexpr const char* kInstanceMutexName = "$_MUTEX_VELTRANE_2_$";
constexpr const char* kInstancePropertyName = "$_PROP_VELTRANE_2_$";

class CMainFrame : public platform::FrameWindow {
public:
    BOOL PreCreateWindow(platform::CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;

private:
    int OnCreate(const platform::CREATESTRUCT* cs);
    void OnPaint();
};
