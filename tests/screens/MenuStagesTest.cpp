/*
 * Drives the game menu and the replay menu through mouse messages and checks what each entry does
 * to the settings, the stage stack, the save files and the window. A test opens a menu over
 * whatever is on the stack, clicks the middle of an entry and lets frames carry out the stage
 * request that follows. The clamping and the sheet cuts are checked as plain functions, without a
 * window. The settings, the save data and the stage stack are shared globals, so a step within a
 * test sees what the earlier ones left.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "DemoScreenTest.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/SpriteLayer.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "save/SaveLoadStage.h"
#include "screens/MenuStages.h"
#include "stage/StageManager.h"

namespace {

class MenuStagesTest : public DemoScreenTest {
protected:
    // The rectangles and states checked here don't depend on the demo data; the one test that
    // compares pixels has its own fixture with it.
    bool WithDemoData() const override { return false; }
    void Click(int x, int y) { DemoScreenTest::Click(POINT{x, y}); }
    // Opens a menu with the cursor at (x, y).
    CMenuStage* Open(int id, int x = 100, int y = 100) {
        // The menu takes its place from the cursor as it opens, so the move has to be dispatched
        // before the push.
        platform::ReportMouseMove(x, y);
        env.DispatchWaiting();
        g_stageManager.SetStage(id, STAGE_PUSH);
        Frame();
        EXPECT_EQ(Top(), id);
        return static_cast<CMenuStage*>(g_stageManager.GetTopStage());
    }
    // The middle of entry k of the open menu.
    // Whether the game menu offers "LAST CHOICE" when it opens; closed again.
    bool LastChoiceOffered() {
        CMenuStage* m = Open(kStageGameMenu);
        const bool live = m->entries[CGameMenuStage::LAST_CHOICE].enabled != 0;
        // The flag and the drawn state must agree, or the entry would look live and ignore clicks,
        // or the reverse.
        EXPECT_EQ(m->entries[CGameMenuStage::LAST_CHOICE].state == CUIButton::DISABLED, !live);
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageGameMenu);
        Frame();
        return live;
    }
    // The rectangles already include the menu's place on the screen, so this hits entry k wherever
    // the menu was opened.
    void ClickEntry(CMenuStage* m, int k) {
        const RECT& r = m->entries[k].rect;
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

TEST(MenuClamp, TheWholeMenuStaysOnTheScreen) {
    struct Case {
        const menu_screen::MenuLayout* layout;
        POINT cursor, expected;
    };
    // At the far corner the game menu stops at 630, which leaves 170 columns, and at 357, which
    // leaves 243 rows. A cursor exactly on the limit is not moved, and a negative one goes to 0.
    // The axes are clamped apart: {-1, 599} becomes {0, 357}.
    const Case cases[] = {
        {&menu_screen::kGameMenu, {790, 590}, {630, 357}}, {&menu_screen::kReplayMenu, {790, 590}, {646, 357}},
        {&menu_screen::kGameMenu, {630, 357}, {630, 357}}, {&menu_screen::kGameMenu, {100, 200}, {100, 200}},
        {&menu_screen::kGameMenu, {-30, -8}, {0, 0}},      {&menu_screen::kReplayMenu, {-1, 599}, {0, 357}},
    };
    for (const Case& c : cases) {
        const POINT p = CMenuStage::ClampPosition(*c.layout, c.cursor);
        EXPECT_EQ(p.x, c.expected.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(p.y, c.expected.y) << c.cursor.x << "," << c.cursor.y;
        const menu_screen::MenuEntry& lastEntry = c.layout->entries[c.layout->count - 1];
        EXPECT_LE(p.y + lastEntry.offset + lastEntry.height, 600);
        EXPECT_LE(p.x + c.layout->cellWidth, 800);
    }
}

TEST(MenuGeometry, EveryCutLiesInsideTheSheet) {
    for (const menu_screen::MenuLayout* m : {&menu_screen::kGameMenu, &menu_screen::kReplayMenu}) {
        for (int k = 0; k < m->count; ++k) {
            // Switch entries have their own cut from the sheet, so each entry is checked with the
            // cut that belongs to its kind.
            const RECT r = m->entries[k].isSwitch ? menu_screen::SwitchSource(*m, k) : menu_screen::EntrySource(*m, k);
            EXPECT_LE(r.right, menu_screen::kSheetWidth);
            EXPECT_LE(r.bottom, menu_screen::kSheetHeight);
            // Entries follow each other without a gap.
            if (k > 0) {
                // This also makes the last entry's offset plus its height the height of the whole
                // menu, which the clamping test relies on.
                EXPECT_EQ(m->entries[k].offset, m->entries[k - 1].offset + m->entries[k - 1].height);
            }
        }
    }
}

TEST_F(MenuStagesTest, OpensAtTheCursorKeptOnTheScreenAndARightClickCloses) {
    CMenuStage* m = Open(kStageGameMenu, 790, 590);
    EXPECT_EQ(m->position.x, 630);
    EXPECT_EQ(m->position.y, 357);
    EXPECT_EQ(m->entries[1].rect.top, 357 + 39);
    // The click lands outside the menu, which closes all the same.
    platform::ReportMouseButton(platform::MouseButton::Right, true, 10, 10);
    platform::ReportMouseButton(platform::MouseButton::Right, false, 10, 10);
    Frame();
    Frame();
    // The menu was the only stage, and Top() gives 0 for an empty stack.
    EXPECT_EQ(Top(), 0);
}

// Each menu numbers its entries with its own enum, so an index from one must not be used with the
// other.
TEST_F(MenuStagesTest, SwitchEntriesToggleTheSettingAndClose) {
    g_game.config[CFG_AUTO] = 0;
    ClickEntry(Open(kStageGameMenu), CGameMenuStage::AUTO);
    EXPECT_EQ(g_game.config[CFG_AUTO], 1);
    EXPECT_EQ(Top(), 0);
    ClickEntry(Open(kStageReplayMenu), CReplayMenuStage::SKIP);
    EXPECT_EQ(g_game.config[CFG_SKIP], 1);
    EXPECT_EQ(Top(), 0);
}

TEST_F(MenuStagesTest, ScreenEntriesReplaceTheMenu) {
    ClickEntry(Open(kStageGameMenu), CGameMenuStage::SAVE);
    EXPECT_EQ(Top(), kStageSave);
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageSave);
    Frame();
    CMenuStage* m = Open(kStageGameMenu);
    platform::ReportMouseMove(0, 0);
    const RECT r = m->entries[CGameMenuStage::SETTINGS].rect;
    platform::ReportMouseButton(platform::MouseButton::Left, true, r.left + 5, r.top + 5);
    platform::ReportMouseButton(platform::MouseButton::Left, false, r.left + 5, r.top + 5);
    // Only the messages are handled and no frame runs, so the request is still pending and its
    // mode can be read. STAGE_REPLACE means the settings screen takes the menu's place instead of
    // lying over it.
    env.DispatchWaiting();
    env.DispatchWaiting();
    EXPECT_EQ(g_stageManager.PendingRequest().id, kStageConfig);
    EXPECT_EQ(g_stageManager.PendingRequest().mode, STAGE_REPLACE);
}

// The menu drawn from the demo sheet over a plain game picture.
class MenuOverTheGameTest : public DemoScreenTest {};

TEST_F(MenuOverTheGameTest, TheSaveScreensThumbnailLeavesTheMenuOut) {
    g_screenLayer.ClearBackground(RGB(30, 90, 150));
    platform::ReportMouseMove(100, 100);
    Frame();
    // Taken before the menu opens. The picture is one plain colour, so any pixel can stand for the
    // game.
    const uint32_t kGame = g_game.composeBuffer->Pixels()[0];
    g_stageManager.SetStage(kStageGameMenu, STAGE_PUSH);
    Frame();
    ASSERT_EQ(Top(), kStageGameMenu);
    CMenuStage* m = static_cast<CMenuStage*>(g_stageManager.GetTopStage());
    const RECT r = m->entries[CGameMenuStage::SAVE].rect;
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Without this check the test would also pass if the menu had never been drawn.
    ASSERT_NE(g_game.composeBuffer->Pixels()[middle.y * 800 + middle.x], kGame);  // the menu is on the screen
    Click(middle);
    ASSERT_EQ(Top(), kStageSave);
    const CCellImage& capture = static_cast<CSaveStage*>(g_stageManager.GetTopStage())->capture;
    int other = 0;
    // A plain picture keeps its one colour at any size, so a single differing pixel means that
    // part of the menu got into the capture.
    for (int i = 0; i < capture.Width() * capture.Height(); ++i) other += capture.Pixels()[i] != kGame;
    EXPECT_EQ(other, 0);
}

TEST_F(MenuStagesTest, QuitNoThenTitleYesGoesToTheTitle) {
    g_game.config[CFG_AUTO] = 1;
    auto* m = static_cast<CGameMenuStage*>(Open(kStageGameMenu));
    ClickEntry(m, CGameMenuStage::QUIT);
    ASSERT_EQ(Top(), kStageDialogue);
    // Both questions come back to the same menu, and this flag tells it which one was answered.
    // The "no" must clear it, or the later "yes" about the title would close the window.
    EXPECT_EQ(m->quitAsked, 1);
    Click(492 + 10, 330 + 10);  // no
    EXPECT_EQ(Top(), kStageGameMenu);
    EXPECT_EQ(m->quitAsked, 0);
    ClickEntry(m, CGameMenuStage::TITLE);
    ASSERT_EQ(Top(), kStageDialogue);
    Click(413 + 10, 330 + 10);  // yes
    EXPECT_TRUE(platform::IsWindow(hwnd));
    EXPECT_EQ(Top(), kStageTitle);
    EXPECT_EQ(g_game.config[CFG_AUTO], 0);
}

TEST_F(MenuStagesTest, QuitYesClosesTheWindow) {
    auto* m = Open(kStageGameMenu);
    ClickEntry(m, CGameMenuStage::QUIT);
    Click(413 + 10, 330 + 10);
    // The window goes away only when the waiting messages are handled.
    env.DispatchWaiting();
    EXPECT_FALSE(platform::IsWindow(hwnd));
}

TEST_F(MenuStagesTest, LastChoiceOnlyWithABeforeChoiceSaveAndOnlyOnce) {
    EXPECT_FALSE(LastChoiceOffered());
    ASSERT_TRUE(g_game.saveData.Save(kChoiceSlot));
    auto* m = Open(kStageGameMenu);
    ASSERT_EQ(m->entries[CGameMenuStage::LAST_CHOICE].enabled, 1);
    ClickEntry(m, CGameMenuStage::LAST_CHOICE);
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_FALSE(CSaveData::SlotExists(kChoiceSlot));  // every load deletes it
}

// A last-choice save that does not load is told once, with the load
// screen's words, and that file is not offered again; a new one is.
TEST_F(MenuStagesTest, ADamagedLastChoiceIsToldOnceAndStaysGrey) {
    // Three bytes are no save that can load, but the entry is offered because the file exists. The
    // damage shows only on the click.
    testing_support::WriteFile(CSaveData::GetSlotPath(kChoiceSlot), {1, 2, 3});
    auto* m = Open(kStageGameMenu);
    ASSERT_EQ(m->entries[CGameMenuStage::LAST_CHOICE].enabled, 1);
    ClickEntry(m, CGameMenuStage::LAST_CHOICE);
    ASSERT_EQ(Top(), kStageDialogue);
    EXPECT_EQ(m->entries[CGameMenuStage::LAST_CHOICE].enabled, 0);
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageDialogue);  // the notice's OK
    Frame();
    EXPECT_EQ(Top(), kStageGameMenu);  // the OK neither leaves for the title nor quits
    EXPECT_TRUE(platform::IsWindow(hwnd));
    EXPECT_TRUE(CSaveData::SlotExists(kChoiceSlot));  // kept as it was
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageGameMenu);
    Frame();

    // The file is still there, yet a newly opened menu leaves it out: the refusal outlives the
    // menu that met it. It holds for that file and not for the slot, as the new save below shows.
    EXPECT_FALSE(LastChoiceOffered());
    ASSERT_TRUE(g_game.saveData.Save(kChoiceSlot));
    EXPECT_TRUE(LastChoiceOffered());
}

// A pick's save is put in place behind the pass: the menu opened before its
// rename has ended still offers it.
TEST_F(MenuStagesTest, LastChoiceOfferedWhileItsSaveIsOnItsWayToTheDisk) {
    // Each sync is held up for 50 ms, so the save is very likely still on its way when the menu
    // opens.
    platform::SetFileSyncObserver([](const std::string&) { usleep(50000); });
    {
        platform::DeferredFileSyncs deferred;
        ASSERT_TRUE(g_game.saveData.Save(kChoiceSlot));
    }
    EXPECT_TRUE(LastChoiceOffered());
    // The writes have to end before the observer is taken away, or they could finish without it or
    // call it while it is being replaced.
    EXPECT_TRUE(platform::FinishFileWrites());
    platform::SetFileSyncObserver(nullptr);
}

// Unlike the game menu, the replay menu asks no question before it acts. Going to the title also
// ends the replay mode, so the next game is an ordinary one.
TEST_F(MenuStagesTest, ReplayTitleAndQuitActAtOnce) {
    g_game.replayMode = 1;
    ClickEntry(Open(kStageReplayMenu), CReplayMenuStage::TITLE);
    EXPECT_EQ(Top(), kStageTitle);
    EXPECT_EQ(g_game.replayMode, 0);
    ClickEntry(Open(kStageReplayMenu), CReplayMenuStage::QUIT);
    env.DispatchWaiting();
    EXPECT_FALSE(platform::IsWindow(hwnd));
}

}  // namespace
