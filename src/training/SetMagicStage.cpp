/*
 * Edits the magic slots in the members' save records and rebuilds the screen from them after a
 * change. A click on a row goes through AssignMagic, a click on a slot through RemoveMagic; both
 * change the record first and then refresh list, rows and icons in AfterSlotsChanged. The list is
 * derived from the learned and upgraded masks minus what is slotted, so a change belongs in the
 * record and not in the list. OK, the tabs and the member arrows are refused while a member they
 * test has learned magic but carries none.
 */
#include "training/SetMagicStage.h"

#include <cstdio>
#include <utility>

#include "adv/AdvScene.h"
#include "gfx/DrawHelpers.h"
#include "stage/StageData.h"
#include "stage/StageManager.h"

namespace ps = party_screen;
namespace sm = set_magic_screen;

namespace {

// Ids run from 0 to 47: kinds 0 to 23, then their upgrades 24 to 47. The empty mark -1 fails, as
// does a stray number from a save.
bool ValidId(int32_t id) { return id >= 0 && id < sm::kIconCount; }

// Magic holds nothing for a character who has learned none: she cannot be
// asked to carry some.
bool MustCarryMagic(int c) {
    const CharacterRecord& r = g_game.saveData.characters[c];
    if (r.learnedMask == 0) return false;
    for (int32_t s : r.magicSlots)
        if (s != -1) return false;
    return true;
}

RECT IconRect(int id) {
    // Id 26 is the upgrade of kind 2: its cell is 1 + 2 * 2 = 5, column 1 of row 1, so its icon
    // starts at (38, 38).
    const int cell = sm::IconCell(id);
    const int x = (cell % sm::kIconsPerRow) * sm::kIconSize, y = (cell / sm::kIconsPerRow) * sm::kIconSize;
    return RECT{x, y, x + sm::kIconSize, y + sm::kIconSize};
}

}  // namespace

void CompactSlots(int32_t slots[kMagicSlotCount]) {
    int n = 0;
    // n never runs ahead of k, so a kept value only lands in a place already read. {-1, 7, -1, 3,
    // -1, -1} becomes {7, 3, -1, -1, -1, -1}.
    for (int k = 0; k < kMagicSlotCount; ++k)
        if (slots[k] != -1) slots[n++] = slots[k];
    while (n < kMagicSlotCount) slots[n++] = -1;
}

void SortSlots(int32_t slots[kMagicSlotCount]) {
    // Passes repeat until one makes no swap; the strict comparison below leaves equal kinds alone,
    // so the loop ends. In {5, 26, -1, ...} the kinds are 5 and 2, so 26 moves to the front.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = 0; k + 1 < kMagicSlotCount; ++k) {
            if (slots[k] == -1 || slots[k + 1] == -1) break;
            if (slots[k + 1] % sm::kKinds < slots[k] % sm::kKinds) {
                std::swap(slots[k], slots[k + 1]);
                swapped = true;
            }
        }
    }
}

bool AssignToSlots(int32_t slots[kMagicSlotCount], int32_t id) {
    int32_t* empty = nullptr;
    for (int k = 0; k < kMagicSlotCount && !empty; ++k)
        if (slots[k] == -1) empty = &slots[k];
    if (!empty) return false;
    *empty = id;
    // Compacting has to come before sorting: SortSlots stops at the first -1 and would leave
    // whatever lies behind a gap out of order.
    CompactSlots(slots);
    SortSlots(slots);
    return true;
}

CSetMagicStage::CSetMagicStage() {
    stageId = kStageSetMagic;
    scrollCommand = sm::CMD_SCROLL;
}

// With no hook installed the answer is that no battle is open.
bool CSetMagicStage::BattleOpen() const {
    const SceneBattleHooks& hooks = GetSceneBattleHooks();
    return hooks.isOpen && hooks.isOpen();
}

void CSetMagicStage::Enter(const StageArgs* args) {
    screen.LoadAtlas();
    member = FirstMember(args ? args->arg : 0, ps::kMembers, IsBattleMember);
    screen.BuildDigits();
    // The items tab is the preparation's only while a battle is open (it
    // decides so itself): otherwise it would open as the training setup's.
    screen.BuildTop(member, 1, ps::kStartButton, true, ps::TAB_MAGIC, g_advScene.sceneParam != 0 && BattleOpen(),
                    controls);
    screen.BuildListFrame(ps::kMagicListPanel, sm::kScrollArrowSpacing, sm::CMD_SCROLL, controls);
    hasRowSheet = rowSheet.Load(sm::kRowSheet) != FALSE;
    rows.Init(sm::kRows, sm::CMD_ROW, controls);
    // The rows are filled from list.entries, so the list has to be built before it is shown.
    BuildMagicList();
    ShowMagicList();
    if (screen.hasAtlas)
        slotPanel.Cut(&screen.atlas, ps::kSlotPanel, 1, ps::kSlotPanelPos.x, ps::kSlotPanelPos.y, ps::kAnchor);
    hasIcons = icons.Load(sm::kIcons) != FALSE;
    for (int k = 0; k < kMagicSlotCount; ++k) {
        // The strip of four icons gives the slot its four looks; ShowSlots later paints the
        // slotted magic over them.
        slots[k].Build(hasIcons ? &icons : nullptr, RECT{0, 0, 4 * sm::kIconSize, sm::kIconSize}, sm::SlotPos(k),
                       sm::CMD_SLOT, k);
        controls.Add(&slots[k]);
    }
    screen.BuildNamePlate();
    screen.BuildStatus();
    list.Init(screen.Atlas(), sm::kRows, sm::kTrack, controls);
    list.Rebuild();
    screen.BuildInfo(sm::kInfo);
    // The costs are drawn into the info picture itself, so this has to follow BuildInfo.
    DrawCosts();
    screen.BuildHelp();
    screen.RedrawStatus(member);
    ShowSlots();
    screen.frameStep.Begin();
    list.dragging = 0;
}

void CSetMagicStage::Leave() {
    screen.frameStep.End();
    g_advScene.voice.Unload();
}

// The mouse may rest on a control when a dialogue or menu closes, with no move message to report
// it, so the hover is worked out again.
void CSetMagicStage::Resume(int, const StageArgs*) { g_game.RefreshHover(); }

void CSetMagicStage::DrawCosts() {
    CScreenAtlas sheet;
    CScreenWidget digits;
    // Without the info picture or the digit sheet the costs are left out and the screen carries
    // on.
    if (!screen.info.image.HasPixels() || !sheet.Load(sm::kCostDigits)) return;
    if (!digits.Cut(&sheet, RECT{0, 0, sheet.sheet.Width(), sheet.sheet.Height()}, 1, 0, 0)) return;
    digits.sprite.Remove();
    digits.image.SetCellSize(sm::kCostDigitWidth, sm::kCostDigitHeight);
    for (int id = 0; id < sm::kIconCount; ++id) {
        const MagicRow* row = g_game.tables.Magic(id);
        RECT cell;
        // Info cells are in icon order, so id 26 gets its cost in cell 5, offset by (295, 15) from
        // that cell's corner.
        if (!row || !screen.info.image.GetCellRect(sm::IconCell(id), &cell)) continue;
        DrawNumber(&screen.info.image, cell.left + sm::kCostPos.x, cell.top + sm::kCostPos.y, row->v[sm::kCostColumn],
                   3, sm::kCostAdvance, &digits.image, digits.plane.Bytes() ? &digits.plane : nullptr);
    }
}

void CSetMagicStage::BuildMagicList() {
    const CharacterRecord& r = Record();
    list.entries.clear();
    for (int k = 0; k < sm::kKinds; ++k) {
        if (!(r.learnedMask & (1u << k))) continue;
        // With bit 2 learned the entry is id 2, or 26 if bit 2 is also set in upgradedMask, so a
        // kind is listed in one form at most.
        const int32_t id = (r.upgradedMask & (1u << k)) ? k + sm::kKinds : k;
        bool slotted = false;
        for (int32_t s : r.magicSlots) slotted = slotted || s == id;
        if (!slotted) list.entries.push_back(id);
    }
    list.Clamp();
}

void CSetMagicStage::ShowMagicList() {
    // Rows past the last entry would otherwise keep their former magic when the list gets shorter.
    rows.HideAll();
    const CharacterRecord& r = Record();
    for (int j = 0; j < sm::kRows; ++j) {
        const int32_t id = list.EntryInRow(j);
        if (id < 0) break;
        const int kind = id % sm::kKinds;
        rows.Show(j, hasRowSheet ? &rowSheet : nullptr, sm::RowSource(kind, (r.upgradedMask & (1u << kind)) != 0));
    }
}

void CSetMagicStage::ShowSlots() {
    const CharacterRecord& r = Record();
    for (int k = 0; k < kMagicSlotCount; ++k) {
        CAtlasButton& slot = slots[k];
        const int32_t id = r.magicSlots[k];
        if (!ValidId(id)) {
            slot.Show(false);
            // Hiding is not enough: ShowHovered looks at `enabled` before it tests the slot's
            // rectangle.
            slot.enabled = 0;
            continue;
        }
        if (slot.HasPicture() && hasIcons) {
            // Every look of the slot is the slotted magic's icon.
            const RECT icon = IconRect(id);
            for (int look = 0; look < 4; ++look)
                CopyImageAndPlaneAt(&slot.widget.image, &icons.sheet,
                                    slot.widget.plane.Bytes() ? &slot.widget.plane : nullptr,
                                    icons.HasMask() ? &icons.mask : nullptr, look * sm::kIconSize, 0, &icon, 0);
            slot.widget.sprite.Invalidate();
        }
        slot.SetState(CUIButton::NORMAL);
        slot.enabled = 1;
        slot.Show(true);
    }
}

// The common last step once the record's slots are edited. The entries are rebuilt first because
// the rows read them; the hover comes last, as another magic may now lie under a mouse that has
// not moved.
void CSetMagicStage::AfterSlotsChanged() {
    BuildMagicList();
    ShowMagicList();
    ShowSlots();
    list.Rebuild();
    g_game.RefreshHover();
}

void CSetMagicStage::AssignMagic(int index) {
    if (index < 0 || index >= list.Count()) return;
    // With all slots full the record is unchanged, so a sound is the only answer and nothing is
    // redrawn.
    if (!AssignToSlots(Record().magicSlots, list.entries[static_cast<size_t>(index)])) {
        g_advScene.se.Load(sm::kSeFull);
        g_advScene.se.Play();
        return;
    }
    AfterSlotsChanged();
}

void CSetMagicStage::RemoveMagic(int slot) {
    if (slot < 0 || slot >= kMagicSlotCount) return;
    Record().magicSlots[slot] = -1;
    // No sorting is needed here: taking one magic out of a sorted run leaves the rest in order.
    CompactSlots(Record().magicSlots);
    AfterSlotsChanged();
}

// Besides its answer it leaves the first failing member in noMagicMember, which ShowNoMagicMessage
// reads, so that value has to be set before the message is shown.
bool CSetMagicStage::AllMembersHaveMagic() {
    for (int c = 0; c < ps::kMembers; ++c) {
        if (IsBattleMember(c) && MustCarryMagic(c)) {
            noMagicMember = c;
            return false;
        }
    }
    return true;
}

void CSetMagicStage::ShowNoMagicMessage() {
    char text[160];
    const int who = noMagicMember >= 0 && noMagicMember < 13 ? noMagicMember : 0;
    std::snprintf(text, sizeof text, sm::kNoMagicFormat, sm::kNames[who]);
    g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 1, AllocStageText(text));
}

void CSetMagicStage::ChangeMember(int direction) {
    // Only the member being left is tested here, while OK and the tabs test all battle members.
    if (MustCarryMagic(member)) {
        noMagicMember = member;
        ShowNoMagicMessage();
        return;
    }
    member = StepMember(member, direction, ps::kMembers, IsBattleMember);
    screen.RedrawStatus(member);
    BuildMagicList();
    ShowMagicList();
    ShowSlots();
    list.Rebuild();
    screen.slide.Start(direction);
}

void CSetMagicStage::ShowHovered(POINT p) {
    int32_t id = -1;
    const int j = rows.RowAt(p);
    if (j >= 0) id = list.EntryInRow(j);
    // Slots are tested after the rows, so a slot under the mouse decides. With nothing hit the id
    // stays -1, and so does the info cell.
    for (int k = 0; k < kMagicSlotCount; ++k)
        if (slots[k].enabled && PtInRect(slots[k].rect, p)) id = Record().magicSlots[k];
    screen.ShowInfo(ValidId(id) ? sm::IconCell(id) : -1);
    screen.ShowHelpAt(p, true);
}

void CSetMagicStage::OnRightClick() { g_stageManager.SetStage(kStageGameMenu, STAGE_PUSH); }

void CSetMagicStage::OnCommand(int id, int value) {
    switch (id) {
    case ps::CMD_OK:
        if (!AllMembersHaveMagic()) ShowNoMagicMessage();
        else if (BattleOpen()) leaving.Begin(g_advScene.voice);
        else Return();
        break;
    case ps::CMD_ARROW: ChangeMember(value == 0 ? -1 : 1); break;
    // The visible row becomes a list index: scrolled by 4, row 2 is entry 6.
    case sm::CMD_ROW: AssignMagic(list.scroll + value); break;
    case sm::CMD_SLOT: RemoveMagic(value); break;
    default: break;
    }
}

void CSetMagicStage::OnTab(int tab) {
    if (!AllMembersHaveMagic()) {
        // A refused switch takes the check off the clicked tab again before the message opens.
        screen.tabs[tab].SetChecked(FALSE);
        ShowNoMagicMessage();
    } else if (tab != ps::TAB_MAGIC) {
        screen.tabs[ps::TAB_MAGIC].SetChecked(FALSE);
        // The shown member goes along as the argument, so the choice of girl is handed to the next
        // tab's screen.
        g_stageManager.SetStage(tab == ps::TAB_DEPLOY ? kStageBattlePrep : kStageSetItem, STAGE_REPLACE, member);
    }
}
