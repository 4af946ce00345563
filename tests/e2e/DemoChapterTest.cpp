// The demo chapter played headless from the built program folder: the real
// archives, script library and scenario.
#include <gtest/gtest.h>
#include <unistd.h>


#include "adv/AdvScene.h"
#include "adv/CharaSelectStage.h"
#include "adv/ChoiceStage.h"
#include "app/GameSystem.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "screens/GalleryGeometry.h"
#include "screens/GalleryStages.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"
#include "training/SpecialTrainingStage.h"
#include "support/HeadlessEnv.h"

namespace {

class DemoChapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.LinkBuiltProgram(VELTRANE_BUILD_DIR);
        hwnd = env.OpenWindow();
        g_game.applicationActive = 1;
        g_game.Init(hwnd, 800, 600);
    }
    void TearDown() override { g_game.Shutdown(); }
    void Frame() {
        env.DispatchWaiting();
        g_game.Frame();
    }
    // Runs frames until the click wait is on top (or a limit), answering
    // the offers on the way: the first entry of a choice, the second
    // heroine of the sweetheart choice, and yes to its question.
    bool RunToClickWait() {
        for (int i = 0; i < 3000; ++i) {
            Frame();
            switch (g_stageManager.GetTopStageId()) {
            case 5: return true;
            case 7: {
                const auto* offer = dynamic_cast<CChoiceStage*>(g_stageManager.GetTopStage());
                if (!offer || offer->count == 0) return false;
                const RECT& r = offer->choiceButtons[0].rect;
                ++choices;
                Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                break;
            }
            case 25: {
                const auto* pick = dynamic_cast<CCharaSelectStage*>(g_stageManager.GetTopStage());
                if (!pick) return false;
                if (pick->state != CCharaSelectStage::CHOOSING) break;  // sliding in
                ++sweethearts;
                Click(727, 71);
                break;
            }
            case 24: {
                // Special training: the first girl runs, with one item.
                auto* training = dynamic_cast<CSpecialTrainingStage*>(g_stageManager.GetTopStage());
                if (!training) return false;
                ++trainings;
                for (const CUIControl* c : {static_cast<const CUIControl*>(&training->girls[0]),
                                            static_cast<const CUIControl*>(&training->contents[0]),
                                            static_cast<const CUIControl*>(&training->plus[0]),
                                            static_cast<const CUIControl*>(&training->ok)})
                    Click((c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2);
                break;
            }
            case 32: Click(438, 492); break;
            default: break;
            }
        }
        return false;
    }
    void Click(int x = 400, int y = 300) {
        platform::ReportMouseMove(x, y);
        platform::ReportMouseButton(platform::MouseButton::Left, true, x, y);
        platform::ReportMouseButton(platform::MouseButton::Left, false, x, y);
        Frame();
        Frame();
    }
    int choices = 0, sweethearts = 0, trainings = 0;
    uint32_t Screen(int x, int y) const { return env.backend->screen[static_cast<size_t>(y) * 800 + x]; }

    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};

TEST_F(DemoChapterTest, FirstLineShowsWindowPlateTextAndCharacter) {
    ASSERT_GE(g_scriptHost.script, 0) << "the scenario did not load";
    g_scriptHost.Push(1, "fS0000010", "", "", "");
    g_stageManager.SetStage(4, STAGE_RESET);
    ASSERT_TRUE(RunToClickWait());
    // The opening movie (data\op.mpg) played before it.
    EXPECT_TRUE(g_advScene.record.IsOpeningSeen("op"));
    EXPECT_TRUE(env.Traced("biliner = "));
    // The first message, typed out in full.
    EXPECT_EQ(g_advScene.messageId, 1);
    EXPECT_GT(g_advScene.messageLabel.GlyphCount(), 20);
    const CSprite& glyph = g_advScene.messageLabel.GlyphSprite(0);
    EXPECT_TRUE(glyph.visible);
    EXPECT_GE(glyph.dest.left, 117);
    EXPECT_GE(glyph.dest.top, 480);
    // The centre character, the window frame and the speaker's plate.
    const CCharLayer& centre = g_advScene.charLayers.layers[1];
    ASSERT_TRUE(centre.loaded);
    EXPECT_EQ(centre.sprite.dest.left, 400 - centre.picture.Width() / 2);
    EXPECT_TRUE(g_advScene.window.frame.sprite.visible);
    EXPECT_EQ(g_advScene.window.frame.sprite.dest.left, 80);
    EXPECT_EQ(g_advScene.window.namePlate.tileIndex, 1);
    // Key pixels on the presented screen: the character's body (its colour,
    // above the window) and the frame's border.
    EXPECT_EQ(Screen(400, 300) & 0x00FFFFFF, 0x00C06080u);
    EXPECT_EQ(Screen(80, 470) & 0x00FFFFFF, 0x00FFFFFFu);
    EXPECT_NE(Screen(10, 420), 0u);  // the name plate's panel

    // On through the chapter: every line waits for its click, through both
    // choices and the sweetheart choice.
    int lines = 1;
    for (; lines < 30; ++lines) {
        Click();
        if (!RunToClickWait()) break;
    }
    EXPECT_GE(lines, 8);
    EXPECT_GE(g_game.saveData.log.size(), 8u);
    EXPECT_EQ(choices, 2);
    EXPECT_EQ(sweethearts, 1);
    // The first entries were picked: the seaside, then the detour; the
    // second heroine is the sweetheart.
    EXPECT_TRUE(g_game.saveData.TestFlag(1001));
    EXPECT_FALSE(g_game.saveData.TestFlag(1002));
    EXPECT_TRUE(g_game.saveData.TestFlag(1003));
    EXPECT_EQ(g_game.saveData.GetRegister(100), 1);
    EXPECT_TRUE(g_advScene.record.IsMessageRead(12));
    EXPECT_TRUE(g_advScene.record.IsMessageRead(16));
    EXPECT_TRUE(g_advScene.record.IsMessageRead(21));
    EXPECT_TRUE(g_advScene.record.IsMessageRead(8));  // the chapter's last line
    // The extras: the chapter's picture opens the first gallery page's third
    // slot and its scene joins the replays.
    EXPECT_TRUE(g_advScene.record.IsCgSeen(2));
    EXPECT_TRUE(g_advScene.record.IsReplayUnlocked(0));
    // The special training: the first girl ran on one item of her HP's kind.
    EXPECT_EQ(trainings, 1);
    EXPECT_EQ(g_game.saveData.GetRegister(103), 0);
    EXPECT_EQ(g_game.saveData.itemStock[11], 2);
    EXPECT_TRUE(g_advScene.record.IsMessageRead(25));
    EXPECT_TRUE(CSaveData::SlotExists(kChoiceSlot));
    for (const std::string& t : env.traces) {
        EXPECT_EQ(t.find("body not built"), std::string::npos) << t;
        EXPECT_EQ(t.find("trap"), std::string::npos) << t;
    }
}

TEST_F(DemoChapterTest, ALoadReplaysSilentlyToItsCheckpoint) {
    ASSERT_GE(g_scriptHost.script, 0);
    g_scriptHost.Push(1, "fS0000010", "", "", "");
    g_stageManager.SetStage(4, STAGE_RESET);
    ASSERT_TRUE(RunToClickWait());
    Click();
    ASSERT_TRUE(RunToClickWait());
    Click();
    ASSERT_TRUE(RunToClickWait());  // the third message waits
    const int savedId = g_advScene.messageId;
    const std::string savedText = g_advScene.rawMessage;
    const int savedPlate = g_advScene.namePlate;
    ASSERT_TRUE(g_game.saveData.Save(4));

    // Elsewhere in the story, then the load.
    Click();
    ASSERT_TRUE(RunToClickWait());
    ASSERT_NE(g_advScene.messageId, savedId);
    ASSERT_TRUE(g_game.saveData.Load(4));
    EXPECT_EQ(g_game.loadReplay, 1);
    g_stageManager.SetStage(4, STAGE_RESET);
    Frame();  // the replay runs within this frame
    EXPECT_EQ(g_game.loadReplay, 0);
    Frame();
    EXPECT_EQ(g_stageManager.GetTopStageId(), 5);
    EXPECT_EQ(g_advScene.messageId, savedId);
    EXPECT_EQ(std::string(g_advScene.rawMessage), savedText);
    EXPECT_EQ(g_advScene.namePlate, savedPlate);
    EXPECT_TRUE(g_advScene.window.frame.sprite.visible);
    EXPECT_TRUE(g_advScene.charLayers.layers[0].loaded);  // the two characters of that scene
    EXPECT_TRUE(g_advScene.charLayers.layers[2].loaded);
    // The click after the load marks the restored message as read.
    g_advScene.record.Clear();
    Click();
    EXPECT_TRUE(g_advScene.record.IsMessageRead(savedId));
}

TEST_F(DemoChapterTest, AReplayFromTheGalleryReturnsToIt) {
    ASSERT_GE(g_scriptHost.script, 0);
    g_advScene.record.UnlockReplay(0);
    g_stageManager.SetStage(13, STAGE_RESET, 0);
    for (int i = 0; i < 60; ++i) Frame();
    ASSERT_EQ(g_stageManager.GetTopStageId(), 13);
    const POINT at = gallery_screen::ThumbPosition(0);
    Click(at.x + gallery_screen::kThumbCellWidth / 2, at.y + gallery_screen::kThumbHeight / 2);

    // The scene plays in replay mode and its last command brings the
    // gallery back, on the same character and page.
    ASSERT_TRUE(RunToClickWait());
    EXPECT_EQ(g_game.replayMode, 1);
    EXPECT_EQ(g_advScene.messageId, 23);
    Click();
    for (int i = 0; i < 300 && g_stageManager.GetTopStageId() != 13; ++i) Frame();
    EXPECT_EQ(g_stageManager.GetTopStageId(), 13);
    EXPECT_EQ(g_game.replayMode, 0);
    const auto* gallery = dynamic_cast<CReplayGalleryStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->character, 0);
    EXPECT_EQ(gallery->pageTab, 0);
}

}  // namespace
