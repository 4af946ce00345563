// One enemy's turn (stage 35): the enemy AI chooses a skill and a move; the
// stage pushes the move, the skill's effect, then the action's result (or
// the barrier's hit), and returns to the battle loop. An enemy under time
// stop or asleep loses its turn at once.
#pragma once

#include "battle/EnemyAi.h"
#include "stage/Stage.h"

struct MagicRow;

class CEnemyTurnStage : public CStage {
public:
    CEnemyTurnStage() { stageId = kStageEnemyTurn; }
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Suspend(int coveringStageId) override;
    void Resume(int closedStageId, const StageArgs* args) override;

    // Pushes the chosen skill's effect (unless the enemy may not act).
    void LaunchAction();
    // Pushes the result of the action, or the barrier's hit when the party
    // barrier takes a physical blow.
    void RequestResult();
    // The effect stage of a skill row: its family's first stage plus the
    // row's effect index, the normal attack outside the families; 0 when
    // the index falls outside its family.
    static int EffectStageOf(int skill, const MagicRow& row);

    CEnemyAi ai;

private:
    void Return();
    // The grid the chosen action hits (CEnemyAi::TargetSideOf).
    int TargetSide() const;
    // The party barrier absorbs an enemy's blow on the party only.
    bool BarrierTakesIt() const;
    bool ValidUnit() const;
};
