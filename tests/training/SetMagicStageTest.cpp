// The magic slot screen: the slots' compaction and sort as tables, and the
// screen over the demo data the build makes, driven by mouse messages.
#include <gtest/gtest.h>

#include <array>

#include "TrainingScreenTest.h"
#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "platform/Clock.h"
#include "training/SetItemStage.h"
#include "training/SetMagicStage.h"

namespace {

namespace ps = party_screen;
namespace sm = set_magic_screen;
using Slots = std::array<int32_t, kMagicSlotCount>;

TEST(MagicSlotsTest, AssignedMagicIsCompactedAndSortedByKind) {
    struct Case {
        Slots before;
        int32_t id;
        Slots after;
        bool assigned;
    } const cases[] = {
        {{5, -1, -1, -1, -1, -1}, 2, {2, 5, -1, -1, -1, -1}, true},
        {{5, -1, -1, -1, -1, -1}, 26, {26, 5, -1, -1, -1, -1}, true},  // an upgrade sorts as its kind
        {{-1, 7, -1, 3, -1, -1}, 30, {3, 30, 7, -1, -1, -1}, true},    // gaps close first
        {{-1, -1, -1, -1, -1, -1}, 47, {47, -1, -1, -1, -1, -1}, true},
        {{9, 8, 7, 6, 5, 4}, 1, {9, 8, 7, 6, 5, 4}, false},  // full: nothing changes
    };
    for (const Case& c : cases) {
        Slots s = c.before;
        EXPECT_EQ(AssignToSlots(s.data(), c.id), c.assigned) << c.id;
        EXPECT_EQ(s, c.after) << c.id;
    }
}

TEST(MagicSlotsTest, CompactingKeepsTheOrderOfTheFilledSlots) {
    struct Case {
        Slots before, after;
    } const cases[] = {
        {{-1, 3, 7, -1, -1, -1}, {3, 7, -1, -1, -1, -1}},  // slot 0 of [1, 3, 7] removed
        {{-1, -1, -1, -1, -1, 4}, {4, -1, -1, -1, -1, -1}},
        {{8, 2, -1, 1, -1, -1}, {8, 2, 1, -1, -1, -1}},  // not sorted by a removal
    };
    for (const Case& c : cases) {
        Slots s = c.before;
        CompactSlots(s.data());
        EXPECT_EQ(s, c.after);
    }
    Slots s{30, 5, 1, -1, 0, -1};  // sorting stops at the first empty slot
    SortSlots(s.data());
    EXPECT_EQ(s, (Slots{1, 5, 30, -1, 0, -1}));
}

class SetMagicStageTest : public TrainingScreenTest {
protected:
    void SetUp() override {
        TrainingScreenTest::SetUp();
        for (int c : {0, 1, 2}) g_game.saveData.SetFlag(ps::kBattleMemberFlag + c, TRUE);
        // Character 0 knows kinds 0, 2 (upgraded) and 5, and carries 5.
        CharacterRecord& r = g_game.saveData.characters[0];
        r.learnedMask = (1u << 0) | (1u << 2) | (1u << 5);
        r.upgradedMask = 1u << 2;
        for (int32_t& s : r.magicSlots) s = -1;
        r.magicSlots[0] = 5;
    }
    CSetMagicStage* Open(int member) { return Push<CSetMagicStage>(kStageSetMagic, member); }
    Slots SlotsOf(int c) {
        Slots s;
        std::copy(std::begin(g_game.saveData.characters[c].magicSlots),
                  std::end(g_game.saveData.characters[c].magicSlots), s.begin());
        return s;
    }
};

TEST_F(SetMagicStageTest, RowsAndSlotsMoveMagicBothWays) {
    CSetMagicStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->member, 0);
    EXPECT_EQ(s->list.entries, (std::vector<int32_t>{0, 26}));
    EXPECT_EQ(g_game.frameTime, 16);
    EXPECT_TRUE(s->rows.picture[1].sprite.visible);
    EXPECT_FALSE(s->rows.button[2].enabled);
    ClickControl(s->rows.button[1]);  // the upgraded kind 2
    EXPECT_EQ(SlotsOf(0), (Slots{26, 5, -1, -1, -1, -1}));
    EXPECT_EQ(s->list.entries, (std::vector<int32_t>{0}));
    ClickControl(s->slots[1]);
    EXPECT_EQ(SlotsOf(0), (Slots{26, -1, -1, -1, -1, -1}));
    EXPECT_EQ(s->list.entries, (std::vector<int32_t>{0, 5}));
    EXPECT_FALSE(s->slots[1].enabled);
}

TEST_F(SetMagicStageTest, EveryLookOfASlotIsItsOwnMagicsIcon) {
    CSetMagicStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    ClickControl(s->rows.button[1]);  // 26 into slot 0
    const CCellImage& slot = s->slots[0].widget.image;
    ASSERT_TRUE(slot.HasPixels());
    const int cell = sm::IconCell(26);
    const int ix = (cell % sm::kIconsPerRow) * sm::kIconSize, iy = (cell / sm::kIconsPerRow) * sm::kIconSize;
    for (int look = 0; look < 4; ++look)
        for (POINT p : {POINT{19, 19}, POINT{3, 30}})
            EXPECT_EQ(slot.ReadPixel(look * sm::kIconSize + p.x, p.y), s->icons.sheet.ReadPixel(ix + p.x, iy + p.y))
                << "look " << look;
}

TEST_F(SetMagicStageTest, AMemberWhoLearnedNoMagicDoesNotLockTheScreen) {
    CharacterRecord& r = g_game.saveData.characters[1];
    r.learnedMask = 0;
    for (int32_t& slot : r.magicSlots) slot = -1;
    CSetMagicStage* s = Open(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->member, 1);
    ClickControl(s->screen.arrows[1]);  // on to the next member
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(Top(), kStageSetMagic);
    EXPECT_EQ(s->member, 2);
    ClickControl(s->screen.ok);  // no battle: OK returns at once
    EXPECT_NE(Top(), kStageSetMagic);
    EXPECT_NE(Top(), kStageDialogue);
}

TEST_F(SetMagicStageTest, AMemberWhoLearnedMagicButCarriesNoneIsNamed) {
    for (int32_t& slot : g_game.saveData.characters[2].magicSlots) slot = -1;
    CSetMagicStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    ClickControl(s->screen.ok);
    EXPECT_EQ(Top(), kStageDialogue);
    EXPECT_EQ(s->noMagicMember, 2);
}

TEST_F(SetMagicStageTest, TwelveKindsScrollByThreeUnderAShorterThumb) {
    CharacterRecord& r = g_game.saveData.characters[0];
    r.learnedMask = 0xFFF;
    r.upgradedMask = 0;
    for (int32_t& slot : r.magicSlots) slot = -1;
    r.magicSlots[0] = 20;  // not learned, still carried
    CSetMagicStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->list.Count(), 12);
    EXPECT_EQ(s->list.thumbHeight, 154);
    for (int i = 0; i < 5; ++i) ClickControl(s->screen.scrollArrows[1]);
    EXPECT_EQ(s->list.scroll, 3);
    EXPECT_EQ(s->list.thumbSprite.dest.top, 62 + static_cast<int>(3 * (206.0f / 12)));
}

TEST_F(SetMagicStageTest, AResetFromTheMenuPutsTheFrameStepBack) {
    ASSERT_NE(Open(0), nullptr);
    EXPECT_EQ(g_game.frameTime, 16);
    g_stageManager.SetStage(kStageTitle, STAGE_RESET);
    Frame();
    EXPECT_EQ(g_game.frameTime, 33);
}

// The items tab leads to the preparation's items screen, which is that only
// while a battle is open: without one the tab stays disabled, so the player
// is never left on the training setup's items screen with no tabs.
TEST_F(SetMagicStageTest, TheItemsTabOpensOnlyWhenTheItemsScreenHasItsTabs) {
    g_advScene.sceneParam = 1;
    CSetMagicStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->screen.tabs[ps::TAB_ITEMS].enabled);
    g_battle.Open();
    s = Replace<CSetMagicStage>(kStageSetMagic, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->screen.tabs[ps::TAB_ITEMS].enabled);
    ClickControl(s->screen.tabs[ps::TAB_ITEMS]);
    ASSERT_EQ(Top(), kStageSetItem);
    const auto* items = dynamic_cast<const CSetItemStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->preparation);
    g_battle.Close();
    g_advScene.sceneParam = 0;
}

TEST_F(SetMagicStageTest, WithABattleOpenOkWaitsForTheStartVoice) {
    g_battle.Open();
    g_game.saveData.SetRegister(1102, 3);  // character 1 speaks
    CSetMagicStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    ReportClick(POINT{(s->screen.ok.rect.left + s->screen.ok.rect.right) / 2, s->screen.ok.rect.top + 48});
    Frame();
    EXPECT_TRUE(s->leaving.Waiting());
    EXPECT_STREQ(g_advScene.voice.name, "VSB03_00");
    EXPECT_EQ(s->member, 0);
    // The stage goes once the voice has ended (or a click cut it short).
    for (int i = 0; i < 300 && Top() == kStageSetMagic; ++i) {
        platform::AdvanceManualClock(20);
        Frame();
    }
    EXPECT_NE(Top(), kStageSetMagic);
    EXPECT_EQ(g_game.frameTime, 33);
    g_battle.Close();
}

}  // namespace
