/*
 * Lets the player rearrange the party on the battle field before a fight and see the numbers of
 * the unit under the mouse. Enter builds the sprites, panels and controls; OnMessage then turns
 * mouse moves into Hover and left clicks into ClickCell. They share selectedSlot: at -1 a click
 * picks a unit, otherwise it moves the picked one. A move goes at once into the units of g_battle
 * and the save data's formation. The start button only begins a voice; Update ends the stage when
 * that wait is due.
 */
#include "battle/BattlePrepStage.h"

#include <algorithm>

#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "battle/BattlePrepGeometry.h"
#include "battle/MoveTargetStage.h"
#include "game/GameSystem.h"
#include "gfx/DrawHelpers.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"

namespace bp = battle_prep_screen;
namespace ps = party_screen;

namespace {

// The bar of a gauge cell cut to `width` pixels, into a panel.
void DrawGauge(int cell, int width, CCellImage& panel, CAlphaPlane& plane, POINT at) {
    // The source is trimmed from the right but not past the cell: in a cell 100 pixels wide, a
    // width of 40 copies 40 and a width of 150 copies 100. An empty bar or a missing cell draws
    // nothing.
    BattlePicture& gauge = g_battle.gfx.pieces[PIECE_GAUGE];
    RECT r;
    if (width <= 0 || !gauge.image.GetCellRect(cell, &r)) return;
    r.right = r.left + std::min<int>(width, r.right - r.left);
    CopyImageAndPlaneAt(&panel, &gauge.image, &plane, &gauge.plane, at.x, at.y, &r, 0);
}

}  // namespace

CBattlePrepStage::CBattlePrepStage() { stageId = kStageBattlePrep; }

void CBattlePrepStage::Enter(const StageArgs* args) {
    // Without arguments the character is -1. The slot is then searched by id, so a character who
    // has no unit here stays chosen for the tabs while no slot is.
    selectedCharacter = args ? args->arg : -1;
    selectedSlot = -1;
    for (int i = 0; i < g_battle.Count(0); ++i)
        if (g_battle.Unit(0, i).state != UNIT_FREE && g_battle.Unit(0, i).id == selectedCharacter) selectedSlot = i;
    leaving = CVoiceReturn{};

    screen.LoadAtlas();
    screen.BuildDigits();
    screen.BuildLabel(0);
    // The items tab is the preparation's only while a battle is open (it
    // decides so itself): otherwise it would open as the training setup's.
    screen.BuildOkAndTabs(ps::kStartButton, true, ps::TAB_DEPLOY, g_advScene.sceneParam != 0 && g_battle.open != 0,
                          controls);

    if (background.Load(bp::kBackground)) {
        backgroundSprite.SetImage(&background.sheet, 0);
        const SpriteStyle style = MaskedStyle(background.HasMask() ? &background.mask : nullptr);
        backgroundSprite.SetStyle(&style);
        backgroundSprite.SetPosXY(bp::kBackgroundPos.x, bp::kBackgroundPos.y);
        backgroundSprite.PlaceAboveQV(bp::kBackgroundAnchor);
        backgroundSprite.Show(TRUE);
    }
    for (int s = 0; s < 2; ++s) {
        CTileSet* sheet = &g_battle.gfx.sheets[s == 0 ? SHEET_ALLY_PORTRAIT : SHEET_ENEMY_PORTRAIT];
        portraits[s].SetTile(sheet, 0);
        const SpriteStyle tile = MaskedStyle(nullptr);
        portraits[s].SetStyle(&tile);
        portraits[s].SetPosXY(bp::kPanelX[s], 0);
        portraits[s].PlaceAboveSV(ps::kAnchor);
        portraits[s].Show(FALSE);
        // When the image cannot be created, BeginPanel later finds no pixels and refuses to draw,
        // so that side's panel stays hidden.
        if (!panels[s].Create(bp::kPanelWidth[s], bp::kPanelHeight) ||
            !panelPlanes[s].Create(bp::kPanelWidth[s], bp::kPanelHeight))
            continue;
        panelSprites[s].SetImage(&panels[s], 0);
        const SpriteStyle style = MaskedStyle(&panelPlanes[s]);
        panelSprites[s].SetStyle(&style);
        panelSprites[s].SetPosXY(bp::kPanelX[s], 0);
        panelSprites[s].PlaceAboveSV(ps::kAnchor);
        panelSprites[s].Show(FALSE);
    }
    // Without the picture no image is set here; ShowSelectMarker and Update test for one before
    // they touch the marker.
    BattlePicture& markerPicture = g_battle.gfx.pieces[PIECE_SELECT_MARKER];
    if (markerPicture.image.HasPixels()) {
        marker.SetImage(&markerPicture.image, 0);
        const SpriteStyle style = MaskedStyle(&markerPicture.plane);
        marker.SetStyle(&style);
        marker.SetPosXY(560, 0);
        marker.PlaceAboveQV(bp::kMarkerAnchor);
        marker.Show(FALSE);
    }
    hotspot.SetCommandXYWH(bp::kHotspotId, 0, 0, 0, 800, 600);
    hotspot.enabled = 1;
    controls.Add(&hotspot);
    screen.BuildHelp();
    ShowMemberInfo(-1);
    ShowSelectMarker();
    markerTime = platform::ClockMs();
    markerCell = 0;
}

void CBattlePrepStage::Leave() { g_advScene.voice.Unload(); }

// Clears picture and mask together, so digits of the unit shown before cannot remain beside the
// new ones. False means there is no panel to draw on and nothing was changed.
bool CBattlePrepStage::BeginPanel(int side, int tile) {
    if (!panels[side].HasPixels()) return false;
    portraits[side].tileIndex = tile;
    portraits[side].Invalidate();
    panels[side].Fill(RGB(0, 0, 0), nullptr);
    panelPlanes[side].Fill(0);
    return true;
}

void CBattlePrepStage::ShowMemberInfo(int slot) {
    if (slot == -1) slot = selectedSlot;
    if (slot < 0 || slot >= g_battle.Count(0) || g_battle.Unit(0, slot).state == UNIT_FREE) {
        portraits[0].Show(FALSE);
        panelSprites[0].Show(FALSE);
        return;
    }
    const int character = g_battle.Unit(0, slot).id;
    if (!BeginPanel(0, character)) return;
    int32_t stats[kStatCount];
    // The party's numbers are worked out from the character id, not read from the unit as
    // ShowEnemyInfo does.
    TotalStats(stats, character);
    CScreenWidget& digits = screen.digits;
    if (digits.image.HasPixels())
        for (const bp::Number& n : bp::kMemberNumbers)
            DrawNumberToImage(&panels[0], &panelPlanes[0], &digits.image,
                              digits.plane.Bytes() ? &digits.plane : nullptr, n.x, n.y, stats[n.stat], 3,
                              ps::kDigitAdvance);
    DrawGauge(0, BarWidth(stats[STAT_HP], stats[STAT_HP_MAX]), panels[0], panelPlanes[0], bp::kMemberHpBar);
    DrawGauge(1, BarWidth(stats[STAT_MP], stats[STAT_MP_MAX]), panels[0], panelPlanes[0], bp::kMemberMpBar);
    portraits[0].Show(TRUE);
    panelSprites[0].Invalidate();
    panelSprites[0].Show(TRUE);
}

void CBattlePrepStage::ShowEnemyInfo(int slot) {
    if (slot < 0 || slot >= g_battle.Count(1) || g_battle.Unit(1, slot).state == UNIT_FREE) {
        portraits[1].Show(FALSE);
        panelSprites[1].Show(FALSE);
        return;
    }
    const CBattleUnitSprite& u = g_battle.Unit(1, slot);
    if (!BeginPanel(1, u.animSet - bp::kEnemyPortraitBase)) return;
    CScreenWidget& digits = screen.digits;
    CAlphaPlane* digitPlane = digits.plane.Bytes() ? &digits.plane : nullptr;
    // The digit fields have three places: 999 is still drawn as a number with its bar, while 1000
    // becomes a ready-made label without one. Animation set 40 takes the label's cell 1.
    if (u.stats.Hp() > 999) {
        BattlePicture& label = g_battle.gfx.pieces[PIECE_LARGE_HP];
        RECT r;
        if (label.image.GetCellRect(u.animSet == bp::kLargeEnemySet ? 1 : 0, &r))
            CopyImageAndPlaneAt(&panels[1], &label.image, &panelPlanes[1], &label.plane, bp::kEnemyLargeHp.x,
                                bp::kEnemyLargeHp.y, &r, 0);
    } else {
        if (digits.image.HasPixels()) {
            DrawNumberToImage(&panels[1], &panelPlanes[1], &digits.image, digitPlane, bp::kEnemyHp.x, bp::kEnemyHp.y,
                              u.stats.Hp(), 3, ps::kDigitAdvance);
            DrawNumberToImage(&panels[1], &panelPlanes[1], &digits.image, digitPlane, bp::kEnemyHpMax.x,
                              bp::kEnemyHpMax.y, u.stats.HpMax(), 3, ps::kDigitAdvance);
        }
        DrawGauge(0, BarWidth(u.stats.Hp(), u.stats.HpMax()), panels[1], panelPlanes[1], bp::kEnemyHpBar);
    }
    portraits[1].Show(TRUE);
    panelSprites[1].Invalidate();
    panelSprites[1].Show(TRUE);
}

// Has to run after a change of selectedSlot or of the chosen unit's cell, since the marker does
// not follow by itself. A cell centre of (300, 250) puts it at (370, 170).
void CBattlePrepStage::ShowSelectMarker() {
    if (!marker.image) return;
    if (selectedSlot < 0) {
        marker.Show(FALSE);
        return;
    }
    const POINT at = g_battle.GetCellCenter(g_battle.Unit(0, selectedSlot).cell, false);
    marker.SetPosXY(at.x + bp::kMarkerOffset.x, at.y + bp::kMarkerOffset.y);
    marker.Show(TRUE);
}

void CBattlePrepStage::StoreFormation() {
    for (int i = 0; i < g_battle.Count(0); ++i) {
        const CBattleUnitSprite& u = g_battle.Unit(0, i);
        // The formation is indexed by character id, not by unit slot. The range test keeps a
        // foreign id from writing outside the table, and characters without a unit keep their
        // stored place.
        if (u.state == UNIT_FREE || u.id < 0 || u.id >= kCharacterCount) continue;
        g_game.saveData.formation[u.id] = FormationSlot{u.cell.side, u.cell.column, u.cell.row};
    }
}

void CBattlePrepStage::Deselect() {
    selectedSlot = -1;
    ShowSelectMarker();
    ShowMemberInfo(-1);
    g_game.RefreshHover();
}

// The cell must be on the party's side, because the index found is used as a party slot. A first
// click on an empty cell chooses nobody; a second click on the chosen unit's own cell leaves it
// there and ends the choice.
void CBattlePrepStage::ClickCell(const CellPos& cell) {
    const int there = g_battle.FindUnitAt(cell, true);
    if (selectedSlot < 0) {
        selectedSlot = there;
        if (there >= 0) selectedCharacter = g_battle.Unit(0, there).id;
    } else {
        CBattleUnitSprite& chosen = g_battle.Unit(0, selectedSlot);
        // The old cell is copied before anyone moves, so two units trade places: with the chosen
        // one at column 0 and another at column 2 of the same row, the other goes to column 0
        // first, then the chosen one to column 2.
        const CellPos from = chosen.cell;
        if (there >= 0 && there != selectedSlot) g_battle.Unit(0, there).SetCellXY(&from);
        chosen.SetCellXY(&cell);
        selectedSlot = -1;
    }
    g_battle.RefreshUnitSprites();
    ShowSelectMarker();
    ShowMemberInfo(-1);
    g_game.RefreshHover();
    StoreFormation();
}

void CBattlePrepStage::Hover(POINT p) {
    CellPos cell{};
    const bool onCell = g_battle.PointToCell(p, &cell);
    // The same diamond as the move stage's, set up on its first use here.
    CMoveTargetStage::ShowMoveCursor(onCell && cell.side == 0 ? &cell : nullptr);
    // A unit under the mouse refreshes its own side's panel and leaves the other as it was. With
    // no unit there, the party panel falls back to the chosen unit and the enemy panel is hidden.
    const int unit = onCell ? g_battle.FindUnitAt(cell, false) : -1;
    if (unit >= 0 && cell.side == 0) {
        ShowMemberInfo(unit);
    } else if (unit >= 0) {
        ShowEnemyInfo(unit);
    } else {
        ShowMemberInfo(-1);
        ShowEnemyInfo(-1);
    }
    screen.ShowHelpAt(p, true, true);
}

int CBattlePrepStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Once the start button is pressed, input no longer reaches the controls or the field;
    // releasing the left button just cuts the wait.
    if (leaving.Waiting()) {
        if (msg == WM_LBUTTONUP) leaving.Cut();
        return 0;
    }
    controls.Dispatch(msg, wParam, lParam);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_MOUSEMOVE: Hover(p); break;
    case WM_LBUTTONUP: {
        CellPos cell{};
        if (g_battle.PointToCell(p, &cell) && cell.side == 0) ClickCell(cell);
        break;
    }
    case WM_RBUTTONUP: g_stageManager.SetStage(kStageGameMenu, STAGE_PUSH); break;
    case UIM_HOTSPOT_RCLICK: Deselect(); break;
    case UIM_BUTTON_CLICK:
        if (wParam == ps::CMD_OK && lParam == 0) leaving.Begin(g_advScene.voice);
        break;
    case UIM_RADIO_SELECTED:
        // The chosen character travels as the stage argument, the same place from which Enter
        // reads it.
        if (wParam == ps::CMD_TAB && (lParam == ps::TAB_MAGIC || lParam == ps::TAB_ITEMS))
            g_stageManager.SetStage(lParam == ps::TAB_MAGIC ? kStageSetMagic : kStageSetItem, STAGE_REPLACE,
                                    selectedCharacter);
        break;
    default: break;
    }
    return 0;
}

void CBattlePrepStage::Update() {
    if (leaving.Waiting()) {
        if (leaving.Due()) g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        return;
    }
    const uint32_t now = platform::ClockMs();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x40 is 80 ms,
    // past the 70 ms step. A late update advances one frame and does not catch up.
    if (now - markerTime > bp::kMarkerStepMs) {
        markerTime = now;
        markerCell = (markerCell + 1) % bp::kMarkerFrames;
        if (marker.image) marker.SetCellIndex(markerCell);
    }
}
