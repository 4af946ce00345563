/*
 * One call that requests the title stage, then empties script, scene and replay flag.
 */
#include "screens/TitleReturn.h"

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"

void ResetToTitle() {
    g_stageManager.SetStage(kStageTitle, STAGE_RESET);
    g_scriptHost.Clear();
    g_advScene.Reset();
    g_game.replayMode = 0;
}
