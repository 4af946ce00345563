// The battle unit: its frame scripts, its start-up stats and its anchor on
// the grid by sheet width.
#include <gtest/gtest.h>

#include <climits>

#include "BattleTestUtil.h"
#include "battle/BattleUnitSprite.h"
#include "battle/BattleVoices.h"

namespace {

using battle_test::AnimRow;

// Runs battle units against animation tables filled in by the test, without drawing anything.
// Shown is the shared driver: it installs a script, starts an action and records what each
// NextFrame leaves in the unit. The other cases call Init, InitFromRecord or Release directly and
// check the resulting fields.
class UnitSprite : public battle_test::BattleFixture {
protected:
    // The tiles shown by n frames of a script given as animation set 0.
    std::vector<int> Shown(std::vector<int32_t> script, int mode, int n, std::vector<int>* patterns = nullptr) {
        // All twelve rows of set 0 get the same script, so the tiles shown don't depend on which
        // row the action picks, and a change of action keeps playing it.
        g_game.tables.animations.assign(12, AnimRow(script));
        CBattleUnitSprite unit;
        unit.Init(0, 0, 4, nullptr);
        unit.SetAction(mode, 0);
        std::vector<int> tiles;
        for (int i = 0; i < n; ++i) {
            unit.NextFrame();
            tiles.push_back(unit.sprite.tileIndex);
            // Packs both fields into one number: 301 is action 3 with pattern 1.
            if (patterns) patterns->push_back(unit.actionMode * 100 + unit.pattern);
        }
        return tiles;
    }
};

// In the first case -2 takes no frame of its own, and on reaching -1 the script resumes at the
// item after it, so 2 and 3 repeat.
TEST_F(UnitSprite, FrameScriptsLoopAfterTheirMark) {
    struct Case {
        std::vector<int32_t> script;
        int mode;
        std::vector<int> shown;
    } cases[] = {
        {{0, 1, -2, 2, 3, -1}, ACTION_IDLE, {0, 1, 2, 3, 2, 3, 2}},
        {{4, 5, 6, -1}, ACTION_IDLE, {4, 5, 6, 4, 5, 6, 4}},  // no mark: from the start
        {{7, 8, -1}, ACTION_ONCE, {7, 8, 0, 0, 0, 0, 0}},     // stays, showing tile 0
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.script, c.mode, 7), c.shown);
}

TEST_F(UnitSprite, OneShotActionsGoBackToIdleOrOnToTheNextPattern) {
    std::vector<int> patterns;
    // Two tiles last two frames; the third call meets -1 and is already idle, hence 100, 100, 0.
    Shown({1, 2, -1}, ACTION_HURT, 4, &patterns);
    EXPECT_EQ(patterns, (std::vector<int>{100, 100, 0, 0}));
    patterns.clear();
    // A cast with no voice playing: after-cast with pattern 1, then idle
    // with pattern 2.
    Shown({1, -1}, ACTION_CAST, 4, &patterns);
    EXPECT_EQ(patterns, (std::vector<int>{200, 301, 2, 2}));
}

TEST_F(UnitSprite, InitWithoutStatsHasOneHitPoint) {
    CBattleUnitSprite unit;
    unit.Init(3, 0, 4, nullptr);
    EXPECT_EQ(unit.state, UNIT_STANDING);
    EXPECT_EQ(unit.stats.Hp(), 1);
    EXPECT_EQ(unit.stats.HpMax(), 1);
    EXPECT_EQ(unit.stats.MpMax(), 0);
    unit.Release();
    EXPECT_EQ(unit.id, -1);
    EXPECT_EQ(unit.state, UNIT_FREE);
    // A cell set by hand after the first Release shows whether the second one touches the slot.
    unit.cell = CellPos{1, 2, 2};
    unit.Release();  // a free slot: nothing happens
    EXPECT_EQ(unit.cell.side, 1);
}

TEST_F(UnitSprite, InitFromRecordAddsTheEquipment) {
    CharacterRecord r{};
    std::strcpy(r.name, "アリス");
    for (int i = 0; i < kStatCount; ++i) {
        // Base and bonus differ for every index, so a sum taken from the wrong stat shows up:
        // index 7 gives 80 + 7.
        r.baseStats[i] = 10 * (i + 1);
        r.equipmentBonus[i] = i;
    }
    r.equippedItem = 7;
    r.magicSlots[2] = 5;
    CBattleUnitSprite unit;
    unit.InitFromRecord(1, 1, 4, &r);
    EXPECT_STREQ(unit.stats.name, "アリス");
    EXPECT_EQ(unit.stats.stats[STAT_AR], 80 + 7);
    EXPECT_EQ(unit.stats.heldItem, 7);
    EXPECT_EQ(unit.stats.magicSlots[2], 5);
}

// The expected points depend on the width as well as the corner: 268 lies 43 left of and 123 above
// it, while 300 and 0 share one result.
TEST_F(UnitSprite, SheetWidthGivesTheAnchor) {
    const POINT corner{500, 600};
    const struct {
        int width;
        POINT at;
    } cases[] = {{268, {457, 477}}, {350, {392, 344}}, {580, {243, 376}}, {300, {200, 200}}, {0, {200, 200}}};
    for (const auto& c : cases) {
        const POINT p = UnitSpriteOffset(c.width, corner);
        EXPECT_EQ(p.x, c.at.x) << c.width;
        EXPECT_EQ(p.y, c.at.y) << c.width;
    }
}

TEST_F(UnitSprite, AScriptOutsideTheTableEndsAtOnce) {
    g_game.tables.animations.clear();
    CBattleUnitSprite unit;
    unit.Init(0, 60, 4, nullptr);  // no rows at all
    EXPECT_FALSE(unit.NextFrame());
    EXPECT_EQ(unit.sprite.tileIndex, 0);
    // A set whose row number would pass INT_MAX (357913942 x 12 wraps to
    // row 8) has no rows either.
    g_game.tables.animations.assign(12, AnimRow({0, -2, 0}));
    // Tile 5 in row 8 gives a wrapped row number away, because the check below expects tile 0.
    // INT_MAX x 12 would wrap to -12, before the table.
    g_game.tables.animations[8] = AnimRow({5, -2, 0});
    for (int set : {357913942, 1226863215, INT_MAX}) {
        SCOPED_TRACE(set);
        CBattleUnitSprite far;
        far.Init(0, set, 4, nullptr);
        EXPECT_FALSE(far.NextFrame());
        EXPECT_EQ(far.sprite.tileIndex, 0);
    }
}

}  // namespace

namespace {

// The last digit changes between 67 and 66 and again between 34 and 33 of 100. The letter follows
// the id but skips G: 5 gives F and 6 gives H.
TEST(BattleVoices, HurtVoiceByWhatIsLeft) {
    const struct {
        int id, hp, hpMax;
        const char* name;
    } cases[] = {{0, 67, 100, "VBA06_00"}, {0, 66, 100, "VBA06_01"}, {5, 34, 100, "VBF06_01"},
                 {6, 33, 100, "VBH06_02"}, {2, 0, 0, "VBC06_00"},  // a maximum of 0: unhurt
                 {10, 0, 5, "VBL06_02"}};
    for (const auto& c : cases) {
        UnitStats s{};
        s.Hp() = c.hp;
        s.HpMax() = c.hpMax;
        char name[16];
        ASSERT_TRUE(HurtVoiceName(c.id, s, name));
        EXPECT_STREQ(name, c.name);
    }
    char name[16];
    // Id 10 is the last one tested that has a voice; 11 must report failure.
    EXPECT_FALSE(HurtVoiceName(11, UnitStats{}, name));
    ASSERT_TRUE(KnockOutVoiceName(9, name));
    EXPECT_STREQ(name, "VBK07_00");
}

}  // namespace
