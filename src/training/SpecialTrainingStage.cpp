/*
 * Collects a girl, a content and up to eight stock items, then applies them all at once. Enter
 * resets the choice, cuts the pictures from one sheet and fills a table of help rectangles.
 * OnMessage hands input to the controls and acts on what they report, through Allot, Choose and
 * Confirm. Until Confirm runs, the choice lives in the stage's own fields and the save's stock and
 * stats are untouched by it. Confirm then writes the registers, raises the stats, takes the items
 * off the stock and returns.
 */
#include "training/SpecialTrainingStage.h"

#include <algorithm>
#include <cstring>

#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/DrawHelpers.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"

namespace st = special_training_screen;

namespace {

// A COLORREF colour uses the low 24 bits, so no pixel colour equals this value and none is left
// out of a copy as the key.
constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);

RECT RectAt(POINT at, int w, int h) { return RECT{at.x, at.y, at.x + w, at.y + h}; }

// A digit strip: cut, never shown, drawn from.
void CutDigits(CScreenWidget& w, CScreenAtlas* atlas, const RECT& source, int cellW, int cellH) {
    // A failure is not reported; the redraw methods test each strip for pixels before they draw
    // from it.
    if (!atlas || !w.Cut(atlas, source, 1, 0, 0, st::kAnchor)) return;
    w.image.SetCellSize(cellW, cellH);
    w.sprite.Show(FALSE);
}

void Say(const char* message) { g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 1, AllocStageText(message)); }

}  // namespace

CSpecialTrainingStage::CSpecialTrainingStage() { stageId = kStageSpecialTraining; }

// Kinds 0 to 4 are stock cells 11 to 15. The count is returned as the save holds it, so callers
// apply their own limits.
int CSpecialTrainingStage::Stock(int k) { return g_game.saveData.itemStock[st::kFirstStock + k]; }

void CSpecialTrainingStage::Enter(const StageArgs*) {
    CSaveData& save = g_game.saveData;
    layout = save.GetRegister(st::kLayoutRegister);
    // -1 means nothing is chosen yet, which Confirm refuses.
    girl = content = -1;
    std::fill(std::begin(points), std::end(points), 0);
    total = 0;

    // Black with alpha 128 over the whole 800 x 600 screen dims what lies behind it.
    if (backdrop.Create(800, 600)) {
        backdrop.Fill(RGB(0, 0, 0), nullptr);
        backdropSprite.SetImage(&backdrop, 0);
        const SpriteStyle veil{SPRITE_ALPHA, st::kBackdropAlpha, 0, -1, nullptr};
        backdropSprite.SetStyle(&veil);
        backdropSprite.SetPosXY(0, 0);
        backdropSprite.PlaceAboveSV(st::kAnchor);
    }
    CScreenAtlas loaded;
    // If the sheet does not load, `atlas` stays null: the pictures are skipped, yet the controls
    // are still built and added.
    CScreenAtlas* atlas = loaded.Load(st::kSheet) ? &loaded : nullptr;
    if (atlas) {
        if (title.Cut(atlas, st::kTitle, 1, st::kTitlePos.x, st::kTitlePos.y, st::kAnchor)) title.sprite.Show(TRUE);
        if (label.Cut(atlas, st::kLabel, 1, st::kLabelPos.x, st::kLabelPos.y, st::kAnchor)) label.sprite.Show(TRUE);
        if (pointsPanel.Cut(atlas, st::kPointsPanel, 1, st::kPointsPanelPos.x, st::kPointsPanelPos.y, st::kAnchor)) {
            // The panel's own copy, restored before each redraw of its numbers.
            const int w = pointsPanel.image.Width(), h = pointsPanel.image.Height();
            if (panelBase.Create(w, h)) pointsPanel.image.Draw(&panelBase, 0, 0, nullptr, nullptr, kNoKey);
            if (pointsPanel.plane.Bytes() && panelBasePlane.Create(w, h))
                std::memcpy(panelBasePlane.Bytes(), pointsPanel.plane.Bytes(), static_cast<size_t>(w) * h);
            pointsPanel.sprite.Show(TRUE);
        }
        if (help.Cut(atlas, st::kHelp, 1, st::kHelpPos.x, st::kHelpPos.y, st::kAnchor)) {
            help.UseCellGrid(st::kHelpCellWidth, st::kHelpCellHeight);
            help.sprite.SetCellIndex(st::kHelpIdle);
            help.sprite.Show(TRUE);
        }
    }
    CutDigits(smallDigits, atlas, st::kSmallDigits, st::kSmallDigitWidth, st::kSmallDigitHeight);
    CutDigits(listDigits, atlas, st::kListDigits, st::kListDigitWidth, st::kListDigitHeight);
    CutDigits(largeDigits, atlas, st::kLargeDigits, st::kLargeDigitWidth, st::kLargeDigitHeight);

    int h = 0;
    for (int k = 0; k < st::kGirls; ++k) {
        const int offset = st::GirlOffset(layout, k);
        // kNotShown (800) is a mark and not an offset, so a girl who is hidden anyway is placed at
        // offset 0.
        const POINT at = st::GirlPosition(offset == st::kNotShown ? 0 : offset);
        CAtlasControl<CUIRadio>& g = girls[k];
        g.Build(atlas, st::GirlSource(k), at, st::CMD_GIRL, k);
        if (offset == st::kNotShown) g.widget.sprite.Show(FALSE);
        // A girl missing from the layout is both hidden and disabled; one who is in it but whose
        // flag, 205 + k, is off stays visible in her disabled look.
        if (offset == st::kNotShown || !save.TestFlag(st::kFirstGirlFlag + k)) {
            g.SetState(CUIButton::DISABLED);
            g.enabled = 0;
        }
        controls.Add(&g);
        // An empty rectangle contains no point, so a hidden girl gives no help, though her entry
        // still takes its place in the table.
        helpRects[h] = offset == st::kNotShown ? RECT{} : RectAt(at, st::kGirlCellWidth, st::kGirlCellHeight);
        helpCells[h++] = k;
    }
    for (int k = 0; k < st::kContents; ++k) {
        contents[k].Build(atlas, st::ContentSource(k), st::ContentPosition(k), st::CMD_CONTENT, k);
        controls.Add(&contents[k]);
        helpRects[h] = contents[k].rect;
        // The girls use help cells 0 to 4, so the contents take 5 to 8; plus, minus, OK and idle
        // follow as 9 to 12.
        helpCells[h++] = 5 + k;
    }
    for (int k = 0; k < st::kStockKinds; ++k) {
        // Both buttons send CMD_POINTS and differ in the value, even for plus and odd for minus.
        // Minus of kind 3 sends 7, from which Allot gets 7 / 2 = 3 back.
        plus[k].Build(atlas, st::kPlus, st::PlusPosition(k), st::CMD_POINTS, 2 * k);
        minus[k].Build(atlas, st::kMinus, st::MinusPosition(k), st::CMD_POINTS, 2 * k + 1);
        controls.Add(&plus[k]);
        controls.Add(&minus[k]);
    }
    for (int k = 0; k < st::kStockKinds; ++k) {
        helpRects[h] = plus[k].rect;
        helpCells[h++] = 9;
    }
    for (int k = 0; k < st::kStockKinds; ++k) {
        helpRects[h] = minus[k].rect;
        helpCells[h++] = 10;
    }
    ok.Build(atlas, st::kOk, st::kOkPos, st::CMD_OK, 0);
    controls.Add(&ok);
    helpRects[h] = ok.rect;
    helpCells[h++] = 11;
    // This entry covers the whole screen and must stay last, or it would hide the help of those
    // behind it. It also fills the table exactly: 5 girls, 4 contents, 5 plus, 5 minus, OK and
    // this one make the 21 of kHelpRects, so another entry needs a larger table.
    helpRects[h] = RECT{0, 0, 800, 600};
    helpCells[h] = st::kHelpIdle;

    RedrawPoints();
    RedrawStatus();
}

void CSpecialTrainingStage::RedrawPoints() {
    CCellImage& panel = pointsPanel.image;
    if (!panel.HasPixels() || !listDigits.image.HasPixels()) return;
    // The numbers are drawn into the panel's own picture, so the untouched copy goes back first;
    // otherwise new digits would land on the old ones. The alpha plane is restored below for the
    // same reason.
    panelBase.Draw(&panel, 0, 0, nullptr, nullptr, kNoKey);
    CAlphaPlane* plane = pointsPanel.plane.Bytes() ? &pointsPanel.plane : nullptr;
    if (plane && panelBasePlane.Bytes())
        std::memcpy(plane->Bytes(), panelBasePlane.Bytes(), static_cast<size_t>(plane->Width()) * plane->Height());
    CAlphaPlane* digitPlane = listDigits.plane.Bytes() ? &listDigits.plane : nullptr;
    for (int k = 0; k < st::kStockKinds; ++k) {
        const int y = st::PointsRowY(k);
        DrawNumberToImage(&panel, plane, &listDigits.image, digitPlane, st::kPointsX, y, points[k], 1,
                          st::kListDigitWidth);
        // There is one place for the stock, so it is held to 0 to 8: a stock of 23 shows as 8, and
        // no more than 8 could be spent anyway. Items already allotted are not subtracted from it.
        DrawNumberToImage(&panel, plane, &listDigits.image, digitPlane, st::kStockX, y,
                          std::clamp(Stock(k), 0, st::kMaxPoints), 1, st::kListDigitWidth);
    }
    if (largeDigits.image.HasPixels())
        DrawNumberToImage(&panel, plane, &largeDigits.image, largeDigits.plane.Bytes() ? &largeDigits.plane : nullptr,
                          st::kTotalPos.x, st::kTotalPos.y, total, 1, st::kLargeDigitWidth);
    pointsPanel.sprite.Invalidate();
}

// Draws straight into the girls' pictures with no copy to restore, so a second call would draw
// over the first numbers. Enter calls it once, after the girls are built.
void CSpecialTrainingStage::RedrawStatus() {
    if (!smallDigits.image.HasPixels()) return;
    CAlphaPlane* digitPlane = smallDigits.plane.Bytes() ? &smallDigits.plane : nullptr;
    for (int k = 0; k < st::kGirls; ++k) {
        if (!g_game.saveData.TestFlag(st::kFirstGirlFlag + k)) continue;
        CScreenWidget& w = girls[k].widget;
        if (!w.image.HasPixels()) continue;
        int32_t stats[kStatCount];
        TotalStats(stats, k);
        CAlphaPlane* plane = w.plane.Bytes() ? &w.plane : nullptr;
        // Three of the four looks, each 120 wide, get the numbers, at x 72, 192 and 312; the
        // fourth stays without.
        for (int cell = 0; cell < st::kStatusCells; ++cell) {
            for (int row = 0; row < st::kStatusRows; ++row) {
                DrawNumberToImage(&w.image, plane, &smallDigits.image, digitPlane,
                                  cell * st::kGirlCellWidth + st::kStatusX, st::StatusY(row),
                                  stats[st::kStatusStat[row]], 3, 11);
            }
        }
        w.sprite.Invalidate();
    }
}

int CSpecialTrainingStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The controls see the message first. Clicks and selections are handled below as messages of
    // their own, with the control's id in wParam and its value in lParam.
    controls.Dispatch(msg, wParam, lParam);
    switch (msg) {
    case WM_MOUSEMOVE: ShowHelpAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    case WM_RBUTTONUP: g_stageManager.SetStage(kStageGameMenu, STAGE_PUSH, 0); break;
    case UIM_BUTTON_CLICK:
        if (wParam == st::CMD_POINTS) Allot(static_cast<int>(lParam));
        if (wParam == st::CMD_OK) Confirm();
        break;
    case UIM_RADIO_SELECTED: Choose(static_cast<int>(wParam), static_cast<int>(lParam)); break;
    default: break;
    }
    return 0;
}

void CSpecialTrainingStage::ShowHelpAt(int x, int y) {
    for (int i = 0; i < kHelpRects; ++i) {
        if (PtInRect(helpRects[i], POINT{x, y})) {
            if (help.image.HasPixels()) help.sprite.SetCellIndex(helpCells[i]);
            return;
        }
    }
}

// Keeps `total` equal to the sum of `points`: both change together or not at all. A plus needs
// room in the total and an item left in stock, so with 2 in stock a third click changes nothing; a
// minus at 0 is ignored too.
void CSpecialTrainingStage::Allot(int value) {
    const int k = value / 2;
    if (k < 0 || k >= st::kStockKinds) return;
    if (value % 2) {
        if (points[k] > 0) {
            --points[k];
            --total;
        }
    } else if (total < st::kMaxPoints && points[k] < Stock(k) && points[k] < st::kMaxPoints) {
        ++points[k];
        ++total;
    }
    RedrawPoints();
}

void CSpecialTrainingStage::Choose(int id, int value) {
    int32_t* chosen = id == st::CMD_GIRL ? &girl : id == st::CMD_CONTENT ? &content : nullptr;
    if (!chosen) return;
    const int count = id == st::CMD_GIRL ? st::kGirls : st::kContents;
    if (value < 0 || value >= count) return;
    // The former pick is unchecked here, within its own group; selecting the same one again leaves
    // it checked.
    if (*chosen >= 0 && *chosen != value) {
        CUIRadio& previous = id == st::CMD_GIRL ? static_cast<CUIRadio&>(girls[*chosen]) : contents[*chosen];
        previous.SetChecked(FALSE);
    }
    *chosen = value;
}

void CSpecialTrainingStage::Confirm() {
    // Both tests come before anything is written, so a refused OK leaves the save as it was.
    // Spending no items is accepted.
    if (girl < 0) return Say(st::kNoGirl);
    if (content < 0) return Say(st::kNoContent);
    CSaveData& save = g_game.saveData;
    save.SetRegister(st::kGirlRegister, girl);
    save.SetRegister(st::kContentRegister, content);
    int32_t* stats = save.characters[girl].baseStats;
    // HP and its maximum, MP and its maximum, Mg, Sp, Ar; a stat from a save
    // may be any number, the sum is held within int32.
    static constexpr int kRaised[7][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {5, 2}, {6, 3}, {7, 4}};
    // Three items of kind 1 add 15 to both stat 2 and stat 3. Stats 4 and 8 are not in the table
    // and gain nothing from items.
    for (const auto& [stat, kind] : kRaised) stats[stat] = SumHeld(stats[stat], int64_t{st::kPointStat} * points[kind]);
    // Allot kept points[k] within the stock it read, and only here are the items really used up.
    for (int k = 0; k < st::kStockKinds; ++k) save.itemStock[st::kFirstStock + k] -= points[k];
    // Limits are applied after all the raises, to the final values.
    ClampStats(stats);
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
}
