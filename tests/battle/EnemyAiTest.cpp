// The enemy's choices on seeded draws.
#include <gtest/gtest.h>

#include "BattleTestUtil.h"
#include "battle/BattleCommands.h"
#include "battle/EnemyAi.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

namespace {

// Puts enemy 0 before two party units and reads its decision from the AI object, its cursor and
// the stage manager. A choice test fills table A, and B where it matters, then calls ShowTargets
// and ChooseAction, which leaves the target in the cursor's area. DecideMove only queues a stage
// that no test runs, so units keep their cells from seed to seed.
class EnemyAi : public battle_test::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        SizeTables(20);
        Skill(1, MAGIC_ATTACK, 1, 0);   // aimed at the party, one cell
        Skill(2, MAGIC_HEAL, 0, 0);     // on the enemies
        Skill(3, MAGIC_SUPPORT, 0, 8);  // the whole grid
        for (int c = 0; c < 2; ++c) PlaceBattleUnit(0, c, 0, c, c);
        PlaceBattleUnit(1, 0, 2, 20, 13);
        PlaceBattleUnit(1, 1, 2, 21, 13);
        // With a maximum of 100, HP reads as a percentage: 29 and 30 fall on either side of the 30
        // % limit.
        for (CBattleUnitSprite& u : g_battle.units) u.stats.Hp() = u.stats.HpMax() = 100;
    }
    void TearDown() override {
        // Drops any move request DecideMove left pending, so it can't reach the next test.
        g_stageManager.Reset();
        BattleFixture::TearDown();
    }
    void Skill(int row, int type, int offensive, int range) {
        MagicRow& m = g_game.tables.magic[static_cast<size_t>(row)];
        m.v[0] = row;
        m.v[MV_TYPE] = type;
        m.v[MV_OFFENSIVE] = offensive;
        m.v[MV_RANGE] = range;
    }
    // A skill of -1 leaves its slot empty. The last slot's chance of 100 means a skill there is
    // tried whatever the draw, so a test can fix the outcome for every seed.
    void Table(EnemyAiRow& t, std::array<int, 4> skills) {
        for (int k = 0; k < 4; ++k) {
            t.skill[k] = skills[k];
            t.pose[k] = 0;
            t.chance[k] = (int[]){20, 50, 70, 100}[k];
        }
    }
};

TEST_F(EnemyAi, ChoicesAsATable) {
    struct Case {
        const char* name;
        std::array<int, 4> tableA, tableB;
        int personality;
        std::function<void()> setUp;
        bool chosen;
        // Compared only when chosen is true.
        int skill;
        bool tableBUsed;
    };
    const Case cases[] = {
        {"four empty rows pass", {-1, -1, -1, -1}, {-1, -1, -1, -1}, 0, [] {}, false, -1, false},
        {"the last candidate always tries", {-1, -1, -1, 1}, {-1, -1, -1, -1}, 0, [] {}, true, 1, false},
        {"nullified targets only: pass",
         {-1, -1, -1, 1},
         {-1, -1, -1, -1},
         0,
         [] { g_battle.Status(0, 0).nullify = g_battle.Status(0, 1).nullify = 1; },
         false,
         -1,
         false},
        {"personality 1 turns to B below 30 %",
         {-1, -1, -1, 1},
         {-1, -1, -1, 3},
         1,
         [] { g_battle.Unit(1, 0).stats.Hp() = 29; },
         true,
         3,
         true},
        {"personality 1 keeps A at 30 %",
         {-1, -1, -1, 1},
         {-1, -1, -1, 3},
         1,
         [] { g_battle.Unit(1, 0).stats.Hp() = 30; },
         true,
         1,
         false},
        {"personality 2 turns to B below 70 %",
         {-1, -1, -1, 1},
         {-1, -1, -1, 3},
         2,
         [] { g_battle.Unit(1, 1).stats.Hp() = 69; },
         true,
         3,
         true},
        {"a maximum of 0 is not hurt",
         {-1, -1, -1, 1},
         {-1, -1, -1, 3},
         2,
         [] { g_battle.Unit(1, 1).stats.HpMax() = 0; },
         true,
         1,
         false},
        {"an unknown personality acts as 0",
         {-1, -1, -1, 1},
         {-1, -1, -1, 3},
         7,
         [] { g_battle.Unit(1, 0).stats.Hp() = 1; },
         true,
         1,
         false},
    };
    for (const Case& c : cases) {
        // The framework also runs SetUp before the loop and TearDown after it, so both must bear
        // repeating. A fresh battle keeps one case's nullify or HP changes out of the next.
        SetUp();
        Table(g_battle.actionA[0], c.tableA);
        Table(g_battle.actionB[0], c.tableB);
        g_battle.personalities[0] = c.personality;
        c.setUp();
        for (uint32_t seed : {1u, 2u, 3u}) {
            platform::SeedRand(seed);
            CEnemyAi ai(0);
            ai.cursor.ShowTargets(0);
            EXPECT_EQ(ai.ChooseAction(), c.chosen) << c.name;
            if (c.chosen) {
                EXPECT_EQ(ai.skill, c.skill) << c.name;
            }
            EXPECT_EQ(ai.useTableB != 0, c.tableBUsed) << c.name;
        }
        TearDown();
    }
}

TEST_F(EnemyAi, AHealerAtFullHealthHealsTheFirstListed) {
    // Nobody is below the maximum, so the heal has to settle on a target without any enemy being
    // hurt.
    for (CBattleUnitSprite& u : g_battle.units) u.stats.Hp() = u.stats.HpMax() = 12000;
    Table(g_battle.actionA[0], {-1, -1, -1, 2});
    CEnemyAi ai(0);
    ai.cursor.ShowTargets(0);
    ASSERT_TRUE(ai.ChooseAction());
    // The index is row x 3 + column: 2 x 3 + 0 = 6 for enemy 0, and 7 for enemy 1, which a
    // one-cell heal leaves at 0.
    EXPECT_EQ(ai.cursor.area[6], 100);  // enemy 0 on column 0, row 2
    EXPECT_EQ(ai.cursor.area[7], 0);
}

TEST_F(EnemyAi, MovesToAFreeColumnOrSwaps) {
    // Personality 0 may go back to row 1 or stay in row 2 (no move).
    int moves = 0, stays = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        platform::SeedRand(seed);
        // Each seed needs a new object, because one that has moved refuses to move again.
        CEnemyAi ai(0);
        if (ai.DecideMove()) {
            ++moves;
            EXPECT_EQ(ai.move.moves[0].to.row, 1);
            EXPECT_EQ(ai.moveCount, 1);
            EXPECT_EQ(g_stageManager.PendingRequest().id, kStageUnitMove);
            EXPECT_EQ(ai.DecideMove(), false);  // once a turn
        } else {
            ++stays;
        }
    }
    EXPECT_GT(moves, 0);
    EXPECT_GT(stays, 0);
    // With row 1 full, a move there swaps with the unit on the cell.
    for (int c = 0; c < 3; ++c) PlaceBattleUnit(1, c, 1, 30 + c, 13);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        platform::SeedRand(seed);
        CEnemyAi ai(0);
        if (!ai.DecideMove()) continue;
        // The second move sends the displaced unit to the cell enemy 0 leaves, row 2, column 0;
        // the request's arg carries the count of 2.
        ASSERT_EQ(ai.moveCount, 2);
        EXPECT_EQ(ai.move.moves[1].to.row, 2);
        EXPECT_EQ(ai.move.moves[1].to.column, 0);
        EXPECT_EQ(g_stageManager.PendingRequest().args.arg, 2);
        return;
    }
    // Reached only if all 40 seeds stay put, so the test can't pass without checking a swap.
    ADD_FAILURE() << "no seed moved";
}

TEST_F(EnemyAi, NoMoveInTheLargeEnemyMode) {
    // Row 1 is free, as in the first half of the move test.
    g_battle.variant = 1;
    CEnemyAi ai(0);
    EXPECT_FALSE(ai.DecideMove());
}

}  // namespace
