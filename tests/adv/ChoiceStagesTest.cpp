/*
 * Checks how input moves the game between the scenario and the stages pushed over it, and what
 * each stage leaves in the scene's lists, results, registers and save slots. Mouse and key events
 * are reported to the platform layer, and frames are then run before a test looks at the outcome.
 * The scene, the game and the stage manager are globals that the tests also write to directly, so
 * the order of those writes and the frames matters. Positions are compared as exact numbers, which
 * ties these tests to the layout of the screens.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "DemoSceneTest.h"
#include "adv/AdvScene.h"
#include "adv/BacklogStage.h"
#include "adv/CharaSelectStage.h"
#include "adv/ChoiceGeometry.h"
#include "adv/ChoiceStage.h"
#include "adv/CommandBodies.h"
#include "adv/ScenarioStages.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "screens/DialogueStage.h"
#include "stage/StageManager.h"
#include "stage/UIControl.h"
#include "support/HeadlessEnv.h"

namespace {

// The choice, backlog, hidden-window and sweetheart stages over the
// scenario stage, on the demo data the build makes, frame by frame.
class ChoiceStagesTest : public DemoSceneTest {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    template <class T>
    T* TopAs() const {
        // Null when the top stage is of another type, so tests check Top() or the pointer before
        // using it.
        return dynamic_cast<T*>(g_stageManager.GetTopStage());
    }
    // Press and release are both reported before any frame runs. The three frames that follow
    // carry the input through and let a requested stage change happen before the caller looks.
    void Click(int x, int y, platform::MouseButton b = platform::MouseButton::Left) {
        platform::ReportMouseMove(x, y);
        platform::ReportMouseButton(b, true, x, y);
        platform::ReportMouseButton(b, false, x, y);
        Frames(3);
    }
    void Key(int vk) {
        platform::ReportKey(vk, true, false, 0);
        platform::ReportKey(vk, false, false, 0);
        Frames(3);
    }
    // Refills list 0 and offers it. Entries take their index from the order of the calls, not from
    // the first argument, which is 0 for each of them. The last frame brings the choice stage to
    // the top.
    void Offer(std::initializer_list<const char*> entries) {
        BodySelectClr(0);
        for (const char* e : entries) BodyCmd(0, e);
        BodySelect(0);
        Frame();
    }
    void AddLog(int n) {
        for (int i = 0; i < n; ++i) {
            LogEntry e{};
            // Marks cycle through 0 to 3 and the text carries the index, so a test can tell which
            // entry a row shows.
            e.markCell = i % 4;
            std::snprintf(e.text, sizeof(e.text), "line %d", i);
            g_game.saveData.AddLogEntry(e);
        }
    }
};

TEST_F(ChoiceStagesTest, ListsKeepEveryEntryAtItsIndex) {
    CAdvScene& s = g_advScene;
    EXPECT_EQ(BodyRes(), 0);  // nothing chosen yet
    BodySelectClr(1);
    BodyCmd(0, "A");
    BodyCmd(1, "B,C");  // a comma would split the entry in two
    BodyCmd(2, "");     // an empty entry would vanish from the offer
    // Twelve entries are sent in all; the list holds ten, so the last two are refused and traced.
    for (int i = 0; i < 9; ++i) BodyCmd(3, "more");
    ASSERT_EQ(s.lists[1].size(), 10u);
    EXPECT_TRUE(env.Traced("is full"));
    EXPECT_EQ(s.lists[1][1], "B，C");
    EXPECT_EQ(s.lists[1][2], " ");

    BodySelect(1);
    // The pending request is read before the frame that carries it out. Its text ends each entry
    // with a comma, the last one included.
    ASSERT_EQ(g_stageManager.PendingRequest().id, kStageChoice);
    EXPECT_EQ(std::string(static_cast<const char*>(g_stageManager.PendingRequest().args.data)),
              "A,B，C, ,more,more,more,more,more,more,more,");
    Frame();
    ASSERT_EQ(Top(), kStageChoice);
    EXPECT_EQ(TopAs<CChoiceStage>()->count, 10);

    // Out-of-range lists are refused; the current list stays.
    for (int bad : {-1, 3}) {
        // -1 and 3 lie just outside the valid lists 0 to 2.
        BodySelectClr(bad);
        BodySelect(bad);
        EXPECT_EQ(s.currentList, 1);
    }
    EXPECT_TRUE(env.Traced("no choice list 3"));
    EXPECT_TRUE(env.Traced("no choice list -1"));
}

TEST_F(ChoiceStagesTest, SilentReplayOnlyMakesTheListCurrent) {
    CAdvScene& s = g_advScene;
    BodySelectClr(2);
    BodyCmd(0, "kept");
    // List 0 is made current in between, so list 2 can only become current again through the call
    // made under the replay flag.
    BodySelectClr(0);
    g_game.loadReplay = 1;
    BodySelectClr(2);
    g_game.loadReplay = 0;
    EXPECT_EQ(s.currentList, 2);
    EXPECT_EQ(s.lists[2].size(), 1u);
    // An empty list is never offered: nothing could answer it.
    BodySelectClr(1);
    BodySelect(1);
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    EXPECT_EQ(BodyRes(), 0);
}

TEST_F(ChoiceStagesTest, ThreeEntriesArePlacedAndAPickIsSavedFirst) {
    ASSERT_TRUE(g_advScene.choiceStrip.Built());
    Offer({"North", "South", "Stay"});
    ASSERT_EQ(Top(), kStageChoice);
    CChoiceStage* stage = TopAs<CChoiceStage>();
    // Rows are 36 pixels apart, and each label runs from 6 to 28 pixels below the top of its row.
    const int ys[3] = {154, 190, 226};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stage->sprites[i].dest.left, 112);
        EXPECT_EQ(stage->sprites[i].dest.top, ys[i]);
        EXPECT_EQ(stage->sprites[i].dest.right, 672);
        EXPECT_TRUE(stage->sprites[i].visible);
        EXPECT_EQ(stage->labels[i].rect.left, 144);
        EXPECT_EQ(stage->labels[i].rect.top, ys[i] + 6);
        EXPECT_EQ(stage->labels[i].rect.bottom, ys[i] + 28);
        EXPECT_TRUE(stage->labels[i].GlyphSprite(0).visible);
    }
    EXPECT_TRUE(g_advScene.window.frame.sprite.visible);
    EXPECT_TRUE(g_advScene.window.buttons[4].sprite.visible);
    // y 200 lies between the row tops 190 and 226, so this points at the second entry, index 1.
    platform::ReportMouseMove(400, 200);
    Frames(2);
    EXPECT_EQ(stage->sprites[1].cellIndex, 1);  // the hover look

    // A file left in the slot beforehand would make the check after the click meaningless.
    ASSERT_FALSE(CSaveData::SlotExists(kChoiceSlot));
    Click(400, 200);
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_TRUE(CSaveData::SlotExists(kChoiceSlot));
    EXPECT_EQ(g_advScene.results[0], 1);
    // results counts from 0 while BodyRes counts from 1, keeping 0 for "nothing chosen".
    EXPECT_EQ(BodyRes(), 2);
    // The save holds the offer as it stood before the pick.
    ASSERT_TRUE(g_game.saveData.Load(kChoiceSlot));
    g_game.loadReplay = 0;
    EXPECT_EQ(g_advScene.restore.lists[0].size(), 3u);
    // Still -1, the value of a list without a pick, although the live scene already holds 1.
    EXPECT_EQ(g_advScene.restore.results[0], -1);
}

// The pick's save is flushed and put in place behind the next line: the
// pass that takes the pick never waits for the disk.
std::atomic<int> g_flushesHere{0}, g_flushes{0};
std::thread::id g_pickThread;
// Runs on whichever thread does the flush, hence the atomic counters. Flushes on the picking
// thread are counted a second time on their own.
void CountFlush(const std::string&) {
    ++g_flushes;
    if (std::this_thread::get_id() == g_pickThread) ++g_flushesHere;
}

TEST_F(ChoiceStagesTest, ThePicksSaveIsFlushedBehindThePass) {
    Offer({"North", "South", "Stay"});
    ASSERT_EQ(Top(), kStageChoice);
    // Stored before the observer is installed, because the observer compares against it.
    g_pickThread = std::this_thread::get_id();
    platform::SetFileSyncObserver(CountFlush);
    Click(400, 200);
    // Outstanding writes are finished while the observer is still in place, so late flushes are
    // counted too.
    EXPECT_TRUE(platform::FinishFileWrites());
    platform::SetFileSyncObserver(nullptr);
    EXPECT_EQ(Top(), kStageScenario);
    // Without this, the zero expected below would also pass if nothing had been flushed at all.
    EXPECT_GT(g_flushes.load(), 0);
    EXPECT_EQ(g_flushesHere.load(), 0);
    EXPECT_TRUE(CSaveData::SlotExists(kChoiceSlot));
}

// A replayed scene is kept out of the saves: its pick writes no "last
// choice" that the game could load later.
TEST_F(ChoiceStagesTest, APickInAReplayWritesNoSave) {
    g_game.replayMode = 1;
    Offer({"North", "South", "Stay"});
    ASSERT_EQ(Top(), kStageChoice);
    Click(400, 200);
    EXPECT_EQ(Top(), kStageScenario);
    // The pick itself still counts in a replay; only the file is left out.
    EXPECT_EQ(g_advScene.results[0], 1);
    EXPECT_FALSE(CSaveData::SlotExists(kChoiceSlot));
}

TEST_F(ChoiceStagesTest, AQuickSaveThatFailsIsToldAndTheStageGoesOn) {
    testing_support::RefusedWrites refused({CSaveData::GetSlotPath(kQuickSlot)});
    // Sends the button's message straight to the top stage, then expects the failure dialogue,
    // closes it and expects the same stage back. An ASSERT in here leaves only the lambda, so the
    // test goes on after it.
    auto quickSave = [this](WPARAM command, LPARAM button, int stage) {
        ASSERT_EQ(Top(), stage);
        g_stageManager.GetTopStage()->OnMessage(UIM_BUTTON_CLICK, command, button);
        Frame();
        ASSERT_EQ(Top(), kStageDialogue);
        EXPECT_EQ(TopAs<CDialogueStage>()->buttons[1].enabled, 0);  // the single OK
        Click(492 + 10, 330 + 10);
        EXPECT_EQ(Top(), stage);
    };
    Offer({"North", "South"});
    quickSave(choice_strip::kWindowButtonCommand, 2, 7);
    Click(400, 185);  // the pick goes on as before
    EXPECT_EQ(Top(), kStageScenario);
    g_game.config[CFG_MESSAGE_AT_ONCE] = 1;
    BodyMess(1, "line");
    Frame();
    BodyHitret();
    Frame();
    // The same failure again, this time from the message wait and with that stage's own command
    // and button numbers.
    quickSave(1, CMessageWaitStage::QUICK_SAVE, 5);
    EXPECT_FALSE(CSaveData::SlotExists(kQuickSlot));
    EXPECT_TRUE(env.Traced("could not be written"));
}

TEST_F(ChoiceStagesTest, HiddenWindowAndBacklogCoverTheOfferAndGiveItBack) {
    struct Case {
        const char* name;
        int openX, openY, openKey;  // a click, or a key when openKey is set
        int covering;
        int closeKey;  // else a click of this button
        platform::MouseButton close;
    };
    // Stage 9 is the hidden window and 8 the backlog. The cases open them by key and by button,
    // and close them by key or by a click at a neutral spot.
    const Case cases[] = {
        {"space", 0, 0, VK_SPACE, 9, 0, platform::MouseButton::Left},
        {"hide button", 393, 576, 0, 9, 0, platform::MouseButton::Right},
        {"hide button, esc", 393, 576, 0, 9, VK_ESCAPE, platform::MouseButton::Left},
        {"log button", 663, 576, 0, 8, 0, platform::MouseButton::Right},
    };
    Offer({"A", "B"});
    ASSERT_EQ(Top(), kStageChoice);
    // Fetched once and used through all the cases: the covering stage is pushed on top, and the
    // choice stage lives on beneath it.
    CChoiceStage* stage = TopAs<CChoiceStage>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.openKey) Key(c.openKey);
        else Click(c.openX, c.openY);
        ASSERT_EQ(Top(), c.covering);
        EXPECT_FALSE(g_advScene.window.frame.sprite.visible);
        EXPECT_FALSE(stage->sprites[0].visible);
        EXPECT_FALSE(stage->labels[0].GlyphSprite(0).visible);
        if (c.closeKey) Key(c.closeKey);
        else Click(100, 100, c.close);
        ASSERT_EQ(Top(), kStageChoice);
        EXPECT_TRUE(g_advScene.window.frame.sprite.visible);
        EXPECT_TRUE(stage->sprites[0].visible);
        EXPECT_TRUE(stage->labels[0].GlyphSprite(0).visible);
    }
    // None of the clicks that opened or closed a covering stage was taken as a pick.
    EXPECT_EQ(g_advScene.results[0], -1);
}

TEST_F(ChoiceStagesTest, BacklogOfThreeShowsAllAndDoesNotScroll) {
    AddLog(3);
    g_stageManager.SetStage(kStageBacklog, STAGE_PUSH);
    Frame();
    CBacklogStage* log = TopAs<CBacklogStage>();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->total, 3);
    EXPECT_EQ(log->top, 0);
    // Three entries fit into the five rows, so the thumb fills the whole 480-pixel track that
    // starts at y 60.
    EXPECT_EQ(log->thumbHeight, 480);
    EXPECT_EQ(log->thumb.Height(), 480);
    EXPECT_EQ(log->ThumbY(), 60);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(log->labels[k].GlyphCount() > 0, k < 3) << k;
        EXPECT_EQ(log->markSprites[k].visible != 0, k < 3) << k;
    }
    EXPECT_EQ(log->markSprites[2].tileIndex, 2);
    // The wheel and the arrow both try to scroll down, and top has to stay 0.
    platform::ReportMouseWheel(-120, 400, 300);
    Frames(2);
    Click(683, 558);  // the down arrow
    EXPECT_EQ(log->top, 0);
    Click(400, 300, platform::MouseButton::Right);
    EXPECT_EQ(Top(), kStageScenario);
}

TEST_F(ChoiceStagesTest, BacklogOfSixtyScrollsAndDragsToTheEnd) {
    AddLog(65);  // the log keeps the last 60
    g_stageManager.SetStage(kStageBacklog, STAGE_PUSH);
    Frame();
    CBacklogStage* log = TopAs<CBacklogStage>();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->total, 60);
    EXPECT_EQ(log->top, 55);
    // Five of 60 entries are visible, so the thumb is 480 * 5 / 60 = 40 high. That leaves 440
    // pixels of travel for 55 steps, 8 per entry: top 55 sits at 60 + 55 * 8 = 500, and top 54 at
    // 492.
    EXPECT_EQ(log->thumbHeight, 40);
    EXPECT_EQ(log->ThumbY(), 500);
    Click(683, 42);  // the up arrow
    EXPECT_EQ(log->top, 54);
    EXPECT_EQ(log->ThumbY(), 492);
    platform::ReportMouseWheel(120, 400, 300);
    Frames(2);
    EXPECT_EQ(log->top, 53);
    EXPECT_EQ(log->ThumbY(), 484);

    // Drag the thumb to the top, then past the bottom.
    platform::ReportMouseMove(683, 490);
    platform::ReportMouseButton(platform::MouseButton::Left, true, 683, 490);
    Frames(2);
    ASSERT_EQ(log->dragging, 1);
    // The thumb stood at 484 when it was taken at 490, so the pointer holds it 6 pixels below its
    // top edge.
    EXPECT_EQ(log->grab, 6);
    platform::ReportMouseMove(683, 30);
    Frames(2);
    // 30 - 6 = 24 lies above the track, so the thumb stops at 60. The later move to 590 is held at
    // 500 in the same way.
    EXPECT_EQ(log->top, 0);
    EXPECT_EQ(log->ThumbY(), 60);
    // Of the 65 entries added, the first five were dropped, so the oldest one left is number 5.
    EXPECT_EQ(std::string(g_game.saveData.log[0].text), "line 5");
    platform::ReportMouseMove(683, 590);
    Frames(2);
    platform::ReportMouseButton(platform::MouseButton::Left, false, 683, 590);
    Frames(2);
    EXPECT_EQ(log->dragging, 0);
    EXPECT_EQ(log->top, 55);  // entries 55..59 shown
    EXPECT_EQ(log->ThumbY(), 500);
    EXPECT_TRUE(log->markSprites[4].visible);
    EXPECT_EQ(log->markSprites[4].tileIndex, g_game.saveData.log[59].markCell);
}

TEST_F(ChoiceStagesTest, SweetheartNobodyAsksAtOnceAndNoGoesBack) {
    g_stageManager.SetStage(kStageCharaSelect, STAGE_PUSH);
    Frame();
    CCharaSelectStage* sel = TopAs<CCharaSelectStage>();
    ASSERT_TRUE(sel);
    EXPECT_EQ(sel->pick, -1);
    EXPECT_TRUE(sel->buttons[5].widget.sprite.visible);
    Click(727, 231);  // the sixth button
    EXPECT_EQ(Top(), kStageDialogue);
    EXPECT_EQ(sel->pick, 5);
    // The sixth button has no cut-in, so the question comes without an animation.
    EXPECT_FALSE(sel->cutInSprite.visible);
    Click(525, 492);  // "no", 150 lower than its usual place
    ASSERT_EQ(Top(), kStageCharaSelect);
    EXPECT_EQ(sel->state, CCharaSelectStage::CHOOSING);

    // A heroine: her cut-in and caption slide in over 20 frames.
    Click(727, 31);
    ASSERT_EQ(sel->pick, 0);
    ASSERT_TRUE(sel->cutInSprite.visible);
    // The click has already run three frames. The counter may have reached 3 but must not be past
    // it, because the values below belong to exactly that frame.
    ASSERT_LE(sel->counter, 3);
    while (sel->state == CCharaSelectStage::ANIMATING && sel->counter < 3) Frame();
    // The third frame: 1.0995116^27 = 12.95 still to go, alpha 3 x 12.8 - 1.
    EXPECT_EQ(sel->cutInSprite.dest.left, -12);
    EXPECT_EQ(sel->cutInSprite.style.param0, 37);
    // The caption comes from the other side: it rests at 495 and has the same 12 pixels still to
    // go.
    EXPECT_EQ(sel->captionSprite.dest.left, 507);
    EXPECT_EQ(sel->captionSprite.cellIndex, 0);
    // The bound makes a stalled animation fail at the assert below and not hang the test.
    for (int i = 0; i < 30 && Top() == kStageCharaSelect; ++i) Frame();
    ASSERT_EQ(Top(), kStageDialogue);
    EXPECT_EQ(sel->cutInSprite.dest.left, 0);
    EXPECT_EQ(sel->captionSprite.dest.left, 495);
    EXPECT_EQ(sel->captionSprite.dest.top, 302);
    Click(438, 492);  // "yes"
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_EQ(g_game.saveData.GetRegister(100), 0);
}

}  // namespace
