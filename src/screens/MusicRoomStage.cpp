/*
 * Plays the game's tracks from a list, with all control flow resting on playState: 0 stopped, 1
 * playing, 2 paused. Enter cuts the pictures out of atlases that live only for that call and
 * registers the controls. OnMessage hands input to those controls and turns their commands into
 * PlayPause, Stop or a track change. Update animates the portrait and starts the next play when a
 * track has run out. Once exiting is set, Update does nothing but lower the volume, then asks for
 * the return.
 */
#include "screens/MusicRoomStage.h"

#include <cstdio>

#include "adv/AdvScene.h"
#include "base/DebugTrace.h"
#include "game/GameSystem.h"
#include "gfx/DrawHelpers.h"
#include "platform/Messages.h"
#include "screens/GalleryGeometry.h"
#include "screens/GalleryStages.h"
#include "sound/SoundChannels.h"
#include "stage/StageManager.h"

namespace ms = music_room_screen;
namespace gs = gallery_screen;

namespace {

constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);
// The group a control reports in wParam; lParam then says which one, a Control for the buttons or
// a track number for the list.
enum Command { CONTROL = 0, TRACK = 1, BACK_BUTTON = 2 };
enum Control { PLAY_PAUSE = 0, STOP = 1, PLAY_MODE = 2 };

CBgmPlayer& Player() { return g_soundChannels.bgmB; }

// Track 7 gives "b07"; eight bytes are ample for the two digits of tracks 0 to 40.
void TrackName(int t, char (&out)[8]) { std::snprintf(out, sizeof(out), "b%02d", t); }

// True means the picture was cut, even if it stays hidden, so a caller can still set a cell grid
// on a plate that appears later.
bool ShowCut(CScreenWidget& w, CScreenAtlas* atlas, bool loaded, const RECT& r, POINT at, bool show) {
    if (!loaded || !w.Cut(atlas, r, 1, at.x, at.y, kScreenWidgetAnchor)) return false;
    w.sprite.Show(show ? TRUE : FALSE);
    return true;
}

}  // namespace

void CMusicRoomStage::Enter(const StageArgs*) {
    g_advScene.bgm.Stop();
    exiting = 0;
    // The fade starts at the configured volume so that leaving causes no jump. From 3, Update sets
    // 3, 2, 1 and 0, and the fourth call asks for the return.
    fade = g_game.config[CFG_MUSIC_VOLUME];

    CScreenAtlas atlas1, atlas2, atlas3, atlas4;
    const bool has1 = atlas1.Load(gs::kAtlas1) != FALSE;
    const bool has2 = atlas2.Load(gs::kAtlas2) != FALSE;
    const bool has3 = atlas3.Load(ms::kAtlas3) != FALSE;
    const bool has4 = atlas4.Load(gs::kAtlas4) != FALSE;
    atlas4.hasMask = false;  // keyed in green

    const bool hasBackground = background.LoadBmp(gs::kBackground) != FALSE;
    if (hasBackground) {
        backgroundSprite.SetImage(&background, 0);
        backgroundSprite.SetPosXY(0, 0);
        backgroundSprite.PlaceAboveSV(kScreenWidgetAnchor);
        backgroundSprite.Show(TRUE);
    }
    ShowCut(caption, &atlas1, has1, ms::kCaption, gs::kCaptionPos, true);
    // The six button rows are kept in a strip of their own because SetButtonImage still needs them
    // after atlas1 is gone.
    if (has1 && strip.Create(ms::kButtonWidth, 6 * ms::kStripRowHeight)) {
        atlas1.sheet.Draw(&strip, 0, 0, &ms::kStrip, nullptr, kNoKey);
        stripMasked = atlas1.HasMask();
        if (stripMasked && stripPlane.Create(ms::kButtonWidth, 6 * ms::kStripRowHeight))
            CombinePlanes(0, &stripPlane, 0, 0, &atlas1.mask, &ms::kStrip);
    }
    for (int k = 0; k < 3; ++k) {
        ControlButton& b = buttons[k];
        const POINT at = ms::ButtonPosition(k);
        if (strip.HasPixels() && b.image.Create(ms::kButtonWidth, ms::kButtonCell)) {
            // One 304x76 row holds four 76-pixel cells side by side, so changing the look means
            // copying in another row.
            b.image.SetCellSize(ms::kButtonCell, ms::kButtonCell);
            SpriteStyle style;
            if (stripMasked && b.plane.Create(ms::kButtonWidth, ms::kButtonCell)) {
                style.style = SPRITE_MASKED;
                style.aux = &b.plane;
            }
            b.sprite.SetImage(&b.image, 0);
            b.sprite.SetStyle(&style);
            b.sprite.SetPosXY(at.x, at.y);
            b.sprite.PlaceAboveSV(kScreenWidgetAnchor);
            b.button.SetSprite(&b.sprite, kNoKey);
            SetButtonImage(k, ms::kButtonRows[k]);
            b.sprite.Show(TRUE);
        }
        // The button is registered even when its picture is missing, so its 76x76 area still takes
        // commands.
        b.button.SetCommandXYWH(CONTROL, k, at.x, at.y, ms::kButtonCell, ms::kButtonCell);
        controls.Add(&b.button);
    }
    if (ShowCut(portrait, &atlas1, has1, gs::kPortrait, gs::kPortraitPos, true))
        portrait.UseCellGrid(gs::kPortraitCellWidth, gs::kPortraitCellHeight);
    ShowCut(frame, &atlas1, has1, gs::kFrame, gs::kFramePos, true);
    if (ShowCut(titlePlate, &atlas2, has2, ms::kTitlePlate, gs::kNamePlatePos, false))
        titlePlate.UseCellGrid(ms::kTitlePlate.right - ms::kTitlePlate.left, ms::kTitlePlateHeight);
    if (ShowCut(tagPlate, &atlas2, has2, ms::kTagPlate, gs::kGradePos, false))
        tagPlate.UseCellGrid(ms::kTagPlate.right - ms::kTagPlate.left, ms::kTagPlateHeight);

    const bool heard39 = g_advScene.record.IsBgmHeard(39), heard40 = g_advScene.record.IsBgmHeard(40);
    // Either track shifts the layout, since track 20 then moves to the left column: track 21
    // stands at y 62 with one of them heard, at y 83 with none.
    const bool heard = heard39 || heard40;
    for (int t = 0; t < ms::kTracks; ++t) {
        const ms::TrackRow r = ms::TrackRowFor(t, heard);
        Row& row = rows[t];
        if (BuildAtlasControl(row.radio, row.widget, has3 ? &atlas3 : nullptr, r.source, r.position, TRACK, t))
            row.widget.sprite.Show(TRUE);
        controls.Add(&row.radio);
    }
    // The layout depends on either track, but each is shown and enabled by its own flag.
    // TrackListed reads that enabled flag when Update looks for the next track.
    for (int t : {39, 40}) {
        const bool on = t == 39 ? heard39 : heard40;
        rows[t].widget.sprite.Show(on && rows[t].widget.image.HasPixels() ? TRUE : FALSE);
        rows[t].radio.enabled = on ? 1 : 0;
    }
    if (back.Build(has4 ? &atlas4 : nullptr, gs::kBack, gs::kBackPos, BACK_BUTTON, 0)) back.Show(true);
    controls.Add(&back);
    if (hasBackground && has4) {
        atlas4.sheet.Draw(&background, 0, 0, &gs::kBackgroundOverlay, nullptr, kWidgetKey);
        // The overlay was drawn into the picture after the sprite had been set up, so the sprite
        // must be told to redraw.
        backgroundSprite.Invalidate();
    }
    track = 0;
    // Mode 1 must agree with the MODE_1 row the third button was given above.
    playMode = 1;
    portraitRow = 0;
    portraitStep = 0;
    playState = 0;
}

// Copies one strip row over the button's picture, and its mask when there is one: row 2 is y 152
// to 228. A row outside 0 to 5 or a button without a picture leaves everything as it was.
void CMusicRoomStage::SetButtonImage(int k, int row) {
    ControlButton& b = buttons[k];
    if (!b.image.HasPixels() || row < 0 || row > 5) return;
    const RECT src{0, row * ms::kStripRowHeight, ms::kButtonWidth, (row + 1) * ms::kStripRowHeight};
    CopyImageAndPlane(&b.image, &strip, b.plane.Width() > 0 ? &b.plane : nullptr, stripMasked ? &stripPlane : nullptr,
                      &src, 0);
    b.sprite.Invalidate();
}

// Pauses when playing, resumes without reloading when paused, and loads the current track only
// when stopped. Callers that want a new track must therefore call Stop first.
void CMusicRoomStage::PlayPause() {
    if (playState == 1) {
        Player().Pause();
        SetButtonImage(0, ms::PLAY);
        playState = 2;
    } else if (playState == 2) {
        Player().Play();
        SetButtonImage(0, ms::PLAYING);
        playState = 1;
    } else {
        char name[8];
        TrackName(track, name);
        Player().Load(name);
        if (!Player().loaded) {
            // A track that cannot be read stays stopped (still selected):
            // taking it for ended would step through the list every frame.
            DebugTrace("music room: track %s cannot be played\n", name);
            rows[track].radio.SetChecked(TRUE);
            return;
        }
        Player().Play();
        if (titlePlate.image.HasPixels()) {
            titlePlate.sprite.SetCellIndex(track);
            titlePlate.sprite.Show(TRUE);
        }
        if (tagPlate.image.HasPixels()) {
            tagPlate.sprite.SetCellIndex(ms::kTrackTags[track]);
            tagPlate.sprite.Show(TRUE);
        }
        SetButtonImage(0, ms::PLAYING);
        playState = 1;
    }
    rows[track].radio.SetChecked(TRUE);
}

// Unchecks the row of the current track, so it has to run before track is changed; otherwise the
// old row would stay checked.
void CMusicRoomStage::Stop() {
    Player().Stop();
    titlePlate.sprite.Show(FALSE);
    tagPlate.sprite.Show(FALSE);
    SetButtonImage(0, ms::PLAY);
    playState = 0;
    rows[track].radio.SetChecked(FALSE);
}

int CMusicRoomStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    // During the fade the controls still receive messages, but their commands no longer have an
    // effect.
    if (exiting) return 0;
    const int value = static_cast<int>(lParam);
    if (msg == WM_RBUTTONUP) {
        exiting = 1;
    } else if (msg == UIM_BUTTON_CLICK && wParam == CONTROL) {
        if (value == PLAY_PAUSE) PlayPause();
        if (value == STOP) Stop();
        if (value == PLAY_MODE) {
            // Mode 1 goes on through the list, mode 0 repeats the track; the rows follow as 4 +
            // playMode.
            playMode = 1 - playMode;
            SetButtonImage(2, playMode + ms::MODE_0);
        }
    } else if (msg == UIM_BUTTON_CLICK && wParam == BACK_BUTTON) {
        exiting = 1;
    } else if (msg == UIM_RADIO_SELECTED && wParam == TRACK && value >= 0 && value < ms::kTracks) {
        // Stopping first clears the old row and sets playState to 0, so PlayPause loads the chosen
        // track instead of pausing the old one.
        Stop();
        track = value;
        PlayPause();
    }
    return 0;
}

void CMusicRoomStage::Update() {
    if (exiting) {
        Player().SetVolume(fade);
        --fade;
        if (fade < 0) g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        return;
    }
    if (portrait.image.HasPixels())
        portrait.sprite.SetCell(3 * portraitRow + CGalleryStage::PortraitCell(portraitStep));
    portraitStep = (portraitStep + 1) % CGalleryStage::kPortraitSteps;
    // Pausing sets playState to 2 and stopping sets it to 0, so a silent player in state 1 means
    // the track has run out.
    if (playState == 1 && !Player().IsPlaying()) {
        Stop();
        if (playMode == 1) {
            // On to the next listed track; tracks not yet heard are skipped.
            for (int n = 0; n < ms::kTracks; ++n) {
                // Track 40 wraps to 0. With 39 unheard and 40 heard, 38 is followed by 40. The
                // loop is bounded by the number of tracks.
                track = track >= ms::kTracks - 1 ? 0 : track + 1;
                if (TrackListed(track)) break;
            }
        }
        // Stop has left playState at 0, so this loads and starts either the next track or, in mode
        // 0, the same one again.
        PlayPause();
    }
}

void CMusicRoomStage::Leave() { Player().Stop(); }
