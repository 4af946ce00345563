/*
 * Chooses and plays the voice line that opens a battle, then holds back the screen's return until
 * the line ends. Begin starts both the voice and the wait, Due is polled and answers true once for
 * each Begin, and Cut stops the voice so that the wait can end early.
 */
#include "stage/VoiceReturn.h"

#include "game/GameSystem.h"
#include "sound/VoicePlayer.h"
#include "stage/PartyScreen.h"

namespace {

// The affection registers of characters 0..3 and the story's progress.
constexpr int kAffectionRegister = 1101, kVoiceCandidates = 4;
constexpr int kProgressRegisterA = 1140, kProgressA = 5, kProgressRegisterB = 1130, kProgressB = 6;
constexpr const char* kStartVoices[2][kVoiceCandidates] = {{"VSA03_00", "VSB03_00", "VSC03_00", "VSD03_00"},
                                                           {"VSA03_01", "VSB03_01", "VSC03_01", "VSD03_01"}};

}  // namespace

int BattleStartVoiceCharacter(int* variant) {
    const CSaveData& save = g_game.saveData;
    *variant = save.GetRegister(kProgressRegisterA) >= kProgressA && save.GetRegister(kProgressRegisterB) >= kProgressB;
    // Starting below zero lets a member whose affection is 0 be chosen.
    int chosen = -1, best = -1;
    for (int c = 0; c < kVoiceCandidates; ++c) {
        if (!IsBattleMember(c)) continue;
        const int affection = save.GetRegister(kAffectionRegister + c);
        if (affection > best) {
            best = affection;
            chosen = c;
        }
    }
    return chosen;
}

int PlayBattleStartVoice(CVoicePlayer& voice) {
    int variant = 0;
    const int c = BattleStartVoiceCharacter(&variant);
    if (c < 0) return -1;
    voice.SetName(kStartVoices[variant][c]);
    voice.Play(TRUE);
    return c;
}

void CVoiceReturn::Begin(CVoicePlayer& player) {
    voice = &player;
    // The result is ignored: when nobody speaks the wait starts all the same, and Due succeeds as
    // soon as the player is idle.
    PlayBattleStartVoice(player);
    leaving = 1;
    returned = 0;
}

void CVoiceReturn::Cut() {
    if (voice) voice->Stop();
}

bool CVoiceReturn::Due() {
    if (!leaving || returned || (voice && voice->IsPlaying())) return false;
    returned = 1;
    return true;
}
