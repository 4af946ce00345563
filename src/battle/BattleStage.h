// The battle loop (stage 34): stays under every other battle stage while a
// battle runs, counts the turns and pushes the stage of the unit whose turn
// it is (the command stage for a party unit, the enemy turn for an enemy).
// When the battle is decided it returns to the script, or shows the
// game-over stage above itself when a lost battle may be fought again.
#pragma once

#include <cstdint>

#include "stage/Stage.h"

class CBattleStage : public CStage {
public:
    enum State { RESCHEDULE = 0, PAUSE = 1, CHOOSE_ACTOR = 2 };
    static constexpr int kMaxTurns = 999;
    static constexpr int kRegisterWon = 1110;

    CBattleStage() { stageId = kStageBattle; }
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Suspend(int coveringStageId) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    void Update() override;

    int32_t state = CHOOSE_ACTOR;

private:
    void CountTurn();
    // The battle is decided: back to the script, or the game over.
    void Finish();
};
