// The extras menu and galleries over the demo data the build makes, driven
// by mouse messages frame by frame, and the page tables behind them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "DemoScreenTest.h"
#include "adv/AdvScene.h"
#include "archive/ArchiveManager.h"
#include "game/GameSystem.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "screens/ExtrasStage.h"
#include "screens/GalleryGeometry.h"
#include "screens/GalleryStages.h"
#include "stage/StageManager.h"

namespace {

namespace gs = gallery_screen;

// Checks the CG page table as a whole first, then a few known pages, then the replay table. A
// filled place holds at least one picture and the places after the page's count hold none, so a
// slot added without raising count, or the reverse, fails here.
TEST(GalleryPages, TablesHoldTheirSlotsIdsAndBases) {
    int slots = 0;
    for (int p = 0; p < kCgPageCount; ++p) {
        CgGalleryPage page;
        ASSERT_TRUE(GetCgPage(&page, p));
        EXPECT_GE(page.count, 1);
        EXPECT_LE(page.count, 9);
        // Ids follow from the position alone, also for the empty places after count: page 3, slot
        // 2 has id 3 * 9 + 2 = 29. The seen record is kept under these ids, so moving a slot to
        // another place changes which record bit it reads.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(page.ids[i], p * 9 + i);
        for (int i = 0; i < page.count; ++i) EXPECT_GE(SlotPictureCount(page.slots[i]), 1) << p << " " << i;
        for (int i = page.count; i < 9; ++i) EXPECT_EQ(SlotPictureCount(page.slots[i]), 0);
        slots += page.count;
    }
    EXPECT_EQ(slots, 169);
    CgGalleryPage page;
    ASSERT_TRUE(GetCgPage(&page, 1));
    EXPECT_STREQ(page.sheet, "sum_a2");
    EXPECT_STREQ(page.slots[8].names[3], "CHA01_21");
    EXPECT_EQ(SlotPictureCount(page.slots[8]), 4);
    EXPECT_STREQ(page.slots[8].base, "BG003_00");
    EXPECT_STREQ(page.slots[0].base, "");
    ASSERT_TRUE(GetCgPage(&page, 22));
    EXPECT_EQ(SlotPictureCount(page.slots[0]), 10);
    EXPECT_FALSE(GetCgPage(&page, 24));
    EXPECT_FALSE(GetCgPage(&page, -1));
    // The record still held page 22, with ten pictures in its first slot. A count of 0 now shows
    // that a refused call clears the caller's record instead of leaving the old page in it.
    EXPECT_EQ(page.count, 0);

    ReplayPage replay;
    ASSERT_TRUE(GetReplayPage(&replay, 5));
    EXPECT_EQ(replay.count, 6);
    // Bit 29 is skipped, so the bits of a page are not a plain run and can't be worked out from
    // the slot number: place 4 holds 30. A place without a scene holds -1.
    for (int b : replay.bits) EXPECT_NE(b, 29);
    EXPECT_EQ(replay.bits[4], 30);
    EXPECT_EQ(replay.bits[6], -1);
    EXPECT_STREQ(replay.labels[5], "fSB0C001Ce");
    EXPECT_FALSE(GetReplayPage(&replay, 7));
}

// Completion is counted in slots rather than pictures, and in whole percent. One picture name can
// unlock a slot on several pages, so marking it raises the completion of each character that
// shares it.
TEST(GalleryPages, SeenPicturesAndCompletion) {
    GameDatRecord record;
    // EV001 appears on the first pages of characters 0 to 4.
    MarkPictureSeen(record, "ev001_10");
    // Ids 2, 29, 56 and 83 are the third slots of pages 0, 3, 6 and 9; 99 is the first slot of
    // page 11. The count over all 256 ids below shows that nothing else was marked.
    for (int id : {2, 29, 56, 83, 99}) EXPECT_TRUE(record.IsCgSeen(id)) << id;
    int seen = 0;
    for (int id = 0; id < 256; ++id) seen += record.IsCgSeen(id);
    EXPECT_EQ(seen, 5);
    MarkPictureSeen(record, "BG002_00");  // a base picture alone unlocks nothing
    MarkPictureSeen(record, "");
    MarkPictureSeen(record, nullptr);
    seen = 0;
    for (int id = 0; id < 256; ++id) seen += record.IsCgSeen(id);
    EXPECT_EQ(seen, 5);
    // Character 0 has 9 + 9 + 2 slots.
    EXPECT_EQ(CgCompletion(record, 0), 5);
    // Each of the four names unlocks one more slot of character 0, which makes 5 of 20, or 25 %.
    for (const char* name : {"EVA01_00", "EVA02_02", "EV003_00", "CHA02_12"}) MarkPictureSeen(record, name);
    EXPECT_EQ(CgCompletion(record, 0), 25);
    EXPECT_EQ(CgCompletion(record, 8), 0);

    record.UnlockReplay(29);  // on no page
    // Bit 29 belongs to no page, so unlocking it must not count as a scene of character 5.
    EXPECT_EQ(ReplayCompletion(record, 5), 0);
    record.UnlockReplay(25);
    record.UnlockReplay(31);
    // Two of six scenes are 33.3 %, cut down to 33.
    EXPECT_EQ(ReplayCompletion(record, 5), 33);
    record.UnlockReplay(24);
    // A single unlocked scene completes character 4.
    EXPECT_EQ(ReplayCompletion(record, 4), 100);
    EXPECT_EQ(ReplayCompletion(record, 7), 0);

    // Both edges of each band: 0 stands alone, 1 to 24 give grade 1, 25 to 49 grade 2, 50 to 74
    // grade 3, 75 to 99 grade 4, and grade 5 needs the full 100.
    const int grades[][2] = {{0, 0}, {1, 1}, {24, 1}, {25, 2}, {49, 2}, {50, 3}, {74, 3}, {75, 4}, {99, 4}, {100, 5}};
    for (const auto& g : grades) EXPECT_EQ(CompletionGrade(g[0]), g[1]) << g[0];
}

// Pins the points where the portrait changes its cell, such as 76 and 77, where cell 1 gives way
// to cell 0. The sequence starts again after 113 steps, so 113 + 10 shows the same cell as 10.
TEST(GalleryPortrait, SequenceLoopsOverItsRuns) {
    EXPECT_EQ(CGalleryStage::PortraitCell(0), 0);
    EXPECT_EQ(CGalleryStage::PortraitCell(5), 1);
    EXPECT_EQ(CGalleryStage::PortraitCell(10), 2);
    EXPECT_EQ(CGalleryStage::PortraitCell(25), 1);
    EXPECT_EQ(CGalleryStage::PortraitCell(29), 0);
    EXPECT_EQ(CGalleryStage::PortraitCell(65), 2);
    EXPECT_EQ(CGalleryStage::PortraitCell(76), 1);
    EXPECT_EQ(CGalleryStage::PortraitCell(77), 0);
    EXPECT_EQ(CGalleryStage::PortraitCell(112), 0);
    EXPECT_EQ(CGalleryStage::PortraitCell(113 + 10), 2);
}

class GalleryStagesTest : public DemoScreenTest {
protected:
    // The request is carried out by the frame that follows it. A failed ASSERT here ends only this
    // helper, not the test that called it, so the test goes on with the wrong stage on top.
    void Open(int id, int mode, int32_t arg) {
        g_stageManager.SetStage(id, mode, arg);
        Frame();
        ASSERT_EQ(Top(), id);
    }
    // A point well inside thumbnail i, offset from its top left corner, so a click there doesn't
    // depend on the exact edges.
    static POINT Thumb(int i) {
        const POINT at = gs::ThumbPosition(i);
        return POINT{at.x + 60, at.y + 50};
    }
    static POINT CharacterTab(int k) {
        const POINT at = gs::CharacterTabPosition(k);
        return POINT{at.x + 100, at.y + 25};
    }
    static constexpr POINT kBack{gs::kBackPos.x + 40, gs::kBackPos.y + 20};
};

TEST_F(GalleryStagesTest, ExtrasMenuLeadsToEachScreenAndBack) {
    struct Case {
        int button;
        int expectedTop;
    };
    const Case cases[] = {{0, 11}, {1, 13}, {2, 14}, {3, 2}};
    for (const Case& c : cases) {
        Open(kStageExtrasMenu, STAGE_RESET, 0);
        const POINT at = extras_screen::ButtonPosition(c.button);
        Click(POINT{at.x + 100, at.y + 20});
        EXPECT_EQ(Top(), c.expectedTop) << c.button;
    }
    Open(kStageExtrasMenu, STAGE_RESET, 0);
    // The right click lands away from the buttons: it leaves the menu wherever the cursor is.
    Click(POINT{10, 10}, true);
    EXPECT_EQ(Top(), kStageTitle);
}

TEST_F(GalleryStagesTest, SeenSlotOpensTheViewerWhichShowsItsPicturesInTurn) {
    // The extras menu is put underneath first and the gallery pushed over it, as when a player
    // comes from the menu.
    Open(kStageExtrasMenu, STAGE_RESET, 0);
    Open(kStageCgGallery, STAGE_PUSH, 0);
    auto* gallery = static_cast<CCgGalleryStage*>(g_stageManager.GetTopStage());
    EXPECT_EQ(gallery->character, 0);
    EXPECT_EQ(gallery->page, 0);
    EXPECT_STREQ(g_advScene.voice.name, "VSA01_00");
    // Nothing seen yet: the EV001 slot is locked.
    EXPECT_EQ(gallery->thumbs[2].enabled, 0);
    EXPECT_EQ(gallery->thumbs[2].state, CUIButton::DISABLED);
    // A locked thumbnail takes no click, so no viewer opens.
    Click(Thumb(2));
    EXPECT_EQ(Top(), kStageCgGallery);

    // The scene loads one of the slot's pictures; the gallery shows it on the
    // next page choice.
    g_advScene.LoadCg("ev001_20");
    // Loading a picture in the scene is what marks it as seen. The open gallery keeps its old
    // thumbnails until a tab is clicked.
    EXPECT_TRUE(g_advScene.record.IsCgSeen(2));
    Click(CharacterTab(1));
    EXPECT_EQ(gallery->character, 1);
    // Character 0 takes up pages 0 to 2, so character 1 starts at page 3. Its third slot, id 29,
    // shares the picture just loaded and is unlocked as well.
    EXPECT_EQ(gallery->page, 3);
    EXPECT_EQ(gallery->thumbs[2].enabled, 1);
    EXPECT_EQ(gallery->grade.sprite.cellIndex, 1);  // 1 slot of 20 is 5 %
    EXPECT_EQ(gallery->namePlate.sprite.cellIndex, 1);
    // Each shows one cell of its strip, not the whole strip.
    for (const CScreenWidget* w : {&gallery->portrait, &gallery->namePlate, &gallery->grade}) {
        int cell[2];
        w->image.GetCellSize(cell);
        EXPECT_EQ(w->sprite.dest.right - w->sprite.dest.left, cell[0]);
        EXPECT_EQ(w->sprite.dest.bottom - w->sprite.dest.top, cell[1]);
    }
    EXPECT_EQ(gallery->portrait.sprite.dest.right - gallery->portrait.sprite.dest.left,
              gallery_screen::kPortraitCellWidth);
    Click(CharacterTab(0));
    ASSERT_EQ(gallery->thumbs[2].enabled, 1);
    // The neighbouring slot stays locked: only slots that hold the loaded picture open.
    EXPECT_EQ(gallery->thumbs[3].enabled, 0);

    Click(Thumb(2));
    ASSERT_EQ(Top(), kStageCgViewer);
    auto* viewer = static_cast<CCgViewerStage*>(g_stageManager.GetTopStage());
    EXPECT_FALSE(viewer->layered);
    // The viewer starts at the slot's first picture although only ev001_20 was loaded, because one
    // seen picture opens the whole slot. Clicks go from 0 to 1 to 2, and a click on the last
    // picture returns to the gallery.
    EXPECT_EQ(viewer->current, 0);
    EXPECT_TRUE(viewer->picture.HasPixels());
    Click(POINT{400, 300});
    EXPECT_EQ(viewer->current, 1);
    Click(POINT{400, 300});
    EXPECT_EQ(viewer->current, 2);
    Click(POINT{400, 300});  // three pictures: the fourth click closes
    EXPECT_EQ(Top(), kStageCgGallery);

    Click(Thumb(2));
    ASSERT_EQ(Top(), kStageCgViewer);
    // A right click leaves from any picture, here from the first of three.
    Click(POINT{400, 300}, true);
    EXPECT_EQ(Top(), kStageCgGallery);
    Click(kBack);
    EXPECT_EQ(Top(), kStageExtrasMenu);
}

// A slot of the demo's own pictures: character pictures over a background,
// or a tall picture followed by a screen-sized one.
CgGalleryPage DemoRecord(const char* base, const char* first, const char* second) {
    // The empty braces zero the whole page, so the names after the second are empty and the viewer
    // finds exactly two pictures in the slot.
    CgGalleryPage page{};
    page.count = 1;
    std::snprintf(page.slots[0].base, 32, "%s", base);
    std::snprintf(page.slots[0].names[0], 32, "%s", first);
    std::snprintf(page.slots[0].names[1], 32, "%s", second);
    return page;
}

TEST_F(GalleryStagesTest, ViewerShowsCharacterPicturesOverTheBase) {
    Open(kStageCgGallery, STAGE_RESET, 0);
    const CgGalleryPage page = DemoRecord("BG002", "CH01A", "CH02A");
    // The argument 0 picks the slot within the page, and the page itself travels as a data block
    // marked with its type.
    g_stageManager.SetStage(kStageCgViewer, STAGE_PUSH, 0, AllocStageData(kStageDataCgRecord, &page, sizeof(page)));
    Frame();
    ASSERT_EQ(Top(), kStageCgViewer);
    auto* viewer = static_cast<CCgViewerStage*>(g_stageManager.GetTopStage());
    EXPECT_TRUE(viewer->layered);
    EXPECT_TRUE(viewer->base.HasPixels());
    ASSERT_TRUE(viewer->picture.HasPixels());
    // The picture is centred across the 800 columns: one of 500 columns would start at 150.
    EXPECT_EQ(viewer->pictureSprite.dest.left, (800 - viewer->picture.Width()) / 2);
    Click(POINT{400, 300});
    EXPECT_EQ(viewer->current, 1);
    Click(POINT{400, 300});
    EXPECT_EQ(Top(), kStageCgGallery);
}

TEST_F(GalleryStagesTest, ViewerScrollsATallPictureWithinTheScreen) {
    Open(kStageCgGallery, STAGE_RESET, 0);
    const CgGalleryPage page = DemoRecord("", "BG003", "BG001");  // 1200 and 600 rows
    g_stageManager.SetStage(kStageCgViewer, STAGE_PUSH, 0, AllocStageData(kStageDataCgRecord, &page, sizeof(page)));
    Frame();
    ASSERT_EQ(Top(), kStageCgViewer);
    auto* viewer = static_cast<CCgViewerStage*>(g_stageManager.GetTopStage());
    struct Step {
        int cursorY, frames, expectedY;
    };
    // Near the lower edge the picture moves up 8 rows a frame, so 3 frames give -24. A cursor in
    // the middle leaves it still. Near the upper edge it comes down again but stops at 0, though
    // 10 frames would allow 80 rows. 100 frames at the bottom stop at 600 - 1200 = -600, where the
    // last row meets the screen's edge.
    const Step steps[] = {{580, 3, -24}, {300, 5, -24}, {10, 10, 0}, {599, 100, -600}};
    for (const Step& s : steps) {
        platform::ReportMouseMove(400, s.cursorY);
        for (int f = 0; f < s.frames; ++f) Frame();
        EXPECT_EQ(viewer->pictureY, s.expectedY) << s.cursorY;
    }
    // The next picture is screen-sized: it stays on the screen and still.
    Click(POINT{400, 599});
    // The cursor is still at the lower edge and the old offset was -600. The new picture has to
    // start from 0, and its limit of 600 - 600 = 0 leaves no room to scroll.
    EXPECT_EQ(viewer->current, 1);
    EXPECT_EQ(viewer->picture.Height(), 600);
    EXPECT_EQ(viewer->pictureY, 0);
}

TEST_F(GalleryStagesTest, ViewerWithoutAPageRecordReturnsAtOnce) {
    Open(kStageCgGallery, STAGE_RESET, 0);
    g_stageManager.SetStage(kStageCgViewer, STAGE_PUSH, 3);
    // One frame opens the viewer and the next carries out the return it asks for.
    Frame();
    Frame();
    EXPECT_EQ(Top(), kStageCgGallery);
}

TEST_F(GalleryStagesTest, ViewerRefusesABlockOfAnotherSizeOrTypeAndReturns) {
    const CgGalleryPage page = DemoRecord("BG002", "CH01A", "CH02A");
    struct Case {
        StageDataType type;
        size_t size;
    };
    // Each case breaks one condition only: the right type one byte short, then the right size
    // under another type. Both must match before the viewer uses the block.
    for (const Case c : {Case{kStageDataCgRecord, sizeof(page) - 1}, Case{kStageDataText, sizeof(page)}}) {
        SCOPED_TRACE(c.size);
        Open(kStageCgGallery, STAGE_RESET, 0);
        // Cleared for each case, so the second can't pass on the first one's message.
        env.traces.clear();
        g_stageManager.SetStage(kStageCgViewer, STAGE_PUSH, 0, AllocStageData(c.type, &page, c.size));
        Frame();
        Frame();
        EXPECT_EQ(Top(), kStageCgGallery);
        EXPECT_TRUE(env.Traced("refused"));
    }
}

TEST_F(GalleryStagesTest, ReplayGalleryStartsAnUnlockedSceneAndReopensWhereItWas) {
    g_advScene.record.UnlockReplay(19);  // character 3, slot 1
    // The argument -1 is a fresh opening: the gallery starts at character 0 and its voice is
    // heard.
    Open(kStageReplayGallery, STAGE_RESET, -1);
    auto* gallery = static_cast<CReplayGalleryStage*>(g_stageManager.GetTopStage());
    EXPECT_EQ(gallery->character, 0);
    EXPECT_STREQ(g_advScene.voice.name, "VSA01_00");
    EXPECT_EQ(gallery->thumbs[0].enabled, 0);
    Click(CharacterTab(3));
    EXPECT_EQ(gallery->character, 3);
    EXPECT_EQ(gallery->page, 3);
    EXPECT_EQ(gallery->thumbs[0].enabled, 0);
    EXPECT_EQ(gallery->thumbs[1].enabled, 1);
    // The page has six scenes, so this place is empty and stays disabled whatever is unlocked.
    EXPECT_EQ(gallery->thumbs[6].enabled, 0);
    EXPECT_STREQ(g_advScene.voice.name, "VSD01_00");
    EXPECT_EQ(gallery->grade.sprite.cellIndex, 1);  // 1 scene of 6

    Click(Thumb(1));
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_EQ(g_game.replayMode, 1);
    // The gallery leaves the character and the page here before the scenario starts, so that the
    // end of the scene can reopen it at the same place.
    EXPECT_EQ(g_advScene.replayCharacter, 3);
    EXPECT_EQ(g_advScene.replayPage, 0);

    // The scene's end reopens the gallery on the same character, silently.
    g_advScene.voice.SetName("");
    g_game.replayMode = 0;
    // The low half of the argument carries the character, here 6, and the high half is 0. Unlike
    // -1, such an argument plays no voice, which the cleared name above makes visible.
    Open(kStageReplayGallery, STAGE_RESET, (0 << 16) | 6);
    // The scenario and the reset have replaced the earlier gallery, so its pointer must not be
    // used any more.
    gallery = static_cast<CReplayGalleryStage*>(g_stageManager.GetTopStage());
    EXPECT_EQ(gallery->character, 6);
    EXPECT_EQ(gallery->page, 6);
    EXPECT_STREQ(g_advScene.voice.name, "");
    // The plate's cell is not the character's number here: character 6 shows cell 7, while
    // character 1 in the CG gallery shows cell 1.
    EXPECT_EQ(gallery->namePlate.sprite.cellIndex, 7);
    Click(kBack);
    EXPECT_EQ(Top(), kStageExtrasMenu);
}

}  // namespace
