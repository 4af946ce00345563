// The equipment item screen: the bonus block and the offered items as
// tables, and the screen over the demo data the build makes (item 0 may be
// held by character 0 alone; items 1 and 2 by anyone).
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "TrainingScreenTest.h"
#include "battle/Battle.h"
#include "training/SetItemGeometry.h"
#include "training/SetItemStage.h"

namespace {

namespace ps = party_screen;
namespace si = set_item_screen;
using Block = std::array<int32_t, kStatCount>;

TEST(EquipmentBonusTest, BothEffectsAddUpIntoTheBlock) {
    // Effects are looked up by keyword, so the cases hold if their numbers move.
    const int hp50 = ItemEffectIndex("HP50"), all100 = ItemEffectIndex("All100"), mg100 = ItemEffectIndex("Mg100");
    const int reHp = ItemEffectIndex("ReHP");
    // HP50 fills the first two entries and MP50 the next two. The All effects leave entries 4 and
    // 8 at zero. The same effect in both places counts twice, as Mg100 does with 200, and numbers
    // outside the effect table add nothing.
    struct Case {
        int e1, e2;
        Block block;
    } const cases[] = {
        {hp50, all100, {150, 150, 100, 100, 0, 100, 100, 100, 0}},
        {ItemEffectIndex("MP50"), ItemEffectIndex("Sp50"), {0, 0, 50, 50, 0, 0, 50, 0, 0}},
        {ItemEffectIndex("All50"), -1, {50, 50, 50, 50, 0, 50, 50, 50, 0}},
        {mg100, mg100, {0, 0, 0, 0, 0, 200, 0, 0, 0}},
        {reHp, ItemEffectIndex("Ar100"), {0, 0, 0, 0, 0, 0, 0, 100, 0}},  // a battle effect gives nothing here
        {-1, -1, {}},
        {kItemEffectCount, 99, {}},
    };
    for (const Case& c : cases) {
        Block b;
        // Filled with a stray value first, so the zeros expected above prove that EquipmentBonus
        // writes the whole block and does not add to what was there.
        b.fill(7);
        EquipmentBonus(c.e1, c.e2, b.data());
        EXPECT_EQ(b, c.block) << c.e1 << "," << c.e2;
    }
}

TEST(EquipmentBonusTest, EachSpareUnitIsARowForThoseWhoMayHoldIt) {
    CGameData tables;
    // The second value of a row is the one character who may hold the item, or -1 for anyone.
    tables.items.assign(60, ItemRow{{0, -1, 0, -1, -1}});
    tables.items[4].v[1] = 2;  // character 2's alone
    CSaveData save;
    // Register 200 + item counts the units owned and 300 + item those in use; the difference is
    // what is spare, here 3 - 1 = 2.
    save.SetRegister(200 + 1, 3);
    save.SetRegister(300 + 1, 1);  // two spare: two rows
    save.SetRegister(200 + 2, 1);
    save.SetRegister(300 + 2, 1);  // none spare
    // INT_MAX - INT_MIN does not fit in an int, so the difference must not be taken in plain int
    // arithmetic before it is limited to kMaxSpareRows.
    save.SetRegister(200 + 3, INT_MAX);
    save.SetRegister(300 + 3, INT_MIN);  // a count no list could hold: the most rows an item gets
    save.SetRegister(200 + 4, 1);
    save.SetRegister(200 + 59, 2);
    const auto rows = [](std::vector<int32_t> head, bool withItem4, bool with59) {
        head.insert(head.end(), si::kMaxSpareRows, 3);
        if (withItem4) head.push_back(4);
        if (with59) head.insert(head.end(), {59, 59});
        return head;
    };
    // The same vector serves all three calls and is compared whole, so each call must replace the
    // rows of the one before.
    std::vector<int32_t> list;
    ListAvailableItems(tables, save, 0, &list);
    EXPECT_EQ(list, rows({1, 1}, false, true));
    ListAvailableItems(tables, save, 2, &list);
    EXPECT_EQ(list, rows({1, 1}, true, true));
    tables.items.resize(10);  // items past the table are not offered
    ListAvailableItems(tables, save, 2, &list);
    EXPECT_EQ(list, rows({1, 1}, true, false));
}

class SetItemStageTest : public TrainingScreenTest {
protected:
    void SetUp() override {
        TrainingScreenTest::SetUp();
        CSaveData& save = g_game.saveData;
        for (int c : {0, 1, 2}) save.SetFlag(ps::kBattleMemberFlag + c, TRUE);
        // Girl 1 is left out on purpose: she is a battle member but not present, which tells the
        // two ways into the screen apart.
        for (int g : {0, 2}) save.SetFlag(ps::kPresentFlag + g, TRUE);
        save.SetRegister(200 + 0, 1);
        save.SetRegister(200 + 1, 2);
        save.SetRegister(200 + 2, 1);
    }
    CSetItemStage* Open(int member) { return Push<CSetItemStage>(kStageSetItem, member); }
    Block BonusOf(int c) {
        Block b;
        // Copied into an array so that a whole block can be compared with ==.
        std::copy(std::begin(g_game.saveData.characters[c].equipmentBonus),
                  std::end(g_game.saveData.characters[c].equipmentBonus), b.begin());
        return b;
    }
};

TEST_F(SetItemStageTest, EquippingReturnsTheHeldItemFirstAndSetsTheBonus) {
    CSetItemStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->preparation);
    EXPECT_FALSE(s->screen.tabs[0].widget.image.HasPixels());  // no tabs from the training setup
    EXPECT_EQ(s->list.entries, (std::vector<int32_t>{0, 1, 1, 2}));  // item 1 is owned twice
    EXPECT_FALSE(s->held.enabled);
    ClickControl(s->rows.button[0]);  // item 0: HP50, Sp50
    CSaveData& save = g_game.saveData;
    EXPECT_EQ(save.characters[0].equippedItem, 0);
    // Register 300 counts item 0 as in use, which is why its only row has left the list.
    EXPECT_EQ(save.GetRegister(300), 1);
    EXPECT_EQ(BonusOf(0), (Block{50, 50, 0, 0, 0, 0, 50, 0, 0}));
    EXPECT_EQ(s->list.entries, (std::vector<int32_t>{1, 1, 2}));
    EXPECT_TRUE(s->held.enabled);
    EXPECT_TRUE(s->held.widget.sprite.visible);
    // Row 0 now stands for item 1, as the list has moved up. The new bonus replaces the old: the
    // 50s of item 0 are gone, not added to.
    ClickControl(s->rows.button[0]);  // item 1 (MP50): item 0 goes back first
    EXPECT_EQ(save.characters[0].equippedItem, 1);
    EXPECT_EQ(save.GetRegister(300), 0);
    EXPECT_EQ(save.GetRegister(301), 1);
    EXPECT_EQ(BonusOf(0), (Block{0, 0, 50, 50, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s->list.entries, (std::vector<int32_t>{0, 1, 2}));  // one of item 1 is in use, one spare
    // A click on the held item takes it off: its use count drops and the block returns to zeros.
    ClickControl(s->held);
    EXPECT_EQ(save.characters[0].equippedItem, -1);
    EXPECT_EQ(save.GetRegister(301), 0);
    EXPECT_EQ(BonusOf(0), Block{});
    EXPECT_FALSE(s->held.enabled);
}

TEST_F(SetItemStageTest, ALongListsThumbIsItsShareOfTheTrack) {
    for (int i : {0, 1, 2}) g_game.saveData.SetRegister(200 + i, si::kMaxSpareRows);
    CSetItemStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->list.Count(), 3 * si::kMaxSpareRows);
    // The track of 266 is shared among 297 rows, 11 of them in view: 266 / 297 * 11 is about 9.85,
    // cut to 9.
    EXPECT_EQ(s->list.thumbHeight, static_cast<int>(266.0f / 297 * 11));  // 9
    EXPECT_EQ(s->list.thumbSprite.dest.bottom - s->list.thumbSprite.dest.top, s->list.thumbHeight);
    for (int i = 0; i < 3; ++i) ClickControl(s->screen.scrollArrows[1]);
    // Three steps of about 0.9 pixels make 2.69, cut to 2, so the thumb stands at 64. Cutting each
    // step on its own would leave it at 62.
    EXPECT_EQ(s->list.thumbSprite.dest.top, 62 + static_cast<int>(3 * (266.0f / 297)));
}

TEST_F(SetItemStageTest, FromTheTrainingSetupTheGirlsCycleAndARightClickCloses) {
    CSetItemStage* s = Open(20);  // outside the girls: the first present one
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->member, 0);
    ClickControl(s->screen.arrows[1]);
    EXPECT_EQ(s->member, 2);                                   // girl 1 is away
    EXPECT_EQ(s->list.entries, (std::vector<int32_t>{1, 1, 2}));  // item 0 is character 0's
    // The portrait slides in over several frames, so its resting place can be checked only after
    // enough of them.
    for (int i = 0; i < 20; ++i) Frame();                      // the portrait's slide
    EXPECT_EQ(s->screen.portraitSprite.dest.left, ps::kPortraitPos.x);
    EXPECT_EQ(g_game.frameTime, 16);
    Click(POINT{300, 300}, true);
    EXPECT_NE(Top(), kStageSetItem);
    // The screen runs with a frame time of 16 and must put 33 back however it is left.
    EXPECT_EQ(g_game.frameTime, 33);
}

TEST_F(SetItemStageTest, InTheBattlePreparationTheTabsLeadToTheOtherTabs) {
    // An open battle turns the same screen into the preparation, so it is opened before the stage
    // is pushed. Member 1 is then accepted although girl 1 is not present.
    g_battle.Open();
    CSetItemStage* s = Open(1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->preparation);
    EXPECT_EQ(s->member, 1);
    EXPECT_TRUE(s->screen.tabs[ps::TAB_ITEMS].checked);
    EXPECT_FALSE(s->screen.tabs[ps::TAB_ITEMS].enabled);
    ClickControl(s->screen.tabs[ps::TAB_MAGIC]);
    EXPECT_EQ(Top(), kStageSetMagic);
    // The magic screen uses the short frame time too, so moving between the tabs keeps 16; only
    // the reset to another stage brings back 33.
    EXPECT_EQ(g_game.frameTime, 16);
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    Frame();
    EXPECT_EQ(g_game.frameTime, 33);
    // g_battle is shared by the whole test program; left open, it would turn later tests' screens
    // into the preparation.
    g_battle.Close();
}

}  // namespace
