// The action result stage on the manual clock: the outcome applied in
// Enter, the numbers' rise and fade, knock-outs, the reactions loaded and
// the return.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "BattleTestUtil.h"
#include "battle/BattleRequests.h"
#include "battle/BattleResultStage.h"
#include "stage/StageManager.h"

namespace {

class ResultStage : public battle_test::BattleFixture {
public:
    void SetUp() override {
        BattleFixture::SetUp();
        SetUpStageSkirmish();
    }
    void TearDown() override {
        stage.reset();
        g_stageManager.Reset();
        BattleFixture::TearDown();
    }

    UnitStats& Party(int i) { return g_battle.Unit(0, i).stats; }
    // Enters a new stage with the request; true when it asked to return.
    bool Enter(const BattleResultRequest& r) {
        stage = std::make_unique<CBattleResultStage>();
        StageArgs args;
        args.data = AllocStageData(kStageDataBattleResult, &r, sizeof r);
        stage->Enter(&args);
        FreeStageData(args.data);
        return Returned();
    }
    bool Returned() const {
        return g_stageManager.HasPendingRequest() && g_stageManager.PendingRequest().id == STAGE_RETURN &&
               g_stageManager.PendingRequest().args.arg == kStageBattleResult;
    }
    static BattleResultRequest Fixed(int side, std::array<int, 9> cells) {
        BattleResultRequest r{};
        r.attackerSide = -1;
        r.targetSide = side;
        std::copy(cells.begin(), cells.end(), r.cells);
        return r;
    }
    // The enemy's action with a row of that type and power on the party.
    static BattleResultRequest EnemyAction(int skill, int type, int power, std::array<int, 9> cells) {
        g_game.tables.magic[static_cast<size_t>(skill)].v[MV_TYPE] = type;
        g_game.tables.magic[static_cast<size_t>(skill)].v[MV_POWER] = power;
        BattleResultRequest r{};
        r.attackerSide = 1;
        r.skill = skill;
        r.targetSide = 0;
        std::copy(cells.begin(), cells.end(), r.cells);
        return r;
    }
    // Frames until the stage asks to return (at most `limit`).
    int RunToReturn(int limit) {
        for (int n = 1; n <= limit; ++n) {
            stage->Update();
            if (Returned()) return n;
        }
        return -1;
    }

    std::unique_ptr<CBattleResultStage> stage;
};

TEST_F(ResultStage, FixedDamageAndHealingAreAppliedThenShown) {
    Party(1).Hp() = 20;
    Party(2).Hp() = 490;
    // 30 on cell 0, 50 knocks cell 1 out, -25 heals cell 2 up to its
    // maximum; the other cells are -1 and empty.
    ASSERT_FALSE(Enter(Fixed(0, {30, 50, -25, -1, -1, -1, -1, -1, -1})));
    EXPECT_EQ(Party(0).Hp(), 470);
    EXPECT_EQ(Party(1).Hp(), 0);
    EXPECT_EQ(Party(2).Hp(), 500);  // not above the maximum
    EXPECT_EQ(stage->numberCount, 3);
    EXPECT_EQ(stage->values[0], 30);
    EXPECT_EQ(stage->values[2], 10);  // what was healed, no minus sign
    for (int k = 3; k < 9; ++k) EXPECT_EQ(stage->values[k], -1);
    EXPECT_EQ(stage->knockOutMarks[1], 1);
    EXPECT_EQ(stage->knockOutMarks[0], -1);
    // Pictures L x 22 + 10 wide, hidden and centred 28 right of and 60
    // above their cells.
    CSpriteImageQV& first = stage->numberSprites[0];
    EXPECT_EQ(first.dest.right - first.dest.left, 2 * 22 + 10);
    EXPECT_FALSE(first.visible);
    EXPECT_EQ(first.style.style, SPRITE_MASKED_LEVEL);
    const POINT c = g_battle.GetCellPos(0, 0, 0, true);
    const int top = c.y - 60 - 16;
    EXPECT_EQ(first.dest.left, c.x + 28 - 27);
    EXPECT_EQ(first.dest.top, top);
    EXPECT_FALSE(stage->numberSprites[3].InList());

    // Eight frames of rising (20 pixels), sixteen still, sixteen fading.
    for (int n = 0; n < 8; ++n) stage->Update();
    EXPECT_TRUE(first.visible);
    EXPECT_EQ(first.dest.top, top - 20);
    for (int n = 8; n < 24; ++n) stage->Update();
    EXPECT_EQ(first.dest.top, top - 20);
    stage->Update();
    EXPECT_EQ(first.style.param0, 15 * 16);
    for (int n = 25; n < 40; ++n) stage->Update();
    EXPECT_EQ(first.dest.top, top - 36);
    EXPECT_EQ(first.style.param0, 0);
    // The knocked-out unit still stands while the numbers show.
    EXPECT_TRUE(g_battle.Unit(0, 1).Standing());
    stage->Update();  // n 40: numbers hidden, no voice plays: the fade
    EXPECT_FALSE(first.visible);
    EXPECT_EQ(stage->state, CBattleResultStage::RESULT_KNOCK_OUT);
    for (int n = 0; n < 8; ++n) stage->Update();
    EXPECT_EQ(g_battle.Unit(0, 1).sprite.style.style, SPRITE_ALPHA);
    EXPECT_EQ(g_battle.Unit(0, 1).sprite.style.param0, 255 - 32 * 7);
    EXPECT_TRUE(g_battle.Unit(0, 1).Standing());
    stage->Update();
    EXPECT_EQ(g_battle.Unit(0, 1).state, UNIT_KNOCKED_OUT);
    EXPECT_FALSE(g_battle.Unit(0, 1).sprite.visible);
    EXPECT_EQ(RunToReturn(3), 2);  // decide, then the voices have ended
    stage->Leave();
    EXPECT_EQ(g_battle.Unit(0, 0).stats.Hp(), 470);
}

TEST_F(ResultStage, ZeroIsShownAndEmptyCellsAreUntouched) {
    ASSERT_FALSE(Enter(Fixed(0, {0, -1, -1, -1, 40, -1, -1, -1, -1})));  // cell 4 is empty
    EXPECT_EQ(stage->numberCount, 1);
    EXPECT_EQ(stage->values[0], 0);
    EXPECT_EQ(stage->values[4], -1);
    EXPECT_EQ(Party(0).Hp(), 500);
    CSpriteImageQV& zero = stage->numberSprites[0];
    EXPECT_EQ(zero.dest.right - zero.dest.left, 22 + 10);
}

TEST_F(ResultStage, NothingToShowReturnsAtOnce) {
    EXPECT_TRUE(Enter(Fixed(0, {-1, -1, -1, -1, -1, -1, -1, -1, -1})));
    g_stageManager.Reset();
    // A support action: its effect is in place, no number.
    EXPECT_TRUE(Enter(EnemyAction(8, MAGIC_SUPPORT, 0, {100, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(g_battle.Status(0, 0).barrierHits, 3);
    EXPECT_EQ(stage->numberCount, 0);
}

TEST_F(ResultStage, AHitLoadsTheTargetsVoicesAndSounds) {
    // The enemy's attack on cell 0 (character 0) and cell 1 (character 1,
    // one HP left, a maximum of 0).
    Party(1).Hp() = 1;
    Party(1).HpMax() = 0;
    ASSERT_FALSE(Enter(EnemyAction(3, MAGIC_ATTACK, 20, {100, 100, 0, 0, 0, 0, 0, 0, 0})));
    ASSERT_GT(stage->values[0], 0);
    EXPECT_EQ(Party(0).Hp(), 500 - stage->values[0]);
    EXPECT_STREQ(g_battle.hurtVoices[0].name, "VBA06_00");
    EXPECT_STREQ(g_battle.knockOutVoices[0].name, "");
    EXPECT_EQ(stage->knockOutMarks[1], 1);
    EXPECT_STREQ(g_battle.hurtVoices[1].name, "VBB06_00");  // a maximum of 0 divides nothing
    EXPECT_STREQ(g_battle.knockOutVoices[1].name, "VBB07_00");
    stage->Leave();
    EXPECT_STREQ(g_battle.hurtVoices[0].name, "");
}

TEST_F(ResultStage, AnAttackerKnockedOutByAReflectionFalls) {
    g_battle.Unit(1, 0).stats.Hp() = 1;
    g_battle.Status(0, 0).reflect = 1;
    ASSERT_FALSE(Enter(EnemyAction(3, MAGIC_ATTACK, 20, {100, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(stage->numberCount, 0);  // no number on the reflecting cell
    EXPECT_GT(stage->reflectedTotal, 0);
    EXPECT_EQ(stage->attackerKnockOut, 1);
    EXPECT_EQ(Party(0).Hp(), 500);
    const int frames = RunToReturn(100);
    EXPECT_GT(frames, 40);
    EXPECT_EQ(g_battle.Unit(1, 0).state, UNIT_KNOCKED_OUT);
    EXPECT_FALSE(stage->numberSprites[CBattleResultStage::kReflectedSprite].visible);
}

}  // namespace
