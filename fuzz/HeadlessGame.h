// Shared by the targets that run the game itself: the game booted once per
// process on a headless window over the demo data the build made (the
// program folder links to its archives, script library, scenario and
// user-defined font), on the manual clock, and one frame of its loop.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "app/MainFrame.h"
#include "archive/ArchiveManager.h"
#include "gfx/EudcFont.h"
#include "gfx/RowBands.h"
#include "platform/Clock.h"
#include "platform/HeadlessBackend.h"
#include "platform/Input.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

namespace fuzz {

// The program folder is the target's own unless another is given.
inline HWND BootGame(const std::string& programFolder = "") {
    static HWND hwnd = [&programFolder] {
        namespace fs = std::filesystem;
        const std::string folder = programFolder.empty() ? ProgramFolder() : programFolder;
        const fs::path build = VELTRANE_BUILD_DIR;
        for (const char* name : {"data", "liborpl.so", "veltrane2.sb", "TOLVE.TTE"}) {
            std::error_code ec;
            fs::create_symlink(build / name, fs::path(folder) / name, ec);
        }
        // One drawing thread: the fuzz runs share the machine four at a time,
        // and a blit that waits for band workers of its own process while
        // the others hold the cores leaves a unit waiting far longer than it
        // would take to draw the rows itself.
        gfx_detail::SetBandThreads(1);
        platform::InstallHeadlessBackend();
        platform::UseManualClock(true, 0);
        platform::SetRuntimeFolder(folder);
        static CMainFrame* frame = new CMainFrame();
        frame->Create("fuzz", platform::WS_OVERLAPPEDWINDOW);
        HWND window = frame->GetSafeHwnd();
        platform::ShowWindow(window, platform::SW_SHOW);
        g_game.applicationActive = 1;
        g_game.Init(window, 800, 600);
        g_archiveManager.OpenArchive("data\\data01.pak", g_game.secondArchiveKey, TRUE);
        // The font registration is undone (written to the value store in
        // the program folder) before the folder is removed at exit, not by
        // the game object's destructor after it, which would make it again.
        std::atexit([] {
            if (g_game.fontRegistrar) g_game.fontRegistrar->Unload();
        });
        return window;
    }();
    return hwnd;
}

// One turn of the message loop and one game frame; a quit request is
// dropped (a target runs on).
inline void GameFrame() {
    platform::PumpBackendEvents();
    platform::MSG msg;
    while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
    g_game.Frame();
}

inline void Click(int x, int y) {
    platform::ReportMouseMove(x, y);
    platform::ReportMouseButton(platform::MouseButton::Left, true, x, y);
    platform::ReportMouseButton(platform::MouseButton::Left, false, x, y);
}

}  // namespace fuzz
