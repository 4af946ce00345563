// A fixture for the screens run over the demo data the build makes: the
// game started on a headless window with both archives open (or on a bare
// program folder), driven by mouse messages frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/ArchiveManager.h"
#include "game/GameSystem.h"
#include "platform/Input.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

class DemoScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        hwnd = env.OpenWindow();
        if (!WithDemoData()) {
            g_game.Init(hwnd, 800, 600);
            return;
        }
        std::error_code ec;
        fs::create_symlink(fs::path(VELTRANE_BUILD_DIR) / "data", fs::path(env.programFolder()) / "data", ec);
        g_game.applicationActive = 1;
        g_game.Init(hwnd, 800, 600);
        g_archiveManager.OpenArchive("data\\data01.pak", g_game.secondArchiveKey, TRUE);
    }
    void TearDown() override { g_game.Shutdown(); }
    // A fixture of a bare program folder (no data, the game as it starts)
    // says false.
    virtual bool WithDemoData() const { return true; }
    void Frame() {
        env.DispatchWaiting();
        g_game.Frame();
    }
    int Top() const { return g_stageManager.GetTopStageId(); }
    // A press and release at p, not yet dispatched.
    static void ReportClick(POINT p, bool right = false) {
        const auto button = right ? platform::MouseButton::Right : platform::MouseButton::Left;
        platform::ReportMouseMove(p.x, p.y);
        platform::ReportMouseButton(button, true, p.x, p.y);
        platform::ReportMouseButton(button, false, p.x, p.y);
    }
    // A click and the two frames that answer it.
    void Click(POINT p, bool right = false) {
        ReportClick(p, right);
        Frame();
        Frame();
    }

    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};
