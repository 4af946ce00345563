/*
 * Drives the save and load screens as a player would: mouse reports and posted window messages go
 * in, Frame hands them to the stage on top, and the tests look at the stage's fields, the id of
 * the top stage and the files on disk. Both screens are reached through CSaveLoadStage, while
 * questions, notices and the comment's text entry appear as further stages above them. A stage
 * request is carried out by a later Frame, so a test has to run frames before it asks what is on
 * top.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/Image32.h"
#include "gfx/SpriteLayer.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "save/SaveLoadStage.h"
#include "save/TextInputStage.h"
#include "screens/DialogueStage.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace {

namespace ss = save_screen;

class SaveLoadStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = env.OpenWindow();
        g_game.Init(hwnd, 800, 600);
        // A plain sheet as a loose file, so every widget has its picture.
        std::string folder = env.programFolder();
        // The path grows by one part in each pass, so data exists before data/adv, and that before
        // data/adv/save, where the sheet goes.
        for (const char* part : {"data", "adv", "save"}) platform::MakeDirectory(folder += std::string("/") + part);
        CImage32 sheet;
        ASSERT_TRUE(sheet.Create(ss::kSheetWidth, ss::kSheetHeight));
        sheet.Fill(RGB(40, 60, 90), nullptr);
        ASSERT_TRUE(sheet.SaveBmp24((folder + "/save.bmp").c_str(), nullptr));
    }
    void TearDown() override { g_game.Shutdown(); }
    // Waiting window messages are handed out before the game's own frame, so a key posted by a
    // test arrives before that frame runs.
    void Frame() {
        env.DispatchWaiting();
        g_game.Frame();
    }
    int Top() const { return g_stageManager.GetTopStageId(); }
    void MoveTo(int x, int y) {
        platform::ReportMouseMove(x, y);
        Frame();
    }
    // Press and release are both reported before the first Frame. The second gives time to a stage
    // change that the click asked for, such as a question opening or a screen closing.
    void Click(int x, int y) {
        platform::ReportMouseMove(x, y);
        platform::ReportMouseButton(platform::MouseButton::Left, true, x, y);
        platform::ReportMouseButton(platform::MouseButton::Left, false, x, y);
        Frame();
        Frame();
    }
    // k is the row on the page shown, 0 to 9, not the slot: on page 3 row 7 is slot 37. The 20
    // pixels put the click inside the row.
    void ClickRow(int k) { Click(200, ss::RowPosition(k).y + 20); }
    void ClickTab(int k) { Click(ss::TabPosition(k).x + 10, ss::TabPosition(k).y + 10); }
    void ClickComment() { Click(ss::kCommentPos.x + 10, ss::kCommentPos.y + 10); }
    void ClickReturn() { Click(ss::kReturnPos.x + 10, ss::kReturnPos.y + 10); }
    // The cast is unchecked, so id must be the save or the load screen. A failed expectation does
    // not stop the test. Take the pointer anew for each opening.
    CSaveLoadStage* Open(int id, int32_t arg = 0) {
        g_stageManager.SetStage(id, STAGE_PUSH, arg);
        Frame();
        EXPECT_EQ(Top(), id);
        return static_cast<CSaveLoadStage*>(g_stageManager.GetTopStage());
    }
    // Reads the title from the file, so it proves what was stored, while rowLines tells what the
    // screen shows.
    std::string Title(int slot) {
        SaveHeader h;
        CSaveData::ReadHeader(slot, &h);
        return h.title;
    }
    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};

// Needs no game and no window, hence no fixture. A RECT's right and bottom edges lie one past the
// cut, so they may equal the sheet's size.
TEST(SaveScreenGeometry, EveryCutLiesInsideTheSheet) {
    std::vector<RECT> cuts = {ss::kSaveCaption, ss::kLoadCaption, ss::kRow,         ss::kReturn,  ss::kComment,
                              ss::kPanel,       ss::kLastMarker,  ss::kClearMarker, ss::kOkButton};
    for (int k = 0; k < ss::kPages; ++k) cuts.push_back(ss::TabSource(k));
    for (const RECT& r : cuts) {
        EXPECT_LE(r.right, ss::kSheetWidth);
        EXPECT_LE(r.bottom, ss::kSheetHeight);
    }
}

TEST_F(SaveLoadStageTest, WithoutSavesBothOpenOnPageZeroAndTheLoadRowsAreDisabled) {
    for (int id : {kStageSave, kStageLoad}) {
        CSaveLoadStage* s = Open(id);
        EXPECT_EQ(s->page, 0);
        EXPECT_FALSE(s->lastMarker.sprite.visible);
        EXPECT_STREQ(s->rowLines[0], "  1.");
        EXPECT_STREQ(s->rowLines[9], " 10.");
        // A free row can be saved to but not loaded from, so the same empty page is enabled on one
        // screen and disabled on the other.
        for (int k = 0; k < 10; ++k) EXPECT_EQ(s->rows[k].enabled, id == kStageLoad ? 0 : 1) << id << " row " << k;
        ClickReturn();
        EXPECT_EQ(Top(), 0);
    }
}

TEST_F(SaveLoadStageTest, AFreeRowSavesAtOnceAUsedRowAsksFirst) {
    std::strcpy(g_advScene.saveTitle, "first");
    CSaveLoadStage* s = Open(kStageSave);
    ClickRow(2);
    ASSERT_TRUE(CSaveData::SlotExists(2));
    EXPECT_STREQ(s->rowLines[2], "  3. first");
    // The thumbnail: 160x120 at 24 bits.
    EXPECT_EQ(testing_support::ReadFile(CSaveLoadStage::ThumbnailPath(2)).size(), 54u + 160u * 120u * 3u);

    // The new title makes the next save differ, so the byte comparison after a "no" would notice a
    // save made all the same.
    std::strcpy(g_advScene.saveTitle, "second");
    const std::vector<uint8_t> before = testing_support::ReadFile(CSaveData::GetSlotPath(2));
    ClickRow(2);
    ASSERT_EQ(Top(), kStageDialogue);
    // The dialogue's buttons are given by number: "no" is at 492, 330 and "yes" at 413, 330, and
    // the 10 moves the click inside. A notice has its OK in the place of "no".
    Click(492 + 10, 330 + 10);  // no
    EXPECT_EQ(Top(), kStageSave);
    EXPECT_EQ(testing_support::ReadFile(CSaveData::GetSlotPath(2)), before);
    ClickRow(2);
    ASSERT_EQ(Top(), kStageDialogue);
    Click(413 + 10, 330 + 10);  // yes
    EXPECT_EQ(Title(2), "second");
    EXPECT_STREQ(s->rowLines[2], "  3. second");
}

TEST_F(SaveLoadStageTest, AFailedSaveKeepsTheSlotAndItsThumbnailAndIsTold) {
    // Red for the first thumbnail and blue for the second attempt, so a picture replaced by
    // mistake would not have the same bytes. A Frame follows each change, so that the screen shows
    // the colour before the stage opens.
    g_screenLayer.ClearBackground(RGB(200, 0, 0));
    g_screenLayer.Invalidate(nullptr);
    Frame();
    Open(kStageSave);
    ClickRow(4);
    const std::vector<uint8_t> save = testing_support::ReadFile(CSaveData::GetSlotPath(4));
    const std::vector<uint8_t> thumbnail = testing_support::ReadFile(CSaveLoadStage::ThumbnailPath(4));
    ASSERT_FALSE(thumbnail.empty());
    ClickReturn();

    // Another picture, and saves that cannot be written.
    g_screenLayer.ClearBackground(RGB(0, 0, 200));
    g_screenLayer.Invalidate(nullptr);
    Frame();
    // Only the save files are refused; the thumbnails could still be written. That slot 4 keeps
    // its picture and slot 5 gets none shows that a failed save leaves no picture behind.
    testing_support::RefusedWrites refused({CSaveData::GetSlotPath(4), CSaveData::GetSlotPath(5)});
    CSaveStage* s = static_cast<CSaveStage*>(Open(kStageSave));
    ClickRow(4);
    ASSERT_EQ(Top(), kStageDialogue);
    Click(413 + 10, 330 + 10);  // yes, overwrite
    Frame();
    EXPECT_EQ(testing_support::ReadFile(CSaveData::GetSlotPath(4)), save);
    EXPECT_EQ(testing_support::ReadFile(CSaveLoadStage::ThumbnailPath(4)), thumbnail);
    ASSERT_EQ(Top(), kStageDialogue);  // the notice, a single OK in the place of no
    // A disabled second button marks a notice with a single OK, and tells it from the overwrite
    // question, which has the same stage id.
    EXPECT_EQ(static_cast<CDialogueStage*>(g_stageManager.GetTopStage())->buttons[1].enabled, 0);
    Click(492 + 10, 330 + 10);  // OK
    EXPECT_EQ(Top(), kStageSave);
    EXPECT_FALSE(s->failureShown);
    Frame();
    EXPECT_EQ(Top(), kStageSave);  // no second try, no second notice

    ClickRow(5);  // a free row fails alike, and gets no thumbnail
    Frame();
    EXPECT_EQ(Top(), kStageDialogue);
    EXPECT_FALSE(platform::FileExists(CSaveLoadStage::ThumbnailPath(5)));
    EXPECT_TRUE(env.Traced("could not be written"));
}

TEST_F(SaveLoadStageTest, TheLastSlotSavedChoosesThePageAndTheMarker) {
    Open(kStageSave);
    ClickTab(3);
    ClickRow(7);
    // Page 3 holds slots 30 to 39, so row 7 is 3 * 10 + 7 = 37.
    ASSERT_TRUE(CSaveData::SlotExists(37));
    ClickReturn();
    CSaveLoadStage* s = Open(kStageLoad);
    EXPECT_EQ(s->page, 3);
    EXPECT_TRUE(s->tabs[3].checked);
    EXPECT_TRUE(s->lastMarker.sprite.visible);
    EXPECT_EQ(s->lastMarker.sprite.dest.top, 75 + 50 * 7);
    EXPECT_STREQ(s->rowLines[0], " 31.");
    for (int k = 0; k < 10; ++k) EXPECT_EQ(s->rows[k].enabled, k == 7 ? 1 : 0);
    ClickTab(0);  // another page, without the marker
    EXPECT_EQ(s->page, 0);
    EXPECT_FALSE(s->tabs[3].checked);
    EXPECT_FALSE(s->lastMarker.sprite.visible);
}

TEST_F(SaveLoadStageTest, ThePanelShowsTheHoveredSlotAndReadsItOncePerHoverChange) {
    // Goes into the file with the save, so it must come back as the 2 in the panel's text and as
    // the clear marker on row 0.
    g_game.saveData.clearCount = 2;
    std::strcpy(g_advScene.saveTitle, "cleared");
    ASSERT_TRUE(g_game.saveData.Save(0));
    CSaveLoadStage* s = Open(kStageLoad);
    EXPECT_TRUE(s->clearMarkers[0].sprite.visible);
    EXPECT_FALSE(s->clearMarkers[1].sprite.visible);
    EXPECT_FALSE(s->panel.sprite.visible);
    const int reads = s->detailReads;
    // Six moves from x = 100 to 350 inside one row are a single hover change, hence one read.
    for (int x = 100; x < 400; x += 50) MoveTo(x, ss::RowPosition(0).y + 20);
    EXPECT_EQ(s->detailReads, reads + 1);
    EXPECT_TRUE(s->panel.sprite.visible);
    EXPECT_TRUE(s->thumbnailSprite.visible);
    EXPECT_EQ(std::string(s->detailText).rfind("\nクリア：  2回\n", 0), 0u) << s->detailText;
    EXPECT_NE(std::strstr(s->detailText, "\ncleared"), nullptr);
    MoveTo(100, ss::RowPosition(1).y + 20);  // a free row
    EXPECT_FALSE(s->panel.sprite.visible);
    EXPECT_FALSE(s->thumbnailSprite.visible);
    MoveTo(100, ss::RowPosition(0).y + 20);
    // One read for the first visit and one for the return; the free row between them added none.
    EXPECT_EQ(s->detailReads, reads + 2);
}

TEST_F(SaveLoadStageTest, ADamagedSlotShowsAsSuchAndAClickSaysItCannotBeLoaded) {
    std::strcpy(g_advScene.saveTitle, "good");
    for (int slot : {0, 1, 2, 3}) ASSERT_TRUE(g_game.saveData.Save(slot));
    const std::vector<uint8_t> good = testing_support::ReadFile(CSaveData::GetSlotPath(0));
    std::vector<uint8_t> version = good;
    version[1] = '2';
    testing_support::WriteFile(CSaveData::GetSlotPath(1), version);
    // Cut short after the header, and a log count the file does not hold.
    testing_support::WriteFile(CSaveData::GetSlotPath(2), std::vector<uint8_t>(good.begin(), good.begin() + 5000));
    std::vector<uint8_t> count = good;
    // This is the highest byte of the log count: with the others zero it says 0x7F000000 entries,
    // far more than the file holds.
    count[10887] = 0x7F;
    testing_support::WriteFile(CSaveData::GetSlotPath(3), count);
    testing_support::WriteFile(CSaveData::GetSlotPath(kChoiceSlot), {1});
    CImage32 picture;
    ASSERT_TRUE(picture.Create(160, 120));
    // Each of the four slots gets a picture, so one that is not shown was held back because of the
    // slot and not because it is missing.
    for (int slot : {0, 1, 2, 3}) ASSERT_TRUE(picture.SaveBmp24(CSaveLoadStage::ThumbnailPath(slot).c_str(), nullptr));

    CSaveLoadStage* s = Open(kStageLoad, 0x10000);
    EXPECT_STREQ(s->rowLines[0], "  1. good");
    EXPECT_STREQ(s->rowLines[1], "  2. SAVEDATA Version Error.");
    EXPECT_EQ(std::string(s->rowLines[2]), std::string("  3. ") + CSaveLoadStage::kDamagedTitle);
    EXPECT_EQ(std::string(s->rowLines[3]), std::string("  4. ") + CSaveLoadStage::kDamagedTitle);
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(s->slots[k].loadable);
        // The panel says what the row says, without a date or a picture.
        MoveTo(100, ss::RowPosition(k).y + 20);
        EXPECT_EQ(std::string(s->detailText),
                  std::string("\n\n\n") + (k == 1 ? "SAVEDATA Version Error." : CSaveLoadStage::kDamagedTitle));
        EXPECT_TRUE(s->panel.sprite.visible);
        EXPECT_FALSE(s->thumbnailSprite.visible);
        // The row of a damaged slot stays enabled, unlike a free one, because a click has to reach
        // it to bring up the notice.
        EXPECT_EQ(s->rows[k].enabled, 1);
        ClickRow(k);
        ASSERT_EQ(Top(), kStageDialogue);  // the notice, a single OK
        EXPECT_EQ(static_cast<CDialogueStage*>(g_stageManager.GetTopStage())->buttons[1].enabled, 0);
        Click(492 + 10, 330 + 10);
        EXPECT_EQ(Top(), kStageLoad);
        EXPECT_TRUE(platform::FileExists(CSaveData::GetSlotPath(kChoiceSlot)));
    }
    EXPECT_TRUE(s->slots[0].loadable);
    MoveTo(100, ss::RowPosition(0).y + 20);
    EXPECT_TRUE(s->thumbnailSprite.visible);
    EXPECT_NE(std::strstr(s->detailText, "\ngood"), nullptr);
    ClickTab(1);  // still answers
    EXPECT_EQ(s->page, 1);
    ClickTab(0);
    ClickRow(0);
    EXPECT_EQ(Top(), kStageScenario);
}

// The bytes this process has read so far (read(2) and its kin).
uint64_t BytesRead() {
    // Each line of the file is a name and a number. rchar counts the bytes that read calls
    // delivered, also those served from the cache, so a file read twice counts twice. Without the
    // entry the result is 0.
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// A page of the list reads each slot's file once; the panel reads none of
// them again, and a file larger than any save is shown damaged unread.
TEST_F(SaveLoadStageTest, APageReadsEachSlotFileOnceAndAHugeFileNotAtAll) {
    std::strcpy(g_advScene.saveTitle, "s");
    for (int slot = 0; slot < 9; ++slot) ASSERT_TRUE(g_game.saveData.Save(slot));
    const size_t fileBytes = testing_support::ReadFile(CSaveData::GetSlotPath(0)).size();
    testing_support::WriteFile(CSaveData::GetSlotPath(9), {});
    ASSERT_EQ(truncate(CSaveData::GetSlotPath(9).c_str(), 512ll << 20), 0);  // sparse
    CSaveLoadStage* s = Open(kStageLoad);
    const uint64_t before = BytesRead();
    s->DrawSlotList();
    const uint64_t list = BytesRead() - before;
    // Nine files read once give 9 * fileBytes; reading one of them again would reach the limit of
    // 10. The room between takes up small reads, such as those of /proc/self/io itself.
    EXPECT_GE(list, 9 * fileBytes);
    EXPECT_LT(list, 10 * fileBytes);
    EXPECT_EQ(std::string(s->rowLines[9]), std::string(" 10. ") + CSaveLoadStage::kDamagedTitle);
    const uint64_t hover = BytesRead();
    for (int k = 0; k < 10; ++k) MoveTo(100, ss::RowPosition(k).y + 20);
    // Ten hover changes count ten times, yet the bytes read stay below one save file: detailReads
    // counts fillings of the panel, not openings of a save.
    EXPECT_EQ(s->detailReads, 10);
    EXPECT_LT(BytesRead() - hover, fileBytes);  // the thumbnails alone
}

// A save that works keeps no picture of the save it replaced, even when its
// own cannot be written; a comment that cannot be written is told.
TEST_F(SaveLoadStageTest, AnUnwrittenThumbnailLeavesNoOldPictureAndAnUnwrittenCommentIsTold) {
    std::strcpy(g_advScene.saveTitle, "old");
    CSaveStage* s = static_cast<CSaveStage*>(Open(kStageSave));
    ClickRow(6);
    ASSERT_TRUE(platform::FileExists(CSaveLoadStage::ThumbnailPath(6)));
    {
        // The inner block ends this refusal before the second half, which refuses the save file
        // instead.
        testing_support::RefusedWrites refused({CSaveLoadStage::ThumbnailPath(6)});
        ClickRow(6);
        ASSERT_EQ(Top(), kStageDialogue);
        Click(413 + 10, 330 + 10);  // yes, overwrite
        EXPECT_EQ(Top(), kStageSave);
        EXPECT_TRUE(CSaveData::SlotExists(6));
        // The save itself worked, so the old picture would show a state the slot no longer holds;
        // it is gone even though the new one failed.
        EXPECT_FALSE(platform::FileExists(CSaveLoadStage::ThumbnailPath(6)));
    }

    const std::vector<uint8_t> saved = testing_support::ReadFile(CSaveData::GetSlotPath(6));
    testing_support::RefusedWrites refused({CSaveData::GetSlotPath(6)});
    ClickComment();
    ClickRow(6);
    ASSERT_EQ(Top(), kStageTextInput);
    // Character 13 is Enter, which ends the entry. Both messages wait in the window's queue until
    // Frame hands them out, X first.
    platform::PostMessage(hwnd, WM_CHAR, 'X', 0);
    platform::PostMessage(hwnd, WM_CHAR, 13, 0);
    Frame();
    Frame();
    ASSERT_EQ(Top(), kStageDialogue);  // the notice of a failed save
    EXPECT_EQ(static_cast<CDialogueStage*>(g_stageManager.GetTopStage())->buttons[1].enabled, 0);
    Click(492 + 10, 330 + 10);  // OK
    EXPECT_EQ(Top(), kStageSave);
    EXPECT_FALSE(s->failureShown);
    EXPECT_EQ(testing_support::ReadFile(CSaveData::GetSlotPath(6)), saved);
}

TEST_F(SaveLoadStageTest, CommentModeRenamesUsedSlotsAndNeverSavesOrLoads) {
    std::strcpy(g_advScene.saveTitle, "old");
    ASSERT_TRUE(g_game.saveData.Save(4));
    CSaveLoadStage* s = Open(kStageSave);
    ClickComment();
    // The mode stays on after a rename: below, a second click on row 4 opens the entry again
    // without another click on the comment button.
    ASSERT_EQ(s->commentMode, 1);
    ClickRow(3);  // a free row: nothing
    EXPECT_EQ(Top(), kStageSave);
    EXPECT_FALSE(CSaveData::SlotExists(3));
    ClickRow(4);
    ASSERT_EQ(Top(), kStageTextInput);
    auto* entry = static_cast<CTextInputStage*>(g_stageManager.GetTopStage());
    EXPECT_STREQ(entry->ime.text, "old");
    // The limit depends on the screen: 32 here, 31 when the same slot is renamed from the load
    // screen below.
    EXPECT_EQ(entry->ime.maxLength, 32);
    EXPECT_EQ(entry->canvasSprite.dest.top, 82 + 50 * 4);
    platform::PostMessage(hwnd, WM_CHAR, 'X', 0);
    platform::PostMessage(hwnd, WM_CHAR, 13, 0);
    Frame();
    Frame();
    EXPECT_EQ(Top(), kStageSave);
    EXPECT_EQ(Title(4), "oldX");
    EXPECT_STREQ(s->rowLines[4], "  5. oldX");
    EXPECT_FALSE(platform::IsImeEnabled());

    // Escape keeps the title; an empty line empties it.
    ClickRow(4);
    ASSERT_EQ(Top(), kStageTextInput);
    platform::PostMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    Frame();
    Frame();
    EXPECT_EQ(Title(4), "oldX");
    ClickReturn();

    CSaveLoadStage* l = Open(kStageLoad);
    ClickComment();
    ClickRow(4);
    ASSERT_EQ(Top(), kStageTextInput);
    entry = static_cast<CTextInputStage*>(g_stageManager.GetTopStage());
    EXPECT_EQ(entry->ime.maxLength, 31);
    entry->ime.SetText("");
    platform::PostMessage(hwnd, WM_CHAR, 13, 0);
    Frame();
    Frame();
    EXPECT_EQ(Top(), kStageLoad);
    EXPECT_EQ(Title(4), "");
    EXPECT_STREQ(l->rowLines[4], "  5. ");
}

TEST_F(SaveLoadStageTest, RightClickLeavesUnlessTheSaveFollowsAClear) {
    // With clearKind set the save screen ignores the right button. The same click closes it once
    // the kind is 0, without reopening, so the kind is looked up while the screen is open.
    g_game.saveData.clearKind = 1;
    Open(kStageSave);
    platform::ReportMouseButton(platform::MouseButton::Right, true, 300, 300);
    platform::ReportMouseButton(platform::MouseButton::Right, false, 300, 300);
    Frame();
    Frame();
    EXPECT_EQ(Top(), kStageSave);
    g_game.saveData.clearKind = 0;
    platform::ReportMouseButton(platform::MouseButton::Right, true, 300, 300);
    platform::ReportMouseButton(platform::MouseButton::Right, false, 300, 300);
    Frame();
    Frame();
    EXPECT_EQ(Top(), 0);
    Open(kStageLoad);
    platform::ReportMouseButton(platform::MouseButton::Right, true, 300, 300);
    platform::ReportMouseButton(platform::MouseButton::Right, false, 300, 300);
    Frame();
    Frame();
    EXPECT_EQ(Top(), 0);
}

TEST_F(SaveLoadStageTest, QuickSaveAndQuickLoadOfTheClickWait) {
    g_stageManager.SetStage(kStageMessageWait, STAGE_PUSH);
    Frame();
    ASSERT_EQ(Top(), kStageMessageWait);
    CStage* wait = g_stageManager.GetTopStage();
    // The messages go straight to the stage in place of clicks on its buttons: a last argument of
    // 1 is quick load and 2 is quick save.
    wait->OnMessage(UIM_BUTTON_CLICK, 1, 1);  // quick load without a quick save: the wait goes on
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    wait->OnMessage(UIM_BUTTON_CLICK, 1, 2);
    EXPECT_TRUE(CSaveData::SlotExists(kQuickSlot));
    EXPECT_EQ(g_game.saveData.lastUserSlot, -1);
    wait->OnMessage(UIM_BUTTON_CLICK, 1, 1);
    // No Frame has run since the message, so the request is still waiting and its id and mode can
    // be read.
    EXPECT_EQ(g_stageManager.PendingRequest().id, kStageScenario);
    EXPECT_EQ(g_stageManager.PendingRequest().mode, STAGE_RESET);
}

// A quick save that does not load is told as the load screen tells it.
TEST_F(SaveLoadStageTest, ADamagedQuickSaveIsToldOnQuickLoad) {
    // The version mark is right but the file ends one byte later, so the slot exists, has no
    // version error and still cannot be loaded.
    testing_support::WriteFile(CSaveData::GetSlotPath(kQuickSlot), {'0', '1', '1', 0, 1});
    g_stageManager.SetStage(kStageMessageWait, STAGE_PUSH);
    Frame();
    ASSERT_EQ(Top(), kStageMessageWait);
    g_stageManager.GetTopStage()->OnMessage(UIM_BUTTON_CLICK, 1, 1);  // the quick-load button
    Frame();
    ASSERT_EQ(Top(), kStageDialogue);  // the load screen's notice, a single OK
    EXPECT_EQ(static_cast<CDialogueStage*>(g_stageManager.GetTopStage())->buttons[1].enabled, 0);
    Click(492 + 10, 330 + 10);
    EXPECT_EQ(Top(), kStageMessageWait);
}

}  // namespace
namespace {

// The overwrite question's "いいえ" lies over the slot rows. A click that
// answers it, and a press made while it closes whose release comes frames
// later, leave the screen under it alone: the question is not asked again.
TEST_F(SaveLoadStageTest, AReleaseAfterTheQuestionClosesDoesNotClickTheRowUnderIt) {
    std::strcpy(g_advScene.saveTitle, "first");
    Open(kStageSave);
    ClickRow(5);
    ASSERT_TRUE(CSaveData::SlotExists(5));
    const std::vector<uint8_t> before = testing_support::ReadFile(CSaveData::GetSlotPath(5));
    const int x = 502, y = 340;  // "いいえ", over row 5
    // Stops the test if the layout moves and the button no longer covers row 5, as the clicks
    // below would then prove nothing.
    ASSERT_TRUE(ss::RowPosition(5).y < y && y < ss::RowPosition(6).y);
    ClickRow(5);
    ASSERT_EQ(Top(), kStageDialogue);
    MoveTo(x, y);
    // The first press and release answer the question. The second press is reported together with
    // that release, while the question is closing, and its own release follows a frame later,
    // meant for no button of the save screen.
    platform::ReportMouseButton(platform::MouseButton::Left, true, x, y);
    Frame();
    platform::ReportMouseButton(platform::MouseButton::Left, false, x, y);
    platform::ReportMouseButton(platform::MouseButton::Left, true, x, y);  // pressed again at once
    Frame();
    platform::ReportMouseButton(platform::MouseButton::Left, false, x, y);
    // Four frames, so that a click taken over late would have time to ask the question again.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(Top(), kStageSave);
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    EXPECT_EQ(testing_support::ReadFile(CSaveData::GetSlotPath(5)), before);
    // The next whole click is the player's: it asks again.
    Click(200, ss::RowPosition(5).y + 20);
    EXPECT_EQ(Top(), kStageDialogue);
}

}  // namespace
