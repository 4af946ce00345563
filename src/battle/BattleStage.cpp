/*
 * Drives the battle held in g_battle as a three-step loop. Update() picks the next actor and
 * pushes the stage that plays its turn; when that stage closes, Resume() counts a turn and starts
 * again from RESCHEDULE, moving one step per update. A nonzero result stops Update(), and Finish()
 * then leaves the battle or puts the game-over stage on top.
 */
#include "battle/BattleStage.h"

#include <algorithm>

#include "battle/Battle.h"
#include "battle/BattleTurnHud.h"
#include "game/GameSystem.h"
#include "stage/StageManager.h"

void CBattleStage::CountTurn() {
    g_battle.turnCount = std::min(g_battle.turnCount + 1, kMaxTurns);
    g_battle.DrawTurnCount();
    g_battle.ShowTurnCount(true);
}

void CBattleStage::Enter(const StageArgs*) {
    g_battle.BuildTurnOrder();
    g_battle.result = 0;
    CountTurn();
    state = CHOOSE_ACTOR;
}

// The result is read after End(), so End() must leave it intact. The register gets 1 for result 1
// and 0 for any other.
void CBattleStage::Leave() {
    g_battle.StoreResults();
    g_battle.End();
    g_game.saveData.SetRegister(kRegisterWon, g_battle.result == 1 ? 1 : 0);
    const PresentRequest blend = Crossfade(5);
    g_game.SetPresent(&blend, TRUE);
    g_game.Present();
}

void CBattleStage::Suspend(int) {
    g_battle.DrawHud();
    g_battle.ShowGauges(true);
}

void CBattleStage::Finish() {
    if (g_battle.result == 2 && g_battle.retry) {
        HideTurnHud();
        g_battle.gfx.sideIndicator.Show(FALSE);
        g_stageManager.SetStage(kStageGameOver, STAGE_PUSH, 0, nullptr);
        return;
    }
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageBattle);
}

void CBattleStage::Resume(int closedStageId, const StageArgs*) {
    // Other stages closing above this one, such as the game over, neither count a turn nor change
    // the state.
    if (closedStageId != kStageEnemyTurn && closedStageId != kStageCommand) return;
    if (g_battle.result != 0) {
        Finish();
        return;
    }
    state = RESCHEDULE;
    CountTurn();
    g_battle.DrawHud();
    g_battle.ShowGauges(true);
}

void CBattleStage::Update() {
    if (g_battle.result != 0) return;
    switch (state) {
    case RESCHEDULE:
        g_battle.AdvanceTurn();
        state = PAUSE;
        break;
    case PAUSE: state = CHOOSE_ACTOR; break;
    default:
        // When no actor is ready but some remain, the state stays CHOOSE_ACTOR and the next update
        // asks again.
        if (g_battle.NextActor()) {
            const TurnEntry& actor = g_battle.actor;
            g_stageManager.SetStage(actor.side == 0 ? kStageCommand : kStageEnemyTurn, STAGE_PUSH, actor.index,
                                    nullptr);
        } else if (!g_battle.HasActors() && g_battle.Judge() != 0) {
            // Nobody left to take a turn: waiting would never end.
            Finish();
        }
        break;
    }
}
