// The scene as a load puts it back, the waits that show the screen before
// waiting, and a clear's way out of the game, on the demo data the build
// makes.
#include <gtest/gtest.h>

#include <cstring>

#include "DemoSceneTest.h"
#include "adv/AdvScene.h"
#include "adv/CommandBodies.h"
#include "game/PresentRequest.h"

namespace {

using SceneRestoreTest = DemoSceneTest;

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
