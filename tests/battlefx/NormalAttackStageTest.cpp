// The normal attack: the attacker's own animation, its attack sounds on
// the frames its animation set names, and the return once it idles.
#include <gtest/gtest.h>

#include <string>

#include "BattleFxTestUtil.h"
#include "battlefx/NormalAttackStage.h"

namespace {

class NormalAttack : public battlefx_test::FxFixture {
public:
    // The enemy of the skirmish with animation set 43: a cast of two
    // frames, after-cast scripts of seven.
    void SetUp() override {
        FxFixture::SetUp();
        for (int p : {2, 5}) g_game.tables.animations[43 * 12 + p] = battle_test::AnimRow({0, 1});
        for (int p : {3, 6}) g_game.tables.animations[43 * 12 + p] = battle_test::AnimRow({0, 1, 2, 3, 4, 5, 6});
        CBattleUnitSprite& enemy = g_battle.Unit(1, 0);
        enemy.Init(20, 43, 4, nullptr);
        enemy.SetCellXY(&enemy.cell);
        for (const char* se : {"SEB_0191", "SEB_0192", "SEB_0193", "SEB_0194"}) WriteSe(se);
    }
    // The sounds loaded, on which channel and frame, and the frame of the
    // return.
    static std::string Run(CNormalAttackStage& stage) {
        std::string out;
        std::string loaded[3];
        for (int f = 1; f <= 100; ++f) {
            stage.Update();
            for (int c = 0; c < 3; ++c)
                if (loaded[c] != g_battle.effectSe[c].name) {
                    loaded[c] = g_battle.effectSe[c].name;
                    out += loaded[c] + " on " + std::to_string(c) + " at " + std::to_string(f) + ", ";
                }
            if (Returned(kStageNormalAttack)) return out + "return at " + std::to_string(f);
        }
        return out + "...";
    }
};

TEST_F(NormalAttack, TheAttackSoundsFollowTheFramesOfItsPattern) {
    struct Case {
        int pose;
        const char* course;
    };
    // Ten frames of zoom, the cast's two and its end, then the attack: its
    // first frame (13) and the frame at position 5 (18); it ends into idle.
    const Case cases[] = {
        {0, "SEB_0191 on 0 at 13, SEB_0192 on 1 at 18, return at 20"},
        {1, "SEB_0193 on 0 at 13, SEB_0194 on 1 at 18, return at 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        BattleAction a{};
        a.skill = 60;
        a.sides = 3;
        a.targets[0] = 100;
        a.pose = c.pose;
        a.caster = CellPos{1, 0, 2};
        CNormalAttackStage stage;
        EnterWith(stage, 0, a);
        ASSERT_NE(stage.casterCopy, nullptr);
        EXPECT_EQ(stage.casterCopy->actionMode, ACTION_CAST);
        EXPECT_EQ(stage.casterCopy->pattern, 3 * c.pose + 2);
        EXPECT_EQ(Run(stage), c.course);
        EXPECT_EQ(stage.state, EFFECT_CAST);  // no cut-in, no pan
        stage.Leave();
        g_stageManager.Reset();
    }
}

TEST(AttackSounds, ByAnimationSetAndPattern) {
    struct Case {
        int set, pattern;
        const char* first;  // null: silent
        int cues;
    };
    const Case cases[] = {
        {43, 3, "SEB_0191", 2}, {43, 6, "SEB_0193", 2}, {44, 3, "SEB_0195", 3}, {45, 3, "SEB_0158", 1},
        {52, 9, "SEB_0144", 2}, {19, 3, "SEB_0138", 2}, {46, 3, nullptr, 0},    {13, 3, nullptr, 0},
        {0, 3, nullptr, 0},     {40, 3, nullptr, 0},    {53, 3, nullptr, 0},    {-1, 3, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const AttackSoundRow* row = AttackSoundsFor(c.set, c.pattern);
        if (!c.first) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->cues[0].name, c.first);
        int cues = 0;
        for (const AttackCue& cue : row->cues) cues += cue.name ? 1 : 0;
        EXPECT_EQ(cues, c.cues);
    }
    const AttackSoundRow* golem = AttackSoundsFor(44, 0);
    EXPECT_EQ(golem->cues[2].channel, 2);
    EXPECT_EQ(golem->cues[2].position, 9);
}

}  // namespace
