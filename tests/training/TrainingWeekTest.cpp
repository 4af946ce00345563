// The training week over the demo data the build makes: the setup grid,
// the run of a period with its roll on the seeded generator, the week's
// result and the mock-battle choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "TrainingScreenTest.h"
#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "game/SaveData.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "training/MockBattleSelectStage.h"
#include "training/TrainingResultStage.h"
#include "training/TrainingRoll.h"
#include "training/TrainingRunStage.h"
#include "training/TrainingSetupStage.h"

namespace {

namespace ts = training_screen;
namespace su = training_screen::setup;
namespace rn = training_screen::run;
namespace rs = training_screen::result;

// Sets up schedules, fatigue and flags in the save, plays the training screens by clicks and
// frames, and checks what they write back or draw. The setup screen fills the schedule, the run
// screen rolls one period of it and adds the gains to stats and week totals, and the result screen
// shows those totals. The save is the state shared by all of them, so each test prepares it before
// pushing a stage. Rolls come from one global generator, which has to be seeded right before a
// roll whose exact outcome matters. These eight values are the starting stats, fatigue excluded.
constexpr int32_t kBase[8] = {100, 100, 50, 50, 10, 20, 30, 40};

class TrainingWeekTest : public TrainingScreenTest {
protected:
    // Clears every girl's flag before setting the listed ones, so a second call within a test
    // replaces the earlier group instead of adding to it.
    void Present(std::initializer_list<int> girls) {
        for (int g = 0; g < ts::kGirls; ++g) g_game.saveData.SetFlag(ts::kFirstGirlFlag + g, FALSE);
        for (int g : girls) g_game.saveData.SetFlag(ts::kFirstGirlFlag + g, TRUE);
    }
    void Schedule(int girl, int period, int kind) { g_game.saveData.trainingSchedule[ts::Cell(girl, period)] = kind; }
    // kBase fills the first eight stats and fatigue is the ninth, so together they overwrite the
    // whole stat row and leave nothing from an earlier run.
    void SetGirl(int girl, int fatigue, int item) {
        CharacterRecord& c = g_game.saveData.characters[girl];
        std::copy(std::begin(kBase), std::end(kBase), c.baseStats);
        c.baseStats[STAT_ST] = fatigue;
        c.equippedItem = item;
    }
    // Plays period `period` to its end: one click to the summary, one to
    // the return.
    void RunPeriod(int period) {
        // The period travels as the stage's argument. A failed assertion here leaves only this
        // helper, not the test that called it.
        auto* run = Push<CTrainingRunStage>(kStageTrainingRun, period);
        ASSERT_NE(run, nullptr);
        Click(POINT{400, 300});
        // The stage is still open after the first click, so its pointer is valid here; the second
        // click closes it and the pointer must not be used after that.
        EXPECT_EQ(run->step, training_screen::run::kSummaryStep);
        Click(POINT{400, 300});
        EXPECT_EQ(Top(), kStageScenario);
    }
};

// The roll of one period, seeded: the girl's stats before, her schedule,
// her stats after, each row worked out by hand from the demo training table
// and the generator's sequence.
TEST_F(TrainingWeekTest, SeededRollGivesTheseStats) {
    struct Case {
        int girl, kind, fatigue, item;
        int32_t after[kStatCount];
        int affection;
    };
    const Case kCases[] = {
        {0, 0, 0, -1, {102, 102, 52, 52, 12, 20, 30, 40, 2}, 0},    // great
        {2, 4, 30, -1, {100, 100, 50, 50, 10, 20, 30, 40, 6}, 0},   // poor rest: twice the recovery
        {1, 1, 10, 14, {100, 100, 52, 52, 12, 24, 30, 40, 12}, 0},  // great, AP x 13 / 10
        {4, 0, 0, 38, {107, 107, 52, 52, 12, 20, 30, 40, 2}, 1},    // great with Love
        {3, 3, 40, -1, {100, 100, 51, 51, 10, 20, 30, 44, 49}, 0},  // poor at high fatigue
    };
    // Earlier rows leave their schedules in period 2, but Present drops those girls' flags, so
    // each row is about one girl alone.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.girl);
        Present({c.girl});
        SetGirl(c.girl, c.fatigue, c.item);
        Schedule(c.girl, 2, c.kind);
        g_game.saveData.SetRegister(ts::kAffectionRegister + c.girl, 0);
        // Seeding anew for each row makes its numbers independent of the rows before it, so rows
        // can be added or reordered. It must come before RunPeriod, which makes the draws.
        platform::SeedRand(7);
        RunPeriod(2);
        const int32_t* s = g_game.saveData.characters[c.girl].baseStats;
        // Comparing whole vectors prints all nine stats when a row fails.
        EXPECT_EQ(std::vector<int32_t>(s, s + kStatCount), std::vector<int32_t>(c.after, c.after + kStatCount));
        EXPECT_EQ(g_game.saveData.GetRegister(ts::kAffectionRegister + c.girl), c.affection);
    }
}

TEST_F(TrainingWeekTest, ReversedRangeDrawsBetweenItsEnds) {
    platform::SeedRand(1);
    // The bounds come high end first, and both ends belong to the range: 5, 4 may give 4 or 5.
    // Twenty draws from a fixed seed exercise it repeatably.
    for (int i = 0; i < 20; ++i) {
        const int d = training_roll::DrawRange(5, 4);
        EXPECT_TRUE(d == 4 || d == 5) << d;
        const int e = training_roll::DrawRange(9, 2);
        EXPECT_TRUE(e >= 2 && e <= 9) << e;
    }
}

TEST_F(TrainingWeekTest, KindsAndPeriodsOutsideTheTableGainNothing) {
    Present({0, 1});
    SetGirl(0, 0, -1);
    SetGirl(1, 0, -1);
    Schedule(0, 0, 7);  // would read girl 1's rows
    Schedule(1, 0, 0);  // what a period past the end would read for girl 0
    int32_t gains[5][kStatCount];
    int outcomes[5];
    // The roll is called without a stage, as it needs only the save and the two output arrays.
    // Girl 0's bad kind gives her no outcome but does not stop girl 1's roll.
    training_roll::RollPeriod(0, gains, outcomes);
    EXPECT_EQ(outcomes[0], training_roll::OUTCOME_NONE);
    EXPECT_NE(outcomes[1], training_roll::OUTCOME_NONE);
    // Both arrays are reused on purpose: outcomes[1] enters the loop holding a real outcome, so
    // the check also shows that a period outside 0 to 4 still overwrites all five entries.
    for (int period : {-1, 5, 1000}) {
        training_roll::RollPeriod(period, gains, outcomes);
        for (int g = 0; g < 5; ++g) EXPECT_EQ(outcomes[g], training_roll::OUTCOME_NONE);
    }
}

TEST_F(TrainingWeekTest, WeekTotalsAddUpAndFatigueStopsAtZero) {
    Present({2});
    SetGirl(2, 30, -1);
    // Kind 4 is the rest and kind 0 a training that tires, so the first period lowers fatigue from
    // 30 and the second raises it.
    Schedule(2, 0, 4);
    Schedule(2, 1, 0);
    platform::SeedRand(3);
    RunPeriod(0);
    // The pointer leads into the save, so the same name shows the totals after the first period
    // and again after the second.
    const int32_t* totals = g_game.saveData.trainingTotals[2];
    EXPECT_EQ(totals[STAT_ST], 0);  // the rest's loss does not go below zero
    RunPeriod(1);
    const int32_t* s = g_game.saveData.characters[2].baseStats;
    // She started from kBase and only these two periods ran, so her growth since then has to equal
    // the week's total.
    EXPECT_EQ(totals[STAT_HP], s[STAT_HP] - kBase[STAT_HP]);
    EXPECT_EQ(totals[STAT_HP_MAX], totals[STAT_HP]);
    EXPECT_GT(totals[STAT_ST], 0);
}

TEST_F(TrainingWeekTest, RunAnimatesTheStepsThenSummarises) {
    Present({0, 1});
    Schedule(0, 3, 2);
    Schedule(1, 3, 4);
    auto* run = Push<CTrainingRunStage>(kStageTrainingRun, 3);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->step, 2);  // no one on kinds 0 and 1
    EXPECT_GE(run->frameIndex[0], 0);
    // Girl 1 has no part in step 2, and -1 marks a figure that is not being animated.
    EXPECT_EQ(run->frameIndex[1], -1);
    // The step ends by itself after some frames. The bound of 200 makes a step that never ends
    // fail the next check instead of hanging the test.
    for (int i = 0; i < 200 && run->step == 2; ++i) Frame();
    EXPECT_EQ(run->step, 5);  // girl 1's rest
    EXPECT_TRUE(run->figures[1].visible);
    while (run->step < ts::run::kSummaryStep) Frame();
    // No click is sent: the summary has to close by itself within 210 frames.
    for (int i = 0; i < 210 && Top() == kStageTrainingRun; ++i) Frame();
    EXPECT_EQ(Top(), kStageScenario);
}

TEST_F(TrainingWeekTest, PeriodWithoutTrainingGoesStraightToTheSummary) {
    Present({0});
    // The mock battle is no training to animate, so with nobody on another kind the run has no
    // step to show before the summary.
    Schedule(0, 1, ts::kMockKind);
    auto* run = Push<CTrainingRunStage>(kStageTrainingRun, 1);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->step, ts::run::kSummaryStep);
}

TEST_F(TrainingWeekTest, AnimationsOffHoldTheFirstTile) {
    // The setting is changed before the push, so it is in force from the stage's first frame.
    // Forty frames then pass without the tile moving on.
    g_game.config[CFG_ANIMATIONS] = 0;
    Present({0});
    Schedule(0, 0, 0);
    auto* run = Push<CTrainingRunStage>(kStageTrainingRun, 0);
    ASSERT_NE(run, nullptr);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(run->figures[0].tileIndex, 0);
}

TEST_F(TrainingWeekTest, SetupKindsResetAndConfirm) {
    g_game.saveData.SetRegister(ts::kLayoutRegister, 0);
    Present({0, 1, 2, 3, 4});
    // Every cell starts at 1, a kind not picked below until the reset, so a cell that still reads
    // 1 was not touched.
    std::fill(std::begin(g_game.saveData.trainingSchedule), std::end(g_game.saveData.trainingSchedule), 1);
    g_game.saveData.trainingTotals[0][0] = 9;
    auto* s = Push<CTrainingSetupStage>(kStageTrainingSetup, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kinds[5].rect.left, 800);  // no mock battle offered
    ClickControl(s->kinds[3]);              // nothing checked: nothing changes
    EXPECT_EQ(g_game.saveData.trainingSchedule[0], 1);
    // Checking a girl selects all her periods, so the kind clicked next goes into her whole
    // column.
    ClickControl(s->girls[1]);
    ClickControl(s->kinds[3]);
    for (int k = 0; k < ts::kPeriods; ++k) EXPECT_EQ(g_game.saveData.trainingSchedule[ts::Cell(1, k)], 3);
    // Checking a period selects it for the girls of the layout. Layout 0 shows girls 0 to 2, so
    // girl 3 keeps her 1 although she is present.
    ClickControl(s->periods[0]);
    ClickControl(s->kinds[0]);
    EXPECT_EQ(g_game.saveData.trainingSchedule[ts::Cell(0, 0)], 0);
    EXPECT_EQ(g_game.saveData.trainingSchedule[ts::Cell(1, 0)], 0);
    EXPECT_EQ(g_game.saveData.trainingSchedule[ts::Cell(3, 0)], 1);  // no column in layout 0
    // Applying a kind also clears the checks; otherwise the next kind clicked would overwrite
    // these cells again.
    EXPECT_FALSE(s->cells[ts::Cell(0, 0)].checked);
    ClickControl(s->cells[ts::Cell(2, 4)]);
    ClickControl(s->kinds[2]);
    EXPECT_EQ(g_game.saveData.trainingSchedule[ts::Cell(2, 4)], 2);
    // The reset undoes all three edits above, including the single cell of girl 2.
    ClickControl(s->reset);
    for (int c = 0; c < ts::kCells; ++c) EXPECT_EQ(g_game.saveData.trainingSchedule[c], 1) << c;
    ClickControl(s->girls[2]);
    ClickControl(s->kinds[4]);
    ClickControl(s->ok);
    // OK copies the schedule into registers numbered by the cell index itself: girl 2's period 3
    // holds the 4 just set, girl 0's the 1 from the reset. It also clears the totals for the new
    // week, so the 9 becomes 0.
    EXPECT_EQ(g_game.saveData.GetRegister(ts::Cell(2, 3)), 4);
    EXPECT_EQ(g_game.saveData.GetRegister(ts::Cell(0, 3)), 1);
    EXPECT_EQ(g_game.saveData.trainingTotals[0][0], 0);
    Click(POINT{400, 300});  // cuts the voice short
    // Closing takes effect on a later frame, so a few are allowed.
    for (int i = 0; i < 3 && Top() == kStageTrainingSetup; ++i) Frame();
    EXPECT_EQ(Top(), kStageScenario);
}

TEST_F(TrainingWeekTest, SetupOffersTheMockBattleAndGreysAbsentGirls) {
    g_game.saveData.SetRegister(ts::kLayoutRegister, 3);
    // The sixth kind is offered only with this flag set, and then its button stands at 655 instead
    // of 800.
    g_game.saveData.SetFlag(ts::kSixthKindFlag, TRUE);
    Present({0, 2});
    std::fill(std::begin(g_game.saveData.trainingSchedule), std::end(g_game.saveData.trainingSchedule), 0);
    auto* s = Push<CTrainingSetupStage>(kStageTrainingSetup, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kinds[5].rect.left, 655);
    EXPECT_EQ(s->girls[1].state, CUIButton::DISABLED);
    EXPECT_EQ(s->cells[ts::Cell(1, 0)].enabled, 0);
    EXPECT_EQ(s->equip.enabled, 0);  // the command's argument was 0
    ClickControl(s->periods[1]);
    ClickControl(s->kinds[5]);
    EXPECT_EQ(g_game.saveData.trainingSchedule[ts::Cell(0, 1)], ts::kMockKind);
    // Girl 1 is in the layout but absent, so checking the whole period passes her over and she
    // keeps 0.
    EXPECT_EQ(g_game.saveData.trainingSchedule[ts::Cell(1, 1)], 0);
}

TEST_F(TrainingWeekTest, SetupHelpFollowsThePointerAndEquipmentOpensItsScreen) {
    g_game.saveData.SetRegister(ts::kLayoutRegister, 3);
    Present({0, 1, 2, 3, 4});
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    Frame();
    // The value has to be set after the scenario's frame and before the push. The Push helper
    // leaves no gap between the two, so its steps are written out here.
    g_advScene.sceneParam = 1;  // as TrainingSet(1) leaves it
    g_stageManager.SetStage(kStageTrainingSetup, STAGE_PUSH, 0);
    Frame();
    auto* s = dynamic_cast<CTrainingSetupStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->help.image.HasPixels());
    const RECT k = s->kinds[2].rect;
    platform::ReportMouseMove((k.left + k.right) / 2, (k.top + k.bottom) / 2);
    // The help is updated in a frame, so the pointer's move shows only after one has run.
    Frame();
    EXPECT_TRUE(s->help.sprite.visible);
    EXPECT_EQ(s->help.sprite.cellIndex, 17);
    platform::ReportMouseMove(790, 590);  // over nothing
    Frame();
    EXPECT_FALSE(s->help.sprite.visible);
    // The button works here because sceneParam was 1 when the screen opened; with 0 it is
    // disabled.
    ClickControl(s->equip);
    EXPECT_EQ(Top(), kStageSetItem);
}

TEST_F(TrainingWeekTest, ConfirmationVoiceIsWaitedForOrCutByAClick) {
    // Someone who speaks has to be present, or there would be no voice to wait for.
    Present({0});
    auto* s = Push<CTrainingSetupStage>(kStageTrainingSetup, 0);
    ASSERT_NE(s, nullptr);
    ClickControl(s->ok);
    ASSERT_TRUE(g_advScene.voice.IsPlaying());
    // A frame without a click shows that OK alone does not close the screen while the voice plays.
    Frame();
    EXPECT_EQ(Top(), kStageTrainingSetup);  // the voice is heard out
    Click(POINT{400, 300});
    Frame();
    EXPECT_EQ(Top(), kStageScenario);
}

TEST_F(TrainingWeekTest, VoiceGoesToTheMostFondPresentGirl) {
    CSaveData& save = g_game.saveData;
    Present({0, 1, 2, 4});
    for (int g = 0; g < 5; ++g) save.SetRegister(ts::kAffectionRegister + g, 0);
    save.SetRegister(ts::kAffectionRegister + 1, 5);
    save.SetRegister(ts::kAffectionRegister + 2, 5);
    save.SetRegister(ts::kAffectionRegister + 4, 9);  // girl 4 never speaks
    // Girls 1 and 2 tie at 5 and the lower number wins; girl 4's 9 does not count. With girl 4
    // alone nobody is left to speak, hence -1. The method reads only the save, so no screen is
    // opened.
    EXPECT_EQ(CTrainingSetupStage::VoiceGirl(), 1);
    Present({4});
    EXPECT_EQ(CTrainingSetupStage::VoiceGirl(), -1);
}

TEST_F(TrainingWeekTest, OddLayoutShowsNobody) {
    // 7 is no known layout, so every girl is disabled although all are flagged present. The result
    // screen has to open with it too.
    g_game.saveData.SetRegister(ts::kLayoutRegister, 7);
    Present({0, 1, 2, 3, 4});
    auto* s = Push<CTrainingSetupStage>(kStageTrainingSetup, 0);
    ASSERT_NE(s, nullptr);
    for (int g = 0; g < ts::kGirls; ++g) EXPECT_EQ(s->girls[g].enabled, 0);
    auto* r = Push<CTrainingResultStage>(kStageTrainingResult, 0);
    ASSERT_NE(r, nullptr);
}

// The first panel's pixels with the week's totals of girl 0 drawn in.
std::vector<uint32_t> ResultPanel(CTrainingResultStage* r) {
    // The pixels are copied out because the next Push replaces the stage that owns them, and the
    // caller compares pictures across two stages.
    const CCellImage& panel = r->panels[0].image;
    return std::vector<uint32_t>(panel.Pixels(), panel.Pixels() + panel.PixelCount());
}

// The first digit of `value` (right-aligned in three places of `advance`
// from x; the value has at least two digits) is blended into the panel by the strip's plane: each pixel is
// the panel's own under the digit by the digit's alpha, and the panel's
// plane is left as it was. A colour-key copy would put the digit's edge
// pixels in whole.
void ExpectFirstDigitBlended(const CScreenWidget& panel, const CScreenWidget& base, const CScreenWidget& strip,
                             const CAlphaPlane& mask, int x, int y, int value, int advance) {
    const std::string text = std::to_string(value);
    // Right alignment skips one place for each missing digit: 47 has two, so its 4 starts one
    // advance to the right, while 100 starts at x itself.
    x += advance * (3 - static_cast<int>(text.size()));
    RECT cell;
    ASSERT_TRUE(strip.image.GetCellRect(text[0] - '0', &cell));
    int partial = 0;
    for (int j = 0; j < cell.bottom - cell.top; ++j) {
        // Up to the next digit, which is drawn over the rest of the cell.
        for (int i = 0; i < std::min<int>(cell.right - cell.left, advance); ++i) {
            // The mask and the strip are read at the digit's cell, base and panel at the place
            // where the digit was drawn.
            const int a = mask.Get(cell.left + i, cell.top + j);
            COLORREF d = 0, b = 0, p = 0;
            ASSERT_TRUE(strip.image.GetPixel(cell.left + i, cell.top + j, &d));
            ASSERT_TRUE(base.image.GetPixel(x + i, y + j, &b));
            ASSERT_TRUE(panel.image.GetPixel(x + i, y + j, &p));
            // Only a partly transparent pixel whose two colours differ can tell a blend from a
            // plain copy, so these are counted.
            if (a > 0 && a < 255 && (d & 0xFFFFFF) != (b & 0xFFFFFF)) ++partial;
            for (int shift : {0, 8, 16}) {
                const int dc = (d >> shift) & 0xFF, bc = (b >> shift) & 0xFF, pc = (p >> shift) & 0xFF;
                // The blend of the drawing code: weights of 255 in 256ths.
                const int blended = a == 0 ? bc : a == 255 ? dc : (dc * a + bc * (255 - a)) >> 8;
                // For d 200, b 100 and alpha 128 the blend is (25600 + 12700) >> 8 = 149. Alpha 0
                // and 255 are taken apart because the shift would turn a full 255 into 254. The
                // tolerance of 1 allows for rounding.
                EXPECT_NEAR(pc, blended, 1) << i << "," << j << " alpha " << a;
            }
            EXPECT_EQ(panel.plane.Get(x + i, y + j), base.plane.Get(x + i, y + j)) << i << "," << j;
        }
    }
    EXPECT_GT(partial, 0);  // the digit has soft edges to tell the two apart
}

TEST_F(TrainingWeekTest, NumbersAreBlendedByTheirAlphaOnEveryScreen) {
    Present({0});
    SetGirl(0, 0, -1);
    int32_t* totals = g_game.saveData.trainingTotals[0];
    std::fill(totals, totals + kStatCount, 0);
    // Two digits are the fewest the check accepts. Opening the setup screen leaves the totals
    // alone, so this 47 is still there for the result screen.
    totals[STAT_HP] = 47;
    {
        SCOPED_TRACE("setup");
        auto* s = Push<CTrainingSetupStage>(kStageTrainingSetup, 0);
        ASSERT_NE(s, nullptr);
        // girlBase holds the panel as it was before the numbers were drawn, so it serves as the
        // background to compare with.
        ExpectFirstDigitBlended(s->girls[0].widget, s->girlBase[0], s->digits, s->digits.plane, su::kStatusX,
                                su::StatusY(0), kBase[STAT_HP], su::kDigitWidth);
    }
    {
        SCOPED_TRACE("result");
        auto* r = Push<CTrainingResultStage>(kStageTrainingResult, 0);
        ASSERT_NE(r, nullptr);
        CScreenAtlas atlas;
        CScreenWidget base;
        ASSERT_TRUE(atlas.Load(rs::kSheet));
        // This stage offers no undrawn panel, so a fresh one is cut from the same sheet at the
        // same source place.
        ASSERT_TRUE(base.Cut(&atlas, rs::PanelSource(0), 2, 0, 0));
        ExpectFirstDigitBlended(r->panels[0], base, r->digits, r->digits.plane, rs::kNumberX, rs::NumberY(0), 47,
                                rs::kAdvance);
    }
    {
        SCOPED_TRACE("run");
        Schedule(0, 0, 0);
        auto* run = Push<CTrainingRunStage>(kStageTrainingRun, 0);
        ASSERT_NE(run, nullptr);
        // The click skips to the summary, where the numbers are drawn.
        Click(POINT{400, 300});
        ASSERT_EQ(run->step, rn::kSummaryStep);
        CScreenAtlas atlas;
        CScreenWidget base;
        ASSERT_TRUE(atlas.Load(rn::kSheet));
        ASSERT_TRUE(base.Cut(&atlas, rn::PanelSource(0), 1, 0, 0));
        const int gain = run->gains[0][STAT_HP];
        // The strip follows the sign of the gain: 0 for none, 1 for a rise, 2 for a loss.
        const int strip = gain == 0 ? 0 : gain > 0 ? 1 : 2;
        const CharacterRecord& c = g_game.saveData.characters[0];
        // At the summary the record still holds the stat from before the period, so the gain is
        // added here. The sum is held within 0 to 899 and the equipment's bonus comes on top, so
        // the number shown may pass 899.
        const int shown = std::min(std::max(0, c.baseStats[STAT_HP] + gain), 899) + c.equipmentBonus[STAT_HP];
        // All the strips are blended through the alpha plane of the first one, whichever strip
        // gives the colours.
        ExpectFirstDigitBlended(run->panels[0], base, run->digits[strip], run->digits[0].plane, rn::kGainX,
                                rn::GainY(0), shown, rn::kGainAdvance);
    }
}

TEST_F(TrainingWeekTest, ResultShowsAtMost99AndNoLoss) {
    Present({0});
    int32_t* totals = g_game.saveData.trainingTotals[0];
    std::fill(totals, totals + kStatCount, 0);
    totals[STAT_HP] = 99;
    totals[STAT_MP] = 0;
    auto* r = Push<CTrainingResultStage>(kStageTrainingResult, 0);
    ASSERT_NE(r, nullptr);
    const std::vector<uint32_t> shown = ResultPanel(r);
    // 150 has to be drawn as 99 and -7 as 0, so the panel must match the earlier one pixel for
    // pixel.
    totals[STAT_HP] = 150;
    totals[STAT_MP] = -7;
    r = Push<CTrainingResultStage>(kStageTrainingResult, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ResultPanel(r), shown);
    totals[STAT_HP] = 98;
    r = Push<CTrainingResultStage>(kStageTrainingResult, 0);
    EXPECT_NE(ResultPanel(r), shown);  // the numbers are drawn at all
}

TEST_F(TrainingWeekTest, ResultClosesOnEitherClick) {
    for (bool right : {false, true}) {
        // Each pass opens the screen afresh, since the click before has closed it.
        Push<CTrainingResultStage>(kStageTrainingResult, 0);
        Click(POINT{400, 300}, right);
        EXPECT_EQ(Top(), kStageScenario);
    }
}

TEST_F(TrainingWeekTest, MockBattleMarksThePartyAndOpensTheMagicSlots) {
    CSaveData& save = g_game.saveData;
    std::fill(std::begin(save.trainingSchedule), std::end(save.trainingSchedule), 0);
    Schedule(1, 2, ts::kMockKind);
    Schedule(3, 2, ts::kMockKind);
    // Girl 0 is marked as a member beforehand without being scheduled, so the check below shows
    // that opening the screen also clears old marks.
    save.SetFlag(ts::kFirstMemberFlag, TRUE);
    auto* m = Push<CMockBattleSelectStage>(kStageMockBattleSelect, 2);
    ASSERT_NE(m, nullptr);
    // Of the scheduled girls 1 and 3, the lower number comes first.
    EXPECT_EQ(m->firstGirl, 1);
    for (int g = 0; g < 5; ++g) EXPECT_EQ(save.TestFlag(ts::kFirstMemberFlag + g) != 0, g == 1 || g == 3) << g;
    EXPECT_TRUE(save.TestFlag(ts::kMockBattleFlag));
    Click(POINT{400, 300}, true);  // a right click does nothing
    EXPECT_EQ(Top(), kStageMockBattleSelect);
    ClickControl(m->panels[1]);
    EXPECT_EQ(Top(), kStageSetMagic);
    // The battle already has its side 1 filled when the magic screen opens.
    EXPECT_GT(g_battle.Count(1), 0);
}

TEST_F(TrainingWeekTest, MockBattleWithoutPartyReturns) {
    std::fill(std::begin(g_game.saveData.trainingSchedule), std::end(g_game.saveData.trainingSchedule), 0);
    // Push is not used because it expects the new stage to stay on top, and this one goes back by
    // itself.
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    Frame();
    // Period 0 is valid but has nobody on the mock battle; 9 lies past the week's last period.
    // Both have to end the same way.
    for (int period : {0, 9}) {
        g_stageManager.SetStage(kStageMockBattleSelect, STAGE_PUSH, period);
        Frame();
        // The first frame carries out the push, and the second gives the stage time to return.
        Frame();
        EXPECT_EQ(Top(), kStageScenario);
        EXPECT_FALSE(g_game.saveData.TestFlag(ts::kMockBattleFlag));
    }
}

TEST(TrainingSeasonTest, RunAndMockBattleReadTheSeasonApart) {
    // The index is the season value and the entry is its row. Value 4 gives row 3 for the run but
    // row 2 for the mock battle, so the two tables can't be merged. Values without a row of their
    // own, such as 6, fall back to row 0.
    const int kRun[7] = {0, 1, 0, 2, 3, 0, 0}, kMock[7] = {0, 0, 1, 0, 2, 3, 0};
    for (int v = 0; v < 7; ++v) {
        EXPECT_EQ(ts::SeasonRowOf(v, false), kRun[v]) << v;
        EXPECT_EQ(ts::SeasonRowOf(v, true), kMock[v]) << v;
    }
}

}  // namespace
