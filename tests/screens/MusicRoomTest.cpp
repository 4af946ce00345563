// The music room over the demo data the build makes: its two-column list,
// the player's states, the play-through order and the fade on leaving.
#include <gtest/gtest.h>

#include "DemoScreenTest.h"
#include "adv/AdvScene.h"
#include "archive/ArchiveManager.h"
#include "game/GameSystem.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "screens/GalleryGeometry.h"
#include "screens/MusicRoomStage.h"
#include "stage/StageManager.h"

namespace {

namespace ms = music_room_screen;

class MusicRoomTest : public DemoScreenTest {
protected:
    // The extras menu is put underneath so that leaving the room has a stage to return to.
    CMusicRoomStage* Open() {
        g_stageManager.SetStage(kStageExtrasMenu, STAGE_RESET);
        Frame();
        g_stageManager.SetStage(kStageMusicRoom, STAGE_PUSH);
        Frame();
        EXPECT_EQ(Top(), kStageMusicRoom);
        return static_cast<CMusicRoomStage*>(g_stageManager.GetTopStage());
    }
    // Dispatched only: the tests step the frames themselves.
    void Click(POINT p, bool right = false) {
        ReportClick(p, right);
        env.DispatchWaiting();
    }
    // Read from the open room and not computed, because the rows move once the last two tracks
    // have been heard.
    static POINT RowPoint(const CMusicRoomStage* room, int t) {
        const RECT& r = room->rows[t].radio.rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(MusicRoomTest, TheLastTwoTracksMoveTheListOnceHeard) {
    struct Case {
        bool heard39, heard40;
        POINT track20, track21;
    };
    // The left column starts at 62 with a step of 21, so its twentieth row lies at 62 + 21 * 19 =
    // 461. Either late track, once heard, gives the column one more row: track 20 moves from the
    // top of the right column to 62 + 21 * 20 = 482, and track 21 takes its old place.
    const Case cases[] = {{false, false, {457, 62}, {457, 83}},
                          {true, false, {167, 482}, {457, 62}},
                          {false, true, {167, 482}, {457, 62}}};
    for (const Case& c : cases) {
        // The record is shared by all cases, and a track heard in one would otherwise stay listed
        // in the next.
        g_advScene.record.Clear();
        if (c.heard39) g_advScene.record.SetBgmHeard(39);
        if (c.heard40) g_advScene.record.SetBgmHeard(40);
        CMusicRoomStage* room = Open();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->rows[20].radio.rect.left, c.track20.x);
        EXPECT_EQ(room->rows[20].radio.rect.top, c.track20.y);
        EXPECT_EQ(room->rows[21].radio.rect.left, c.track21.x);
        EXPECT_EQ(room->rows[21].radio.rect.top, c.track21.y);
        EXPECT_EQ(room->rows[19].radio.rect.top, 62 + 21 * 19);
        EXPECT_EQ(room->TrackListed(39), c.heard39);
        EXPECT_EQ(room->TrackListed(40), c.heard40);
        EXPECT_EQ(room->playState, 0);
    }
}

TEST_F(MusicRoomTest, RowsButtonsAndTheEndOfATrack) {
    CMusicRoomStage* room = Open();
    ASSERT_NE(room, nullptr);
    Click(RowPoint(room, 5));
    EXPECT_EQ(room->track, 5);
    EXPECT_EQ(room->playState, 1);
    EXPECT_EQ(room->rows[5].radio.checked, 1);
    EXPECT_EQ(room->tagPlate.sprite.cellIndex, 11);
    EXPECT_EQ(room->titlePlate.sprite.cellIndex, 5);
    // The plates and the portrait show one cell of their strips.
    for (const CScreenWidget* w : {&room->portrait, &room->titlePlate, &room->tagPlate}) {
        int cell[2];
        w->image.GetCellSize(cell);
        EXPECT_EQ(w->sprite.dest.right - w->sprite.dest.left, cell[0]);
        EXPECT_EQ(w->sprite.dest.bottom - w->sprite.dest.top, cell[1]);
    }
    EXPECT_EQ(room->portrait.sprite.dest.right - room->portrait.sprite.dest.left, gallery_screen::kPortraitCellWidth);
    // The checked row again changes nothing.
    Click(RowPoint(room, 5));
    EXPECT_EQ(room->playState, 1);

    // The same call pauses and resumes: state 1 is playing, 2 paused and 0 stopped. Stop also
    // takes the mark off the row.
    room->PlayPause();
    EXPECT_EQ(room->playState, 2);
    room->Update();  // paused counts as playing
    EXPECT_EQ(room->track, 5);
    room->PlayPause();
    EXPECT_EQ(room->playState, 1);
    room->Stop();
    EXPECT_EQ(room->playState, 0);
    EXPECT_EQ(room->rows[5].radio.checked, 0);

    // b38 is not in the demo data: it ends at once, and the list goes on
    // past the unheard last two tracks to the first.
    room->track = 38;
    room->playState = 1;
    // The state says playing but nothing sounds, which Update takes as the end of the track.
    // Tracks 39 and 40 are unheard and not listed, so the one after 38 is 0.
    room->Update();
    EXPECT_EQ(room->track, 0);
    EXPECT_EQ(room->playState, 1);
    // Play mode 0 repeats the same track.
    room->playMode = 0;
    room->Stop();
    room->track = 37;
    room->playState = 1;
    room->Update();
    EXPECT_EQ(room->track, 37);
    EXPECT_EQ(room->playState, 1);
}

class MusicRoomWithoutDataTest : public MusicRoomTest {
protected:
    bool WithDemoData() const override { return false; }
};

TEST_F(MusicRoomWithoutDataTest, ATrackThatCannotBeReadStaysStopped) {
    CMusicRoomStage* room = Open();
    ASSERT_NE(room, nullptr);
    Click(RowPoint(room, 3));
    // Several frames, because a failed track must not count as ended: Update would then move down
    // the list frame by frame. The row stays checked to show the choice, whereas Stop clears it.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(room->track, 3);
    EXPECT_EQ(room->playState, 0);
    EXPECT_EQ(room->rows[3].radio.checked, 1);
    EXPECT_TRUE(env.Traced("music room: track b03 cannot be played"));
}

TEST_F(MusicRoomTest, LeavingFadesOutOneStepAFrameThenReturns) {
    // The length of the fade depends on the volume: from 3 the room stays on top for four frames
    // and is gone after the fifth.
    g_game.config[CFG_MUSIC_VOLUME] = 3;
    CMusicRoomStage* room = Open();
    ASSERT_NE(room, nullptr);
    // This Click only dispatches the messages, so the count of frames below starts right at the
    // click.
    Click(POINT{400, 300}, true);
    EXPECT_EQ(room->exiting, 1);
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(Top(), kStageMusicRoom) << frame;
        g_game.Frame();
    }
    g_game.Frame();
    EXPECT_EQ(Top(), kStageExtrasMenu);
}

}  // namespace
