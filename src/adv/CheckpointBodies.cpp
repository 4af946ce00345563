// The bodies of the checkpoint commands that are not scene messages: the
// auto-save mark and the battle preparation's save before a battle.
#include <cstring>

#include "adv/AdvScene.h"
#include "adv/CommandBodies.h"
#include "game/GameSystem.h"
#include "platform/Files.h"
#include "stage/StageManager.h"

// The handler has counted the checkpoint; it calls this only when the
// checkpoint did not end a replay and no replay is running.
void BodyAutoSave() {
    g_advScene.namePlate = -1;
    g_advScene.mark = -1;
    g_advScene.rawMessage[0] = '\0';
}

void BodyBattlePre(int, int param) {
    CAdvScene& s = g_advScene;
    s.sceneParam = param;
    s.ClearPictures();
    s.rawMessage[0] = '\0';
    std::strcpy(s.saveTitle, "戦闘準備画面");
    {
        // Nothing is told of this save's failure, so the set-magic screen
        // need not wait for the disk: the files are flushed and put in
        // place behind it.
        platform::DeferredFileSyncs deferred;
        g_game.saveData.Save(kBattleSlot);
    }
    g_stageManager.SetStage(kStageSetMagic, STAGE_PUSH);
}
