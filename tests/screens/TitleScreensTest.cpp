#include <gtest/gtest.h>

#include <cstring>

#include "DemoScreenTest.h"
#include "game/DisplayManager.h"
#include "game/GameSystem.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "screens/DialogueStage.h"
#include "screens/LogoStage.h"
#include "screens/TitleStage.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"
#include "support/FadeLog.h"

namespace {

class TitleScreensTest : public DemoScreenTest {
protected:
    bool WithDemoData() const override { return false; }
    void ClickAt(int x, int y) { Click(POINT{x, y}); }
};

TEST_F(TitleScreensTest, LogoWaitsItsTimesThenReplacesItselfByTheTitle) {
    g_stageManager.SetStage(kStageLogo, STAGE_REPLACE);
    const uint32_t t0 = platform::ClockMs();
    Frame();
    ASSERT_EQ(Top(), kStageLogo);
    auto* logo = static_cast<CLogoStage*>(g_stageManager.GetTopStage());
    Frame();  // first logo shown, greeting started
    Frame();  // the second archive opened
    EXPECT_EQ(logo->state, 2);
    int frames = 0;
    while (Top() == kStageLogo && frames++ < 1000) Frame();
    EXPECT_EQ(Top(), kStageTitle);
    // 2000 ms for the first logo, 1000 between, 2000 for the second.
    EXPECT_GE(platform::ClockMs() - t0, 5000u);
    EXPECT_LT(platform::ClockMs() - t0, 7000u);
}

// The logos, the title and its intro fade with screen effects off too: only
// the fades that say so give way to the setting.
TEST_F(TitleScreensTest, TheLogosAndTheTitleIntroFadeWithScreenEffectsOff) {
    g_game.config[CFG_SCREEN_EFFECTS] = 0;
    testing_support::FadeLog fades;
    g_stageManager.SetStage(kStageLogo, STAGE_REPLACE);
    int frames = 0;
    while (frames++ < 2000 && !(Top() == kStageTitle &&
                                static_cast<CTitleStage*>(g_stageManager.GetTopStage())->introState ==
                                    CTitleStage::kMenuActive))
        Frame();
    ASSERT_EQ(Top(), kStageTitle);
    // The logos: white, the first logo, its fade out, the second logo, the
    // stage's end; the title: its first fade, three backgrounds, five
    // buttons.
    EXPECT_EQ(fades.steps, (std::vector<int>{8, 8, 16, 8, 16, 5, 16, 8, 16, 5, 5, 5, 5, 5}));
}

TEST_F(TitleScreensTest, IntroStepsAClickSkipsItAndTheClearKindIsReset) {
    g_game.saveData.clearKind = 2;
    g_stageManager.SetStage(kStageTitle, STAGE_REPLACE);
    Frame();
    auto* title = static_cast<CTitleStage*>(g_stageManager.GetTopStage());
    EXPECT_EQ(g_game.saveData.clearKind, 0);
    EXPECT_EQ(title->introState, 1);
    // A click on a button during the intro only completes the menu.
    ClickAt(300, 316 + 10);
    EXPECT_EQ(title->introState, CTitleStage::kMenuActive);
    EXPECT_EQ(Top(), kStageTitle);
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
}

TEST_F(TitleScreensTest, NewGameStartsTheScenarioWithTheFirstFunction) {
    g_stageManager.SetStage(kStageTitle, STAGE_REPLACE, 1);  // menu at once
    Frame();
    g_game.saveData.SetFlag(5, TRUE);
    platform::ReportMouseMove(300, 326);
    platform::ReportMouseButton(platform::MouseButton::Left, true, 300, 326);
    platform::ReportMouseButton(platform::MouseButton::Left, false, 300, 326);  // button 0
    env.DispatchWaiting();
    EXPECT_EQ(g_stageManager.PendingRequest().id, kStageScenario);
    EXPECT_EQ(g_game.saveData.TestFlag(5), 0);  // a new game's state
    ASSERT_FALSE(g_scriptHost.pending.empty());
    EXPECT_STREQ(g_scriptHost.pending.back().name, "fS0000010");
    Frame();
    EXPECT_EQ(Top(), kStageScenario);
}

TEST_F(TitleScreensTest, QuitAsksAndYesClosesTheWindowNoKeepsTheTitle) {
    g_stageManager.SetStage(kStageTitle, STAGE_REPLACE, 1);
    Frame();
    ClickAt(300, 316 + 4 * 50 + 10);  // quit
    ASSERT_EQ(Top(), kStageDialogue);
    ClickAt(492 + 10, 330 + 10);  // no
    EXPECT_EQ(Top(), kStageTitle);
    EXPECT_EQ(g_game.dialogueAnswer, 0);
    EXPECT_TRUE(platform::IsWindow(hwnd));

    ClickAt(300, 316 + 4 * 50 + 10);
    ASSERT_EQ(Top(), kStageDialogue);
    ClickAt(413 + 10, 330 + 10);  // yes
    EXPECT_EQ(g_game.dialogueAnswer, 1);
    env.DispatchWaiting();  // the posted close reaches the window
    EXPECT_FALSE(platform::IsWindow(hwnd));
}

TEST_F(TitleScreensTest, SingleButtonDialogueTakesTheNoButtonsPlace) {
    static const char kText[] = "特訓の内容が設定されていません。";
    g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 1, AllocStageText(kText));
    Frame();
    auto* d = static_cast<CDialogueStage*>(g_stageManager.GetTopStage());
    EXPECT_EQ(d->buttons[0].rect.left, 492);
    EXPECT_EQ(d->buttons[1].enabled, 0);
    EXPECT_GT(d->text.GlyphCount(), 10);
    ClickAt(492 + 10, 330 + 10);
    EXPECT_EQ(g_game.dialogueAnswer, 1);
    EXPECT_EQ(Top(), 0);
}

}  // namespace
