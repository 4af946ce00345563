#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "adv/AdvScene.h"
#include "adv/CommandBodies.h"
#include "adv/ScenarioStages.h"
#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/TerminationSignal.h"
#include "platform/Window.h"
#include "script/ScriptHost.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace {

// The message road on the real stages, driven frame by frame on the manual
// clock. The scene bodies are called as the script's commands would.
class ScenarioFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = env.OpenWindow();
        g_game.Init(hwnd, 800, 600);
        // A script call runs (without a library it never ends), as while a
        // script drives these bodies.
        g_scriptHost.call = 1;
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        Frame();
    }
    void TearDown() override { g_game.Shutdown(); }
    void Frame() {
        env.DispatchWaiting();
        g_game.Frame();
    }
    int Top() const { return g_stageManager.GetTopStageId(); }
    int Visible() {
        int n = 0;
        for (int i = 0; i < g_advScene.messageLabel.GlyphCount(); ++i)
            n += g_advScene.messageLabel.GlyphSprite(i).visible;
        return n;
    }
    void Click() {
        platform::ReportMouseButton(platform::MouseButton::Left, true, 400, 300);
        platform::ReportMouseButton(platform::MouseButton::Left, false, 400, 300);
    }
    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};

TEST_F(ScenarioFlowTest, MessageIsTypedOutThenWaitsForAClick) {
    BodyTalk(0, 0);
    BodyMess(1, "ABCD");
    EXPECT_EQ(g_game.saveData.log.size(), 1u);
    Frame();  // the typewriter takes over
    EXPECT_EQ(Top(), kStageMessageType);
    EXPECT_EQ(g_game.fixedStep, 1);
    std::vector<int> shown;
    for (int i = 0; i < 4 && Top() == kStageMessageType; ++i) {
        Frame();
        shown.push_back(Visible());
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 4}));  // glyphs 0..k after step k; the return at step 4
    Frame();
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_EQ(Visible(), 4);
    EXPECT_EQ(g_game.fixedStep, 0);

    BodyHitret();
    Frame();
    EXPECT_EQ(Top(), kStageMessageWait);
    Frame();
    EXPECT_EQ(Top(), kStageMessageWait);  // waits
    EXPECT_FALSE(g_advScene.IsMessageRead());
    Click();
    Frame();  // the hotspot posts its click
    Frame();  // which the stage takes; the return is applied
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_TRUE(g_advScene.record.IsMessageRead(1));
}

TEST_F(ScenarioFlowTest, ClickDuringTypingShowsTheWholeMessage) {
    BodyMess(2, "ABCDEFGH");
    Frame();
    Frame();
    ASSERT_EQ(Top(), kStageMessageType);
    Click();
    Frame();
    Frame();
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_EQ(Visible(), 8);
}

TEST_F(ScenarioFlowTest, SkipPassesReadMessagesAndStopsAtUnread) {
    g_advScene.record.MarkMessageRead(10);
    g_game.config[CFG_SKIP] = 1;
    BodyMess(10, "read one");
    EXPECT_FALSE(g_stageManager.HasPendingRequest());  // shown at once
    EXPECT_EQ(Visible(), g_advScene.messageLabel.GlyphCount());
    BodyHitret();
    EXPECT_FALSE(g_stageManager.HasPendingRequest());  // no click wait
    BodyMess(11, "new one");
    EXPECT_EQ(g_stageManager.PendingRequest().id, kStageMessageType);
}

TEST_F(ScenarioFlowTest, AutoModeReturnsAfterTheDelay) {
    g_game.config[CFG_AUTO] = 1;
    g_game.config[CFG_TEXT_SPEED] = 20;
    g_game.config[CFG_MESSAGE_AT_ONCE] = 1;
    BodyMess(20, "ABCD");  // 4 glyphs x 45 ms
    EXPECT_EQ(g_advScene.autoDelayMs, 180);
    const uint32_t start = g_advScene.messageStartMs;
    BodyHitret();
    Frame();
    ASSERT_EQ(Top(), kStageMessageWait);
    while (Top() == kStageMessageWait && platform::ClockMs() - start < 1000) Frame();
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_GT(platform::ClockMs() - start, 180u);
    EXPECT_LT(platform::ClockMs() - start, 300u);
}

TEST_F(ScenarioFlowTest, ShowAtOnceSettingSkipsTheTypewriter) {
    g_game.config[CFG_MESSAGE_AT_ONCE] = 1;
    BodyMess(30, "A／B");
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    EXPECT_EQ(Visible(), 2);
    EXPECT_STREQ(g_game.saveData.log.back().text, "A\nB");
    EXPECT_STREQ(g_advScene.rawMessage, "A／B");
}

TEST_F(ScenarioFlowTest, WithNothingLeftToRunFramesArePaced) {
    uint32_t start = platform::ClockMs();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(platform::ClockMs(), start);  // the script's own frames are not paced
    g_scriptHost.EndCall();
    start = platform::ClockMs();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(g_game.fixedStep, 1);
    EXPECT_GE(platform::ClockMs() - start, 9u * 33u);
    EXPECT_LE(platform::ClockMs() - start, 10u * 33u + 1u);
}

TEST_F(ScenarioFlowTest, ScriptContinuesOnlyAfterItsStages) {
    EXPECT_TRUE(CScenarioStage::ContinuesAfter(5));
    EXPECT_TRUE(CScenarioStage::ContinuesAfter(60));
    EXPECT_TRUE(CScenarioStage::ContinuesAfter(144));
    EXPECT_FALSE(CScenarioStage::ContinuesAfter(8));
    EXPECT_FALSE(CScenarioStage::ContinuesAfter(94));
    EXPECT_FALSE(CScenarioStage::ContinuesAfter(121));
}

}  // namespace

namespace {

TEST_F(ScenarioFlowTest, PushOfAStageNotBuiltGoesOnWithTheScript) {
    g_stageManager.SetStage(kStageUnused31, STAGE_PUSH);
    Frame();
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_EQ(g_stageManager.StageCount(), 1);
    EXPECT_EQ(g_scriptHost.active, 1);
    EXPECT_TRUE(env.Traced("pushed stage 31 has no class; the stage below resumes"));
}

TEST_F(ScenarioFlowTest, QuakeWithTheTextShownAtOnceStillEnds) {
    g_game.config[CFG_MESSAGE_AT_ONCE] = 1;
    BodyQuake2(2, "");
    EXPECT_EQ(g_game.quake, 2);
    BodyMess(40, "ABC");
    EXPECT_EQ(g_game.quake, 0);
}

// A script may give any int as a scroll target: the picture ends far off
// the screen at most, its size intact.
TEST_F(ScenarioFlowTest, ExtremeScrollTargetsKeepThePictureWhole) {
    for (int target : {INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(target);
        BodyScrollSet(1, "BG001", 800, 1200);
        const CSprite& sprite = g_advScene.cgLayer.sprite;
        const int height = sprite.dest.bottom - sprite.dest.top;
        BodyScrollStart(target, 0);
        EXPECT_EQ(sprite.dest.bottom - sprite.dest.top, height);
        EXPECT_EQ(sprite.dest.top, target < 0 ? -(1 << 30) : 1 << 30);
    }
}

// Every wait a script can start ends soon after the program is asked to end
// (the close box, or a termination from outside), whatever length the script
// gave it; the request itself stays for the message loop.
TEST_F(ScenarioFlowTest, ScriptWaitsEndWhenTheProgramIsAskedToEnd) {
    g_game.config[CFG_SCREEN_EFFECTS] = 2;
    const struct {
        const char* name;
        void (*wait)();
    } waits[] = {
        {"Wait", [] { BodyWait(INT32_MAX); }},
        {"HitWait", [] { BodyHitWait(INT32_MAX); }},
        {"Flash", [] { BodyFlash(0xFFFFFF, INT32_MAX); }},
        {"FadeOut", [] { BodyFadeOut(0, INT32_MAX); }},
        {"ScrollStart", [] {
             BodyScrollSet(1, "BG001", 800, 1200);
             BodyScrollStart(0, INT32_MAX);
         }},
    };
    for (const bool closeBox : {true, false}) {
        for (const auto& w : waits) {
            SCOPED_TRACE(std::string(w.name) + (closeBox ? " / close box" : " / termination"));
            if (closeBox) platform::ReportCloseRequest();
            else {
                platform::InstallTerminationHandlers();
                ASSERT_EQ(std::raise(SIGTERM), 0);
            }
            const uint32_t start = platform::ClockMs();
            w.wait();
            EXPECT_LT(platform::ClockMs() - start, 100u);
            platform::PumpBackendEvents();
            platform::MSG msg{};
            EXPECT_TRUE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
            EXPECT_EQ(msg.message, closeBox ? static_cast<UINT>(WM_SYSCOMMAND) : static_cast<UINT>(WM_QUIT));
            platform::ClearMessageQueue();
        }
    }
    // Without a request a flash's count is bounded: fifty flashes at most.
    const uint32_t start = platform::ClockMs();
    BodyFlash(0xFFFFFF, INT32_MAX);
    EXPECT_LE(platform::ClockMs() - start, 99u * 31u);
}

TEST_F(ScenarioFlowTest, WatermarkWithoutItsPlaneBlends) {
    const uint32_t waits = g_game.transitionWaits;
    BodyCgApmask(99, "none");  // no such mask: its 12 steps run as a crossfade
    EXPECT_EQ(g_game.transitionWaits - waits, 12u);
    EXPECT_FALSE(env.Traced("mode 15 cannot run"));
}

}  // namespace
