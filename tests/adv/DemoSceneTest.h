// A fixture for the scene and its stages on the demo data the build makes:
// the game on a headless window, the scenario stage running, driven frame
// by frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameSystem.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

class DemoSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_symlink(fs::path(VELTRANE_BUILD_DIR) / "data", fs::path(env.programFolder()) / "data", ec);
        hwnd = env.OpenWindow();
        g_game.applicationActive = 1;
        g_game.Init(hwnd, 800, 600);
        g_game.saveData.log.clear();
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        Frame();
    }
    void TearDown() override { g_game.Shutdown(); }
    void Frame() {
        env.DispatchWaiting();
        g_game.Frame();
    }
    int Top() const { return g_stageManager.GetTopStageId(); }

    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};
