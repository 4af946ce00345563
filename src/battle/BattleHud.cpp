// The battle's pictures and its head-up display: the two status panels, a
// small panel per unit of the shown side, the five turn icons and the turn
// counter, all in the screen layer above its sprite 8.
#include <algorithm>
#include <cstring>

#include "battle/Battle.h"
#include "game/GameSystem.h"
#include "gfx/DrawHelpers.h"
#include "gfx/SpriteLayer.h"

namespace {

constexpr int kHudAnchor = 8;
// Unit panel pictures carry no plane. DrawHud fills them with this colour and their sprites use it
// as the colour key, so whatever is not drawn over stays see-through. Both uses must keep the same
// value.
constexpr COLORREF kPanelKey = RGB(0, 255, 0);
// Entry 0 is the next turn and stands furthest right. Each later turn is 42 pixels further left,
// which leaves 2 pixels between the 40 pixel tiles.
constexpr int kTurnIconX[5] = {175, 133, 91, 49, 7};
constexpr int kTurnIconY = 527, kTurnIconRaisedY = 507;

SpriteStyle Keyed(COLORREF key) {
    SpriteStyle s;
    s.style = SPRITE_COPY;
    s.colourKey = static_cast<int32_t>(key);
    return s;
}

void ScreenSprite(CSprite& sprite, const SpriteStyle& style, int x, int y, bool show) {
    sprite.SetStyle(&style);
    sprite.SetPosXY(x, y);
    sprite.PlaceAboveSV(kHudAnchor);
    sprite.Show(show ? TRUE : FALSE);
}

void ShowTileSprite(CSpriteTileSV& sprite, CTileSet* set, int tile, int x, int y, bool show) {
    sprite.SetTile(set, tile);
    ScreenSprite(sprite, MaskedStyle(nullptr), x, y, show);
}

// The bar of a gauge cell cut to width pixels (none below 1: a negative
// or empty value draws nothing).
void DrawBar(BattlePicture& gauge, int cell, int width, CCellImage* target, CAlphaPlane* plane, int x, int y) {
    RECT r;
    // GetCellRect fills r here, so the width may be cut only after this test. A width past the
    // cell's end is limited to the cell: 72 on the 60 pixel small gauge draws 60.
    if (width <= 0 || !gauge.image.GetCellRect(cell, &r)) return;
    r.right = r.left + std::min<int>(width, r.right - r.left);
    // With a plane the bar's picture and plane are copied together, as the status panels need.
    // Without one the bar is drawn plainly onto a colour-keyed unit panel.
    if (plane) CopyImageAndPlaneAt(target, &gauge.image, plane, &gauge.plane, x, y, &r, 0);
    else gauge.image.Draw(target, x, y, &r, nullptr, static_cast<COLORREF>(-1));
}

// A status icon's cell by its counter: 3 or more cell 0, 2 cell 1, 1 cell 2,
// 0 cell 3 (nothing to show).
int StatusCell(int v) { return v <= 0 ? 3 : v >= 3 ? 0 : 3 - v; }

int StatusValue(const UnitStatus& s, int k) {
    // The order must match the icon rows from PIECE_STATUS_ICONS_0 on (barrier, haste, def down,
    // berserk, sleep), because k picks both the value here and the picture in SetUpHud.
    const int32_t values[5] = {s.barrierHits, s.haste, s.defenceDown, s.berserk, s.sleep};
    return values[k];
}

}  // namespace

// Decoding comes first: PlaceGraphics hands the images, planes and tiles made there to the
// sprites.
void CBattle::LoadGraphics() {
    DecodeGraphics();
    PlaceGraphics();
}

void CBattle::DecodeGraphics() {
    backdropImage.Create(1200, 800);
    // The two sheet loops lean on the order of HudSheetIndex: this one loads indices 0 to 2, the
    // one at the end 3 and 4. A new sheet must fall inside one of the ranges.
    for (int k = SHEET_ALLY_PORTRAIT; k <= SHEET_TURN_ICONS; ++k) gfx.sheets[k].Load(kHudSheets[k].path);

    // The whole sheet and its mask are locals. Each piece gets its own copy of its pixels, so
    // nothing refers to them once the method returns.
    CCellImage sheet;
    CNamedAlphaPlane mask;
    char path[64];
    std::snprintf(path, sizeof path, "%s.bmp", kBattleSheet);
    sheet.LoadBmp(path);
    std::snprintf(path, sizeof path, "%s.wm2", kBattleSheet);
    mask.Load(path);
    for (int p = 0; p < kBattlePieces; ++p) {
        const BattlePieceRect& piece = kBattlePieceRects[p];
        BattlePicture& pic = gfx.pieces[p];
        const int w = piece.rect.right - piece.rect.left, h = piece.rect.bottom - piece.rect.top;
        // The image takes the whole cut and the cell size divides it. The big digits are 490 x 30
        // with cells of 49 x 30, which gives ten cells; the small digits' 88 pixels give eleven,
        // the last being the slash.
        pic.image.Create(w, h);
        pic.image.SetCellSize(piece.cellW, piece.cellH);
        if (piece.withPlane) pic.plane.Create(w, h);
        CopyImageAndPlane(&pic.image, &sheet, piece.withPlane ? &pic.plane : nullptr, piece.withPlane ? &mask : nullptr,
                          &piece.rect, 0);
    }
    // Sized for DrawTurnCount: three digits 46 apart end at 2 * 46 + 49 = 141, and the label at y
    // 24 is 12 high and ends at 36.
    gfx.counter.image.Create(147, 36);
    gfx.counter.plane.Create(147, 36);
    barrierTiles.Load(kBarrierSheet);
    for (int k = SHEET_ALLY_PANEL; k <= SHEET_ENEMY_PANEL; ++k) gfx.sheets[k].Load(kHudSheets[k].path);
}

void CBattle::PlaceGraphics() {
    argument = -1;
    open = 0;
    backdropSprite.SetImage(&backdropImage, 0);
    backdropSprite.PlaceAboveQV(6);
    backdropSprite.Show(FALSE);
    g_game.skipWorldCompose = 1;
    ResetRewards();

    BattlePicture& side = gfx.pieces[PIECE_SIDE_INDICATOR];
    gfx.sideIndicator.SetImage(&side.image, 0);
    ScreenSprite(gfx.sideIndicator, MaskedStyle(&side.plane), 750, 566, false);
    gfx.counterSprite.SetImage(&gfx.counter.image, 0);
    ScreenSprite(gfx.counterSprite, MaskedStyle(&gfx.counter.plane), 660, 368, false);

    barrierSprite.SetTile(&barrierTiles, 0);
    barrierSprite.PlaceAboveQV(4);
    SpriteStyle tileStyle;
    tileStyle.style = SPRITE_MASKED;
    barrierSprite.SetStyle(&tileStyle);
    barrierSprite.SetPosXY(465, 381);
    barrierSprite.Show(FALSE);
}

// Makes the sprites and pictures of the units present, all hidden but the turn icons. The sheets
// must be loaded and the units in their slots by then, since tile sizes and tile numbers are read
// from them.
void CBattle::SetUpHud() {
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < Count(s); ++i) {
            // Party units fill the slots from 0, enemies those from kSideSlots on. All per-slot
            // arrays of the HUD use this numbering.
            const int slot = s * kSideSlots + i;
            CBattleUnitSprite& u = units[slot];
            if (u.state == UNIT_FREE) continue;
            CTileSet* set = &gfx.sheets[s == 0 ? SHEET_ALLY_PANEL : SHEET_ENEMY_PANEL];
            // The enemy sheet starts with animation set 13, so set 13 takes tile 0 and set 40 tile
            // 27. The party sheet is indexed by the set itself.
            ShowTileSprite(gfx.unitPortrait[slot], set, s == 0 ? u.animSet : u.animSet - 13, 0, 0, false);
            BattlePicture& panel = gfx.unitPanel[slot];
            // The picture has the size of its sheet's tile, because portrait and numbers are
            // placed at the same point. The lower limit of 1 keeps a sheet without a tile size
            // from asking for an empty image.
            panel.image.Create(std::max(1, set->TileWidth()), std::max(1, set->TileHeight()));
            gfx.unitPanelSprite[slot].SetImage(&panel.image, 0);
            ScreenSprite(gfx.unitPanelSprite[slot], Keyed(kPanelKey), 0, 0, false);
            for (int k = 0; k < 5; ++k) {
                BattlePicture& icon = gfx.pieces[PIECE_STATUS_ICONS_0 + k];
                // The cell given here holds until DrawHud picks the one for the unit's counter.
                // ShowGauges reads that cell to decide which icons appear, so DrawHud has to run
                // before it.
                gfx.statusIcons[slot][k].SetImage(&icon.image, 2);
                ScreenSprite(gfx.statusIcons[slot][k], MaskedStyle(&icon.plane), 0, 0, false);
            }
        }
    // The party's panel starts at the left edge; the enemy's ends at 560 + 240 = 800.
    static constexpr int kPanelW[2] = {340, 240}, kPanelX[2] = {0, 560};
    for (int s = 0; s < 2; ++s) {
        ShowTileSprite(gfx.panelPortrait[s], &gfx.sheets[s == 0 ? SHEET_ALLY_PORTRAIT : SHEET_ENEMY_PORTRAIT], 0,
                       kPanelX[s], 0, false);
        gfx.panel[s].image.Create(kPanelW[s], 105);
        gfx.panel[s].plane.Create(kPanelW[s], 105);
        gfx.panelSprite[s].SetImage(&gfx.panel[s].image, 0);
        ScreenSprite(gfx.panelSprite[s], MaskedStyle(&gfx.panel[s].plane), kPanelX[s], 0, false);
    }
    for (int k = 0; k < 5; ++k)
        ShowTileSprite(gfx.turnIcons[k], &gfx.sheets[SHEET_TURN_ICONS], 0, kTurnIconX[k], kTurnIconY, true);
}

namespace {

// A status panel about to be drawn for a unit: hidden when there is none
// (false), else its portrait on the tile and its picture cleared.
bool BeginStatusPanel(CBattle& b, int side, int slot, int tile) {
    BattleGraphics& g = b.gfx;
    // The range is tested before Unit is called, so a slot such as -1 is a valid way to ask for
    // the panel to be hidden.
    if (slot < 0 || slot >= kSideSlots || b.Unit(side, slot).state == UNIT_FREE) {
        g.panelPortrait[side].Show(FALSE);
        g.panelSprite[side].Show(FALSE);
        return false;
    }
    // The tile number is written straight into the sprite, so Invalidate must follow for the new
    // portrait to be drawn.
    g.panelPortrait[side].tileIndex = tile;
    g.panelPortrait[side].Invalidate();
    g.panel[side].image.Fill(RGB(0, 0, 0), nullptr);
    g.panel[side].plane.Fill(0);
    return true;
}

// Called after the numbers and bars are drawn: the panel's pixels changed behind the sprite's
// back, so it is invalidated, and a panel hidden earlier comes back complete.
void EndStatusPanel(CBattle& b, int side) {
    b.gfx.panelPortrait[side].Show(TRUE);
    b.gfx.panelSprite[side].Invalidate();
    b.gfx.panelSprite[side].Show(TRUE);
}

}  // namespace

void CBattle::ShowAllyPanel(int slot) {
    // The tile argument is worked out before BeginStatusPanel can test the slot, so the range is
    // tested here as well. The portrait goes by the unit's id, not by its animation set.
    if (!BeginStatusPanel(*this, 0, slot, slot >= 0 && slot < kSideSlots ? Unit(0, slot).id : 0)) return;
    BattlePicture& panel = gfx.panel[0];
    const UnitStats& st = Unit(0, slot).stats;
    const struct {
        int x, y, value;
    } numbers[] = {{151, 40, st.Hp()}, {190, 40, st.HpMax()}, {151, 68, st.Mp()}, {190, 68, st.MpMax()},
                   {278, 40, st.Mg()}, {278, 60, st.Sp()},    {278, 80, st.Ar()}};
    for (const auto& n : numbers) g_game.DrawNumberWithPlane(&panel.image, &panel.plane, n.x, n.y, n.value, 3, 0);
    // The large gauge's cells are 100 pixels wide, so the percentage serves as the width: 45 of 60
    // HP is 75 percent and 75 pixels. Cell 0 is the HP bar, cell 1 the MP bar.
    DrawBar(gfx.pieces[PIECE_GAUGE], 0, PercentOf(st.Hp(), st.HpMax()), &panel.image, &panel.plane, 123, 57);
    DrawBar(gfx.pieces[PIECE_GAUGE], 1, PercentOf(st.Mp(), st.MpMax()), &panel.image, &panel.plane, 123, 85);
    EndStatusPanel(*this, 0);
}

void CBattle::ShowEnemyPanel(int slot) {
    if (!BeginStatusPanel(*this, 1, slot, slot >= 0 && slot < kSideSlots ? Unit(1, slot).animSet - 13 : 0)) return;
    BattlePicture& panel = gfx.panel[1];
    const CBattleUnitSprite& u = Unit(1, slot);
    // More than 999 HP does not fit the three digits, so a label picture replaces numbers and bar
    // until HP drops to 999. From then on the maximum is shown as 999 at most, while the bar keeps
    // the true one: 900 of 1500 reads 900 and 999 with a bar of 60 pixels.
    if (u.stats.Hp() > 999) {
        BattlePicture& label = gfx.pieces[PIECE_LARGE_HP];
        RECT r;
        if (label.image.GetCellRect(u.animSet == 40 ? 1 : 0, &r))
            CopyImageAndPlaneAt(&panel.image, &label.image, &panel.plane, &label.plane, 131, 72, &r, 0);
    } else {
        g_game.DrawNumberWithPlane(&panel.image, &panel.plane, 160, 74, u.stats.Hp(), 3, 0);
        g_game.DrawNumberWithPlane(&panel.image, &panel.plane, 199, 74, std::min(u.stats.HpMax(), 999), 3, 0);
        DrawBar(gfx.pieces[PIECE_GAUGE], 0, PercentOf(u.stats.Hp(), u.stats.HpMax()), &panel.image, &panel.plane, 132,
                91);
    }
    EndStatusPanel(*this, 1);
}

// Redraws the unit panels of the shown side and picks their status icons, without showing or
// moving a sprite. ShowGauges does that part, so it should follow when units have moved or the
// side has changed.
void CBattle::DrawHud() {
    BattlePicture& digits = gfx.pieces[PIECE_SMALL_DIGITS];
    BattlePicture& gauge = gfx.pieces[PIECE_SMALL_GAUGE];
    auto number = [&](CCellImage* panel, int x, int y, int value) {
        DrawNumber(panel, x, y, std::min(value, 999), kSmallDigitCount, kSmallDigitAdvance, &digits.image,
                   &digits.plane);
    };
    auto slash = [&](CCellImage* panel, int x, int y) {
        RECT r;
        if (digits.image.GetCellRect(kSmallDigitSlash, &r))
            digits.image.DrawMasked(panel, x, y, &r, nullptr, static_cast<COLORREF>(-1), &digits.plane);
    };
    auto icons = [&](int slot) {
        for (int k = 0; k < 5; ++k) gfx.statusIcons[slot][k].SetCellIndex(StatusCell(StatusValue(statuses[slot], k)));
    };
    for (int cell = 0; cell < 9; ++cell) {
        int index = -1;
        // A single large enemy is taken as unit 0 and drawn once, without a search by cell; the
        // loop ends at cell 1.
        if (SingleLargeEnemy() && hudSide == 1) {
            if (cell > 0 || Count(1) == 0 || !Unit(1, 0).Standing()) break;
            index = 0;
        } else {
            // Cells are numbered column + 3 * row, so cell 7 is column 1, row 2.
            index = FindUnitAt(CellPos{hudSide, cell % 3, cell / 3}, true);
        }
        if (index < 0) continue;
        const int slot = hudSide * kSideSlots + index;
        const UnitStats& st = units[slot].stats;
        CCellImage* panel = &gfx.unitPanel[slot].image;
        // Wipes the previous numbers and makes the panel see-through again, so the portrait behind
        // it shows.
        panel->Fill(kPanelKey, nullptr);
        const HudPanelMode mode = hudSide == 0 ? PANEL_PARTY : SingleLargeEnemy() ? PANEL_LARGE_ENEMY : PANEL_ENEMY;
        // The large enemy's numbers only while its maximum fits three digits.
        if (mode != PANEL_LARGE_ENEMY || st.HpMax() < 1000) {
            const HudPanelLayout& layout = kHudPanelLayouts[mode];
            for (int r = 0; r < layout.rowCount; ++r) {
                const HudGaugeRow& row = layout.rows[r];
                const bool hp = row.cell == 0;
                const int value = hp ? st.Hp() : st.Mp(), max = hp ? st.HpMax() : st.MpMax();
                // The small gauge is 60 pixels wide, so the percentage is scaled by 6 / 10: 75
                // percent gives 45 pixels. No plane is passed, as neither this gauge nor the panel
                // has one.
                DrawBar(gauge, row.cell, PercentOf(value, max) * 6 / 10, panel, nullptr, row.bar.x, row.bar.y);
                number(panel, row.value.x, row.value.y, value);
                number(panel, row.max.x, row.max.y, max);
                slash(panel, row.slash.x, row.slash.y);
            }
        }
        gfx.unitPanelSprite[slot].Invalidate();
        icons(slot);
    }
}

void CBattle::ShowGauges(bool show) {
    // All slots of both sides are hidden first, so units that fell, moved or belong to the side no
    // longer shown leave nothing behind.
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        gfx.unitPortrait[slot].Show(FALSE);
        gfx.unitPanelSprite[slot].Show(FALSE);
        for (CSpriteImageSV& icon : gfx.statusIcons[slot]) icon.Show(FALSE);
    }
    if (!show) return;
    auto place = [&](int slot, int x, int y, int iconX, int iconY) {
        // Slots that SetUpHud passed over have no picture and are left hidden.
        if (!gfx.unitPanel[slot].image.Width()) return;
        gfx.unitPortrait[slot].SetPosXY(x, y);
        gfx.unitPortrait[slot].Show(TRUE);
        gfx.unitPanelSprite[slot].SetPosXY(x, y);
        gfx.unitPanelSprite[slot].Show(TRUE);
        for (int k = 0; k < 5; ++k) {
            CSpriteImageSV& icon = gfx.statusIcons[slot][k];
            // Cell 3 means the effect is not active. Since iconX moves on for shown icons alone,
            // the row has no gaps: a unit with just haste and sleep gets them at iconX and iconX +
            // 22.
            if (icon.cellIndex == 3 || !icon.image) continue;
            icon.SetPosXY(iconX, iconY);
            icon.Show(TRUE);
            iconX += 22;
        }
    };
    if (SingleLargeEnemy() && hudSide == 1) {
        // The large panel is 196 high, so from y 360 it ends at 556, where its icons begin.
        if (Count(1) > 0 && Unit(1, 0).Standing()) place(kSideSlots, 444, 360, 608, 556);
        return;
    }
    for (int cell = 0; cell < 9; ++cell) {
        const int c = cell % 3, r = cell / 3;
        const int index = FindUnitAt(CellPos{hudSide, c, r}, true);
        if (index < 0) continue;
        // Column 1 of row 2 gives dx = 112 - 40 = 72 and dy = 120, so the panel stands at 516, 513
        // and its icons start at 574, 564.
        const int dx = kUnitPanelStepX * c - kUnitPanelRowShiftX * r, dy = kUnitPanelStepY * r;
        place(hudSide * kSideSlots + index, 444 + dx, 393 + dy, 502 + dx, 444 + dy);
    }
}

void CBattle::ShowTurnOrder(bool show) {
    // The prediction is renewed on each call, even one that hides the icons. HighlightTurnIcon
    // later compares against this same list.
    PredictTurns();
    for (int k = 0; k < 5; ++k) {
        CSpriteTileSV& icon = gfx.turnIcons[k];
        // A prediction shorter than five leaves the icons beyond it hidden.
        if (static_cast<size_t>(k) >= prediction.size()) {
            icon.Show(FALSE);
            continue;
        }
        const TurnEntry& e = prediction[static_cast<size_t>(k)];
        // Both sides share the turn icon sheet, so the enemy's animation set is used without
        // taking off 13.
        icon.tileIndex = Unit(e.side, e.index).animSet;
        icon.Invalidate();
        icon.Show(show ? TRUE : FALSE);
    }
}

void CBattle::HighlightTurnIcon(int side, int index) {
    for (int k = 0; k < 5; ++k) {
        // A unit can be due more than once among the five, and each of its icons is raised. The
        // others go back to the base line, so a pair that matches nobody lowers them all.
        const bool raised = static_cast<size_t>(k) < prediction.size() &&
                            prediction[static_cast<size_t>(k)].side == side &&
                            prediction[static_cast<size_t>(k)].index == index;
        gfx.turnIcons[k].SetPosXY(kTurnIconX[k], raised ? kTurnIconRaisedY : kTurnIconY);
    }
}

void CBattle::DrawTurnCount() {
    BattlePicture& big = gfx.pieces[PIECE_BIG_DIGITS];
    BattlePicture& label = gfx.pieces[PIECE_TURN_LABEL];
    // Clearing the plane is enough to drop the old digits, as it decides which pixels of the
    // picture show.
    gfx.counter.plane.Fill(0);
    DrawNumberToImage(&gfx.counter.image, &gfx.counter.plane, &big.image, &big.plane, 0, 0, turnCount, 3, kBigDigitAdvance);
    // The label must come after the digits: it starts at y 24 and covers the foot of the last
    // digit, which reaches down to y 30.
    CopyImageAndPlaneAt(&gfx.counter.image, &label.image, &gfx.counter.plane, &label.plane, 92, 24, nullptr, 0);
    gfx.counterSprite.Invalidate();
}

void CBattle::ShowTurnCount(bool show) {
    gfx.counterSprite.SetPosXY(660, 368);
    gfx.counterSprite.Show(show ? TRUE : FALSE);
}

void CBattle::HideHud() {
    ShowTurnCount(false);
    ShowGauges(false);
    gfx.sideIndicator.Show(FALSE);
    // The turn icons are removed, not just hidden; SetUpHud places them anew for the next battle.
    for (CSpriteTileSV& icon : gfx.turnIcons) icon.Remove();
}

void CBattle::ReleaseHud() {
    // Sprites go before the pictures they point to, so none is left on the screen with a destroyed
    // image.
    for (int s = 0; s < 2; ++s) {
        gfx.panelPortrait[s].Remove();
        gfx.panelSprite[s].Remove();
        gfx.panel[s].image.Destroy();
        gfx.panel[s].plane.Destroy();
    }
    for (int slot = 0; slot < kUnitSlots; ++slot) ReleaseUnitPanel(slot);
}

void CBattle::ReleaseUnitPanel(int slot) {
    gfx.unitPortrait[slot].Remove();
    gfx.unitPanelSprite[slot].Remove();
    gfx.unitPanel[slot].image.Destroy();
    // The icons' pictures are pieces shared by all units, so just the sprites are removed here and
    // the images stay.
    for (CSpriteImageSV& icon : gfx.statusIcons[slot]) icon.Remove();
}
