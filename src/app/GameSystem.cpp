#include "app/GameSystem.h"

#include <cstring>

#include "app/CpuProbe.h"
#include "app/DisplayManager.h"
#include "gfx/EudcFont.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Ime.h"
#include "platform/Window.h"
#include "res/Resources.h"
#include "stage/StageManager.h"

CGameSystem g_game;

// Services that later parts of the program bring up here, in this order,
// once they exist: the archive manager with the first archive (after the
// folders), the frame buffers and the data tables (after the settings), the
// save data and latest-slot file, the sprite layers and overlays, the sound
// device, the script host, the persistent record, the battle graphics, the
// sound channels, the font registration, the viewport and world surface, the
// cursor and the digit strips; the save data follows the data tables. Shutdown takes them down in the reverse
// order; the notices of OnWindowMessage reach the ADV scene, the battle, its
// pool, the sound channels and the player lists as those exist.

CGameSystem::CGameSystem() = default;
CGameSystem::~CGameSystem() = default;
CGameSystem::CGameSystem(CGameSystem&&) noexcept = default;
CGameSystem& CGameSystem::operator=(CGameSystem&&) noexcept = default;

void StripFileName(char* path) {
    char* slash = std::strrchr(path, '\\');
    if (slash) *slash = '\0';
}

void CGameSystem::Init(HWND windowHandle, int frameWidth, int frameHeight) {
    programFolder = platform::ProgramFolder();
    platform::MakeDirectory(platform::JoinGamePath(programFolder, "save"));
    platform::SetCurrentDirectory(programFolder);
    // Input-method editing stays off except in the text field that asks.
    platform::EnableIme(nullptr, false);

    window = windowHandle;
    width = frameWidth;
    height = frameHeight;
    if (inactiveCounter > 0) --inactiveCounter;

    DetectCpu();
    config.Load();
    saveData.Init();

    fontRegistrar = std::make_unique<CEudcFont>();
    fontRegistrar->Load();
    fontRegistrar->Register(platform::JoinGamePath(programFolder, "TOLVE.TTE").c_str());
    initialised = true;
}

void CGameSystem::Shutdown() {
    if (!initialised) return;
    platform::EnableIme(window, true);
    g_stageManager.Reset();
    if (fontRegistrar) {
        fontRegistrar->Unload();
        fontRegistrar.reset();
    }
    config.Save();
    initialised = false;
}

int CGameSystem::Frame() {
    const uint32_t now = platform::ClockMs();
    if (inactiveCounter != 0) {
        platform::SleepMs(1);
        lastDeadline = now;
        return 1;
    }
    g_stageManager.Update();
    if (fixedStep == 1) {
        if (skipPresentCounter != 0) --skipPresentCounter;
        else Present();
        uint32_t target = lastDeadline + static_cast<uint32_t>(frameTime);
        // A late frame does not make up the lost time.
        if (!platform::ClockReached(target, now)) target = now;
        if (!IsSkipping(TRUE)) {
            bool slept = false;
            while (!platform::ClockReached(platform::ClockMs(), target)) {
                platform::SleepMs(1);
                slept = true;
            }
            lastDeadline = target;
            skipPresentCounter = slept ? 0 : 1;
            return 1;
        }
    }
    lastDeadline = now;
    return 1;
}

BOOL CGameSystem::IsSkipping(BOOL allowCtrl) {
    // The ADV scene answers whether the current message was read; until it
    // exists no message counts as read.
    BOOL result = FALSE;
    if (allowCtrl && platform::GetKeyState(VK_CONTROL) < 0) result = TRUE;
    if (moviePlaying) result = FALSE;
    return result;
}

BOOL CGameSystem::Present() {
    // Nothing composes into the frame yet: the sprite layers bring the
    // changed rectangle once they exist.
    return FALSE;
}

void CGameSystem::PaintRect(const RECT& rect) {
    if (IsRectEmpty(rect)) return;
    platform::WindowUpdate(window, rect);
}

int CGameSystem::OnWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (int handled = g_displayManager.HandleMessage(hwnd, msg, wParam, lParam)) return handled;

    switch (msg) {
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            ++inactiveCounter;
            applicationActive = 0;
        } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
            if (inactiveCounter > 0) --inactiveCounter;
            applicationActive = 1;
        }
        break;
    case WM_ACTIVATEAPP:
        if (wParam == 0) {
            ++inactiveCounter;
        } else if (inactiveCounter > 0) {
            --inactiveCounter;
        }
        applicationActive = wParam != 0 ? 1 : 0;
        g_stageManager.BroadcastActivate(wParam != 0 ? TRUE : FALSE);
        break;
    case WM_KEYDOWN:
        if (!moviePlaying) {
            POINT p = platform::GetCursorClientPos(hwnd);
            if (wParam == static_cast<WPARAM>(VK_RETURN)) {
                platform::PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
            } else if (wParam == static_cast<WPARAM>(VK_ESCAPE) || wParam == static_cast<WPARAM>(VK_BACK)) {
                platform::PostMessage(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
            }
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            int answer = platform::MessageBox(hwnd, "ゲームを終了します。\nよろしいですか？",
                                              LoadResString(IDS_APP_TITLE), MB_YESNO | MB_ICONQUESTION);
            if (answer != IDYES) return 1;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        int top = g_stageManager.GetTopStageId();
        if (top == 4 || top == 5) {
            if (IsSkipping(FALSE)) config[CFG_SKIP] = 0;
            if (msg == WM_RBUTTONUP && config[CFG_AUTO]) {
                config[CFG_AUTO] = 0;
                return 1;
            }
        }
        break;
    }
    default:
        break;
    }

    if (inactiveCounter != 0) return 0;
    return g_stageManager.OnWindowMessage(msg, wParam, lParam);
}
