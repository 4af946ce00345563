/*
 * Runs one party unit's turn as a menu that pushes other stages and waits for them to close. Enter
 * builds the buttons and pictures, and OnMessage turns a click into a pushed stage, an undo or the
 * end of the turn. Suspend hides the menu, and Resume reads what the closed stage did. The state
 * behind the menu is movePending, undoCell and the disabled bits; code that changes them must call
 * RefreshCommands afterwards, because the buttons do not follow by themselves.
 */
#include "battle/CommandStage.h"

#include <cstdlib>

#include "archive/GameData.h"
#include "battle/Battle.h"
#include "battle/BattleRequests.h"
#include "game/GameSystem.h"
#include "gfx/DrawHelpers.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "stage/StageManager.h"

namespace {

// The item row's value naming its skill row (-1 none): the third field,
// beside the second that names the one character who may hold it.
constexpr int kItemSkillValue = 2;
constexpr uint32_t kActionBits = 1u << CMD_MAGIC | 1u << CMD_SPECIAL | 1u << CMD_PAIR_ATTACK | 1u << CMD_ITEM;
// The help cell of each command's button; -1: the unit panel (special) or
// the item icon (item) shows instead.
constexpr int kHelpOfCommand[kCommandRows] = {HELP_MOVE, HELP_MAGIC, -1, HELP_PAIR, -1, HELP_END};
// Indexed by command. The zeros for move and end are never read, since OnMessage handles those two
// before it uses this table.
constexpr int kSelectStageOf[kCommandRows] = {
    0, kStageMagicSelect, kStageSpecialSelect, kStagePairAttackSelect, kStageItemUse, 0};

// A missing row gives -1, so callers must test for a negative cost before comparing it with MP.
int MpCost(int skillRow) {
    const MagicRow* row = g_game.tables.Magic(skillRow);
    return row ? row->v[MV_MP_COST] : -1;
}

void DecreaseIfAny(int32_t& turns) {
    if (turns > 0) --turns;
}

// One look wide, not the whole 520-pixel row: row 2 gives left 0, top 196, right 130, bottom 234.
RECT RowRect(int k) {
    return RECT{kCommandX, CommandScreenY(k), kCommandX + kCommandCellW, CommandScreenY(k) + kCommandRowH};
}

void ShowPanels() {
    g_battle.DrawHud();
    g_battle.ShowGauges(true);
}

}  // namespace

bool ItemHasKeyword(int item, const char* keyword) {
    return item != -1 && ItemHasEffect(item, ItemEffectIndex(keyword));
}

int ItemSkillRow(int item) {
    const ItemRow* row = g_game.tables.Item(item);
    return row ? row->v[kItemSkillValue] : -1;
}

bool CCommandStage::CanPairAttack(int unit) {
    for (int j = 0; j < kPairAttackCount; ++j)
        if (PairAttackPossible(unit, j)) return true;
    return false;
}

// Id 3, for example, needs Mg 260, Sp 242 and the MP cost of skill row 63. The id test must come
// before the table access, and cost >= 0 keeps a missing skill row from counting as a free
// special.
bool CCommandStage::CanUseSpecial(int unit) {
    const CBattleUnitSprite& u = g_battle.Unit(0, unit);
    if (u.id < 0 || u.id >= kSpecialCharacters) return false;
    const SpecialMinimum& m = kSpecialMinima[u.id];
    const int cost = MpCost(kSpecialFirstRow + u.id);
    return u.stats.Mg() >= m.mg && u.stats.Sp() >= m.sp && cost >= 0 && u.stats.Mp() >= cost;
}

// Depends on the id and held item alone, so Enter computes it once per turn; stats and MP are
// checked at each RefreshCommands. An item is usable when it names a skill row or has the "Win"
// keyword.
uint32_t CCommandStage::DisabledByUnit(int unit) {
    const CBattleUnitSprite& u = g_battle.Unit(0, unit);
    uint32_t bits = 0;
    if (u.id < 0 || u.id >= kSpecialCharacters) bits |= 1u << CMD_SPECIAL;
    if (u.id != 4 && u.id != 11 && u.id != 12) bits |= 1u << CMD_PAIR_ATTACK;
    const int item = u.stats.heldItem;
    if (item == -1 || (ItemSkillRow(item) == -1 && !ItemHasKeyword(item, "Win"))) bits |= 1u << CMD_ITEM;
    if (ItemHasKeyword(item, "UseMP100")) bits |= 1u << CMD_MOVE;
    return bits;
}

// The buttons are declared after the control list and so are destroyed before it; detaching them
// here keeps the list from holding pointers to dead buttons.
CCommandStage::~CCommandStage() {
    controls.DetachAll();
    itemIcon.Remove();
}

void CCommandStage::Enter(const StageArgs* args) {
    unit = args ? args->arg : 0;
    if (unit < 0 || unit >= kSideSlots) unit = 0;
    movePending = 0;
    disabled = 0;
    CBattleUnitSprite& u = g_battle.Unit(0, unit);
    // Resume reads this flag to learn whether a selection stage ended in an action, so it has to
    // start at 0.
    u.acted = 0;
    u.moved = 0;

    CSpriteImageSV& side = g_battle.gfx.sideIndicator;
    sideButton.SetSprite(&side, static_cast<COLORREF>(-1));
    sideButton.SetCommand(kSideCommandId, 0, &side.dest);
    sideButton.SetState(CUIButton::NORMAL);
    controls.Add(&sideButton);
    side.Show(TRUE);

    char path[64];
    std::snprintf(path, sizeof path, "%s.bmp", kCommandStrip);
    CScreenAtlas* atlas = strip.Load(path) ? &strip : nullptr;
    for (int k = 0; k < kCommandRows; ++k) {
        // Row 0 is cut from the undo picture at y 38 here; DrawMoveRow then replaces it with the
        // picture that fits the state.
        const RECT source{0, CommandRowY(k), kCommandRowW, CommandRowY(k) + kCommandRowH};
        rows[k].Build(atlas, source, POINT{kCommandX, CommandScreenY(k)}, 0, k);
        rows[k].Show(false);
        controls.Add(&rows[k]);
    }

    disabled = DisabledByUnit(unit);
    RefreshCommands();

    CScreenAtlas sheet;
    std::snprintf(path, sizeof path, "%s.bmp", kCommandSheet);
    const bool sheetLoaded = sheet.Load(path);
    if (sheetLoaded) BuildUnitPanel(sheet);
    if (sheetLoaded && help.Cut(&sheet, RECT{0, kHelpY, kHelpW, kHelpY + kHelpH}, 1, kHelpAt.x, kHelpAt.y)) {
        help.UseCellGrid(kHelpW, kHelpCellH);
        help.sprite.Show(FALSE);
    }

    // No held item: no tile is ever set, so nothing is drawn.
    if (u.stats.heldItem >= 0 && itemIcons.Load(kItemIcons) && u.stats.heldItem < itemIcons.TileCount()) {
        itemIcon.SetTile(&itemIcons, u.stats.heldItem);
        SpriteStyle style;
        style.style = SPRITE_MASKED;
        itemIcon.SetStyle(&style);
        itemIcon.SetPosXY(kItemIconAt.x, kItemIconAt.y);
        itemIcon.PlaceAboveSV(kScreenWidgetAnchor);
        itemIcon.Show(FALSE);
    }

    g_battle.RollCritical(0, unit);
    g_battle.ShowAllyPanel(unit);
    g_game.RefreshHover();
    // Leave is what lowers the sleep counter, so a lost turn still brings the unit nearer to
    // waking.
    if (g_battle.Status(0, unit).sleep > 0) {
        Return();  // asleep: the turn is lost
        return;
    }
    ShowSideIndicator(true);
}

// Character 2's panel starts at y 500 + 100 x 2 = 700. The MP cost is drawn into the cut panel
// image itself; if the cost or the digits are missing, the panel stays without a number.
void CCommandStage::BuildUnitPanel(CScreenAtlas& sheet) {
    const int id = g_battle.Unit(0, unit).id;
    if (id < 0 || id >= kUnitPanels) return;
    const int y = kUnitPanelY + kInfoPanelH * id;
    if (!unitPanel.Cut(&sheet, RECT{0, y, kInfoPanelW, y + kInfoPanelH}, 1, kUnitPanelAt.x, kUnitPanelAt.y)) return;
    unitPanel.sprite.Show(FALSE);
    const int cost = MpCost(kSpecialFirstRow + id);
    if (cost < 0) return;
    CScreenAtlas digits;
    char path[64];
    std::snprintf(path, sizeof path, "%s.bmp", kMenuDigits);
    if (!digits.Load(path)) return;
    digits.sheet.SetCellSize(kMenuDigitW, kMenuDigitH);
    DrawNumber(&unitPanel.image, kPanelCostAt.x, kPanelCostAt.y, cost, kPanelCostDigits, kPanelCostAdvance,
               &digits.sheet, digits.HasMask() ? &digits.mask : nullptr);
}

// The status counters run in the unit's own turns: each one that ends takes one off, while
// extraMagic is dropped whole. A move still pending here is recorded as moved.
void CCommandStage::Leave() {
    UnitStatus& s = g_battle.Status(0, unit);
    DecreaseIfAny(s.defenceDown);
    DecreaseIfAny(s.berserk);
    DecreaseIfAny(s.sleep);
    s.extraMagic = 0;
    if (movePending) g_battle.Unit(0, unit).moved = 1;
    if (g_battle.result == 0) ShowTurnHud(true);
    ShowSideIndicator(false);
    HideMenu();
}

void CCommandStage::Suspend(int) {
    HideMenu();
    ShowSideIndicator(false);
}

// A move becomes pending when the move target hands back the cell the unit came from; without that
// cell the earlier state stands.
void CCommandStage::Resume(int closedStageId, const StageArgs* args) {
    if (closedStageId == kStageMoveTarget) {
        const CellPos* from = nullptr;
        if (ReadStageData(args, kStageDataCellPos, &from) && from) {
            undoCell = *from;
            movePending = 1;
        }
    } else if (closedStageId >= kStageMagicSelect && closedStageId <= kStageItemUse) {
        // An action closes the four action commands but closes move only when a move was pending,
        // so a unit that acts first may still move. From disabled 0, the result is 0x1E without a
        // pending move and 0x1F with one.
        if (g_battle.Unit(0, unit).acted) {
            disabled |= kActionBits;
            if (movePending) disabled |= 1u << CMD_MOVE;
        }
    }
    if (g_battle.result != 0) {
        Return();
        return;
    }
    RefreshCommands();
    ShowSideIndicator(true);
}

void CCommandStage::DrawMoveRow() {
    CAtlasButton& row = rows[CMD_MOVE];
    if (!row.HasPicture()) return;
    const int y = movePending ? kUndoPictureY : kMovePictureY;
    const RECT source{0, y, kCommandRowW, y + kCommandRowH};
    CopyImageAndPlane(&row.widget.image, &strip.sheet, strip.HasMask() ? &row.widget.plane : nullptr,
                      strip.HasMask() ? &strip.mask : nullptr, &source, 0);
    row.widget.sprite.Invalidate();
}

// Recomputes each button from the bits and the unit's present stats. extraMagic overrides a set
// magic bit, which lets a unit cast again after acting; end stays on, so the turn can be finished.
void CCommandStage::RefreshCommands() {
    const auto clear = [this](int k) { return (disabled & (1u << k)) == 0; };
    const bool on[kCommandRows] = {
        clear(CMD_MOVE),
        clear(CMD_MAGIC) || g_battle.Status(0, unit).extraMagic != 0,
        clear(CMD_SPECIAL) && CanUseSpecial(unit),
        clear(CMD_PAIR_ATTACK) && CanPairAttack(unit),
        clear(CMD_ITEM),
        true,
    };
    for (int k = 0; k < kCommandRows; ++k) {
        CAtlasButton& row = rows[k];
        if (k == CMD_MOVE) DrawMoveRow();
        row.widget.sprite.SetPosXY(kCommandX, CommandScreenY(k));
        row.Show(true);
        if (on[k]) {
            const RECT r = RowRect(k);
            row.SetCommand(0, k, &r);
            row.SetState(CUIButton::NORMAL);
        } else {
            row.enabled = 0;
            row.SetState(CUIButton::DISABLED);
        }
    }
}

void CCommandStage::HideMenu() {
    for (CAtlasButton& row : rows) row.Show(false);
    unitPanel.sprite.Show(FALSE);
    itemIcon.Show(FALSE);
    help.sprite.Show(FALSE);
}

// Hides all three pictures first, so at most one shows at a time.
void CCommandStage::ShowHelp(POINT point) {
    unitPanel.sprite.Show(FALSE);
    itemIcon.Show(FALSE);
    help.sprite.Show(FALSE);
    int cell = -1;
    int command = -1;
    for (int k = 0; k < kCommandRows && command < 0; ++k)
        if (rows[k].HitTest(point.x, point.y)) command = k;
    if (command == CMD_SPECIAL) {
        if (unitPanel.image.HasPixels()) unitPanel.sprite.Show(TRUE);
        return;
    }
    if (command == CMD_ITEM) {
        if (itemIcon.InList()) itemIcon.Show(TRUE);
        return;
    }
    if (command == CMD_MOVE) cell = movePending ? HELP_UNDO : HELP_MOVE;
    else if (command >= 0) cell = kHelpOfCommand[command];
    else if (sideButton.HitTest(point.x, point.y)) cell = HELP_SIDE;
    if (cell < 0 || !help.image.HasPixels()) return;
    help.sprite.SetCellIndex(cell);
    help.sprite.Show(TRUE);
}

int CCommandStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    switch (msg) {
    case WM_MOUSEMOVE: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        FollowHoveredCell(unit, p);
        ShowHelp(p);
        break;
    }
    case WM_RBUTTONUP:
        // A right click undoes a pending move, as the undo button does.
        if (!(disabled & (1u << CMD_MOVE)) && movePending)
            platform::PostMessage(g_game.window, UIM_BUTTON_CLICK, 0, CMD_MOVE);
        break;
    // wParam tells the senders apart: 1 is the side button, 0 a command row with its number in
    // lParam.
    case UIM_BUTTON_CLICK: {
        const int k = static_cast<int>(lParam);
        if (wParam == static_cast<WPARAM>(kSideCommandId)) {
            g_battle.hudSide = g_battle.hudSide == 0 ? 1 : 0;
            ShowPanels();
        } else if (wParam != 0 || k < 0 || k >= kCommandRows) {
            break;
        } else if (k == CMD_MOVE) {
            if (movePending) Undo();
            else g_stageManager.SetStage(kStageMoveTarget, STAGE_PUSH, unit);
        } else if (k == CMD_END) {
            Return();
        } else {
            g_stageManager.SetStage(kSelectStageOf[k], STAGE_PUSH, unit);
        }
        break;
    }
    default: break;
    }
    return 0;
}

// Puts the unit back and, if another unit now stands in the old cell, swaps the two, which
// reverses a move that traded places.
void CCommandStage::Undo() {
    CBattleUnitSprite& u = g_battle.Unit(0, unit);
    const CellPos here = u.cell;
    // Looked up before the unit goes back, because afterwards the search at undoCell could find
    // the unit itself.
    const int other = g_battle.FindUnitAt(undoCell, true);
    u.SetCellXY(&undoCell);
    if (other >= 0 && other != unit) g_battle.Unit(0, other).SetCellXY(&here);
    g_battle.RefreshUnitSprites();
    // Cleared before the refresh so that DrawMoveRow picks the move picture again.
    movePending = 0;
    RefreshCommands();
    ShowPanels();
}

void CCommandStage::ShowSideIndicator(bool show) { g_battle.gfx.sideIndicator.Show(show ? TRUE : FALSE); }

void CCommandStage::Return() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageCommand); }
