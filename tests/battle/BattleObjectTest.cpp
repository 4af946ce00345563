// The battle object: grids, set-up from the characters and the enemy
// table, drops, the results written back, the save block.
#include <gtest/gtest.h>

#include "BattleTestUtil.h"
#include "battle/BattleCommands.h"
#include "battle/EnemyTable.h"

namespace {

class Battle : public battle_test::BattleFixture {
protected:
    // A line of 61 fields: id, set, name, HP, the AI rows and drops given.
    static std::string Line(int id, int set, const char* name, int hp, int hpMax, const std::string& rest = "") {
        std::string s = "x," + std::to_string(id) + "," + std::to_string(set) + "," + name + "," + std::to_string(hp) +
                        "," + std::to_string(hpMax) + ",5,5,10,11,12,13,14,1";
        s += rest.empty() ? ",1,0,-1,0,-1,0,-1,0,2,1,-1,0,-1,0,-1,0,50,3,60,4,40,-1,0" : rest;
        for (int i = 37; i <= 60; ++i) s += "," + std::to_string(i);
        return s;
    }
    void Member(int c, int column, int row) {
        g_game.saveData.SetFlag(210 + c, TRUE);
        g_game.saveData.formation[c] = FormationSlot{0, column, row};
        g_game.saveData.characters[c].baseStats[STAT_HP] = 50;
        g_game.saveData.characters[c].baseStats[STAT_HP_MAX] = 60;
        g_game.saveData.characters[c].baseStats[STAT_MP_MAX] = 20;
        g_game.saveData.characters[c].baseStats[STAT_AR] = 10 + c;
    }
};

TEST_F(Battle, GridCellsAreDiamondsOfTheBounds) {
    const DiamondGrid& party = g_battle.grids[0];
    EXPECT_EQ(party.bounds.left, 140);
    EXPECT_EQ(party.bounds.bottom, 780);
    // Column grows to the lower right, row to the lower left.
    EXPECT_EQ(party.cells[0].left, 324);
    EXPECT_EQ(party.cells[0].top, 504);
    EXPECT_EQ(party.cells[2].left, 508);
    EXPECT_EQ(party.cells[6].left, 140);
    EXPECT_EQ(party.cells[8].top, 688);
    const POINT centre = g_battle.GetCellPos(1, 1, 1, true);
    EXPECT_EQ(centre.x, 692 + 92);
    EXPECT_EQ(centre.y, 412 + 46);

    int column = -1, row = -1;
    const struct {
        POINT p;
        bool hit;
        int column, row;
    } cases[] = {
        {{416, 550}, true, 0, 0},   // the centre of cell 0
        {{416, 596}, true, 1, 1},   // the shared corner below it lies in the next diamond
        {{324, 504}, false, 0, 0},  // a bounding box corner is outside every diamond
        {{692, 642}, false, 0, 0},  // the right edge: outside (rectangles hold left and top only)
        {{691, 642}, true, 2, 0},
    };
    for (const auto& c : cases) {
        const BOOL hit = party.HitTest(c.p, &column, &row);
        EXPECT_EQ(hit != FALSE, c.hit) << c.p.x << "," << c.p.y;
        if (c.hit && hit) {
            EXPECT_EQ(column, c.column) << c.p.x << "," << c.p.y;
            EXPECT_EQ(row, c.row) << c.p.x << "," << c.p.y;
        }
    }
    // Screen points go through the viewport.
    g_game.viewport.Init(800, 600, 1200, 800);
    g_game.viewport.MoveTo(200, 200);
    CellPos pos{};
    ASSERT_TRUE(g_battle.PointToCell(POINT{416 - 200, 550 - 200}, &pos));
    EXPECT_EQ(pos.side, 0);
    EXPECT_FALSE(g_battle.PointToCell(POINT{0, 0}, &pos));
}

TEST_F(Battle, EnemyTableLinesAreCheckedBeforeTheyIndex) {
    SizeTables(10);
    const EnemyTableLimits limits{10, 10};
    EnemyLine e{};
    ASSERT_TRUE(ParseEnemyLine(Line(7, 13, "スライム", 30, 40), 4, limits, &e));
    EXPECT_EQ(e.id, 7);
    EXPECT_STREQ(e.stats.name, "スライム");
    EXPECT_EQ(e.stats.HpMax(), 40);
    EXPECT_EQ(e.tableA.skill[0], 1);
    EXPECT_EQ(e.tableA.chance[3], 100);
    EXPECT_EQ(e.tableB.skill[0], 2);
    EXPECT_EQ(e.drop.rate, 50);
    EXPECT_EQ(e.drop.items[2], -1);
    EXPECT_EQ(e.growth.v[0], 37);
    EXPECT_EQ(e.growth.v[23], 60);

    const struct {
        std::string line;
        const char* why;
    } bad[] = {
        {Line(-1, 13, "a", 1, 1), "an empty cell"},
        {Line(-5, 13, "a", 1, 1), "a negative id"},
        {Line(1, 12, "a", 1, 1), "a party animation set"},
        {Line(1, 52, "a", 1, 1), "a set past the attribute row"},
        {Line(1, 13, "a", 1, 1, ",10,0,-1,0,-1,0,-1,0,2,1,-1,0,-1,0,-1,0,50,3,60,4,40,-1,0"), "a skill past the table"},
        {Line(1, 13, "a", 1, 1, ",1,11,-1,0,-1,0,-1,0,2,1,-1,0,-1,0,-1,0,50,3,60,4,40,-1,0"),
         "a pose past the patterns"},
        {Line(1, 13, "a", 1, 1, ",1,2147483647,-1,0,-1,0,-1,0,2,1,-1,0,-1,0,-1,0,50,3,60,4,40,-1,0"),
         "the largest pose"},
        {Line(1, 13, "a", 1, 1, ",1,0,-1,0,-1,0,-1,0,2,1,-1,0,-1,0,-1,0,50,30,60,4,40,-1,0"), "a drop past the items"},
        {"x", "a line without fields"},
    };
    for (const auto& b : bad) EXPECT_FALSE(ParseEnemyLine(b.line, 0, limits, &e)) << b.why;

    // A name is cut on a whole character and terminated.
    std::string longName(30, 'a');
    longName += "アイ";
    ASSERT_TRUE(ParseEnemyLine(Line(1, 13, longName.c_str(), 1, 1), 0, limits, &e));
    EXPECT_EQ(std::strlen(e.stats.name), 30u);

    // Lines fill cells in order; an empty line's cell stays empty, and only
    // nine lines after the header count. A run of commas is one separator.
    std::vector<std::string> lines = {"header", Line(-1, 13, "a", 1, 1), Line(3, 14, "b", 5, 5)};
    for (int i = 0; i < 9; ++i) lines.push_back(Line(4, 15, "c", 5, 5));
    const std::vector<EnemyLine> enemies = ParseEnemyTable(lines, limits);
    ASSERT_EQ(enemies.size(), 8u);
    EXPECT_EQ(enemies[0].cell, 1);
    EXPECT_EQ(enemies[7].cell, 8);
    g_battle.PlaceEnemies(enemies);
    EXPECT_EQ(g_battle.enemyCount, 8);
    EXPECT_EQ(g_battle.Unit(1, 0).cell.column, 1);
    EXPECT_EQ(g_battle.Unit(1, 0).cell.row, 0);
    EXPECT_EQ(g_battle.Unit(1, 0).stats.heldItem, -1);
    EXPECT_EQ(g_battle.FindUnitAt(CellPos{1, 1, 0}, true), 0);
    g_battle.Unit(1, 0).state = UNIT_KNOCKED_OUT;
    EXPECT_EQ(g_battle.FindUnitAt(CellPos{1, 1, 0}, true), -1);
}

TEST_F(Battle, PartyTakesFormationCellsWithFallbacks) {
    for (int c : {0, 1, 2, 3, 5, 6, 7}) Member(c, 0, 0);
    g_game.saveData.formation[1] = FormationSlot{0, 1, 1};
    g_battle.SetFriend();
    ASSERT_EQ(g_battle.partyCount, 6);  // the first six members in character order
    const int expect[6][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 1, 2}, {5, 0, 2}, {6, 2, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g_battle.Unit(0, i).id, expect[i][0]);
        EXPECT_EQ(g_battle.Unit(0, i).cell.column, expect[i][1]) << i;
        EXPECT_EQ(g_battle.Unit(0, i).cell.row, expect[i][2]) << i;
    }
    EXPECT_EQ(g_battle.scores[0].tookPart, 1);
    EXPECT_EQ(g_battle.scores[4].tookPart, 0);
    EXPECT_EQ(g_battle.Unit(0, 2).stats.Ar(), 12);
}

TEST_F(Battle, DropsRollOnDefeatedEnemies) {
    g_battle.dropTables[0] = DropTable{1, 100, 100, 0, 0, {5, 6, 7}};
    g_battle.dropTables[1] = DropTable{0, 100, 100, 0, 0, {8, 8, 8}};  // not defeated
    g_battle.dropTables[2] = DropTable{1, 100, 0, 0, 0, {5, 6, -1}};   // the third: nothing
    g_battle.RollDrops();
    ASSERT_EQ(g_battle.dropCount, 1);
    EXPECT_EQ(g_battle.drops[0], 5);
    EXPECT_EQ(g_battle.dropTables[0].defeated, 0);
    // A sixth drop is not stored.
    for (int round = 0; round < 6; ++round) {
        g_battle.dropTables[0].defeated = 1;
        g_battle.RollDrops();
    }
    EXPECT_EQ(g_battle.dropCount, 5);

    // Chances at and past the ends of a percentage roll without overflow or
    // a division by zero.
    for (const int32_t first : {100, INT32_MIN, INT32_MIN + 50, INT32_MAX}) {
        g_battle.dropCount = 0;
        g_battle.dropTables[0] = DropTable{1, 100, first, 100, 0, {5, 6, 7}};
        g_battle.RollDrops();
        ASSERT_EQ(g_battle.dropCount, 1);
        if (first > 0) EXPECT_EQ(g_battle.drops[0], 5) << first;
        else EXPECT_NE(g_battle.drops[0], 5) << first;
    }
}

// A drop rate or chance outside 0..100 is read and rolled as it stands,
// from the enemy table and from a save: a rate of 120 always drops, a first
// chance of -50 never wins, and a second chance of 200 always beats what the
// first leaves over (rand() % 150).
TEST_F(Battle, DropRatesAndChancesOutsideAPercentAreUsedAsTheyStand) {
    SizeTables(20);
    const std::string line = Line(3, 14, "b", 5, 9, ",1,0,-1,0,-1,0,-1,0,2,1,-1,0,-1,0,-1,0,120,3,-50,4,200,-1,0");
    const std::vector<EnemyLine> enemies = ParseEnemyTable({"h", line}, EnemyTableLimits{20, 20});
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0].drop.rate, 120);
    g_battle.Open();
    g_battle.PlaceEnemies(enemies);
    const std::vector<uint8_t> block = g_battle.WriteState();
    for (bool fromSave : {false, true}) {
        if (fromSave) {
            battle_test::ResetBattle();
            ASSERT_TRUE(g_battle.ReadState(block.data(), block.size()));
            g_battle.ResumeFromSave();
        }
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            platform::SeedRand(seed);
            g_battle.dropCount = 0;
            g_battle.dropTables[0].defeated = 1;
            g_battle.RollDrops();
            ASSERT_EQ(g_battle.dropCount, 1) << seed << " " << fromSave;
            EXPECT_EQ(g_battle.drops[0], 4) << seed << " " << fromSave;
        }
    }
}

TEST_F(Battle, ResultsGoBackToTheRecords) {
    Member(0, 0, 0);
    Member(1, 1, 0);
    g_battle.SetFriend();
    PlaceBattleUnit(0, 2, 2, 12 + 3, 0);  // a scripted unit with no record
    g_battle.Unit(0, 0).stats.Hp() = 999;
    g_battle.Unit(0, 0).stats.Mp() = 3;
    g_battle.Unit(0, 0).cell = CellPos{0, 2, 1};
    g_battle.Unit(0, 1).state = UNIT_KNOCKED_OUT;
    g_battle.Unit(0, 1).stats.Hp() = 0;
    g_battle.StoreResults();
    const CharacterRecord& r0 = g_game.saveData.characters[0];
    EXPECT_EQ(r0.baseStats[STAT_HP], 60);  // capped at the record's maximum
    EXPECT_EQ(r0.baseStats[STAT_MP], 3);
    EXPECT_EQ(g_game.saveData.formation[0].column, 2);
    EXPECT_EQ(g_game.saveData.formation[0].row, 1);
    EXPECT_EQ(g_game.saveData.characters[1].baseStats[STAT_HP], 60);  // knocked out: back whole
    EXPECT_EQ(g_game.saveData.characters[1].baseStats[STAT_MP], 20);
}

TEST_F(Battle, ATenthScriptedUnitIsRefused) {
    for (int i = 0; i < 10; ++i) PlaceBattleUnit(1, i % 3, (i / 3) % 3, 20 + i, 13);
    EXPECT_EQ(g_battle.enemyCount, 9);
    EXPECT_EQ(g_battle.partyCount, 0);
    EXPECT_EQ(g_battle.Unit(0, 0).state, UNIT_FREE);
    EXPECT_TRUE(env.Traced("side 1 is full"));
    RemoveBattleUnits(21);
    EXPECT_EQ(g_battle.Unit(1, 1).state, UNIT_FREE);
    EXPECT_EQ(g_battle.enemyCount, 9);
    RemoveBattleUnits(-1);
    EXPECT_EQ(g_battle.enemyCount, 0);
}

TEST_F(Battle, SaveBlockRoundTripsAndRefusesBadBlocks) {
    SizeTables(20);
    Member(0, 1, 2);
    g_battle.Open();
    g_battle.SetFriend();
    g_battle.PlaceEnemies(ParseEnemyTable({"h", Line(3, 14, "b", 5, 9)}, EnemyTableLimits{20, 20}));
    g_battle.map = 4;
    g_battle.drops[0] = 2;
    g_battle.dropCount = 1;
    g_battle.scores[0].growth[GROW_SP] = 77;
    g_battle.Unit(1, 0).stats.Hp() = 2;
    const std::vector<uint8_t> block = g_battle.WriteState();
    ASSERT_EQ(block.size(), BattleBlock::kBytes);

    battle_test::ResetBattle();
    ASSERT_TRUE(g_battle.ReadState(block.data(), block.size()));
    EXPECT_EQ(g_battle.open, 1);
    EXPECT_EQ(g_battle.partyCount, 0);  // rebuilt on resume
    g_battle.ResumeFromSave();
    EXPECT_EQ(g_battle.partyCount, 1);
    EXPECT_EQ(g_battle.enemyCount, 1);
    EXPECT_EQ(g_battle.Unit(1, 0).stats.Hp(), 2);
    EXPECT_EQ(g_battle.Unit(0, 0).cell.column, 1);
    EXPECT_EQ(g_battle.WriteState(), block);  // byte for byte

    // A unit saved knocked out (no HP left) comes back knocked out.
    g_battle.Unit(1, 0).stats.Hp() = 0;
    const std::vector<uint8_t> down = g_battle.WriteState();
    battle_test::ResetBattle();
    ASSERT_TRUE(g_battle.ReadState(down.data(), down.size()));
    g_battle.ResumeFromSave();
    EXPECT_EQ(g_battle.Unit(1, 0).state, UNIT_KNOCKED_OUT);
    EXPECT_FALSE(g_battle.Unit(1, 0).sprite.visible);
    EXPECT_EQ(g_battle.Unit(0, 0).state, UNIT_STANDING);

    // Short, or holding a field that would index outside its table: refused
    // before anything changes.
    std::vector<std::pair<size_t, int32_t>> corruptions = {
        {0, 7},                                                               // open
        {12 + 288 + 864 + 140 + 20, 6},                                       // drop count
        {12 + 288 + 864 + 140, 99},                                           // drop item
        {12 + 288 + 864 + 140 + 24 + 36 + 432 + 432 + 8 + 12, -7},            // unit 0's id
        {12 + 288 + 864 + 140 + 24 + 36 + 432 + 432 + 8 + 9 * 124 + 16, 60},  // enemy 0's set
        {12 + 288 + 864 + 140 + 24 + 36 + 432 + 432 + 8 + 9 * 124, 0},        // enemy 0 on the party side
    };
    for (const auto& [offset, value] : corruptions) {
        std::vector<uint8_t> bad = block;
        for (int b = 0; b < 4; ++b) bad[offset + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
        g_battle.map = 55;
        EXPECT_FALSE(g_battle.ReadState(bad.data(), bad.size())) << offset;
        EXPECT_EQ(g_battle.map, 55);
    }
    EXPECT_FALSE(g_battle.ReadState(block.data(), block.size() - 1));
}

TEST_F(Battle, ClosedSaveRestoresNothing) {
    BattleBlock closed = g_battle.MakeBlock();
    const std::vector<uint8_t> bytes = closed.Write();
    ASSERT_TRUE(g_battle.ReadState(bytes.data(), bytes.size()));
    g_battle.ResumeFromSave();
    EXPECT_EQ(g_battle.open, 0);
    EXPECT_EQ(g_battle.partyCount, 0);
}

}  // namespace
