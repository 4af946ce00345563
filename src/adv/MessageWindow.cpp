/*
 * Builds the message window out of one atlas bitmap and its alpha plane, giving each piece its own
 * image, plane and sprite. Build must run before the rest has anything to show: a piece whose
 * picture is missing stays without pixels, and the show and cell methods pass over it. Show
 * handles the window, name plate, mark and message label, while ShowButtons handles the button row
 * alone, so callers that hide everything call both.
 */
#include "adv/MessageWindow.h"

#include "adv/AdvScene.h"

namespace mw = message_window;

namespace {

constexpr int kWindowAnchor = 6;

void Cut(CMessageWindow::Piece* piece, CCellImage& atlas, CNamedAlphaPlane& plane, const MessageWindowPart& part) {
    // The size comes from the atlas rectangle and the cell size divides it: the cursor is 1602 -
    // 1394 = 208 by 124 - 34 = 90, and cells of 26x45 make two rows of eight, cells 0 to 15.
    const int w = part.atlas.right - part.atlas.left, h = part.atlas.bottom - part.atlas.top;
    if (!atlas.HasPixels() || !piece->image.Create(w, h)) return;
    piece->image.SetCellSize(part.cellWidth, part.cellHeight);
    atlas.Draw(&piece->image, 0, 0, &part.atlas, nullptr, static_cast<COLORREF>(-1));
    piece->plane.Create(w, h);
    if (plane.Bytes()) CombinePlanes(0, &piece->plane, 0, 0, &plane, &part.atlas);
    piece->sprite.SetImage(&piece->image, 0);
    const SpriteStyle style{SPRITE_MASKED, 0, 0, -1, &piece->plane};
    piece->sprite.SetStyle(&style);
    piece->sprite.SetPosXY(part.screen.x, part.screen.y);
    piece->sprite.PlaceAboveSV(kWindowAnchor);
    piece->sprite.Show(FALSE);
}

}  // namespace

void CMessageWindow::Build() {
    // A second Build starts from nothing, so no sprite is left pointing at an old image.
    Release();
    CCellImage atlas;
    CNamedAlphaPlane plane;
    atlas.LoadBmp(mw::kAtlas);
    plane.Load(mw::kPlane);
    Cut(&frame, atlas, plane, mw::kFrame);
    Cut(&panel, atlas, plane, mw::kPanel);
    Cut(&cursor, atlas, plane, mw::kCursor);
    for (int i = 0; i < mw::kButtonCount; ++i) Cut(&buttons[i], atlas, plane, mw::Button(i));
    if (namePlates.Load(mw::kNamePlates)) {
        namePlate.SetTile(&namePlates, 0);
        namePlate.PlaceAboveSV(kWindowAnchor);
        namePlate.SetPosXY(mw::kNamePlatePos.x, mw::kNamePlatePos.y);
        namePlate.Show(FALSE);
    }
    if (marks.Load(mw::kMarks)) {
        mark.SetTile(&marks, 0);
        mark.PlaceAboveSV(kWindowAnchor);
        mark.SetPosXY(mw::kMarkPos.x, mw::kMarkPos.y);
        mark.Show(FALSE);
    }
    cursorCounter = 0;
    built = true;
}

void CMessageWindow::Release() {
    // Each sprite goes before the image and plane it draws from.
    for (Piece* p : {&frame, &panel, &cursor}) {
        p->sprite.Remove();
        p->image.Destroy();
        p->plane.Destroy();
    }
    for (Piece& p : buttons) {
        p.sprite.Remove();
        p.image.Destroy();
        p.plane.Destroy();
    }
    namePlate.Remove();
    mark.Remove();
    namePlates.Release();
    marks.Release();
    built = false;
}

void CMessageWindow::Show(bool show) {
    for (Piece* p : {&frame, &panel, &cursor}) {
        if (p->image.HasPixels()) p->sprite.Show(show);
    }
    if (namePlates.TileCount() > 0) namePlate.Show(show);
    if (marks.TileCount() > 0) mark.Show(show);
    g_advScene.messageLabel.SetHidden(!show);
}

void CMessageWindow::ShowButtons(bool show) {
    for (Piece& p : buttons) {
        if (!p.image.HasPixels()) continue;
        // The buttons come back in their first cell, whatever state they were hidden in.
        p.sprite.SetCellIndex(0);
        p.sprite.Show(show);
    }
}

void CMessageWindow::SetSpeaker(int plate, int m) {
    // Tiles outside the sets draw nothing (the renderer refuses them).
    namePlate.tileIndex = plate;
    namePlate.Invalidate();
    mark.tileIndex = m;
    mark.Invalidate();
}

void CMessageWindow::SetCursorCell(int cell) {
    if (cursor.image.HasPixels()) cursor.sprite.SetCellIndex(cell);
}
