/*
 * Runs the main loop and filters its key messages. Run alternates DispatchWaiting, which empties
 * the queue, with single OnIdle calls, so waiting input is handled before the next idle step.
 * WM_QUIT sets quit_, which also stops Run when DispatchWaiting was called from elsewhere.
 */
#include "platform/Application.h"

namespace platform {

bool Application::IsSwallowedAccelerator(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // WM_SYSKEYDOWN counts as Alt held, whatever GetKeyState says.
    const bool alt = msg.message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
    const int vk = static_cast<int>(msg.wParam);
    struct Accelerator {
        int vk;
        bool ctrl, shift, alt;
    };
    static constexpr Accelerator kTable[] = {
        {'C', true, false, false},       {VK_INSERT, true, false, false}, {'V', true, false, false},
        {VK_INSERT, false, true, false}, {'X', true, false, false},       {VK_DELETE, false, true, false},
        {'Z', true, false, false},       {VK_BACK, false, false, true},   {VK_F6, false, false, false},
        {VK_F6, false, true, false},
    };
    for (const Accelerator& a : kTable) {
        // All three modifiers must match exactly: Ctrl+C is swallowed, Ctrl+Shift+C goes through.
        if (a.vk == vk && a.ctrl == ctrl && a.shift == shift && a.alt == alt) return true;
    }
    return false;
}

bool Application::DispatchWaiting() {
    PumpBackendEvents();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            exitCode = static_cast<int>(msg.wParam);
            quit_ = true;
            return false;
        }
        if (IsSwallowedAccelerator(msg)) continue;
        TranslateMessage(&msg);
        if (dispatchObserver) dispatchObserver(msg);
        DispatchMessage(&msg);
    }
    return true;
}

int Application::Run() {
    if (!InitInstance()) return ExitInstance();
    LONG idleCount = 0;
    while (!quit_) {
        if (!DispatchWaiting()) break;
        // The count runs 0, 1, 2 and so on while OnIdle asks for more; once it declines, the count
        // restarts and the loop waits up to 10 ms for events instead of spinning.
        if (!OnIdle(idleCount++)) {
            idleCount = 0;
            if (Backend* b = GetBackend()) b->WaitForEvents(10);
        }
    }
    return ExitInstance();
}

}  // namespace platform
