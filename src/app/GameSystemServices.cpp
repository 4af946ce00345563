#include "game/GameSystem.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "adv/AdvCommands.h"
#include "adv/AdvScene.h"
#include "app/SaveBlockOwners.h"
#include "app/StageFactory.h"
#include "archive/ArchiveManager.h"
#include "base/CpuProbe.h"
#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battle/BattleCommands.h"
#include "battle/BattleFxPool.h"
#include "game/DisplayManager.h"
#include "gfx/DrawHelpers.h"
#include "gfx/EudcFont.h"
#include "gfx/LoadAhead.h"
#include "gfx/ScreenOverlay.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Ime.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "res/Resources.h"
#include "screens/GalleryPages.h"
#include "screens/MovieStage.h"
#include "script/ScriptHost.h"
#include "sound/BgmPlayer.h"
#include "sound/MovieScreen.h"
#include "sound/SePlayer.h"
#include "sound/SoundAssets.h"
#include "sound/SoundChannels.h"
#include "sound/SoundDevice.h"
#include "sound/SoundSettings.h"
#include "sound/VoicePlayer.h"
#include "stage/StageManager.h"

// Services that later parts of the program bring up here, in this order,
// once they exist: the archive manager with the first archive (after the
// folders), the frame buffers and the data tables (after the settings), the
// save data and latest-slot file, the sprite layers and overlays, the sound
// device, the script host, the persistent record, the battle graphics, the
// sound channels, the font registration, the viewport and world surface, the
// cursor and the digit strips; the save data follows the data tables. Shutdown takes them down in the reverse
// order; the notices of OnWindowMessage reach the ADV scene, the battle, its
// pool, the sound channels and the player lists as those exist.

namespace {
constexpr RECT kFullScreen{0, 0, 800, 600};

// A training week's mock battle: the first field, the chosen enemy set and
// the party the choice marked.
void OpenMockBattle(int choice) {
    g_battle.Open();
    g_battle.SetMap(1, 0);
    g_battle.SetMockBattleEnemy(choice);
    g_battle.SetFriend();
}
}  // namespace

// A copy the player may write keeps save/ beside it, as a portable copy
// does; an installed one keeps it in the player's data folder, private to
// the player. A folder found unfit leaves the program folder's save/, whose
// writes then fail and are reported at the quit.
void CGameSystem::UsePlayerFolder() {
    playerFolder = platform::ChooseSaveRoot(programFolder);
    const std::string saves = PlayerFilePath("save");
    if (playerFolder == programFolder) {
        platform::MakeDirectory(saves);
    } else if (!platform::MakePrivateFolder(saves)) {
        DebugTrace("CGameSystem::Init // %s cannot hold the player's files: %s\n", saves.c_str(), std::strerror(errno));
        playerFolder = programFolder;
    }
    DebugTrace("CGameSystem::Init // the player's files are kept in %s\n", PlayerFilePath("save").c_str());
}

void CGameSystem::Init(HWND windowHandle, int frameWidth, int frameHeight) {
    CStageManager::SetFactory(CreateGameStage);
    RegisterSaveBlockOwners();
    programFolder = platform::ProgramFolder();
    UsePlayerFolder();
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
    // The battle's pictures decode on a thread while the rest starts up
    // (the first frame waits for neither); their sprites are placed below,
    // in their turn among the others.
    CLoadAhead battleDecoded([] {
        g_battle.DecodeGraphics();
        return true;
    });

    composeBuffer = std::make_unique<CCellImage>();
    oldFrame = std::make_unique<CCellImage>();
    newFrame = std::make_unique<CCellImage>();
    // All three are written black here: the first frame's transition reads
    // the frame copies, and their fresh pages would fault in during it.
    for (CCellImage* frame : {composeBuffer.get(), oldFrame.get(), newFrame.get()}) {
        frame->Create(width, height);
        frame->GetMemDC();
        frame->Fill(RGB(0, 0, 0), nullptr);
    }

    tables.Load();
    DebugTrace(
        "CGameSystem::Init // tables: %zu recipes, %zu items, %zu animations, %zu magic, %zu training, %zu "
        "attributes\n",
        tables.compose.size(), tables.items.size(), tables.animations.size(), tables.magic.size(),
        tables.training.size(), tables.attributes.size());

    saveData.Init();

    g_worldLayer.Create(1200, 800);
    g_screenLayer.Create(800, 600);
    g_screenLayer.ClearBackground(RGB(0, 0, 0));
    g_overlays.CreateAll();
    g_soundDevice.Create(window, nullptr);
    // The services register their script commands before the host hands
    // them to the interpreter.
    RegisterAdvCommands();
    RegisterBattleCommands();
    g_scriptHost.Init();  // failures are traced: the story cannot run without it

    g_advScene.LoadGameDat();
    // Every music track loaded counts as heard for the music room.
    SetBgmHeardHandler([](int track) { g_advScene.record.SetBgmHeard(track); });
    // Every picture the story shows counts as seen for the picture gallery.
    SetPictureShownHandler(MarkPictureSeen);

    // Loading the battle graphics leaves the world layer out of the compose
    // until a battle opens.
    battleDecoded.Wait();
    g_battle.PlaceGraphics();
    SetSceneBattleHooks({[] { g_battle.Close(); }, [] { g_battle.ResumeFromSave(); }, [] { g_battle.UpdateUnits(); },
                         [] { g_battleFxPool.Clear(); }, [] { g_battleFxPool.RestoreSprites(); },
                         [] { return g_battle.open != 0; }, OpenMockBattle});
    CSaveData::SetNewGameResetHook([] { g_battle.ResetRewards(); });
    skipWorldCompose = 1;
    g_soundChannels.ResetFlags();

    fontRegistrar = std::make_unique<CEudcFont>();
    fontRegistrar->Load();
    fontRegistrar->Register(platform::JoinGamePath(programFolder, "TOLVE.TTE").c_str());

    viewport.Init(800, 600, 1200, 800);
    worldSurface = std::make_unique<CCellImage>();
    worldSurface->Create(1200, 800);
    // Written black here, as the frames are: the world layer draws only what
    // the view shows, and a view moving onto rows never drawn would fault
    // their fresh pages in during a composition.
    worldSurface->Fill(RGB(0, 0, 0), nullptr);
    worldSprite = std::make_unique<CSpriteImageSV>();
    worldSprite->SetImageRect(worldSurface.get(), &viewport.view);
    worldSprite->SetDestRect(&kFullScreen);
    worldSprite->PlaceAboveSV(2);
    worldSprite->Show(FALSE);

    LoadDigitStrips();
    initialised = true;
}

namespace {

// The settings and the read record are written only here: a failure would
// lose them silently, so the player is told which could not be kept.
void TellUnsavedFiles(HWND window, BOOL configSaved, BOOL recordSaved) {
    if (configSaved && recordSaved) return;
    std::string text;
    if (!configSaved) text += "設定（save\\config.dat）を保存できませんでした。\n";
    if (!recordSaved) text += "既読と鑑賞の記録（save\\game.dat）を保存できませんでした。\n";
    text += "保存先に書き込めません。";
    platform::MessageBox(window, text.c_str(), "保存エラー", MB_OK | MB_ICONWARNING);
}

}  // namespace

void CGameSystem::Shutdown() {
    if (!initialised) return;
    // The stages are deleted below without Leave: a movie still playing is
    // stopped and closed first (its decoder must not outlive the sound device
    // and the frame buffers), and the skip setting it switched off comes back
    // before the settings are saved.
    for (int i = g_stageManager.StageCount() - 1; i >= 0; --i) {
        if (auto* movie = dynamic_cast<CMovieStage*>(g_stageManager.StageAt(i))) movie->Leave();
    }
    g_movieScreen.Close();
    platform::EnableIme(window, true);
    g_stageManager.Reset();
    if (fontRegistrar) {
        fontRegistrar->Unload();
        fontRegistrar.reset();
    }
    tables.Clear();
    const BOOL configSaved = config.Save();
    if (!configSaved) DebugTrace("CGameSystem::Shutdown // config.dat not written: %s\n", std::strerror(errno));
    g_soundChannels.StopAll();
    const BOOL recordSaved = g_advScene.SaveGameDat();
    if (!recordSaved) DebugTrace("CGameSystem::Shutdown // game.dat not written: %s\n", std::strerror(errno));
    TellUnsavedFiles(window, configSaved, recordSaved);
    g_advScene.ReleaseAll();
    g_battle.ReleaseSounds();
    SetSceneBattleHooks({});
    CSaveData::SetNewGameResetHook(nullptr);
    SetBgmHeardHandler(nullptr);
    SetPictureShownHandler(nullptr);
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

void CGameSystem::SaveKeptFiles() {
    if (!initialised) return;
    // A movie playing switched skip off for itself; the player's setting is
    // what is kept.
    CConfig kept = config;
    for (int i = g_stageManager.StageCount() - 1; i >= 0; --i) {
        if (auto* movie = dynamic_cast<CMovieStage*>(g_stageManager.StageAt(i))) kept[CFG_SKIP] = movie->savedSkip;
    }
    if (!kept.Save()) DebugTrace("CGameSystem::SaveKeptFiles // config.dat not written: %s\n", std::strerror(errno));
    if (!g_advScene.SaveGameDat())
        DebugTrace("CGameSystem::SaveKeptFiles // game.dat not written: %s\n", std::strerror(errno));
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
        bool shown = true;
        if (skipPresentCounter != 0) --skipPresentCounter;
        else shown = Present() != FALSE;
        uint32_t target = lastDeadline + static_cast<uint32_t>(frameTime);
        // A late frame does not make up the lost time.
        if (!platform::ClockReached(target, now)) target = now;
        // Skipping hurries whatever shows something new each frame (text,
        // effects); a frame that had nothing new to show waits for the
        // player, and sleeps its step as without skip.
        if (!IsSkipping(TRUE) || !shown) {
            const bool slept = platform::SleepUntil(target);
            lastDeadline = target;
            skipPresentCounter = slept ? 0 : 1;
            return 1;
        }
    }
    lastDeadline = now;
    return 1;
}

// Minimising, restoring and the application's activation reach the scene,
// the battle's and its pool's voices and the sound players.
// The inactive counter has changed before, so a resumed sound plays.
static void NotifyActivation(BOOL active) {
    g_advScene.OnActivate(active);
    g_soundChannels.PauseAll(active);
    g_battle.OnActivate(active != FALSE);
    g_battleFxPool.OnActivate(active != FALSE);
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
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        int top = g_stageManager.GetTopStageId();
        if (top == kStageScenario || top == kStageMessageWait) {
            if (IsSkipping(FALSE)) config[CFG_SKIP] = 0;
            if (msg == WM_RBUTTONUP && config[CFG_AUTO]) {
                config[CFG_AUTO] = 0;
                return 1;
            }
        }
        break;
    }
    default: break;
    }

    if (inactiveCounter != 0) return 0;
    return g_stageManager.OnWindowMessage(msg, wParam, lParam);
}
