// The barrier hit: the shake around the barrier's place, the count down,
// and the collapse when the last hit breaks it.
#include <gtest/gtest.h>

#include "BattleFxTestUtil.h"
#include "battle/BattleGeometry.h"
#include "battlefx/BarrierHitStage.h"

namespace {

class BarrierHit : public battlefx_test::FxFixture {
public:
    // The party barrier as the party-barrier spell leaves it: shown, two
    // hits to go.
    void SetUp() override {
        FxFixture::SetUp();
        WriteTiles("data/btl/fx/EFA07_001.til", 270, 2, 1);
        WriteTiles("data/btl/fx/EFA07_000.til", 270, 2, kBarrierCollapseTiles);
        WriteSe("SEB_0200");
        WriteSe("SEB_0029");
        ASSERT_TRUE(g_battle.barrierTiles.Load(kBarrierSheet));
        g_battle.barrierSprite.SetTile(&g_battle.barrierTiles, 0);
        g_battle.barrierSprite.PlaceAboveQV(4);
        g_battle.barrierSprite.SetPosXY(465, 381);
        g_battle.barrierSprite.Show(TRUE);
        g_battle.partyBarrier = 2;
        home = g_battle.barrierSprite.dest;
    }
    static bool AtHome(const RECT& r, const RECT& home) {
        return r.left == home.left && r.top == home.top && r.right == home.right && r.bottom == home.bottom;
    }
    RECT home{};
};

TEST_F(BarrierHit, TheFirstHitShakesTheBarrierAndPutsItBack) {
    CBarrierHitStage stage;
    stage.Enter(nullptr);
    // The collapse waits hidden where the barrier stands, just below it.
    EXPECT_FALSE(stage.sprite.visible);
    EXPECT_EQ(stage.sprite.dest.left, home.left);
    EXPECT_EQ(stage.sprite.dest.top, home.top);
    EXPECT_EQ(stage.sprite.node.next, &g_battle.barrierSprite.node);
    EXPECT_STREQ(g_battle.effectSe[0].name, "SEB_0200");
    EXPECT_STREQ(g_battle.effectSe[1].name, "SEB_0029");

    stage.Update();
    EXPECT_TRUE(g_battle.effectSe[0].IsPlaying());
    bool moved = false;
    for (int n = 0; n < 10; ++n) {
        const RECT& r = g_battle.barrierSprite.dest;
        EXPECT_GE(r.left - home.left, -8);
        EXPECT_LE(r.left - home.left, 7);
        EXPECT_GE(r.top - home.top, -4);
        EXPECT_LE(r.top - home.top, 3);
        EXPECT_EQ(r.right - r.left, 270);
        moved = moved || !AtHome(r, home);
        if (n < 9) stage.Update();
    }
    EXPECT_TRUE(moved);
    stage.Update();  // the shake ends: the barrier is back at its place
    EXPECT_TRUE(AtHome(g_battle.barrierSprite.dest, home));
    EXPECT_EQ(g_battle.partyBarrier, 2);
    stage.Update();
    EXPECT_EQ(g_battle.partyBarrier, 1);
    EXPECT_TRUE(Returned(kStageBarrierHit));
    EXPECT_TRUE(g_battle.barrierSprite.visible);
    EXPECT_FALSE(stage.sprite.visible);
}

TEST_F(BarrierHit, TheCollapseShowsItsFirstTileFromTheFrameItAppears) {
    g_battle.partyBarrier = 1;
    CBarrierHitStage stage;
    stage.Enter(nullptr);
    // Every frame drawn while the collapse is shown holds one of its tiles
    // in order: never the end tile before the first.
    for (int n = 0; n < 12; ++n) stage.Update();
    ASSERT_TRUE(stage.sprite.visible);
    EXPECT_EQ(stage.sprite.tileIndex, kBarrierCollapseTiles - 1);
    stage.Update();
    EXPECT_EQ(stage.sprite.tileIndex, kBarrierCollapseTiles - 1);
}

TEST_F(BarrierHit, TheLastHitBreaksTheBarrierAndPlaysItsCollapse) {
    {
        CBarrierHitStage first;
        first.Enter(nullptr);
        EXPECT_EQ(RunToReturn(first, 20), 12);
    }
    g_stageManager.Reset();
    CBarrierHitStage stage;
    stage.Enter(nullptr);
    // The second hit saves the barrier's own place, not a shaken one.
    EXPECT_TRUE(AtHome(stage.savedRect, home));
    for (int n = 0; n < 12; ++n) stage.Update();
    EXPECT_EQ(g_battle.partyBarrier, 0);
    EXPECT_FALSE(g_battle.barrierSprite.visible);
    EXPECT_TRUE(stage.sprite.visible);
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    // Tiles 29 down to 0, two frames each.
    for (int n = 0; n < 60; ++n) {
        stage.Update();
        ASSERT_EQ(stage.sprite.tileIndex, 29 - n / 2) << n;
        if (n == 0) {
            EXPECT_TRUE(g_battle.effectSe[1].IsPlaying());
        }
    }
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    stage.Update();
    EXPECT_FALSE(stage.sprite.visible);
    EXPECT_TRUE(Returned(kStageBarrierHit));
}

}  // namespace
