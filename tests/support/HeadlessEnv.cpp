/*
 * Sets up and takes down the process-wide state a test runs in: backend, clock, message queue,
 * file roots, stage manager and the game's global objects. The constructor installs the backend
 * and clock before it builds the globals afresh, and the destructor removes the window and resets
 * the globals while that backend is still in place. StartBuiltProgram goes further by linking the
 * program's files, opening a window and initialising the game, in that order. Because all this
 * state is shared, one environment at a time can be alive.
 */
#include "support/HeadlessEnv.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "app/MainFrame.h"
#include "app/SaveBlockOwners.h"
#include "app/StageFactory.h"
#include "archive/ArchiveManager.h"
#include "base/CpuProbe.h"
#include "game/DisplayManager.h"
#include "game/GameSystem.h"
#include "gfx/ScreenOverlay.h"
#include "gfx/SpriteLayer.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Recorder.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignal.h"
#include "platform/Window.h"
#include "stage/StageManager.h"

namespace testing_support {

// The global services as the program starts them: constructed afresh.
void ResetGlobals() {
    g_overlays.ReleaseAll();
    g_screenLayer.Destroy();
    g_worldLayer.Destroy();
    // Destroyed and built again in place, so the object keeps its address and pointers to it still
    // hold. Nothing may use g_game between the two lines.
    g_game.~CGameSystem();
    new (&g_game) CGameSystem();
    g_displayManager = CDisplayManager();
}

TempFolder::TempFolder() {
    // A writable array, because mkdtemp puts the chosen name into the buffer itself. It returns
    // null on failure, and /tmp then serves as the folder.
    char pattern[] = "/tmp/v2test.XXXXXX";
    char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The fallback folder is shared with the whole system and must stay. The error code form keeps
    // a failed removal from throwing out of the destructor.
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
}

HeadlessEnv::HeadlessEnv() {
    backend = platform::InstallHeadlessBackend();
    platform::UseManualClock(true, 0);
    platform::ClearMessageQueue();
    platform::ForgetTerminationRequests();
    platform::ForgetUnansweredFailures();
    platform::SetProgramFolder(folder.path());
    platform::SetRuntimeFolder(folder.path());
    platform::SetKeyValueStorePath(folder.File("registry"));
    // The sink writes into this object, so the destructor has to unset it before traces goes away.
    platform::SetDebugOutputSink([this](std::string_view text) { traces.emplace_back(text); });
    // A processor probe that does not spend half a second measuring.
    CpuProbeSource& cpu = CpuProbeSourceForTests();
    // Time moves by being asked for: the first call gives 250, the second 500.
    cpu.realTimeMs = [t = uint64_t{0}]() mutable { return t += 250; };
    // Fresh global services.
    g_stageManager.Reset();
    CStageManager::SetFactory(CreateGameStage);
    RegisterSaveBlockOwners();
    ResetGlobals();
}

HeadlessEnv::~HeadlessEnv() {
    // A recording or playback a failed test left running ends with it.
    platform::StopRecording();
    if (platform::IsPlayingBack()) platform::StopPlayback();
    if (frame) {
        // A test may have destroyed the window already, hence the check. The queue is cleared
        // after this, so messages left by the destruction go too.
        if (platform::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
        delete frame;
    }
    platform::ClearMessageQueue();
    platform::ForgetTerminationRequests();
    platform::ForgetUnansweredFailures();
    g_stageManager.Reset();
    CStageManager::SetFactory(CreateGameStage);
    ResetGlobals();
    platform::SetDebugOutputSink(nullptr);
    platform::RemoveInstanceProperty();
    platform::ReleaseNamedMutex();
    platform::SetBackend(nullptr);
    platform::UseManualClock(false);
    platform::SetProgramFolder("");
    platform::SetRuntimeFolder("");
    platform::SetKeyValueStorePath("");
    ResetCpuProbeSource();
}

HWND HeadlessEnv::OpenWindow(bool show) {
    // Stored before Create, so the destructor frees the frame even when creation fails and null is
    // returned.
    frame = new CMainFrame();
    if (!frame->Create("test", platform::WS_OVERLAPPEDWINDOW)) return nullptr;
    HWND hwnd = frame->GetSafeHwnd();
    g_game.window = hwnd;
    if (show) platform::ShowWindow(hwnd, platform::SW_SHOW);
    return hwnd;
}

void HeadlessEnv::DispatchWaiting() {
    platform::PumpBackendEvents();
    platform::MSG msg;
    while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Dropped rather than obeyed, so the messages waiting behind it are still dispatched.
        if (msg.message == WM_QUIT) continue;
        if (platform::Application::IsSwallowedAccelerator(msg)) continue;
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
}

void HeadlessEnv::LinkBuiltProgram(const std::string& buildFolder) {
    namespace fs = std::filesystem;
    for (const char* name : {"data", "liborpl.so", "veltrane2.sb", "TOLVE.TTE"}) {
        std::error_code ec;
        // The error code is not looked at: a name that already exists is passed over and the
        // remaining links are still made.
        fs::create_symlink(fs::path(buildFolder) / name, fs::path(folder.path()) / name, ec);
    }
}

HWND HeadlessEnv::StartBuiltProgram(const std::string& buildFolder, const char* firstArchiveKey) {
    LinkBuiltProgram(buildFolder);
    HWND hwnd = OpenWindow();
    g_game.applicationActive = 1;
    // Has to precede Init, which loads with this key. The whole field is copied, so the argument
    // must point to at least that many bytes, whatever its text length.
    std::memcpy(g_game.firstArchiveKey, firstArchiveKey, sizeof(g_game.firstArchiveKey));
    g_game.Init(hwnd, 800, 600);
    // The second archive (enemy tables, battle sounds) opens with the logo
    // in play; the tests start their stories without it.
    g_archiveManager.OpenArchive("data\\data01.pak", g_game.secondArchiveKey, TRUE);
    return hwnd;
}

bool HeadlessEnv::Traced(const std::string& fragment) const {
    // Each traced piece is searched by itself, so a fragment spread over two outputs is not found.
    for (const std::string& t : traces) {
        if (t.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(path, &bytes);
    return bytes;
}

namespace {
std::vector<std::string> g_refusedPaths;
}  // namespace

RefusedWrites::RefusedWrites(std::vector<std::string> paths) {
    // One list serves the whole process: a second object would replace the first one's paths, and
    // the end of either lifts the refusal. Paths match by exact text.
    g_refusedPaths = std::move(paths);
    platform::SetFileWriteRefusal([](const std::string& path) {
        return std::find(g_refusedPaths.begin(), g_refusedPaths.end(), path) != g_refusedPaths.end();
    });
}

RefusedWrites::~RefusedWrites() {
    platform::SetFileWriteRefusal(nullptr);
    g_refusedPaths.clear();
}

}  // namespace testing_support
