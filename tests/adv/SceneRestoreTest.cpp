// The scene as a load puts it back, the waits that show the screen before
// waiting, and a clear's way out of the game, on the demo data the build
// makes.
#include <gtest/gtest.h>

#include <cstring>

#include "DemoSceneTest.h"
#include "adv/AdvScene.h"
#include "adv/CommandBodies.h"
#include "game/PresentRequest.h"
#include "script/CommandRegistry.h"
#include "script/ScriptHost.h"

namespace {

using SceneRestoreTest = DemoSceneTest;

// A load's silent replay under way towards checkpoint `target`, with the
// battle's hooks counted.
class SilentReplayTest : public DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        saved = GetSceneBattleHooks();
        resumed = restoredPool = 0;
        SceneBattleHooks hooks = saved;
        hooks.resume = [] { ++resumed; };
        hooks.restorePool = [] { ++restoredPool; };
        SetSceneBattleHooks(hooks);
    }
    void TearDown() override {
        SetSceneBattleHooks(saved);
        g_game.loadReplay = 0;
        DemoSceneTest::TearDown();
    }
    void StartReplay(int target) {
        AdvRestoreArea block;
        block.checkpointTarget = target;
        block.namePlate = 2;
        block.mark = 1;
        std::strcpy(block.message, "SAVED LINE");
        g_advScene.ReadState(block);
        g_advScene.rawMessage[0] = '\0';
        SceneResetCheckpointCount();
        g_game.loadReplay = 1;
    }
    // The scene the save described is back, and the battle with it.
    void ExpectRestored() {
        EXPECT_EQ(g_game.loadReplay, 0);
        EXPECT_STREQ(g_advScene.rawMessage, "SAVED LINE");
        EXPECT_EQ(g_advScene.namePlate, 2);
        EXPECT_EQ(g_advScene.mark, 1);
        EXPECT_EQ(resumed, 1);
        EXPECT_EQ(restoredPool, 1);
    }
    SceneBattleHooks saved;
    static int resumed, restoredPool;
};
int SilentReplayTest::resumed = 0;
int SilentReplayTest::restoredPool = 0;

// The "AutoSave" whose checkpoint ends the replay leaves the restored name
// plate, mark and message as the save had them.
TEST_F(SilentReplayTest, AnAutoSaveThatEndsTheReplayKeepsTheRestoredScene) {
    StartReplay(1);
    script::HandlerOf("AutoSave")(0);
    ExpectRestored();
    // Live, it clears them.
    script::HandlerOf("AutoSave")(0);
    EXPECT_EQ(g_advScene.namePlate, -1);
    EXPECT_EQ(g_advScene.mark, -1);
    EXPECT_STREQ(g_advScene.rawMessage, "");
}

// A replay that cannot reach its checkpoint goes live where it is, with the
// scene, the battle and its sprites as the save had them: its job ended,
// its job was replaced by a "Change", or it ran a frame's passes out.
TEST_F(SilentReplayTest, AReplayEndedBeforeItsCheckpointRestoresTheSceneAndTheBattle) {
    enum End { kJobEnded, kJobReplaced, kPassesRunOut };
    for (End end : {kJobEnded, kJobReplaced, kPassesRunOut}) {
        SCOPED_TRACE(end);
        resumed = restoredPool = 0;
        StartReplay(5);
        switch (end) {
        case kJobEnded: Frame(); break;
        case kJobReplaced:
            BodyChange("NextScene");
            EXPECT_EQ(g_game.loadReplay, 0);  // at once, not in the new job
            g_scriptHost.Clear();
            break;
        case kPassesRunOut:
            // A job under way that never steps on: it neither ends nor counts.
            g_scriptHost.call = 1;
            g_scriptHost.active = 0;
            Frame();
            EXPECT_TRUE(env.Traced("replay did not reach its checkpoint"));
            g_scriptHost.call = -1;
            g_scriptHost.active = 1;
            break;
        }
        ExpectRestored();
    }
}

// A character keeps the alpha she was saved with, whatever the translucency
// ("ClearDisp") at the time of the save: one shown opaque before it stays
// opaque, one shown see-through stays see-through.
TEST_F(SceneRestoreTest, EveryCharacterComesBackWithItsSavedAlpha) {
    struct Case {
        int translucent, alpha;
    } const cases[] = {{1, 0}, {0, 128}, {1, 128}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.translucent << ", " << c.alpha);
        AdvRestoreArea block;
        block.translucent = c.translucent;
        std::strcpy(block.chars[1], "CH01A");
        block.currentChar = 1;
        block.alpha[1] = c.alpha;
        g_advScene.ReadState(block);
        g_advScene.Restore();
        const CCharLayer& layer = g_advScene.charLayers.layers[1];
        ASSERT_TRUE(layer.loaded);
        EXPECT_EQ(layer.alpha, c.alpha);
        EXPECT_EQ(layer.sprite.style.style, c.alpha == 0 ? SPRITE_MASKED : SPRITE_MASKED_LEVEL);
        if (c.alpha != 0) {
            EXPECT_EQ(layer.sprite.style.param0, c.alpha);
        }
    }
}

// "FadeIn; HitWait; Talk; Mess": the wait has nothing new to show, and the
// blend asked for is still there for the message that follows. With
// something to show, the wait shows it and the request is used.
TEST_F(SceneRestoreTest, AWaitWithNothingToShowKeepsTheTransitionAskedFor) {
    g_game.config[CFG_SCREEN_EFFECTS] = 1;
    g_game.Present();  // nothing left to draw
    for (const bool hitWait : {false, true}) {
        SCOPED_TRACE(hitWait);
        BodyFadeIn(1);
        const int mode = g_game.presentRequest.mode;
        ASSERT_NE(mode, kPresentCopy);
        if (hitWait) BodyHitWait(0);
        else BodyWait(0);
        EXPECT_EQ(g_game.presentRequest.mode, mode);
        BodyTextTitle(100, 100, "", 24, "TITLE");
        if (hitWait) BodyHitWait(0);
        else BodyWait(0);
        EXPECT_EQ(g_game.presentRequest.mode, kPresentCopy);
        BodyTextTitleOff();
        g_game.Present();
    }
}

// A clear that ends a replayed scene leaves the game: the next one is an
// ordinary game.
TEST_F(SceneRestoreTest, AClearsWayToTheTitleEndsAReplay) {
    for (const bool extras : {false, true}) {
        SCOPED_TRACE(extras);
        g_game.replayMode = 1;
        if (extras) BodyExtraClearEnd();
        else BodyGameClearEnd();
        Frame();
        EXPECT_EQ(Top(), extras ? kStageExtrasMenu : kStageTitle);
        EXPECT_EQ(g_game.replayMode, 0);
    }
}

}  // namespace
