// Windowed or full screen. Full screen is the platform's borderless,
// desktop-size window that shows the 800x600 picture scaled; the manager
// keeps the game's rules around it: the switch in both directions, full
// screen following the application's activation, the lock, the refused
// screen saver.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Types.h"

// The private message the manager sends its window while it is created.
constexpr UINT WM_DISPLAY_SETUP = 0x0400 + 0x1000;

// Field bits of a display mode.
constexpr uint32_t DM_BITSPERPEL = 0x00040000;
constexpr uint32_t DM_PELSWIDTH = 0x00080000;
constexpr uint32_t DM_PELSHEIGHT = 0x00100000;
constexpr uint32_t DM_DISPLAYFREQUENCY = 0x00400000;

struct DisplayModeRecord {
    uint32_t size = 148;
    uint32_t fields = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0;
};

struct SavedWindowState {
    HWND window = nullptr;
    RECT rect{0, 0, 0, 0};
    uint32_t style = 0;
    uint32_t exStyle = 0;
};

struct WindowRecord {
    HWND window = nullptr;
    RECT rect{0, 0, 0, 0};
};

class CDisplayManager {
public:
    virtual ~CDisplayManager() = default;
    virtual BOOL OnConfigured() { return TRUE; }

    void Configure(int width, int height, int bpp, uint32_t styleRemove, uint32_t exStyleRemove);
    BOOL SetWindowed(BOOL windowed);
    int HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The desktop's other windows are left where they are by a full screen
    // that is a window of its own, so on this platform there are none to
    // record; the records stay for a platform that moves them.
    void SaveOtherWindows();
    void RestoreOtherWindows();

    HWND window = nullptr;
    DisplayModeRecord fullScreenMode;
    int windowed = 1;
    int width = 0;
    int height = 0;
    int bpp = 0;
    uint32_t styleRemove = 0;
    uint32_t exStyleRemove = 0;
    SavedWindowState savedWindow;
    int locked = 0;
    std::vector<WindowRecord> otherWindows;
};

extern CDisplayManager g_displayManager;

void GetCurrentDisplayMode(DisplayModeRecord* mode);
// Full screen with `mode`, or back to the desktop with none.
BOOL SetDisplayMode(HWND window, const DisplayModeRecord* mode);
BOOL ChangeWindowStyles(HWND window, uint32_t styleRemove, uint32_t styleAdd, uint32_t exStyleRemove,
                        uint32_t exStyleAdd);
// -1 for x or y centres the window on the desktop along that axis.
void MoveWindowTo(HWND window, int x, int y);
void SetClientSize(HWND window, int width, int height, RECT* out);
void SaveWindowState(HWND window, SavedWindowState* state);
void RestoreWindowState(const SavedWindowState* state);
