/*
 * Switches the game window between its desktop look and full screen, and keeps the state needed to
 * come back. Configure has to supply the size and the styles to remove before the window is
 * created, because the setup message sent during WM_CREATE builds fullScreenMode from them.
 * SetWindowed then makes the lasting switch and records it in windowed. HandleMessage drops full
 * screen and takes it up again as the application loses and gains activation, without changing
 * that flag.
 */
#include "game/DisplayManager.h"

#include "platform/Window.h"

CDisplayManager g_displayManager;

void GetCurrentDisplayMode(DisplayModeRecord* mode) {
    platform::DisplayMode d = platform::GetDesktopDisplayMode();
    *mode = DisplayModeRecord{};
    mode->width = d.width;
    mode->height = d.height;
    mode->bitsPerPixel = d.bitsPerPixel;
    mode->refreshRate = d.refreshRate;
}

BOOL SetDisplayMode(HWND window, const DisplayModeRecord* mode) {
    // Only whether mode is null matters here; its size, depth and refresh rate are not passed on.
    return platform::SetFullscreen(window, mode != nullptr) ? TRUE : FALSE;
}

BOOL ChangeWindowStyles(HWND window, uint32_t styleRemove, uint32_t styleAdd, uint32_t exStyleRemove,
                        uint32_t exStyleAdd) {
    if (!platform::IsWindow(window)) return FALSE;
    // Bits are removed before others are added, so a bit named in both masks ends up set. Style 6
    // with 2 removed and 1 added becomes 5.
    uint32_t style = (platform::GetWindowStyle(window) & ~styleRemove) | styleAdd;
    uint32_t exStyle = (platform::GetWindowExStyle(window) & ~exStyleRemove) | exStyleAdd;
    platform::SetWindowStyles(window, style, exStyle);
    return TRUE;
}

void MoveWindowTo(HWND window, int x, int y) {
    RECT r = platform::GetWindowRect(window);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    platform::DisplayMode d = platform::GetDesktopDisplayMode();
    // On a desktop 1920 wide, a window 800 wide goes to x = 560. Since -1 asks for centring, it
    // cannot be used as a real coordinate.
    if (x == -1) x = (d.width - w) / 2;
    if (y == -1) y = (d.height - h) / 2;
    platform::SetWindowRect(window, RECT{x, y, x + w, y + h});
}

// This also moves the window to the desktop's top left corner, so any other position has to be set
// afterwards.
void SetClientSize(HWND window, int w, int h, RECT* out) {
    // The window manager draws the frame, so the outer size is the client
    // size.
    if (out) *out = RECT{0, 0, w, h};
    platform::SetWindowRect(window, RECT{0, 0, w, h});
}

void SaveWindowState(HWND window, SavedWindowState* state) {
    state->window = window;
    state->rect = platform::GetWindowRect(window);
    state->style = platform::GetWindowStyle(window);
    state->exStyle = platform::GetWindowExStyle(window);
}

void RestoreWindowState(const SavedWindowState* state) {
    platform::SetWindowStyles(state->window, state->style, state->exStyle);
    platform::SetWindowRect(state->window, state->rect);
    platform::ShowWindow(state->window, platform::SW_SHOW);
}

void CDisplayManager::Configure(int w, int h, int depth, uint32_t remove, uint32_t exRemove) {
    width = w;
    height = h;
    bpp = depth;
    styleRemove = remove;
    exStyleRemove = exRemove;
    // Called last, so that an override finds the new values in place.
    OnConfigured();
}

void CDisplayManager::SaveOtherWindows() { otherWindows.clear(); }

void CDisplayManager::RestoreOtherWindows() { otherWindows.clear(); }

BOOL CDisplayManager::SetWindowed(BOOL toWindow) {
    // While locked, a request counts as successful though nothing changes.
    if (locked) return TRUE;
    // Only the value 1 means windowed; any other value asks for full screen.
    if (toWindow == 1) {
        if (windowed) return TRUE;
        SetDisplayMode(window, nullptr);
        RestoreOtherWindows();
        RestoreWindowState(&savedWindow);
        windowed = 1;
    } else {
        if (!windowed) return TRUE;
        // The window is shown normally before its state is saved, so that a minimised rectangle is
        // not what gets restored later.
        platform::ShowWindow(window, platform::SW_SHOWNORMAL);
        SaveWindowState(window, &savedWindow);
        SaveOtherWindows();
        // On failure windowed is still 1 and the styles are untouched, so the switch can be tried
        // again.
        if (!SetDisplayMode(window, &fullScreenMode)) return FALSE;
        ChangeWindowStyles(window, styleRemove, 0, exStyleRemove, 0);
        SetClientSize(window, width, height, nullptr);
        MoveWindowTo(window, 0, 0);
        windowed = 0;
    }
    platform::InvalidateRect(window, nullptr);
    return TRUE;
}

int CDisplayManager::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: platform::SendMessage(hwnd, WM_DISPLAY_SETUP, 0, 0); return 0;
    case WM_DISPLAY_SETUP: {
        window = hwnd;
        SaveWindowState(hwnd, &savedWindow);
        DisplayModeRecord current;
        GetCurrentDisplayMode(&current);
        fullScreenMode = current;
        fullScreenMode.size = 148;
        fullScreenMode.width = width;
        fullScreenMode.height = height;
        fullScreenMode.fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        // A refresh rate of 0 means it is not known, so the field is not marked as set.
        if (current.refreshRate != 0) fullScreenMode.fields |= DM_DISPLAYFREQUENCY;
        return 0;
    }
    case WM_DESTROY:
        if (!windowed) {
            SetDisplayMode(hwnd, nullptr);
            RestoreOtherWindows();
        }
        return 0;
    case WM_ACTIVATEAPP:
        // In full screen windowed stays 0 while the application is inactive, which is how the next
        // activation knows to go back to full screen.
        if (windowed) return 0;
        if (wParam) {
            SaveOtherWindows();
            SetDisplayMode(hwnd, &fullScreenMode);
            platform::SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        } else {
            SetDisplayMode(hwnd, nullptr);
            RestoreOtherWindows();
            platform::SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked
        // off before comparing. The result 1 marks the command as refused; every other path
        // returns 0.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 1;
        return 0;
    default: return 0;
    }
}
