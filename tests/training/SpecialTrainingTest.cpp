// The special training screen over the demo data the build makes, driven by
// mouse messages frame by frame.
#include <gtest/gtest.h>

#include <cstring>

#include "game/SaveData.h"
#include "screens/DemoScreenTest.h"
#include "screens/DialogueStage.h"
#include "training/SpecialTrainingStage.h"

namespace {

namespace st = special_training_screen;

// Opens the special training stage over a scenario, clicks its controls and checks the stage's own
// fields together with the save data behind it. Each test fills the save first, calls Open, clicks
// through ClickControl or ClickTimes, then reads the results. Choices and points live in the stage
// until OK is accepted; only then do the registers, stats and stock in the shared save change.
// After an accepted OK the tests read only the save and the top stage's id, because the stage has
// left the top by then.
class SpecialTrainingTest : public DemoScreenTest {
protected:
    // The scenario with the screen pushed over it, as its command does.
    CSpecialTrainingStage* Open(int layout, std::initializer_list<int> girlsPresent) {
        // Layout and flags go into the save before the push, so the screen finds them there when
        // it opens. Flags are only ever set here; a girl left out of the list keeps whatever flag
        // she had.
        CSaveData& save = g_game.saveData;
        save.SetRegister(st::kLayoutRegister, layout);
        for (int g : girlsPresent) save.SetFlag(st::kFirstGirlFlag + g, 1);
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        Frame();
        g_stageManager.SetStage(kStageSpecialTraining, STAGE_PUSH, 0);
        Frame();
        EXPECT_EQ(Top(), kStageSpecialTraining);
        return dynamic_cast<CSpecialTrainingStage*>(g_stageManager.GetTopStage());
    }
    void ClickControl(const CUIControl& c) {
        Click(POINT{(c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2});
    }
    void ClickTimes(const CUIControl& c, int n) {
        for (int i = 0; i < n; ++i) ClickControl(c);
    }
    // The number of characters of the open dialogue's text.
    int DialogueGlyphs() {
        // The cast gives null when the top stage is no dialogue, and the -1 returned then can
        // match no text length.
        auto* d = dynamic_cast<CDialogueStage*>(g_stageManager.GetTopStage());
        return d ? d->text.GlyphCount() : -1;
    }
};

TEST_F(SpecialTrainingTest, PointsStopAtTheStockTheRowAndTheTotal) {
    g_game.saveData.itemStock[st::kFirstStock + 0] = 3;
    g_game.saveData.itemStock[st::kFirstStock + 2] = 12;
    CSpecialTrainingStage* s = Open(3, {0, 1, 2, 3, 4});
    ASSERT_NE(s, nullptr);
    ClickTimes(s->plus[0], 5);
    EXPECT_EQ(s->points[0], 3);  // the stock
    // Row 0 already holds 3 of the 8 points, so ten clicks against a stock of 12 add just 5.
    ClickTimes(s->plus[2], 10);
    EXPECT_EQ(s->points[2], 5);  // the total reached 8
    EXPECT_EQ(s->total, 8);
    ClickControl(s->plus[1]);  // no stock of kind 1
    EXPECT_EQ(s->points[1], 0);
    ClickControl(s->minus[0]);
    EXPECT_EQ(s->points[0], 2);
    EXPECT_EQ(s->total, 7);
    ClickTimes(s->minus[3], 2);  // nothing to take back
    EXPECT_EQ(s->points[3], 0);
    EXPECT_EQ(s->total, 7);
}

TEST_F(SpecialTrainingTest, MissingChoicesAreToldGirlFirst) {
    CSpecialTrainingStage* s = Open(3, {0, 1, 2, 3, 4});
    ASSERT_NE(s, nullptr);
    ClickControl(s->ok);
    ASSERT_EQ(Top(), kStageDialogue);
    // The text is Shift-JIS with two bytes to a character, so half its byte length is the glyph
    // count. The count tells which of the two messages is shown.
    EXPECT_EQ(DialogueGlyphs(), static_cast<int>(std::strlen(st::kNoGirl) / 2));
    // The dialogue lies over the screen and has to be closed, with a frame to carry that out,
    // before the screen is on top again for the next clicks.
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageDialogue);
    Frame();
    ASSERT_EQ(Top(), kStageSpecialTraining);
    ClickControl(s->girls[1]);
    EXPECT_EQ(s->girl, 1);
    ClickControl(s->ok);
    ASSERT_EQ(Top(), kStageDialogue);
    EXPECT_EQ(DialogueGlyphs(), static_cast<int>(std::strlen(st::kNoContent) / 2));
    EXPECT_EQ(g_game.saveData.GetRegister(st::kGirlRegister), 0);  // nothing written yet
}

TEST_F(SpecialTrainingTest, OkRaisesTheStatsSpendsTheItemsAndReturns) {
    CSaveData& save = g_game.saveData;
    for (int k = 0; k < st::kStockKinds; ++k) save.itemStock[st::kFirstStock + k] = 4;
    // This points into the save itself, so the loop after OK reads the raised values through it.
    int32_t* stats = save.characters[2].baseStats;
    const int32_t start[kStatCount] = {897, 897, 100, 100, 50, 60, 70, 80, 5};
    std::memcpy(stats, start, sizeof(start));
    CSpecialTrainingStage* s = Open(3, {0, 1, 2, 3, 4});
    ASSERT_NE(s, nullptr);
    ClickControl(s->girls[0]);
    ClickControl(s->girls[2]);  // the second choice replaces the first
    EXPECT_EQ(s->girls[0].checked, 0);
    ClickControl(s->contents[3]);
    // Points become {2, 1, 0, 0, 3}. The single point on kind 1 lifts both 100s to 105, and three
    // on kind 4 lift 80 to 95, five a point. The stock of 4 each falls to {2, 3, 4, 4, 1}.
    ClickTimes(s->plus[0], 2);
    ClickControl(s->plus[1]);
    ClickTimes(s->plus[4], 3);
    ClickControl(s->ok);

    EXPECT_NE(Top(), kStageSpecialTraining);
    EXPECT_EQ(save.GetRegister(st::kGirlRegister), 2);
    EXPECT_EQ(save.GetRegister(st::kContentRegister), 3);
    // HP would pass the cap: it stays at it; the items are spent all the same.
    const int32_t expected[kStatCount] = {899, 899, 105, 105, 50, 60, 70, 95, 5};
    for (int i = 0; i < kStatCount; ++i) EXPECT_EQ(stats[i], expected[i]) << i;
    const int32_t left[st::kStockKinds] = {2, 3, 4, 4, 1};
    for (int k = 0; k < st::kStockKinds; ++k) EXPECT_EQ(save.itemStock[st::kFirstStock + k], left[k]) << k;
}

TEST_F(SpecialTrainingTest, OkWithNoItemsOnlySetsTheRegisters) {
    // A full copy, so the comparison at the end notices a change in any field of the record and
    // not just in the stats.
    const CharacterRecord before = g_game.saveData.characters[0];
    CSpecialTrainingStage* s = Open(0, {0});
    ASSERT_NE(s, nullptr);
    ClickControl(s->girls[0]);
    ClickControl(s->contents[0]);
    ClickControl(s->ok);
    EXPECT_NE(Top(), kStageSpecialTraining);
    EXPECT_EQ(g_game.saveData.GetRegister(st::kContentRegister), 0);
    EXPECT_EQ(std::memcmp(&before, &g_game.saveData.characters[0], sizeof(before)), 0);
}

TEST_F(SpecialTrainingTest, AbsentOrUnflaggedGirlsCannotBeChosen) {
    // Layout 0 shows girls 0..2; girl 1 may not take special training.
    CSpecialTrainingStage* s = Open(0, {0, 2, 3, 4});
    ASSERT_NE(s, nullptr);
    for (int k = 0; k < st::kGirls; ++k) {
        // A girl needs both a place in the layout and her flag: girl 1 lacks the flag, 3 and 4
        // lack the place. Girl 1 is still drawn, which is why visibility is checked apart from
        // enabling.
        const bool open = k == 0 || k == 2;
        EXPECT_EQ(s->girls[k].enabled != 0, open) << k;
        EXPECT_EQ(s->girls[k].widget.sprite.visible != 0, k < 3) << k;
    }
    ClickControl(s->girls[1]);
    // -1 means that no girl is chosen.
    EXPECT_EQ(s->girl, -1);
    // The help strip follows the cursor over the controls.
    platform::ReportMouseMove(s->ok.rect.left + 5, s->ok.rect.top + 5);
    Frame();
    EXPECT_EQ(s->help.sprite.cellIndex, 11);
    platform::ReportMouseMove(20, 20);
    Frame();
    EXPECT_EQ(s->help.sprite.cellIndex, st::kHelpIdle);
}

}  // namespace
