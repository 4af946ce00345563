/*
 * Launches the acting character's special with no choice from the player. Enter turns the unit's
 * id into a skill row and pushes the effect at once; Resume then takes the effect's end to the
 * result request and the result's end to the finish.
 */
#include "battle/SpecialSelectStage.h"

#include "battle/Battle.h"
#include "game/GameSystem.h"

void CSpecialSelectStage::Enter(const StageArgs* args) {
    if (!TakeUnit(args)) return;
    special = Actor().id;
    const MagicRow* row = g_game.tables.Magic(kFirstRow + special);
    if (special < 0 || special >= kSpecials || !row) {
        Return();
        return;
    }
    SetUpCursor();
    PlaceCursor(*row);
    LaunchSpecial();
}

void CSpecialSelectStage::LaunchSpecial() {
    const MagicRow& row = *g_game.tables.Magic(kFirstRow + special);
    SpecialTargets(special);
    PushEffect(kSpecialEffects, row.v[MV_EFFECT], MakeAction(row, 0));
}

void CSpecialSelectStage::Resume(int closedStageId, const StageArgs*) {
    if (InFamily(kSpecialEffects, closedStageId)) EffectEnded();
    else if (closedStageId == kStageBattleResult) FinishAction();
}
