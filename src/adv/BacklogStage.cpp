/*
 * Shows the saved message log a few rows at a time and keeps the scroll thumb in step with them.
 * Enter fixes the entry count and the thumb's scale once; arrows, wheel and drag then all go
 * through ScrollTo, which clamps the first row and has Redraw refill the rows only when it
 * changed. A drag also moves the thumb sprite directly, so it can stand between two rows until the
 * next one is reached. A right click returns from the stage.
 */
#include "adv/BacklogStage.h"

#include <algorithm>

#include "adv/MessageWindow.h"
#include "game/GameSystem.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"

namespace bl = backlog_screen;

void CBacklogStage::Enter(const StageArgs*) {
    // The veil darkens the scene under the panel.
    if (veil.Create(800, 600)) {
        veil.Fill(0, nullptr);
        veilSprite.SetImage(&veil, 0);
        veilSprite.PlaceAboveSV(bl::kAnchor);
        const SpriteStyle half{SPRITE_ALPHA, bl::kVeilAlpha, 0, -1, nullptr};
        veilSprite.SetStyle(&half);
        veilSprite.Show(TRUE);
    }
    const bool haveAtlas = atlas.Load(bl::kAtlas);
    if (haveAtlas) panel.Cut(&atlas, bl::kPanel, 1, bl::kPanelPos.x, bl::kPanelPos.y, bl::kAnchor);
    for (int i = 0; i < 2; ++i) {
        arrows[i].Build(haveAtlas ? &atlas : nullptr, bl::kArrows[i], bl::kArrowPos[i], bl::kArrowCommand, i,
                        bl::kAnchor);
        controls.Add(&arrows[i]);
    }
    char face[64];
    CGameSystem::GetDefaultFaceName(face);
    const bool haveMarks = marks.Load(message_window::kMarks);
    for (int k = 0; k < bl::kRows; ++k) {
        // Without the mark tiles the sprites stay hidden for good, because Redraw tests TileCount
        // before it shows one.
        if (haveMarks) {
            markSprites[k].SetTile(&marks, 0);
            markSprites[k].PlaceAboveSV(bl::kAnchor);
            markSprites[k].SetPosXY(bl::MarkPos(k).x, bl::MarkPos(k).y);
        }
        markSprites[k].Show(FALSE);
        const RECT r = bl::TextRect(k);
        labels[k].Setup(&r, bl::kTextAnchor);
        labels[k].SetFont(face, bl::kTextSize, 0);
    }
    total = static_cast<int>(std::min<size_t>(g_game.saveData.log.size(), kMaxLogEntries));
    // Opens on the newest entries: 20 entries and five rows give top 15, while 3 entries would
    // give -2 and are held at 0.
    top = std::max(total - bl::kRows, 0);
    // Up to five entries fit at once, so the thumb fills the track. Beyond that each entry gets an
    // equal share of the 480 pixels: 20 entries give a unit of 24 and a thumb 120 high.
    if (total < 6) {
        unit = 480.0f;
        thumbHeight = bl::kTrackHeight;
    } else {
        unit = 480.0f / static_cast<float>(total);
        thumbHeight = static_cast<int>(480.0 / total * 5);
    }
    // Needs thumbHeight from above, and must run before the track takes the thumb sprite below.
    BuildThumb();
    track.SetCommandXYWH(bl::kTrackCommand, 0, bl::kThumbX, bl::kTrackTop, bl::kThumbCellWidth, bl::kTrackHeight);
    if (thumb.HasPixels()) track.SetSprite(&thumbSprite, static_cast<COLORREF>(-1));
    controls.Add(&track);
    hotspot.SetCommandXYWH(bl::kHotspotCommand, 0, 0, 0, 800, 600);
    controls.Add(&hotspot);
    Redraw();
}

// Composes the thumb at its final height from three atlas pieces. The other methods test
// thumb.HasPixels() to learn whether there is a thumb to show or grab.
void CBacklogStage::BuildThumb() {
    const int w = bl::kThumbTop.right - bl::kThumbTop.left;
    if (!atlas.sheet.HasPixels() || thumbHeight <= 0 || !thumb.Create(w, thumbHeight)) return;
    thumb.SetCellSize(bl::kThumbCellWidth, thumbHeight);
    thumbPlane.Create(w, thumbHeight);
    const int piece = bl::kThumbPieceRows;
    // Colour and mask are copied to the same place, so thumbPlane matches the picture row for row.
    auto copy = [&](const RECT& src, int y, int rows) {
        const RECT part{src.left, src.top, src.right, src.top + rows};
        atlas.sheet.Draw(&thumb, 0, y, &part, nullptr, static_cast<COLORREF>(-1));
        if (atlas.HasMask()) CombinePlanes(0, &thumbPlane, 0, y, &atlas.mask, &part);
    };
    // The middle repeats down the whole height; the ends go over it.
    for (int y = piece; y < thumbHeight - piece; y += piece)
        copy(bl::kThumbMiddle, y, std::min(piece, thumbHeight - piece - y));
    copy(bl::kThumbTop, 0, std::min(piece, thumbHeight));
    // A thumb no taller than one piece has no room for the lower end, which would start at 0 or
    // above and cover the upper one.
    if (thumbHeight > piece) copy(bl::kThumbBottom, thumbHeight - piece, piece);
    if (!atlas.HasMask()) thumbPlane.Fill(255);
    thumbSprite.SetImage(&thumb, 0);
    thumbSprite.PlaceAboveSV(bl::kAnchor);
    const SpriteStyle masked{SPRITE_MASKED, 0, 0, -1, &thumbPlane};
    thumbSprite.SetStyle(&masked);
    thumbSprite.SetPosXY(bl::kThumbX, bl::kTrackTop);
    thumbSprite.Show(TRUE);
}

void CBacklogStage::Redraw() {
    // With 20 entries and top 15 this is 15 * 24 + 60 = 420, so the 120 high thumb ends at 540,
    // the end of its travel.
    const int y = static_cast<int>(top * unit + 60);
    thumbSprite.SetPosXY(bl::kThumbX, y);
    // The track control follows the thumb.
    track.rect = RECT{bl::kThumbX, y, bl::kThumbX + bl::kThumbCellWidth, y + thumbHeight};
    const auto& log = g_game.saveData.log;
    for (int k = 0; k < bl::kRows; ++k) {
        const int n = top + k;
        // total dates from Enter while the log is read afresh here, so both limits are checked
        // before indexing.
        if (n >= 0 && n < total && n < static_cast<int>(log.size())) {
            labels[k].SetText(log[static_cast<size_t>(n)].text, FALSE);
            labels[k].ShowGlyphs(-1);
            if (marks.TileCount() > 0) {
                markSprites[k].tileIndex = log[static_cast<size_t>(n)].markCell;
                markSprites[k].Invalidate();
                markSprites[k].Show(TRUE);
            }
        } else {
            labels[k].SetText("", FALSE);
            markSprites[k].Show(FALSE);
        }
    }
}

void CBacklogStage::ScrollTo(int row) {
    // The lower bound is applied last, because total - kRows is negative when the entries do not
    // fill the panel.
    row = std::max(std::min(row, total - bl::kRows), 0);
    if (row == top) return;
    top = row;
    Redraw();
}

void CBacklogStage::ThumbToFirst(int mouseY) {
    // The unit is cut to whole pixels: 200 entries give 2.4 and a step of 2, so a drag to the end
    // can compute a row past the last, which ScrollTo clamps. A unit below 1 becomes 0, and the
    // return avoids dividing by it.
    const int step = static_cast<int>(unit);
    if (step <= 0) return;
    ScrollTo(std::max(mouseY - grab - bl::kTrackTop, 0) / step);
}

int CBacklogStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (thumb.HasPixels() && thumbSprite.HitTest(POINT{x, y}, TRUE)) {
            dragging = 1;
            // Remembers where on the thumb it was seized, so that it does not jump to the pointer
            // when the drag starts.
            grab = y - thumbSprite.dest.top;
        }
        break;
    case WM_MOUSEMOVE:
        if (dragging) {
            const int ty = std::min(std::max(y - grab, bl::kTrackTop), bl::kTrackTop + bl::kTrackHeight - thumbHeight);
            // The free position comes first; if the row changes, Redraw then puts the thumb at
            // that row's exact place.
            thumbSprite.SetPosXY(bl::kThumbX, ty);
            ThumbToFirst(y);
        }
        break;
    case WM_LBUTTONUP:
        if (dragging) {
            ThumbToFirst(y);
            dragging = 0;
        }
        break;
    // Only the sign of the wheel delta counts, so each message scrolls one row.
    case WM_MOUSEWHEEL: ScrollTo(GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? top + 1 : top - 1); break;
    case UIM_BUTTON_CLICK:
        if (wParam == bl::kArrowCommand) ScrollTo(lParam == 0 ? top - 1 : top + 1);
        break;
    case UIM_HOTSPOT_RCLICK:
        if (wParam == bl::kHotspotCommand) g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        break;
    default: break;
    }
    return 0;
}
