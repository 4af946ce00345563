/*
 * Carries the program from its first check to its exit status. InitInstance rules out a second
 * copy, hands the archive keys to g_game, opens the main window and starts g_game on it, then
 * checks the display and the game files before the window is shown and the logo stage set. OnIdle
 * drives g_game, whose Frame does its own pacing. ExitInstance undoes whatever was reached, guided
 * by gameInitialised_ and the owning pointers.
 */
#include "app/GameApp.h"

#include <cstring>

#include "app/StartupCheck.h"
#include "game/DisplayManager.h"
#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/DisplayLoss.h"
#include "platform/Random.h"
#include "platform/SingleInstance.h"
#include "platform/ToolWindow.h"
#include "platform/Window.h"
#include "res/Resources.h"
#include "stage/StageManager.h"

#ifndef VELTRANE_KEY_DATA00
#define VELTRANE_KEY_DATA00 "q8Lm3ZtR"
#endif
#ifndef VELTRANE_KEY_DATA01
#define VELTRANE_KEY_DATA01 "w5Hc9NxE"
#endif

namespace {

// The keys the two archives were made with (build settings).
constexpr char kFirstArchiveKey[9] = VELTRANE_KEY_DATA00;
constexpr char kSecondArchiveKey[9] = VELTRANE_KEY_DATA01;
// Nine bytes are eight characters and the terminator. A shorter key from the build settings would
// otherwise be padded with zeros without notice.
static_assert(sizeof(VELTRANE_KEY_DATA00) == 9 && sizeof(VELTRANE_KEY_DATA01) == 9, "archive keys are 8 characters");

}  // namespace

// TRUE only for the copy that created the mutex; a failure to create it also ends the start,
// without a message.
BOOL CGameApp::CheckSingleInstance() {
    switch (platform::CreateNamedMutex(kInstanceMutexName)) {
    case platform::MutexResult::Created: return TRUE;
    case platform::MutexResult::Failed: return FALSE;
    case platform::MutexResult::AlreadyExists:
        // Said first, so that a user on a shared machine whose first copy
        // is not on this display sees why nothing opens.
        platform::WriteConsoleLine("ヴェルトレーン２はすでに起動しています。そのウィンドウを前面に表示します。");
        // The first copy restores and raises its window if it answers.
        platform::RaiseInstanceWithProperty(kInstancePropertyName);
        return FALSE;
    }
    return FALSE;
}

BOOL CGameApp::CopyArchiveKeys() {
    // Copies all nine bytes, terminator included, which exactly fills the key fields of g_game.
    std::memcpy(g_game.firstArchiveKey, kFirstArchiveKey, sizeof(kFirstArchiveKey));
    std::memcpy(g_game.secondArchiveKey, kSecondArchiveKey, sizeof(kSecondArchiveKey));
    return TRUE;
}

BOOL CGameApp::CheckDisplay(HWND window) {
    platform::DisplayMode mode = platform::GetDesktopDisplayMode();
    const char* title = nullptr;
    if (mode.width < 800 || mode.height < 600) {
        platform::MessageBox(window,
                             "このアプリケーションは800×600以上のスクリーンサイズを必要としています。\n\n"
                             "スクリーンサイズを変更してからアプリケーションを起動してください。",
                             "スクリーンサイズエラー", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (mode.bitsPerPixel < 16) {
        platform::MessageBox(window,
                             "お客様がご使用になられている環境では、このアプリケーションを起動することができません。\n"
                             "解像度が800×600[TrueColor(32Bit)]または[HighColor(16Bit)]が表示できる環境が必要です。\n\n"
                             "アプリケーションを終了します。",
                             "システムエラー", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // Only exactly 16 bits asks; 24 or 32 pass silently. The second button is the default, so
    // pressing Enter answers No and the start goes on.
    if (mode.bitsPerPixel == 16) {
        title = "警告";
        int answer =
            platform::MessageBox(window,
                                 "このアプリケーションはTrueColor(32Bit)の表示色を使用します。\n"
                                 "HighColor(16Bit)でも動作可能ですが、希に色彩が正常に表示されない場合があります。\n"
                                 "アプリケーションを終了しますか？\n\n"
                                 "[いいえ]を選択した場合はHighColorで起動します。",
                                 title, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        if (answer == IDYES) return FALSE;
    }
    // One matching dimension is enough: 1280×600 goes full screen and is locked just as 800×600
    // does, while 1024×768 keeps the configured mode.
    if (mode.width == 800 || mode.height == 600) {
        g_displayManager.SetWindowed(FALSE);
        g_displayManager.locked = 1;
    }
    return TRUE;
}

BOOL CGameApp::CheckGameFiles(HWND window) {
    const std::string problem = FindMissingGameFile();
    if (problem.empty()) return TRUE;
    platform::WriteConsoleLine(problem);
    platform::MessageBox(window, problem.c_str(), LoadResString(IDS_APP_TITLE), MB_OK | MB_ICONERROR);
    exitCode = 1;
    return FALSE;
}

BOOL CGameApp::InitInstance() {
    if (!CheckSingleInstance()) return FALSE;
    // Must come before g_game.Init, which opens the first archive with the key copied here.
    CopyArchiveKeys();
    g_displayManager.Configure(800, 600, 32, platform::WS_CAPTION | platform::WS_SYSMENU, 0);

    frame_ = std::make_unique<CMainFrame>();
    mainWindow = frame_.get();
    if (!frame_->Create(LoadResString(IDS_APP_TITLE), platform::WS_OVERLAPPEDWINDOW)) {
        // No window can be opened (no display): nothing was started, which
        // the player is told and the exit status says.
        platform::WriteConsoleLine("veltrane2: no display could be opened");
        frame_.reset();
        mainWindow = nullptr;
        exitCode = 1;
        return FALSE;
    }
    HWND window = frame_->GetSafeHwnd();

    g_game.Init(window, 800, 600);
    // Set before the two checks below, so that a start they refuse is still shut down by
    // ExitInstance.
    gameInitialised_ = true;
    platform::SetDisplayLossSaver([] { g_game.SaveKeptFiles(); });
    if (!CheckDisplay(window)) return FALSE;
    if (!CheckGameFiles(window)) return FALSE;

    MoveWindowTo(window, -1, -1);
    ResIcon icon = LoadResIcon(IDI_APP);
    platform::SetWindowIcon(window, icon.argb, icon.width, icon.height);
    platform::ShowWindow(window, platform::SW_SHOW);

    // Only a developer's start has the tools; F12 then never reaches the game.
    if (developer) {
        developerTools_ = std::make_unique<CDeveloperTools>();
        platform::SetToolWindowKey(VK_F12);
    }
    // Needs g_game.Init to have run, since that registers the factory the stages are made with.
    g_stageManager.SetStage(kStageLogo, STAGE_REPLACE, 0, nullptr);
    platform::SeedRand(platform::StartSeed());
    return TRUE;
}

BOOL CGameApp::OnIdle(LONG) {
    g_game.Frame();
    if (developerTools_) {
        // Taken before the update, so a key press opens the tools and has them updated in the same
        // pass.
        if (platform::TakeToolWindowKeyPress()) developerTools_->Open();
        platform::UpdateToolWindow();
    }
    return TRUE;
}

// Also copes with a start that stopped early: each step either tests what was set up or clears
// something already empty.
int CGameApp::ExitInstance() {
    if (developerTools_) platform::SetToolWindowKey(0);
    developerTools_.reset();
    if (gameInitialised_) {
        // The window must still exist here, because Shutdown uses its handle for the input method
        // and for the message about files that could not be saved.
        g_game.Shutdown();
        gameInitialised_ = false;
    }
    // Cleared only after Shutdown, so the saver stays in place until the settings and the record
    // are written; from then on SaveKeptFiles returns at once.
    platform::SetDisplayLossSaver(nullptr);
    // The window may already be gone by now, hence the test before destroying it.
    if (frame_ && platform::IsWindow(frame_->GetSafeHwnd())) frame_->DestroyWindow();
    frame_.reset();
    mainWindow = nullptr;
    // Released after Shutdown has written the save files, so a new copy cannot start while they
    // are still being written.
    platform::ReleaseNamedMutex();
    // A failure nobody could be told of (the end was asked for from
    // outside) went to stderr; the exit status says it too.
    if (exitCode == 0 && platform::FailureLeftUnanswered()) exitCode = 1;
    return exitCode;
}
