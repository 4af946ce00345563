/*
 * Keeps a list's pictures and buttons in step: Init places the buttons and registers them with the
 * controls, HideAll clears the rows and Show fills them singly. A button's enabled flag decides
 * whether RowAt can find its row.
 */
#include "stage/ListRows.h"

#include <algorithm>

#include "stage/PartyScreenGeometry.h"

namespace ps = party_screen;

namespace {

constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);

}  // namespace

void CListRows::Init(int count, int commandId, CUIControlList& controls) {
    rows = std::min(count, kMaxRows);
    for (int j = 0; j < rows; ++j) {
        const POINT at = ps::RowPos(j);
        button[j].SetCommandXYWH(commandId, j, at.x, at.y, ps::kRowWidth, ps::kRowHeight);
        button[j].SetState(CUIButton::NORMAL);
        controls.Add(&button[j]);
    }
    HideAll();
}

void CListRows::HideAll() {
    for (int j = 0; j < rows; ++j) {
        picture[j].sprite.Show(FALSE);
        button[j].enabled = 0;
        button[j].sprite = nullptr;
    }
}

void CListRows::Show(int j, CScreenAtlas* sheet, const RECT& source) {
    if (j < 0 || j >= rows) return;
    const POINT at = ps::RowPos(j);
    // Without a sheet or a successful cut the row gets no new picture but still answers clicks.
    if (sheet && picture[j].Cut(sheet, source, 4, at.x, at.y, ps::kAnchor)) {
        picture[j].sprite.Show(TRUE);
        // With a mask no colour key is needed.
        button[j].SetSprite(&picture[j].sprite, sheet->HasMask() ? kNoKey : sheet->key);
    }
    button[j].SetState(CUIButton::NORMAL);
    button[j].enabled = 1;
}

int CListRows::RowAt(POINT p) const {
    for (int j = 0; j < rows; ++j)
        if (button[j].enabled && PtInRect(button[j].rect, p)) return j;
    return -1;
}
