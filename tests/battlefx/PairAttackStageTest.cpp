// The pair attacks on the manual clock: each runs to its return, skips with
// the animations off, and ends at once on a click with the line's voice
// stopped; a pair attack's course phase by phase; item mode's fixed
// actors; the flash, the reactions, the bursts and the flight.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BattleFxTestUtil.h"
#include "app/StageFactory.h"
#include "battlefx/PairAttackStage83.h"
#include "battlefx/PairAttackStage85.h"
#include "battlefx/PairAttackStage86.h"
#include "platform/Messages.h"

namespace {

constexpr int kFrameBound = 2000;
constexpr const char* kPhaseNames[] = {"PartnerCast", "CutIn", "ActorCast", "ActorLine",
                                       "Effect",      "Fade",  "Recover",   "Skipped"};

class PairAttack : public battlefx_test::FxFixture {
public:
    void TearDown() override {
        if (stage) stage->Leave();
        stage.reset();
        FxFixture::TearDown();
    }
    // Party units 0 and 1 (on cells (0, 0) and (1, 0)) on the enemy on
    // cell 6.
    static PairAttackAction OnTheEnemy() {
        PairAttackAction a{};
        a.offensive = 1;
        a.targets[6] = 100;
        a.actor = CellPos{0, 0, 0};
        a.partner = CellPos{0, 1, 0};
        return a;
    }
    template <class T = CPairAttackStage>
    T* Enter(int id, const PairAttackAction& a) {
        std::unique_ptr<CStage> made = CreateGameStage(id);
        stage.reset(static_cast<CPairAttackStage*>(made.release()));
        EnterWith(*stage, 0, a);
        return dynamic_cast<T*>(stage.get());
    }
    // Frames until the phase is left.
    int FramesIn(int phase) {
        int n = 0;
        while (stage->State == phase && n < kFrameBound && !Returned(stage->stageId)) {
            stage->Update();
            ++n;
        }
        return n;
    }
    // The phases frame by frame ("CutIn x64, ...") to the return.
    std::string Course() {
        std::string out;
        while (!Returned(stage->stageId)) {
            const int phase = stage->State;
            const int n = FramesIn(phase);
            if (n == 0 || n >= kFrameBound) return out + "...";
            out += std::string(kPhaseNames[phase]) + " x" + std::to_string(n) + ", ";
        }
        return out + "return";
    }

    std::unique_ptr<CPairAttackStage> stage;
};

TEST_F(PairAttack, EachRunsToItsReturnSkipsWhenOffAndEndsOnAClick) {
    for (int id = kStagePairAttackFirst; id <= kStagePairAttackLast; ++id) {
        SCOPED_TRACE(id);
        Enter(id, OnTheEnemy());
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->State, PAIR_PARTNER_CAST);
        EXPECT_GT(RunToReturn(*stage, kFrameBound), 0);
        stage->Leave();
        g_stageManager.Reset();

        Enter(id, OnTheEnemy());
        for (int n = 0; n < 80; ++n) stage->Update();
        EXPECT_FALSE(Returned(id));
        EXPECT_EQ(stage->OnMessage(WM_LBUTTONUP, 0, 0), 0);
        EXPECT_TRUE(Returned(id));
        stage->Leave();
        g_stageManager.Reset();

        g_game.config[CFG_ANIMATIONS] = 0;
        Enter(id, OnTheEnemy());
        EXPECT_EQ(stage->State, PAIR_SKIPPED);
        EXPECT_TRUE(Returned(id));
        EXPECT_FALSE(g_battle.backdropSprite.visible);
        stage->Leave();
        g_stageManager.Reset();
        g_game.config[CFG_ANIMATIONS] = 1;
    }
    stage.reset();
}

// Without voices every line passes at once: the picture's fades take their
// 64 frames, the strike its six tiles at pace 2 (from frame 1), the flash
// its 72 and the phases the poses' frames between.
TEST_F(PairAttack, TheCourseOfTheFirstPairAttack) {
    WriteTiles("data/btl/fx/EC003_02.til", 4, 4, 6);
    Enter(kStagePairAttackFirst, OnTheEnemy());
    EXPECT_EQ(stage->pose.tileIndex, 3);
    EXPECT_EQ(Course(),
              "PartnerCast x3, CutIn x65, ActorCast x4, ActorLine x12, Effect x73, Fade x65, Recover x1, return");
}

// Each pair's effect phase, without sheets or sounds: the flashes run
// their 72 frames, the bursts end at their start frames (the last cell
// burst starts on 6 + 40, the staggered ones on 50 + 16 and 14 + 80, plus
// up to 2); then the 64 frames of the fade.
TEST_F(PairAttack, EachEffectAndTheFadeAfterIt) {
    struct Case {
        int id, least, most;
    };
    const Case cases[] = {{83, 73, 73}, {84, 73, 73}, {85, 47, 47}, {86, 67, 69}, {87, 95, 97}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Enter(c.id, OnTheEnemy());
        while (stage->State != PAIR_EFFECT && !Returned(c.id)) stage->Update();
        const int effect = FramesIn(PAIR_EFFECT);
        EXPECT_GE(effect, c.least);
        EXPECT_LE(effect, c.most);
        EXPECT_EQ(FramesIn(PAIR_FADE), 65);
        EXPECT_EQ(stage->State, PAIR_RECOVER);
        stage->Leave();
        g_stageManager.Reset();
    }
    stage.reset();
}

// The cast-voice player belongs to the battle: leaving the pair attack
// leaves it as it is, so the line goes on and stays loaded for the next cast.
TEST_F(PairAttack, AClickDuringALineLeavesItsVoiceAlone) {
    WriteVoice("VBQ01_00", 3.0);
    Enter(kStagePairAttackFirst, OnTheEnemy());
    while (stage->State == PAIR_PARTNER_CAST) stage->Update();
    stage->Update();
    ASSERT_EQ(stage->VoiceCount, 1);
    EXPECT_STREQ(g_battle.castVoice.name, "VBQ01_00");
    EXPECT_TRUE(g_battle.castVoice.IsPlaying());
    stage->OnMessage(WM_RBUTTONUP, 0, 0);
    ASSERT_TRUE(Returned(kStagePairAttackFirst));
    stage->Leave();
    EXPECT_STREQ(g_battle.castVoice.name, "VBQ01_00");
    EXPECT_TRUE(g_battle.castVoice.IsPlaying());
    stage.reset();
}

TEST_F(PairAttack, AMissingActorOrPartnerEndsTheStageAtOnce) {
    for (bool actor : {true, false}) {
        PairAttackAction a = OnTheEnemy();
        (actor ? a.actor : a.partner) = CellPos{0, 2, 2};  // nobody stands there
        Enter(kStagePairAttackFirst + 2, a);
        EXPECT_EQ(stage->State, PAIR_SKIPPED) << actor;
        EXPECT_TRUE(Returned(kStagePairAttackFirst + 2));
        stage->Update();  // nothing runs
        stage->Leave();
        g_stageManager.Reset();
    }
    stage.reset();
}

// Item mode puts unit 4 and the pair's partner on fixed cells, wherever
// the real units stand; the fifth pair's partner is unit 5.
TEST_F(PairAttack, ItemModeTakesFixedActors) {
    const int partners[] = {0, 1, 2, 3, 5};
    for (int k = 0; k < 5; ++k) {
        PairAttackAction a{};
        a.offensive = 1;
        a.fromItem = 1;
        a.targets[6] = 100;
        Enter(kStagePairAttackFirst + k, a);
        ASSERT_NE(stage->ActorCopy, nullptr);
        ASSERT_NE(stage->PartnerCopy, nullptr);
        EXPECT_EQ(stage->ActorCopy->id, 4);
        EXPECT_EQ(stage->ActorCopy->cell.column * 10 + stage->ActorCopy->cell.row, 11);
        EXPECT_EQ(stage->PartnerCopy->id, partners[k]) << k;
        EXPECT_EQ(stage->PartnerCopy->cell.column * 10 + stage->PartnerCopy->cell.row, 12);
        EXPECT_EQ(stage->TargetCopyCount, 1);
        if (k == 0) {
            while (stage->State == PAIR_PARTNER_CAST) stage->Update();
            stage->Update();
            EXPECT_STREQ(g_battle.castVoice.name, "VBF01_00");
        }
        stage->Leave();
        g_stageManager.Reset();
    }
    stage.reset();
}

TEST_F(PairAttack, TheSecondPairsTargetsReelOnFrame40) {
    Enter(kStagePairAttackFirst + 1, OnTheEnemy());
    while (stage->State != PAIR_EFFECT) stage->Update();
    ASSERT_EQ(stage->TargetCopyCount, 1);
    for (int n = 0; n < 40; ++n) stage->Update();
    EXPECT_NE(stage->EnemyCopies[0].actionMode, ACTION_ONCE);
    stage->Update();
    EXPECT_EQ(stage->EnemyCopies[0].actionMode, ACTION_ONCE);
    EXPECT_EQ(stage->EnemyCopies[0].pattern, 11);
}

TEST_F(PairAttack, AFlashWaitsOpaqueForItsSound) {
    WriteSe("SEB_0065");
    auto* s = Enter<CPairAttackStage83>(kStagePairAttackFirst, OnTheEnemy());
    while (s->State != PAIR_EFFECT) s->Update();
    s->Update();
    ASSERT_TRUE(g_battle.effectSe[2].IsPlaying());
    EXPECT_EQ(s->white.style.style, SPRITE_ALPHA);
    EXPECT_EQ(s->white.style.param0, 255);
}

TEST_F(PairAttack, TheThirdPairsBurstsSitOnTheTargetCells) {
    WriteTiles("data/btl/fx/EFA16_003.til", 4, 4, 3);
    WriteTiles("data/btl/fx/EFA16_001.til", 4, 4, 3);
    auto* s = Enter<CPairAttackStage85>(kStagePairAttackFirst + 2, OnTheEnemy());
    ASSERT_NE(s, nullptr);
    for (int k = 0; k < 9; ++k) {
        const POINT c = g_battle.GetCellPos(1, k % 3, k / 3, true);
        EXPECT_EQ(s->cells.sprites[k].dest.left, c.x - 80) << k;
        EXPECT_EQ(s->cells.sprites[k].dest.top, c.y - 230) << k;
    }
    // The cross stands over the party grid whatever grid the pair strikes.
    const POINT party = g_battle.GetCellPos(0, 1, 0, true);
    EXPECT_EQ(s->cross.dest.left, party.x - 80);
    EXPECT_EQ(s->cross.dest.top, party.y - 280);
    while (s->State != PAIR_EFFECT) s->Update();
    // Cell 0's burst from frame 6 at pace 2: three tiles, hidden on 12.
    for (int n = 0; n < 7; ++n) s->Update();
    EXPECT_TRUE(s->cells.sprites[0].visible);
    for (int n = 7; n < 13; ++n) s->Update();
    EXPECT_FALSE(s->cells.sprites[0].visible);
    EXPECT_TRUE(s->cells.done[0]);
}

TEST_F(PairAttack, TheSpiritFliesFromFrame5AlongItsPath) {
    WriteTiles("data/btl/fx/EFA25_000.til", 4, 4, 11);
    auto* s = Enter<CPairAttackStage86>(kStagePairAttackFirst + 3, OnTheEnemy());
    while (s->State != PAIR_EFFECT) s->Update();
    for (int n = 0; n < 5; ++n) s->Update();
    EXPECT_FALSE(s->flyer.visible);
    s->Update();  // n = 5
    EXPECT_TRUE(s->flyer.visible);
    EXPECT_EQ(s->flyer.dest.left, 481);
    EXPECT_EQ(s->flyer.dest.top, 234);
    // The 22nd point is shown on n = 48 and 49; n = 50 leaves the path.
    for (int n = 6; n <= 49; ++n) s->Update();
    EXPECT_TRUE(s->flyer.visible);
    EXPECT_EQ(s->flyer.dest.left, 717);
    EXPECT_EQ(s->flyer.tileIndex, 0);
    s->Update();
    EXPECT_FALSE(s->flyer.visible);
}

}  // namespace
