/*
 * Holds the frame and state handling that the cut-in stages share. Enter reads the request and
 * calls Setup, Update calls Step once per frame, and Step moves between states with Go until it
 * ends in Return. The sound and voice players belong to g_battle, so Release has to unload them.
 */
#include "battlefx/CharacterCutInStage.h"

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battlefx/EffectStage.h"
#include "game/GameSystem.h"
#include "stage/StageManager.h"

void CCutInStage::Enter(const StageArgs* args) {
    State = 0;
    Counter = 0;
    returned = false;
    const CutInRequest* request = nullptr;
    if (!ReadStageData(args, kStageDataCutIn, &request) || !request) {
        DebugTrace("CCutInStage::Enter // stage %d: no cut-in request\n", stageId);
        Return();
        return;
    }
    Character = request->character;
    Variant = request->variant;
    Setup();
}

int CCutInStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return ReturnOnButtonRelease(stageId, msg); }

void CCutInStage::Update() {
    if (returned) return;
    // Go clears this flag inside Step, so a new state's first Step sees Counter at 0 instead of 1.
    advance_ = true;
    Step();
    if (advance_) ++Counter;
}

void CCutInStage::Release() {
    g_battle.cutInSe[0].Unload();
    g_battle.cutInVoice.Unload();
}

void CCutInStage::Go(int state) {
    State = state;
    Counter = 0;
    advance_ = false;
}

void CCutInStage::Return() {
    // Asks for the return only once; after that Update no longer calls Step.
    if (returned) return;
    returned = true;
    advance_ = false;
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
}

void CCutInStage::PlaySoundAndVoice() {
    g_battle.cutInSe[0].Play();
    cutin::PlayVoice(g_battle.cutInVoice);
}

bool CCutInStage::SoundAndVoiceDone() {
    return !cutin::Playing(g_battle.cutInSe[0]) && !cutin::Playing(g_battle.cutInVoice);
}

void CCutInStage::FadeOutAndReturn() {
    const PresentRequest fade = Crossfade(5);
    g_game.SetPresent(&fade, TRUE);
    Return();
}
