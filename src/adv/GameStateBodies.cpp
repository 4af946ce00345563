// The bodies of the game-state commands (flags, registers, characters,
// items, clear data, replays), the script-function switch and the commands
// that launch the screens of the other subsystems. Their handlers decide
// whether a body runs during a silent replay.
#include <algorithm>
#include <cstring>

#include "adv/AdvScene.h"
#include "adv/CommandBodies.h"
#include "adv/TransitionTable.h"
#include "game/GameSystem.h"
#include "platform/Random.h"
#include "script/ScriptHost.h"
#include "stage/PartyScreenGeometry.h"
#include "stage/StageManager.h"

namespace {

CSaveData& Data() { return g_game.saveData; }

void Push(int id, int32_t arg = 0, void* data = nullptr) { g_stageManager.SetStage(id, STAGE_PUSH, arg, data); }

void AutoAndSkipOff() {
    g_game.config[CFG_AUTO] = 0;
    g_game.config[CFG_SKIP] = 0;
}

void UnloadSceneSounds() {
    g_advScene.bgm.Stop();
    g_advScene.bgm.Unload();
    g_advScene.se.Stop();
    g_advScene.se.Unload();
    g_advScene.voice.Stop();
    g_advScene.voice.Unload();
}

// The voice of a special cut-in handed over at the start of its request block.
void PushCutIn(int id, const char* voice) {
    if (!voice) {
        Push(id);
        return;
    }
    char block[kSpecialCutInBlockBytes] = {};
    std::strncpy(block, voice, kSpecialCutInBlockBytes - 1);
    Push(id, 0, AllocStageData(kStageDataSpecialCutIn, block, sizeof(block)));
}

CharacterRecord* Character(int c) { return (c >= 0 && c < kCharacterCount) ? &Data().characters[c] : nullptr; }

// A clear ends: back to the title or to the extras menu.
void ClearEnd(int stage) {
    g_advScene.ClearPictures();
    LookupTransition("blend", g_game.config[CFG_SCREEN_EFFECTS], &g_advScene.transitionRow);
    g_game.SetPresent(&g_advScene.transitionRow, TRUE);
    g_game.Present();
    g_stageManager.SetStage(stage, STAGE_RESET);
    g_scriptHost.Clear();
    g_advScene.Reset();
    // Whatever ran, a replay among it, the game is left: the next one is an
    // ordinary game.
    g_game.replayMode = 0;
    AutoAndSkipOff();
    g_game.fixedStep = 1;
}

}  // namespace

void BodyChange(const char* function) {
    // The job the replay was counting in is replaced: the replay ends here
    // and the change runs live.
    if (g_game.loadReplay) EndSilentReplay();
    g_scriptHost.Push(1, function, "", "", "");
    g_scriptHost.EndCall();
    g_advScene.se.Stop();
    g_advScene.se.Unload();
}

void BodySetflag0(int n) { Data().SetFlag(n, FALSE); }
void BodySetflag1(int n) { Data().SetFlag(n, TRUE); }
int BodyChkflag0(int n) { return Data().TestFlag(n) ? 0 : 1; }
int BodyChkflag1(int n) { return Data().TestFlag(n) ? 1 : 0; }
void BodySetreg(int n, int v) { Data().SetRegister(n, v); }
int BodyGetreg(int n) { return Data().GetRegister(n); }
void BodyCtrlreg(int n, int d) {
    Data().SetRegister(n,
                       static_cast<int32_t>(static_cast<uint32_t>(Data().GetRegister(n)) + static_cast<uint32_t>(d)));
}
int BodyChkregE(int n, int v) { return Data().GetRegister(n) == v; }
int BodyChkregN(int n, int v) { return Data().GetRegister(n) != v; }
int BodyChkregU(int n, int v) { return Data().GetRegister(n) >= v; }
int BodyChkregD(int n, int v) { return Data().GetRegister(n) <= v; }

void BodyMix(int n, int m) {
    // A range of nothing has no draw to make; the register is left alone.
    if (m <= 0) return;
    Data().SetRegister(n, platform::Rand() % m + 1);
}

int BodyRandom(int lo, int hi) {
    const int r = platform::Rand();  // drawn even for an empty range, as a replay expects
    if (hi <= lo) return lo;
    return lo + static_cast<int>(r % (static_cast<int64_t>(hi) - lo));
}

int BodyGetCharaParam(int character, int kind) {
    const CharacterRecord* r = Character(character);
    if (!r) return 0;
    static constexpr int kStats[7] = {STAT_HP, STAT_MP, STAT_AP, STAT_MG, STAT_SP, STAT_AR, STAT_ST};
    return (kind >= 0 && kind < 7) ? r->baseStats[kStats[kind]] : 0;
}

void BodySetCharaParam(int character, int kind, int delta) {
    CharacterRecord* r = Character(character);
    if (!r) return;
    auto add = [&](int stat) {
        const int64_t v = int64_t(r->baseStats[stat]) + delta;
        r->baseStats[stat] = static_cast<int32_t>(std::clamp<int64_t>(v, 0, 899));
    };
    switch (kind) {
    case 0:
        add(STAT_HP_MAX);
        add(STAT_HP);
        break;
    case 1:
        add(STAT_MP_MAX);
        add(STAT_MP);
        break;
    case 2: add(STAT_AP); break;
    case 3: add(STAT_MG); break;
    case 4: add(STAT_SP); break;
    case 5: add(STAT_AR); break;
    case 6: add(STAT_ST); break;
    default: break;
    }
}

void BodyRemovePants(int character) {
    CharacterRecord* r = Character(character);
    if (!r || r->equippedItem == -1) return;
    // A loaded save may hold any item number and any in-use count: only an
    // equipment item has an in-use register, and the count stays in int32.
    const int32_t e = r->equippedItem;
    if (e >= 0 && e < party_screen::kEquipmentItems) {
        const int reg = party_screen::kInUseRegister + e;
        Data().SetRegister(reg, SumHeld(Data().GetRegister(reg), -1));
    }
    r->equippedItem = -1;
    std::fill(std::begin(r->equipmentBonus), std::end(r->equipmentBonus), 0);
}

void BodyCtrlItem(int item, int delta) {
    if (item < 0 || item >= kItemStockCount) return;
    Data().itemStock[item] = static_cast<int32_t>(std::clamp<int64_t>(int64_t(Data().itemStock[item]) + delta, 0, 99));
}

void BodySetReplay(int n) { g_advScene.record.UnlockReplay(n); }
void BodySetClearCount(int n) { Data().clearCount = n; }

void BodyGameClear() {
    g_advScene.record.cleared = 1;
    Data().clearKind = 1;
    Data().clearCount = std::min(SumHeld(Data().clearCount, 1), 999);  // a loaded count may be any number
    AutoAndSkipOff();
    UnloadSceneSounds();
}

void BodyExtraClear() {
    g_advScene.record.cleared = 1;
    Data().clearKind = 2;
    AutoAndSkipOff();
    UnloadSceneSounds();
}

int BodyGameClearSave() {
    Push(kStageSave, 3);
    return 1;
}

void BodyGameClearEnd() { ClearEnd(kStageTitle); }
void BodyExtraClearEnd() { ClearEnd(kStageExtrasMenu); }

void BodyReplayEnd() {
    g_game.replayMode = 0;
    g_advScene.Reset();
    g_scriptHost.Clear();
    g_game.fixedStep = 1;
    AutoAndSkipOff();
    const int32_t arg = (g_advScene.replayPage << 16) | (g_advScene.replayCharacter & 0xFFFF);
    g_stageManager.SetStage(kStageReplayGallery, STAGE_RESET, arg);
    PresentRequest blend = Crossfade(5);
    g_game.SetPresent(&blend, TRUE);
    g_game.Present();
}

void BodyTrainingSet(int param) {
    g_advScene.sceneParam = param;
    Push(kStageTrainingSetup);
    g_advScene.rawMessage[0] = '\0';
    std::strcpy(g_advScene.saveTitle, "訓練設定画面");
}
void BodyTrainingAction(int param) { Push(kStageTrainingRun, param); }
void BodyTrainingBattle(int param) { Push(kStageMockBattleSelect, param); }
void BodyTrainingResult() { Push(kStageTrainingResult); }
void BodyMagicMaster() { Push(kStageMagicLearn); }
void BodyItemSynthesis() { Push(kStageCompose); }
void BodySpecialTrainingSet() {
    Push(kStageSpecialTraining);
    std::strcpy(g_advScene.saveTitle, "特訓設定画面");
}
void BodyCharaSelect() {
    Push(kStageCharaSelect);
    LookupTransition("blend", g_game.config[CFG_SCREEN_EFFECTS], &g_advScene.transitionRow);
}
void BodyStaffroll(int param) { Push(kStageEnding, param); }

// A special cut-in by its place n in the id range: id 127 + n.
int SpecialCutIn(int n) { return kStageSpecialCutInFirst + n; }

void BodyCE_Luna01(int f) { PushCutIn(SpecialCutIn(f == 0 ? 0 : 1), nullptr); }
void BodyCE_Luna02(int kind, const char* voice) {
    PushCutIn(SpecialCutIn(kind == 1 ? 3 : kind == 2 ? 4 : kind == 4 ? 5 : 2), voice);
}
void BodyCE_Luna03(const char* voice) { PushCutIn(SpecialCutIn(6), voice); }
void BodyCE_Luna04(const char* voice) { PushCutIn(SpecialCutIn(7), voice); }
void BodyCE_PowG01() { PushCutIn(SpecialCutIn(8), nullptr); }
void BodyCE_PowG02(int kind, const char* voice) { PushCutIn(SpecialCutIn(kind == 3 ? 9 : 10), voice); }
void BodyCE_PowG03(const char* voice) { PushCutIn(SpecialCutIn(11), voice); }
void BodyCE_PowG04(int f, const char* voice) { PushCutIn(SpecialCutIn(f == 0 ? 12 : 13), voice); }
void BodyCE_Seal12() { PushCutIn(SpecialCutIn(15), nullptr); }
void BodyCE_Seal22() { PushCutIn(kStageSpecialCutInLast, nullptr); }

void BodyBattleMVP() { Push(kStageMvp); }
