/*
 * Drives the stage stack through requests and compares the exact order of calls its stages
 * receive. SetStage stores one pending request, and Update carries it out and then updates the
 * stages from the top down. Recording stages write their calls to a shared log, and Log().Take()
 * hands over the lines and empties it, so a check covers what happened since the last one. The
 * manager is a global, which is why loops call Reset before they build a new stack. The last tests
 * use a different stage to check the repeated passes of a load replay.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/StageFactory.h"
#include "game/GameSystem.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"
#include "support/RecordingStage.h"

using testing_support::Log;
using Lines = std::vector<std::string>;

namespace {

// The recording stages take any id: most ids here only need to differ. The
// game's own ids are named where the game's factory or rules are meant.
class StageManagerTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::UseRecordingStages(); }

    // Builds the stack from the bottom with pushes, then forgets the log.
    void Build(std::initializer_list<int> ids) {
        // Only one request can be pending, so each push needs its own Update; pushing all ids
        // first would leave just the last one.
        for (int id : ids) {
            g_stageManager.SetStage(id, STAGE_PUSH);
            g_stageManager.Update();
        }
        Log().Take();
    }

    // SetStage takes over the block, so the tests never free it themselves.
    static void* Text(const char* s) { return AllocStageText(s); }

    testing_support::HeadlessEnv env;
};

TEST_F(StageManagerTest, LastRequestWinsAndTheReplacedBlockIsFreed) {
    g_stageManager.SetStage(4, STAGE_REPLACE, 1, Text("first"));
    g_stageManager.SetStage(7, STAGE_REPLACE, 2, Text("second"));
    EXPECT_TRUE(env.Traced("Overwrite CStageManager::SetStage (4)"));
    g_stageManager.Update();
    // An enter line holds the stage id, the request's value and its text, with "-" for no text.
    EXPECT_EQ(Log().Take(), (Lines{"7 enter 2 second", "7 update"}));
    EXPECT_EQ(g_stageManager.GetTopStageId(), 7);
    // ASan would report the first block if it leaked, or a double free.
}

TEST_F(StageManagerTest, SameIdReplacingDoesNotTrace) {
    g_stageManager.SetStage(4, STAGE_REPLACE);
    // The mode changes from replace to push, but the trace depends on the id, and that stays 4.
    g_stageManager.SetStage(4, STAGE_PUSH);
    EXPECT_FALSE(env.Traced("Overwrite"));
}

TEST_F(StageManagerTest, ModesOnAStack) {
    struct Case {
        int mode;
        Lines expected;
    };
    // Replace closes the top stage alone, and push suspends it with the id of the newcomer. Reset
    // deletes from the bottom up without a leave, and overlay tells the stage below nothing.
    const Case cases[] = {
        {STAGE_REPLACE, {"5 leave", "5 delete", "9 enter 0 -", "9 update"}},
        {STAGE_PUSH, {"5 suspend 9", "9 enter 0 -", "9 update"}},
        {STAGE_RESET, {"4 delete", "5 delete", "9 enter 0 -", "9 update"}},
        {STAGE_OVERLAY, {"9 enter 0 -", "9 update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_stageManager.Reset();
        // Build also throws away the delete lines that the Reset above wrote for the previous
        // case.
        Build({4, 5});
        g_stageManager.SetStage(9, c.mode);
        g_stageManager.Update();
        EXPECT_EQ(Log().Take(), c.expected);
    }
}

TEST_F(StageManagerTest, PushOnEmptyStackOnlyEnters) {
    g_stageManager.SetStage(4, STAGE_PUSH);
    g_stageManager.Update();
    EXPECT_EQ(Log().Take(), (Lines{"4 enter 0 -", "4 update"}));
}

TEST_F(StageManagerTest, PassThroughWalksStopAtTheFirstStageWithoutTheFlag) {
    Log().passThrough[6] = 1;
    Log().passThrough[5] = 1;
    // Stages 6 and 5 let the walk through and 4 does not, so 4 is still reached but 3 is not.
    // Updates and suspends follow the same path.
    Build({3, 4, 5, 6});
    g_stageManager.Update();
    EXPECT_EQ(Log().Take(), (Lines{"6 update", "5 update", "4 update"}));
    g_stageManager.SetStage(7, STAGE_PUSH);
    g_stageManager.Update();
    EXPECT_EQ(Log().Take(), (Lines{"6 suspend 7", "5 suspend 7", "4 suspend 7", "7 enter 0 -", "7 update"}));
}

TEST_F(StageManagerTest, ReturnLeavesUpToTheStageResumesAndSendsAMouseMove) {
    HWND hwnd = env.OpenWindow();
    Build({4, 5, 6});
    platform::ReportMouseMove(120, 80);  // moves the cursor
    platform::ClearMessageQueue();
    platform::ReportMouseMove(120, 80);
    // The value 5 names the last stage to close, not the one to come back to: 6 and 5 go, and 4
    // resumes with 5 and the text.
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, 5, Text("back"));
    g_stageManager.Update();
    // 0200 is WM_MOUSEMOVE. It arrives after the resume and before the update, so stage 4 knows
    // where the cursor is before its first frame.
    EXPECT_EQ(Log().Take(),
              (Lines{"6 leave", "6 delete", "5 leave", "5 delete", "4 resume 5 5 back", "4 message 0200", "4 update"}));
    (void)hwnd;
}

TEST_F(StageManagerTest, OverlaidStageReturnsWithResumeWithoutSuspend) {
    Build({4});
    g_stageManager.SetStage(8, STAGE_OVERLAY);
    g_stageManager.Update();
    // The value 8 closes the overlay itself. Stage 4 gets a resume although it never had a
    // suspend, so a stage must not count on the two coming in pairs.
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, 8);
    g_stageManager.Update();
    EXPECT_EQ(Log().Take(), (Lines{"8 enter 0 -", "8 update", "8 leave", "8 delete", "4 resume 8 8 -", "4 update"}));
}

TEST_F(StageManagerTest, DroppedRequestsChangeNothingButFlushInput) {
    env.OpenWindow();
    Build({4, 5});
    struct Case {
        int id, mode;
    };
    // A return must come with overlay mode, and the other three ids name no stage. A push of such
    // an id behaves differently: it resumes the pusher.
    const Case cases[] = {
        {STAGE_RETURN, STAGE_PUSH}, {kStageUnused31, STAGE_REPLACE}, {146, STAGE_OVERLAY}, {-3, STAGE_RESET}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        platform::ReportMouseButton(platform::MouseButton::Left, true, 5, 5);
        platform::ReportKey('A', true, false, 'a');
        platform::ReportMouseMove(7, 7);
        platform::PostMessage(g_game.window, WM_APP + 0x103, 1, 2);
        g_stageManager.SetStage(c.id, c.mode, 0, Text("x"));
        g_stageManager.Update();
        EXPECT_EQ(Log().Take(), (Lines{"5 update"}));
        EXPECT_EQ(g_stageManager.StageCount(), 2);
        platform::MSG m;
        // The range starts at WM_LBUTTONDOWN, one above WM_MOUSEMOVE, so the waiting move does not
        // count here.
        EXPECT_FALSE(platform::PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_NOREMOVE));
        EXPECT_FALSE(platform::PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
        // Moves and posted control messages survive the flush.
        EXPECT_TRUE(platform::PeekMessage(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
        // Removing the message, as with the move above, keeps it from satisfying the check of the
        // next case.
        EXPECT_TRUE(platform::PeekMessage(&m, nullptr, WM_APP + 0x103, WM_APP + 0x103, PM_REMOVE));
    }
}

TEST_F(StageManagerTest, PushOfAnIdWithoutAStageResumesThePusherAtOnce) {
    Log().missing = {34};
    // With the flag on 5, the resume has to reach 4 as well, along the path a suspend would have
    // taken.
    Log().passThrough[5] = 1;
    const int ids[] = {34, kStageUnused31, kMaxStageId + 2};
    for (int id : ids) {
        SCOPED_TRACE(id);
        g_stageManager.Reset();
        Build({4, 5});
        g_stageManager.SetStage(id, STAGE_PUSH, 7, Text("x"));
        g_stageManager.Update();
        // The resume carries the failed id twice and no text: the request's own value 7 and its
        // block are not passed on. No suspend comes before it.
        const std::string resumed = " resume " + std::to_string(id) + " " + std::to_string(id) + " -";
        EXPECT_EQ(Log().Take(), (Lines{"5" + resumed, "4" + resumed, "5 update", "4 update"}));
        EXPECT_EQ(g_stageManager.StageCount(), 2);
        EXPECT_TRUE(env.Traced("pushed stage " + std::to_string(id) + " has no class"));
    }
}

TEST_F(StageManagerTest, RequestForIdZeroFreesItsBlockAndClearsThePending) {
    const size_t live = LiveStageDataBlocks();
    g_stageManager.SetStage(6, STAGE_PUSH, 0, Text("pending"));
    g_stageManager.SetStage(kStageNone, STAGE_PUSH, 0, Text("none"));
    // Id 0 cancels: both its own block and that of the waiting request for 6 are gone before an
    // Update runs.
    EXPECT_EQ(LiveStageDataBlocks(), live);
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    g_stageManager.SetStage(4, STAGE_PUSH);
    g_stageManager.Update();
    EXPECT_EQ(Log().Take(), (Lines{"4 enter 0 -", "4 update"}));
}

TEST_F(StageManagerTest, EveryBlockIsFreedOnceItsRequestIsDone) {
    // The steps below cover four ends of a block: handed to an entering stage, handed to a resumed
    // one, dropped with a push that has no stage, and still pending at a Reset.
    const size_t live = LiveStageDataBlocks();
    Build({4});
    g_stageManager.SetStage(5, STAGE_PUSH, 0, Text("enter"));
    g_stageManager.Update();
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, 5, Text("back"));
    g_stageManager.Update();
    g_stageManager.SetStage(kStageUnused31, STAGE_PUSH, 0, Text("dropped"));
    g_stageManager.Update();
    g_stageManager.SetStage(6, STAGE_PUSH, 0, Text("reset"));
    g_stageManager.Reset();
    EXPECT_EQ(LiveStageDataBlocks(), live);
}

TEST_F(StageManagerTest, ReturnToAStageNotOnTheStackKeepsTheStack) {
    Build({4, 5, 6});
    // The target is looked for before a stage is closed. Closing on the way down would have
    // emptied the stack, as 9 is not in it.
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, 9);
    g_stageManager.Update();
    EXPECT_EQ(Log().Take(), (Lines{"6 update"}));
    EXPECT_EQ(g_stageManager.StageCount(), 3);
    EXPECT_TRUE(env.Traced("return to stage 9"));
}

TEST_F(StageManagerTest, StageThatCannotBeBuiltLeavesTheStack) {
    Log().missing = {12};
    Build({4});
    g_stageManager.SetStage(12, STAGE_REPLACE);
    g_stageManager.Update();
    // Stage 4 gets no leave, so the new stage has to be built before the old one is taken down.
    EXPECT_EQ(Log().Take(), (Lines{"4 update"}));
}

TEST_F(StageManagerTest, GameFactoryTracesIdsNotBuiltYet) {
    // Every id a request may name has its class now; the factory itself
    // still answers one without.
    EXPECT_EQ(CreateGameStage(kStageUnused31), nullptr);
    EXPECT_TRUE(env.Traced("stage 31 is not built yet"));
}

TEST_F(StageManagerTest, ResetDeletesWithoutLeaveAndDropsThePending) {
    Build({4, 5});
    g_stageManager.SetStage(6, STAGE_PUSH, 0, Text("pending"));
    g_stageManager.Reset();
    // The stack is deleted from the bottom up, and 6 appears nowhere because it was never built.
    EXPECT_EQ(Log().Take(), (Lines{"4 delete", "5 delete"}));
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
}

TEST_F(StageManagerTest, MessagesReachNoStageWhileARequestIsPending) {
    Log().messageResult[5] = 1;
    Build({4, 5});
    // The result 1 is the one set for stage 5 above, handed back by the manager. With a request
    // pending the answer is 0.
    EXPECT_EQ(g_stageManager.OnWindowMessage(WM_LBUTTONDOWN, 0, 0), 1);
    EXPECT_EQ(Log().Take(), (Lines{"5 message 0201"}));
    g_stageManager.SetStage(6, STAGE_PUSH);
    EXPECT_EQ(g_stageManager.OnWindowMessage(WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_TRUE(Log().Take().empty());
}

// A press that reached a stage which then closed (or was covered): its
// release, frames later, reaches no stage, so it cannot click the screen
// that the close uncovered. The next whole click does, and so does a
// release without a press (as the keys post them). So for each button.
TEST_F(StageManagerTest, AReleaseWhosePressWentToAClosedStageReachesNoStage) {
    env.OpenWindow();
    const platform::MouseButton buttons[] = {platform::MouseButton::Left, platform::MouseButton::Right,
                                             platform::MouseButton::Middle};
    const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        // In the Windows numbering a button's release follows its press directly, such as 0201 and
        // 0202 for the left one.
        const UINT down = downs[b], up = down + 1;
        // Input takes the real way, through the queue and the window, so that the manager sees the
        // press as it would in the game.
        auto deliver = [&](bool pressed) {
            platform::ReportMouseButton(buttons[b], pressed, 0, 0);
            env.DispatchWaiting();
        };
        g_stageManager.Reset();
        Build({4, 5});
        deliver(true);
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, 5);
        g_stageManager.Update();
        // Drops the lines of the press and of the close, so the next check sees just what the
        // release causes.
        Log().Take();
        deliver(false);
        g_stageManager.Update();
        EXPECT_EQ(Log().Take(), (Lines{"4 update"}));
        // One swallowed release uses up the memory of the old press, so this click arrives whole.
        deliver(true);
        deliver(false);
        char press[32], release[32];
        std::snprintf(press, sizeof(press), "4 message %04x", down);
        std::snprintf(release, sizeof(release), "4 message %04x", up);
        EXPECT_EQ(Log().Take(), (Lines{press, release}));
        // A release sent straight to the manager, with no press open, must get through.
        g_stageManager.OnWindowMessage(up, 0, 0);
        EXPECT_EQ(Log().Take(), (Lines{release}));
    }
}

TEST_F(StageManagerTest, ActivateReachesEveryStage) {
    Build({4, 5});
    g_stageManager.BroadcastActivate(FALSE);
    EXPECT_EQ(Log().Take(), (Lines{"5 activate 0", "4 activate 0"}));
}

// A stage that clears the load-replay flag on its n-th update.
class ReplayStage : public CStage {
public:
    // The factory creates the stage inside the manager, so the tests set and read these through
    // statics. They outlive a test, and each test sets the ones it needs first.
    static int updates;
    static int clearAt;
    static bool pushAtClear;  // the checkpoint's command opens a stage, as "Hitret" does
    void Update() override {
        // The same class also serves the message wait stage, whose updates must not be counted.
        if (stageId != kStageScenario) return;
        if (++updates != clearAt) return;
        g_game.loadReplay = 0;
        if (pushAtClear) g_stageManager.SetStage(kStageMessageWait, STAGE_PUSH);
    }
};
int ReplayStage::updates = 0;
int ReplayStage::clearAt = 0;
bool ReplayStage::pushAtClear = false;

TEST_F(StageManagerTest, ReplayRepeatsPassesUntilTheFlagClearsThenOneMore) {
    CStageManager::SetFactory([](int) -> std::unique_ptr<CStage> { return std::make_unique<ReplayStage>(); });
    g_stageManager.SetStage(kStageScenario, STAGE_REPLACE);
    ReplayStage::updates = 0;
    ReplayStage::clearAt = 2;
    g_game.loadReplay = 1;
    g_stageManager.Update();
    // Pass 1 leaves the flag set, pass 2 clears it, and pass 3 is the ordinary one that ends the
    // frame.
    EXPECT_EQ(ReplayStage::updates, 3);
}

TEST_F(StageManagerTest, AStageRequestedByTheReplayOpensBeforeAnotherPass) {
    CStageManager::SetFactory([](int) -> std::unique_ptr<CStage> { return std::make_unique<ReplayStage>(); });
    g_stageManager.SetStage(kStageScenario, STAGE_REPLACE);
    ReplayStage::updates = 0;
    ReplayStage::clearAt = 2;
    ReplayStage::pushAtClear = true;
    g_game.loadReplay = 1;
    g_stageManager.Update();
    EXPECT_EQ(ReplayStage::updates, 2);  // no pass after the request
    // Update returns with the request still waiting. The next Update opens the stage, and the
    // scenario below it gets no further pass.
    EXPECT_EQ(g_stageManager.PendingRequest().id, 5);
    g_stageManager.Update();
    EXPECT_EQ(g_stageManager.GetTopStageId(), kStageMessageWait);
    EXPECT_EQ(ReplayStage::updates, 2);
    ReplayStage::pushAtClear = false;
}

TEST_F(StageManagerTest, ReplayThatNeverReachesItsCheckpointIsEnded) {
    CStageManager::SetFactory([](int) -> std::unique_ptr<CStage> { return std::make_unique<ReplayStage>(); });
    g_stageManager.SetStage(kStageScenario, STAGE_REPLACE);
    ReplayStage::updates = 0;
    // The counter rises from 0 and never equals -1, so the flag is never cleared by the stage.
    ReplayStage::clearAt = -1;
    g_game.loadReplay = 1;
    g_stageManager.Update();
    EXPECT_EQ(g_game.loadReplay, 0);
    // The manager gives up after kMaxReplayPasses, clears the flag itself and then runs the one
    // ordinary pass. Without the limit Update would not return.
    EXPECT_EQ(ReplayStage::updates, CStageManager::kMaxReplayPasses + 1);
    EXPECT_TRUE(env.Traced("replay did not reach its checkpoint"));
}

}  // namespace
