/*
 * Lets the player give one girl an equipment item or take it off, keeping her record, her bonus
 * block and the in-use registers in step. Enter builds the controls; commands then go to EquipItem
 * or change the member, and both end in Refresh, which rebuilds the list, status and held item
 * from the saved data. The preparation flag, read once in Enter, selects the members that can be
 * stepped through and how the screen is left.
 */
#include "training/SetItemStage.h"

#include <algorithm>

#include "adv/AdvScene.h"
#include "stage/StageManager.h"

namespace ps = party_screen;
namespace si = set_item_screen;

namespace {

bool ValidItem(int32_t item) { return item >= 0 && item < si::kItems; }

}  // namespace

// Sums both effects, skipping ids outside the bonus table, and overwrites the whole output. HP and
// MP fill two slots each: effects 0 and 5 give {100, 100, 50, 50, 0, 50, 50, 50, 0}. Passing -1
// twice clears the block.
void EquipmentBonus(int effect1, int effect2, int32_t out[kStatCount]) {
    si::EffectBonus sum{};
    for (int e : {effect1, effect2}) {
        if (e < 0 || e >= si::kBonusEffects) continue;
        const si::EffectBonus& b = si::kEffectBonus[e];
        sum = {sum.hp + b.hp, sum.mp + b.mp, sum.mg + b.mg, sum.sp + b.sp, sum.ar + b.ar};
    }
    const int32_t block[kStatCount] = {sum.hp, sum.hp, sum.mp, sum.mp, 0, sum.mg, sum.sp, sum.ar, 0};
    for (int i = 0; i < kStatCount; ++i) out[i] = block[i];
}

void ListAvailableItems(const CGameData& tables, const CSaveData& save, int character, std::vector<int32_t>* out) {
    out->clear();
    for (int i = 0; i < si::kItems; ++i) {
        const ItemRow* row = tables.Item(i);
        if (!row) continue;
        // Widened to 64 bits so that extreme register values cannot overflow the subtraction.
        // Three owned and one in use leave two rows.
        const int64_t spare =
            int64_t{save.GetRegister(ps::kOwnedRegister + i)} - save.GetRegister(ps::kInUseRegister + i);
        // -1 lets any girl hold the item; another value reserves it for that character.
        const int holder = row->v[si::kHolderColumn];
        if (spare <= 0 || (holder != -1 && holder != character)) continue;
        // One row per spare unit; counts from a save are capped, so a
        // corrupt register cannot make the list enormous.
        out->insert(out->end(), static_cast<size_t>(std::min<int64_t>(spare, si::kMaxSpareRows)), i);
    }
}

CSetItemStage::CSetItemStage() {
    stageId = kStageSetItem;
    scrollCommand = si::CMD_SCROLL;
}

int CSetItemStage::MemberCount() const { return preparation ? ps::kMembers : ps::kGirls; }
MemberTest CSetItemStage::Test() const { return preparation ? IsBattleMember : IsPresentGirl; }

void CSetItemStage::Enter(const StageArgs* args) {
    screen.LoadAtlas();
    const SceneBattleHooks& hooks = GetSceneBattleHooks();
    // Has to be set before FirstMember, since MemberCount and Test both depend on it.
    preparation = hooks.isOpen && hooks.isOpen();
    member = FirstMember(args ? args->arg : 0, MemberCount(), Test());
    screen.BuildTop(member, preparation ? 2 : 3, preparation ? ps::kStartButton : ps::kOkButton, preparation,
                    ps::TAB_ITEMS, true, controls);
    screen.BuildListFrame(ps::kItemListPanel, si::kScrollArrowSpacing, si::CMD_SCROLL, controls);
    hasRowSheet = rowSheet.Load(si::kRowSheet) != FALSE;
    rows.Init(si::kRows, si::CMD_ROW, controls);
    list.Init(screen.Atlas(), si::kRows, si::kTrack, controls);
    BuildItemList();
    ShowItemList();
    list.Rebuild();
    screen.BuildNamePlate();
    screen.BuildStatus();
    // Given its command and place here because ShowEquipped returns before Build when the girl
    // holds nothing.
    held.SetCommandXYWH(si::CMD_HELD, 0, si::kHeldPos.x, si::kHeldPos.y, si::kHeldWidth / 4, si::kHeldHeight);
    controls.Add(&held);
    screen.BuildInfo(si::kInfo);
    screen.BuildHelp();
    screen.BuildDigits();
    screen.RedrawStatus(member);
    ShowEquipped();
    screen.frameStep.Begin();
    list.dragging = 0;
}

void CSetItemStage::Leave() { screen.frameStep.End(); }

void CSetItemStage::BuildItemList() {
    ListAvailableItems(g_game.tables, g_game.saveData, member, &list.entries);
    list.Clamp();
}

void CSetItemStage::ShowItemList() {
    // The loop stops at the first row without an entry, so rows left from a longer list must be
    // hidden beforehand.
    rows.HideAll();
    for (int j = 0; j < si::kRows; ++j) {
        const int32_t item = list.EntryInRow(j);
        if (item < 0) break;
        rows.Show(j, hasRowSheet ? &rowSheet : nullptr, si::RowSource(item));
    }
}

void CSetItemStage::ShowEquipped() {
    const int32_t item = Record().equippedItem;
    if (!ValidItem(item)) {
        held.Show(false);
        held.enabled = 0;
        return;
    }
    // One item's looks of the large sheet.
    if (heldSheet.LoadPart(si::kHeldSheet, si::HeldSource(item))) {
        // Only this item's strip was loaded, so the source starts at (0, 0) rather than at the
        // item's offset in the sheet.
        held.Build(&heldSheet, RECT{0, 0, si::kHeldWidth, si::kHeldHeight}, si::kHeldPos, si::CMD_HELD, 0);
        held.Show(true);
    }
    held.enabled = 1;
}

void CSetItemStage::Refresh() {
    BuildItemList();
    ShowItemList();
    list.Rebuild();
    screen.RedrawStatus(member);
    ShowEquipped();
}

// Takes an index into list.entries, not an item id. The old item is given back first, so swapping
// item 5 for 7 lowers the count of 5 and raises that of 7; an index outside the list only takes
// the item off.
void CSetItemStage::EquipItem(int index) {
    CSaveData& save = g_game.saveData;
    CharacterRecord& r = Record();
    if (ValidItem(r.equippedItem)) {
        const int reg = ps::kInUseRegister + r.equippedItem;
        save.SetRegister(reg, SumHeld(save.GetRegister(reg), -1));
    }
    r.equippedItem = -1;
    // Cleared up front, so an item without a table row leaves no bonus of its predecessor behind.
    EquipmentBonus(-1, -1, r.equipmentBonus);
    if (index >= 0 && index < list.Count()) {
        const int32_t item = list.entries[static_cast<size_t>(index)];
        r.equippedItem = item;
        const int reg = ps::kInUseRegister + item;
        save.SetRegister(reg, SumHeld(save.GetRegister(reg), 1));
        const ItemRow* row = g_game.tables.Item(item);
        if (row) EquipmentBonus(row->v[si::kEffect1Column], row->v[si::kEffect2Column], r.equipmentBonus);
    }
    // Has to follow the register changes, because the list is made from owned minus in-use counts.
    Refresh();
    g_game.RefreshHover();
}

// A list row wins over the held picture, and a row without an entry yields -1, which shows no item
// info.
void CSetItemStage::ShowHovered(POINT p) {
    int32_t item = -1;
    const int j = rows.RowAt(p);
    if (j >= 0) item = list.EntryInRow(j);
    else if (held.enabled && held.HasPicture() && held.widget.sprite.HitTest(p, TRUE)) item = Record().equippedItem;
    screen.ShowInfo(ValidItem(item) ? item : -1);
    screen.ShowHelpAt(p, preparation);
}

void CSetItemStage::OnRightClick() {
    if (preparation) g_stageManager.SetStage(kStageGameMenu, STAGE_PUSH);
    else Return();
}

void CSetItemStage::OnCommand(int id, int value) {
    switch (id) {
    case ps::CMD_OK:
        if (preparation) leaving.Begin(g_advScene.voice);
        else Return();
        break;
    case ps::CMD_ARROW: {
        const int direction = value == 0 ? -1 : 1;
        member = StepMember(member, direction, MemberCount(), Test());
        // The new member may hold other items and be allowed other reserved ones, so the list is
        // rebuilt as well.
        Refresh();
        screen.slide.Start(direction);
        break;
    }
    // The value is the visible row: row 2 with the list scrolled by 4 is entry 6.
    case si::CMD_ROW: EquipItem(list.scroll + value); break;
    case si::CMD_HELD: EquipItem(-1); break;
    default: break;
    }
}

// Tabs work only during battle preparation. The current member goes along as the stage argument,
// the same way Enter receives its own.
void CSetItemStage::OnTab(int tab) {
    if (!preparation || (tab != ps::TAB_DEPLOY && tab != ps::TAB_MAGIC)) return;
    screen.tabs[ps::TAB_ITEMS].SetChecked(FALSE);
    g_stageManager.SetStage(tab == ps::TAB_DEPLOY ? kStageBattlePrep : kStageSetMagic, STAGE_REPLACE, member);
}
