// A clean battle for one test: the headless world, the world and screen
// layers, a fresh battle object and the animation rows a test gives.
#pragma once

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "battle/Battle.h"
#include "battle/BattleCommands.h"
#include "game/GameSystem.h"
#include "gfx/SpriteLayer.h"
#include "platform/Random.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace battle_test {

inline void ResetBattle() {
    g_battle.~CBattle();
    new (&g_battle) CBattle();
}

// An animation row: id, no sheet, the frame values ending with -1.
inline BattleAnimRow AnimRow(std::vector<int32_t> frames) {
    BattleAnimRow row{};
    for (int32_t& f : row.frames) f = -1;
    for (size_t i = 0; i < frames.size() && i < 144; ++i) row.frames[i] = frames[i];
    return row;
}

class BattleFixture : public testing::Test {
protected:
    void SetUp() override {
        g_worldLayer.Create(1200, 800);
        g_screenLayer.Create(800, 600);
        ResetBattle();
        platform::SeedRand(1);
    }
    void TearDown() override {
        SetMainTables(nullptr);
        ResetBattle();
        g_game.tables.Clear();
    }
    // Tables of n rows each so that skill, item and animation indices below
    // n are in range.
    void SizeTables(size_t n) {
        g_game.tables.magic.assign(n, MagicRow{});
        g_game.tables.items.assign(n, ItemRow{});
        g_game.tables.animations.assign(n * 12, AnimRow({0, -2, 0}));
    }

    // A skirmish: tables of 80 rows (magic row i has id i) as the main
    // tables, an enemy in its front row and three party units in theirs
    // with 500 HP each. TearDown takes the main tables down.
    void SetUpSkirmish() {
        SizeTables(80);
        for (int i = 0; i < 80; ++i) g_game.tables.magic[i].v[0] = i;
        SetMainTables(&g_game.tables);
        PlaceBattleUnit(1, 0, 2, 20, 13);
        for (int c = 0; c < 3; ++c) PlaceBattleUnit(0, c, 0, c, c);
        for (int i = 0; i < 3; ++i) g_battle.Unit(0, i).stats.HpMax() = g_battle.Unit(0, i).stats.Hp() = 500;
    }
    // The skirmish for a stage under test: the battle open, no request left.
    void SetUpStageSkirmish() {
        SetUpSkirmish();
        g_battle.open = 1;
        g_stageManager.Reset();
    }

    testing_support::HeadlessEnv env;
};

// A skirmish of an open battle for the stages of a turn, on an empty stage
// stack (the stage under test is driven by hand).
class BattleStageFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        SetUpStageSkirmish();
    }
    void TearDown() override {
        g_stageManager.Reset();
        BattleFixture::TearDown();
    }
};

}  // namespace battle_test
