/*
 * Turns the acting unit's held item into a battle action. Enter looks up the item's skill row and
 * either starts the cut-in at once or sets up aiming, where a left click on an occupied area
 * starts it. When the cut-in closes, Resume shows the victory or launches the effect; the effect's
 * end asks for the result, and the result's end uses up the item. The member row links these steps
 * and must not change between them.
 */
#include "battle/ItemUseStage.h"

#include <cstring>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battle/CommandStage.h"
#include "game/GameSystem.h"
#include "gfx/ScreenOverlay.h"
#include "stage/StageManager.h"

namespace {

constexpr int kItemCutIn = kStageCutInLast;

// The effect stages by the skill row's id; other ids have none.
struct SkillFamily {
    int firstId, lastId;
    EffectFamily effects;
};
// Looked up by the id in the row's first column, not by the row number. Ids 80 to 99 lie in no
// range, so they get no family.
constexpr SkillFamily kSkillFamilies[] = {
    {0, 49, kMagicEffects},      {50, 59, kPairEffects},      {60, 69, kSpecialEffects},
    {70, 79, kItemSkillEffects}, {100, 129, kMonsterEffects},
};

const SkillFamily* FamilyOf(int id) {
    for (const SkillFamily& f : kSkillFamilies)
        if (id >= f.firstId && id <= f.lastId) return &f;
    return nullptr;
}

bool IsSpecialRow(int row) { return row >= CItemUseStage::kFirstSpecialRow && row <= CItemUseStage::kLastSpecialRow; }

}  // namespace

void CItemUseStage::Enter(const StageArgs* args) {
    if (!TakeUnit(args)) return;
    const int held = Actor().stats.heldItem;
    row = ItemSkillRow(held);
    if (IsSpecialRow(row)) {
        PushCutIn();
    } else if (row == -1) {
        if (!g_game.tables.ItemHasEffect(held, ItemEffectIndex("Win"))) {
            Return();
            return;
        }
        PushCutIn();
        // Resume reads this when the cut-in closes and then shows the victory instead of launching
        // an effect.
        g_battle.result = 1;
        Actor().acted = 1;
    } else if (!g_game.tables.Magic(row)) {
        DebugTrace("CItemUseStage // item %d names no skill row %d\n", held, row);
        Return();
    } else {
        SetUpCursor();
        PreviewArea();
    }
}

void CItemUseStage::PushCutIn() {
    const CutInRequest r{Actor().id, 0};
    g_stageManager.SetStage(kItemCutIn, STAGE_PUSH, 0, AllocStageData(kStageDataCutIn, &r, sizeof r));
}

// Needs a row that the tables hold; Enter calls it only after checking that.
void CItemUseStage::PreviewArea() { PlaceCursor(*g_game.tables.Magic(row)); }

void CItemUseStage::LaunchAction() {
    const MagicRow* skill = g_game.tables.Magic(row);
    const SkillFamily* family = skill ? FamilyOf(skill->v[0]) : nullptr;
    if (!family) {
        // Nothing to play: the stage stays until a right click.
        DebugTrace("CItemUseStage // skill row %d has no effect stage\n", row);
        return;
    }
    // Special row 62 passes 2 here; other rows use the area aimed at with the cursor.
    if (IsSpecialRow(row)) SpecialTargets(row - kFirstSpecialRow);
    else KeepArea();
    const int effect = skill->v[MV_EFFECT];
    // Pair effects take a different action record from the other families, so the record must
    // match the family pushed.
    if (InFamily(family->effects, kStagePairAttackFirst)) {
        PairAttackAction a{};
        a.offensive = Offensive(*skill) ? 1 : 0;
        a.fromItem = 1;
        std::memcpy(a.targets, area, sizeof a.targets);
        PushEffect(family->effects, effect, a);
    } else {
        PushEffect(family->effects, effect, MakeAction(*skill, g_battle.critical[unit]));
    }
}

void CItemUseStage::ShowVictory() {
    g_overlays.flash.Fill(0);
    g_overlays.flash.Show();
    const PresentRequest fade = MakePresent(kPresentCrossfade, 8, 30);
    g_game.SetPresent(&fade, FALSE);
    g_game.Present();
    g_game.WaitMs(1000);
    g_overlays.flash.Hide(FALSE);
    Return();
}

void CItemUseStage::Resume(int closedStageId, const StageArgs*) {
    // The held item's row decides the family, so one span of ids is tested instead of a single
    // family.
    if (closedStageId >= kStageMagicEffectFirst && closedStageId <= kStageMonsterSkillLast) {
        EffectEnded();
    } else if (closedStageId == kStageBattleResult) {
        // Cleared only once the result has closed, so a right click while aiming keeps the item.
        Actor().stats.heldItem = -1;
        FinishAction();
    } else if (closedStageId == kItemCutIn) {
        if (g_battle.result == 1) ShowVictory();
        else LaunchAction();
    }
}

int CItemUseStage::OnMessage(UINT msg, WPARAM, LPARAM lParam) {
    const POINT p = MessagePoint(lParam);
    switch (msg) {
    case WM_MOUSEMOVE: HoverTargets(p); break;
    case WM_LBUTTONUP:
        if (PickCell(p) && AreaHasStandingUnit()) PushCutIn();
        break;
    case WM_RBUTTONUP: Return(); break;
    default: break;
    }
    return 0;
}
