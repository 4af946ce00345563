/*
 * Maps a list longer than its rows onto a scrollbar track and back. Init copies the thumb's pieces
 * once; after a change to entries, Rebuild clamps the scroll, measures the thumb and composes its
 * picture from those pieces. EntryInRow reads the rows through scroll, and PlaceThumb turns scroll
 * into a position on the track. A drag runs the other way: BeginDrag notes the grab point, DragTo
 * moves the picture, and EndDrag turns the release point back into scroll. Step and EndDrag leave
 * the picture where it is, so PlaceThumb has to follow for it to match.
 */
#include "stage/ScrollList.h"

#include <algorithm>

#include "gfx/DrawHelpers.h"
#include "stage/PartyScreenGeometry.h"

namespace ps = party_screen;

namespace {

constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);
constexpr RECT kPieceRects[3] = {ps::kThumbTop, ps::kThumbMiddle, ps::kThumbBottom};

}  // namespace

void CScrollList::Init(CScreenAtlas* atlas, int visibleRows, int trackLength, CUIControlList& controls) {
    visible = visibleRows;
    track = trackLength;
    scroll = 0;
    dragging = 0;
    const int w = ps::kThumbTop.right - ps::kThumbTop.left;
    // With no atlas, or when this image cannot be created, pieces has no pixels and Rebuild makes
    // no thumb.
    if (atlas && pieces.Create(w, 3 * ps::kThumbPiece)) {
        const bool masked = atlas->HasMask() && piecesPlane.Create(w, 3 * ps::kThumbPiece);
        for (int k = 0; k < 3; ++k)
            CopyImageAndPlaneAt(&pieces, &atlas->sheet, masked ? &piecesPlane : nullptr,
                                masked ? &atlas->mask : nullptr, 0, k * ps::kThumbPiece, &kPieceRects[k], 0);
    }
    thumbButton.SetCommandXYWH(ps::CMD_THUMB, 0, ps::kTrackX, ps::kTrackY, ps::kThumbWidth, ps::kTrackControlHeight);
    thumbButton.SetState(CUIButton::NORMAL);
    controls.Add(&thumbButton);
}

// With 20 entries, 9 rows and a track of 206, the scale is 10.3 and the height 92. At the last
// scroll, 11, the thumb's top is 113 pixels down and its end at 205, still within the track.
void CScrollList::Measure(int count, int visibleRows, int trackLength, float* outScale, int* outHeight) {
    // A list that fits gets a thumb filling the track; this also keeps a count of 0 out of the
    // division below.
    if (count < visibleRows + 1) {
        *outScale = static_cast<float>(trackLength);
        *outHeight = trackLength;
        return;
    }
    // The thumb is the share of the track the visible rows are of the list,
    // however short that makes it: its top then stands at scroll x scale.
    const float s = static_cast<float>(trackLength) / static_cast<float>(count);
    *outScale = s;
    *outHeight = static_cast<int>(static_cast<double>(s) * visibleRows);
}

int CScrollList::MaxScroll() const { return std::max(0, Count() - visible); }

void CScrollList::Clamp() { scroll = std::max(0, std::min(scroll, MaxScroll())); }

int32_t CScrollList::EntryInRow(int j) const {
    const int at = scroll + j;
    return j >= 0 && j < visible && at < Count() ? entries[static_cast<size_t>(at)] : -1;
}

void CScrollList::Rebuild() {
    Clamp();
    Measure(Count(), visible, track, &scale, &thumbHeight);
    // The sprite points at thumb and thumbPlane, so it is removed before they are destroyed.
    thumbSprite.Remove();
    thumb.Destroy();
    thumbPlane.Destroy();
    const int w = pieces.Width();
    // A list too long for a thumb of one pixel leaves none; the arrows still
    // scroll it.
    if (pieces.HasPixels() && thumbHeight > 0 && thumb.Create(w, thumbHeight)) {
        const bool masked = piecesPlane.Bytes() && thumbPlane.Create(w, thumbHeight);
        // The first h rows of piece k at y; a thumb shorter than its top and
        // bottom pieces shows the rows of its top piece alone.
        auto piece = [&](int k, int y, int h) {
            const RECT src{0, k * ps::kThumbPiece, w, k * ps::kThumbPiece + h};
            CopyImageAndPlaneAt(&thumb, &pieces, masked ? &thumbPlane : nullptr, masked ? &piecesPlane : nullptr, 0, y,
                                &src, 0);
        };
        // Whole middle tiles go down first and may leave a gap shorter than one piece at the
        // bottom. The end pieces are then drawn over them, and the bottom one, aligned to the
        // thumb's end, covers that gap.
        for (int n = 0; n < thumbHeight / ps::kThumbPiece; ++n) piece(1, n * ps::kThumbPiece, ps::kThumbPiece);
        piece(0, 0, std::min(ps::kThumbPiece, thumbHeight));
        if (thumbHeight > ps::kThumbPiece) piece(2, thumbHeight - ps::kThumbPiece, ps::kThumbPiece);
        thumb.SetCellSize(ps::kThumbWidth, thumbHeight);
        thumbSprite.SetImage(&thumb, 0);
        SpriteStyle st;
        if (masked) {
            st.style = SPRITE_MASKED;
            st.aux = &thumbPlane;
        } else {
            st.colourKey = static_cast<int32_t>(kWidgetKey);
        }
        thumbSprite.SetStyle(&st);
        thumbSprite.PlaceAboveSV(ps::kAnchor);
        thumbSprite.Show(TRUE);
        thumbButton.SetSprite(&thumbSprite, masked ? kNoKey : kWidgetKey);
        thumbButton.SetState(CUIButton::NORMAL);
    }
    PlaceThumb();
}

void CScrollList::PlaceThumb() {
    Clamp();
    const int y = ps::kTrackY + static_cast<int>(scroll * static_cast<double>(scale));
    if (thumb.HasPixels()) thumbSprite.SetPosXY(ps::kTrackX, y);
}

bool CScrollList::Step(int direction) {
    const int before = scroll;
    scroll = direction == 0 ? std::max(0, scroll - 1) : std::min(MaxScroll(), scroll + 1);
    return scroll != before;
}

bool CScrollList::BeginDrag(POINT p) {
    if (!thumb.HasPixels() || !thumbSprite.HitTest(p, TRUE)) return false;
    dragging = 1;
    grabOffset = p.y - thumbSprite.dest.top;
    return true;
}

void CScrollList::DragTo(int y) {
    if (!thumb.HasPixels()) return;
    const int top = std::max(ps::kTrackY, std::min(y - grabOffset, ps::kTrackY + track - thumbHeight));
    thumbSprite.SetPosXY(ps::kTrackX, top);
}

void CScrollList::EndDrag(int y) {
    dragging = 0;
    const double offset = std::max(0, y - grabOffset - ps::kTrackY);
    // Rounds down to a whole entry: at a scale of 10.3, 50 pixels down the track gives 4. The
    // offset has no upper limit here, so Clamp handles a release below the track.
    scroll = scale > 0 ? static_cast<int>(offset / static_cast<double>(scale)) : 0;
    Clamp();
}
