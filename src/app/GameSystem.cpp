#include "app/GameSystem.h"

#include <cstring>

#include "adv/AdvScene.h"
#include "app/DebugTrace.h"
#include "script/ScriptHost.h"
#include "archive/ArchiveManager.h"
#include "sound/BgmPlayer.h"
#include "sound/MovieScreen.h"
#include "sound/SePlayer.h"
#include "sound/SoundAssets.h"
#include "sound/SoundChannels.h"
#include "sound/SoundDevice.h"
#include "sound/VoicePlayer.h"
#include "app/CpuProbe.h"
#include "app/DisplayManager.h"
#include "gfx/DrawHelpers.h"
#include "gfx/EudcFont.h"
#include "gfx/ScreenOverlay.h"
#include "gfx/SpriteLayer.h"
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

namespace {
constexpr RECT kFullScreen{0, 0, 800, 600};
}  // namespace

// The three digit strips: rows of "data\num.bmp" and its plane, ten 12x15
// cells each.
void CGameSystem::LoadDigitStrips() {
    CCellImage picture;
    CNamedAlphaPlane plane;
    picture.LoadBmp("data\\num.bmp");
    plane.Load("data\\num.wm2");
    for (int i = 0; i < 3; ++i) {
        digitStrips[i].Destroy();
        digitStrips[i].Create(120, 15);
        digitStrips[i].SetCellSize(12, 15);
        digitPlanes[i].Create(120, 15);
        const RECT src{0, 15 * i, 120, 15 * i + 15};
        CopyImageAndPlane(picture.HasPixels() ? &digitStrips[i] : nullptr, &picture,
                          plane.Bytes() ? &digitPlanes[i] : nullptr, &plane, &src, 0);
    }
}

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

    g_archiveManager.Init(4);
    g_archiveManager.OpenArchive("data\\data00.pak", firstArchiveKey, TRUE);

    DetectCpu();
    config.Load();

    composeBuffer = std::make_unique<CCellImage>();
    oldFrame = std::make_unique<CCellImage>();
    newFrame = std::make_unique<CCellImage>();
    for (CCellImage* frame : {composeBuffer.get(), oldFrame.get(), newFrame.get()}) {
        frame->Create(width, height);
        frame->GetMemDC();
    }
    composeBuffer->Fill(RGB(0, 0, 0), nullptr);

    tables.Load();
    DebugTrace("CGameSystem::Init // tables: %zu recipes, %zu items, %zu animations, %zu magic, %zu training, %zu attributes\n",
               tables.compose.size(), tables.items.size(), tables.animations.size(), tables.magic.size(),
               tables.training.size(), tables.attributes.size());

    saveData.Init();

    g_worldLayer.Create(1200, 800);
    g_screenLayer.Create(800, 600);
    g_screenLayer.ClearBackground(RGB(0, 0, 0));
    g_overlays.CreateAll();
    g_soundDevice.Create(window, nullptr);
    g_scriptHost.Init();  // failures are traced: the story cannot run without it

    g_advScene.LoadGameDat();
    // Every music track loaded counts as heard for the music room.
    SetBgmHeardHandler([](int track) { g_advScene.record.SetBgmHeard(track); });

    // Loading the battle graphics leaves the world layer out of the compose
    // until a battle opens.
    skipWorldCompose = 1;
    g_soundChannels.ResetFlags();

    fontRegistrar = std::make_unique<CEudcFont>();
    fontRegistrar->Load();
    fontRegistrar->Register(platform::JoinGamePath(programFolder, "TOLVE.TTE").c_str());

    viewport.Init(800, 600, 1200, 800);
    worldSurface = std::make_unique<CCellImage>();
    worldSurface->Create(1200, 800);
    worldSprite = std::make_unique<CSpriteImageSV>();
    worldSprite->SetImageRect(worldSurface.get(), &viewport.view);
    worldSprite->SetDestRect(&kFullScreen);
    worldSprite->PlaceAboveSV(2);
    worldSprite->Show(FALSE);

    LoadDigitStrips();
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
    tables.Clear();
    config.Save();
    g_soundChannels.StopAll();
    g_advScene.SaveGameDat();
    g_advScene.ReleaseAll();
    SetBgmHeardHandler(nullptr);
    g_scriptHost.Shutdown();
    g_soundDevice.Release();
    ClearDecodedSoundCache();
    g_overlays.ReleaseAll();
    g_screenLayer.Destroy();
    g_worldLayer.Destroy();
    worldSprite.reset();
    worldSurface.reset();
    composeBuffer.reset();
    oldFrame.reset();
    newFrame.reset();
    for (int i = 0; i < 3; ++i) {
        digitStrips[i].Destroy();
        digitPlanes[i].Destroy();
    }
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
            const bool slept = platform::SleepUntil(target);
            lastDeadline = target;
            skipPresentCounter = slept ? 0 : 1;
            return 1;
        }
    }
    lastDeadline = now;
    return 1;
}

BOOL CGameSystem::IsSkipping(BOOL allowCtrl) {
    BOOL result = config[CFG_SKIP] && g_advScene.IsMessageRead();
    if (allowCtrl && platform::GetKeyState(VK_CONTROL) < 0) result = TRUE;
    if (moviePlaying) result = FALSE;
    return result;
}

// Minimising, restoring and the application's activation reach the scene
// and the sound players (the battle and its pool join them once they exist).
// The inactive counter has changed before, so a resumed sound plays.
static void NotifyActivation(BOOL active) {
    g_advScene.OnActivate(active);
    g_soundChannels.PauseAll(active);
    CSePlayer::OnActivateAll(active);
    CVoicePlayer::OnActivateAll(active);
    if (g_game.moviePlaying) {
        if (active) g_movieScreen.Run();
        else g_movieScreen.Pause();
    }
}

int CGameSystem::OnWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (int handled = g_displayManager.HandleMessage(hwnd, msg, wParam, lParam)) return handled;

    switch (msg) {
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            ++inactiveCounter;
            applicationActive = 0;
            NotifyActivation(FALSE);
        } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
            if (inactiveCounter > 0) --inactiveCounter;
            applicationActive = 1;
            NotifyActivation(TRUE);
        }
        break;
    case WM_ACTIVATEAPP:
        if (wParam == 0) {
            ++inactiveCounter;
        } else if (inactiveCounter > 0) {
            --inactiveCounter;
        }
        applicationActive = wParam != 0 ? 1 : 0;
        NotifyActivation(wParam != 0 ? TRUE : FALSE);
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
            if (moviePlaying) g_movieScreen.Pause();
            int answer = platform::MessageBox(hwnd, "ゲームを終了します。\nよろしいですか？",
                                              LoadResString(IDS_APP_TITLE), MB_YESNO | MB_ICONQUESTION);
            if (answer != IDYES) {
                if (moviePlaying) g_movieScreen.Run();
                return 1;
            }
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
