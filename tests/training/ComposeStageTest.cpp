// The item synthesis screen over the demo data the build makes, and its
// recipe lookup over small tables.
#include <gtest/gtest.h>

#include "TrainingScreenTest.h"
#include "game/SaveData.h"
#include "training/ComposeStage.h"

namespace {

namespace cs = compose_screen;

TEST(ComposeRecipeTest, LastValidRowForThePairWins) {
    CGameData tables;
    tables.compose = {{{0, 1, 2, 7}}, {{1, 1, 3, 8}},  {{2, 1, 2, 9}}, {{3, 2, 2, 60}},
                      {{4, 3, 4, 5}}, {{5, 3, 4, -1}}, {{6, 0, 0, 59}}};
    struct Case {
        int item, material, result;
    } const cases[] = {
        {1, 2, 9},                 // two rows for the pair: the later one
        {1, 3, 8},   {2, 2, -1},   // a result past the equipment items names nothing
        {3, 4, 5},                 // a bad later row leaves the good earlier one
        {0, 0, 59},  {4, 22, -1},  // no row at all
        {-1, 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindComposeResult(tables, c.item, c.material), c.result) << c.item << "," << c.material;
}

class ComposeStageTest : public TrainingScreenTest {
protected:
    CComposeStage* Open(std::initializer_list<std::pair<int, int>> stock) {
        for (auto [index, count] : stock) g_game.saveData.itemStock[index] = count;
        return Push<CComposeStage>(kStageCompose);
    }
    // Frames until the result is shown (or a limit).
    bool RunToResult(CComposeStage* s) {
        for (int i = 0; i < 200 && s->phase != CComposeStage::PHASE_DONE; ++i) Frame();
        Frame();
        return s->phase == CComposeStage::PHASE_DONE;
    }
};

TEST_F(ComposeStageTest, ComposingSpendsThePairAndCountsTheResult) {
    // Item 0 with material 0 makes equipment 0 in the demo table.
    CComposeStage* s = Open({{0, 1}, {2, 3}, {cs::kFirstMaterialStock + 0, 2}, {cs::kFirstMaterialStock + 4, 1}});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->itemList, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(s->materialList, (std::vector<int32_t>{0, 4}));
    ClickControl(s->composeButton);  // nothing chosen yet
    EXPECT_EQ(s->phase, CComposeStage::PHASE_PICK);
    ClickControl(s->itemButtons[0]);
    EXPECT_EQ(s->item, 0);
    ClickControl(s->materialButtons[0]);
    EXPECT_EQ(s->material, 0);
    ASSERT_EQ(s->result, 0);
    // Never made: the placeholder picture and no count.
    EXPECT_TRUE(s->resultIcon.visible);
    EXPECT_EQ(s->resultIcon.tileIndex, 0);
    EXPECT_FALSE(s->ownedSprite.visible);
    ClickControl(s->composeButton);
    EXPECT_NE(s->phase, CComposeStage::PHASE_PICK);
    ClickControl(s->backButton);  // clicks are ignored while it runs
    EXPECT_EQ(Top(), kStageCompose);
    ASSERT_TRUE(RunToResult(s));
    CSaveData& save = g_game.saveData;
    EXPECT_EQ(save.GetRegister(cs::kFirstOwnedRegister), 1);
    EXPECT_EQ(save.itemStock[0], 0);
    EXPECT_EQ(save.itemStock[cs::kFirstMaterialStock], 1);
    EXPECT_TRUE(s->resultPanel.sprite.visible);
    EXPECT_FALSE(s->fullNote.sprite.visible);
    // A click resets the screen: the used-up item has left the list.
    Click(POINT{400, 300});
    EXPECT_EQ(s->phase, CComposeStage::PHASE_PICK);
    EXPECT_EQ(s->itemList, (std::vector<int32_t>{2}));
    EXPECT_FALSE(s->resultPanel.sprite.visible);
    EXPECT_EQ(s->item, -1);
    ClickControl(s->backButton);
    EXPECT_NE(Top(), kStageCompose);
}

TEST_F(ComposeStageTest, AKnownResultShowsItsPictureAndCountAndStopsAtFive) {
    // Item 2 with material 4: demo row 2 x 23 + 4.
    const int result = FindComposeResult(g_game.tables, 2, 4);
    ASSERT_GE(result, 0);
    g_game.saveData.SetRegister(cs::kFirstOwnedRegister + result, 5);
    CComposeStage* s = Open({{2, 1}, {cs::kFirstMaterialStock + 4, 1}});
    ASSERT_NE(s, nullptr);
    ClickControl(s->itemButtons[0]);
    ClickControl(s->materialButtons[0]);
    EXPECT_EQ(s->resultIcon.tileIndex, result + 1);
    EXPECT_TRUE(s->ownedSprite.visible);
    ClickControl(s->composeButton);
    ASSERT_TRUE(RunToResult(s));
    EXPECT_EQ(g_game.saveData.GetRegister(cs::kFirstOwnedRegister + result), 5);
    EXPECT_TRUE(s->fullNote.sprite.visible);
    EXPECT_EQ(g_game.saveData.itemStock[2], 0);  // consumed all the same
}

TEST_F(ComposeStageTest, APairWithoutARecipeMakesNothing) {
    g_game.tables.compose.clear();
    g_game.tables.compose.push_back(ComposeRecipe{{0, 0, 0, 75}});  // past the equipment items
    CComposeStage* s = Open({{0, 1}, {cs::kFirstMaterialStock, 1}});
    ASSERT_NE(s, nullptr);
    const int32_t before = g_game.saveData.GetRegister(cs::kFirstOwnedRegister - 1);
    ClickControl(s->itemButtons[0]);
    ClickControl(s->materialButtons[0]);
    EXPECT_EQ(s->result, -1);
    EXPECT_FALSE(s->resultIcon.visible);
    ClickControl(s->composeButton);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(s->phase, CComposeStage::PHASE_PICK);
    EXPECT_EQ(g_game.saveData.GetRegister(cs::kFirstOwnedRegister - 1), before);
    EXPECT_EQ(g_game.saveData.GetRegister(cs::kFirstOwnedRegister + 75), 0);
    EXPECT_EQ(g_game.saveData.itemStock[0], 1);
    EXPECT_EQ(g_game.saveData.itemStock[cs::kFirstMaterialStock], 1);
}

TEST_F(ComposeStageTest, AClickAsTheAnimationEndsDoesNotSkipTheResult) {
    CComposeStage* s = Open({{0, 1}, {cs::kFirstMaterialStock, 1}});
    ASSERT_NE(s, nullptr);
    ClickControl(s->itemButtons[0]);
    ClickControl(s->materialButtons[0]);
    ClickControl(s->composeButton);
    for (int i = 0; i < 200 && s->phase != CComposeStage::PHASE_DONE; ++i) Frame();
    ASSERT_EQ(s->phase, CComposeStage::PHASE_DONE);
    // The click is in the queue before the result's first update.
    Click(POINT{400, 300});
    EXPECT_EQ(g_game.saveData.GetRegister(cs::kFirstOwnedRegister), 1);
    EXPECT_EQ(g_game.saveData.itemStock[0], 0);
    EXPECT_EQ(s->phase, CComposeStage::PHASE_DONE);
    Click(POINT{400, 300});
    EXPECT_EQ(s->phase, CComposeStage::PHASE_PICK);
}

TEST_F(ComposeStageTest, TheMaterialListScrollsByArrowsAndThumb) {
    for (int m = 0; m < cs::kMaterials; ++m) g_game.saveData.itemStock[cs::kFirstMaterialStock + m] = 1;
    CComposeStage* s = Open({});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->thumbHeight, 127);
    ClickControl(s->arrows[0]);  // not above the top
    EXPECT_EQ(s->scroll, 0);
    ClickControl(s->arrows[1]);
    EXPECT_EQ(s->scroll, 1);
    ClickControl(s->materialButtons[0]);
    EXPECT_EQ(s->material, 1);
    // Dragging the thumb down to the bottom stops at 23 - 11.
    const POINT grab{s->thumbSprite.dest.left + 5, s->thumbSprite.dest.top + 5};
    platform::ReportMouseMove(grab.x, grab.y);
    platform::ReportMouseButton(platform::MouseButton::Left, true, grab.x, grab.y);
    Frame();
    EXPECT_EQ(s->dragging, 1);
    platform::ReportMouseMove(grab.x, grab.y + 400);
    Frame();
    EXPECT_EQ(s->scroll, 12);
    // The thumb was at 262 + trunc(1 x 266 / 23) = 273: 70 lower is
    // trunc(81 / (266 / 23)) = 7.
    platform::ReportMouseMove(grab.x, grab.y + 70);
    Frame();
    EXPECT_EQ(s->scroll, 7);
    platform::ReportMouseButton(platform::MouseButton::Left, false, grab.x, grab.y + 70);
    Frame();
    EXPECT_EQ(s->dragging, 0);
    EXPECT_EQ(s->thumbSprite.dest.top, 342);
    ClickControl(s->materialButtons[0]);
    EXPECT_EQ(s->material, 7);
}

}  // namespace
