// A program that ends without taking the game down: the global objects are
// destroyed in whatever order the C++ runtime picks, and none of them may
// touch another one that is already gone (the sanitizer build reports any
// such use) or write anything while doing so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/SingleInstance.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The program ends mid-way: during the opening movie (true) or at the
// first click wait (false).
class ExitWithoutShutdown : public testing::TestWithParam<bool> {};

TEST_P(ExitWithoutShutdown, GlobalsComeDownInAnyOrderAndWriteNothing) {
    testing_support::HeadlessEnv env;
    env.LinkBuiltProgram(VELTRANE_BUILD_DIR);
    // The instance's socket goes to a runtime folder of its own.
    testing_support::TempFolder runtime;
    platform::SetRuntimeFolder(runtime.path());
    const std::set<std::string> before = Listing(env.programFolder());
    const bool duringMovie = GetParam();
    EXPECT_EXIT(
        {
            g_game.applicationActive = 1;
            g_game.Init(env.OpenWindow(), 800, 600);
            // The scenario (its movie, music, pictures and a script call
            // under way), and a sound in the decoded cache that a player
            // holds.
            g_scriptHost.Push(1, "fS0000010", "", "", "");
            g_stageManager.SetStage(4, STAGE_RESET);
            auto there = [&] { return duringMovie ? g_game.moviePlaying != 0 : g_stageManager.GetTopStageId() == 5; };
            for (int i = 0; i < 600 && !there(); ++i) {
                env.DispatchWaiting();
                g_game.Frame();
            }
            g_advScene.se.Load("SES_0000");
            g_advScene.se.Play();
            std::exit(there() ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    // The game made its save folder and the value store; nothing else.
    std::set<std::string> after = Listing(env.programFolder());
    after.erase("save");
    after.erase("registry");
    EXPECT_EQ(after, before);
    // The user-defined font registration was taken back on the way out.
    std::string registered;
    EXPECT_FALSE(platform::GetStoredValue(platform::kUserDefinedFontKey, &registered)) << registered;
}

INSTANTIATE_TEST_SUITE_P(DuringTheMovieAndAtAClickWait, ExitWithoutShutdown, testing::Bool());

}  // namespace
