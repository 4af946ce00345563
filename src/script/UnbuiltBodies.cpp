// Command bodies not built yet. Each reads nothing (its handler has read the
// arguments) and traces that it is not built; later work replaces the entries
// here one by one with the real bodies in their services.
#include "app/DebugTrace.h"
#include "script/CommandBodies.h"

namespace {

void NotBuilt(const char* command) { DebugTrace("script command %s: body not built yet\n", command); }

}  // namespace

// Scene hooks.
int SceneCheckpoint() {
    NotBuilt("(checkpoint)");
    return 0;
}
void SceneResetCheckpointCount() { NotBuilt("(checkpoint reset)"); }

// The message window, the speaker and the message text.

// Pictures, characters, effects, title text, the scene's sounds, waits and movies.

// Choice lists.
void BodySelectClr(int) {
    NotBuilt("SelectClr");
}
void BodySelect(int) {
    NotBuilt("Select");
}
void BodyCmd(int, const char*) {
    NotBuilt("Cmd1..Cmd9");
}
int BodyRes() {
    NotBuilt("Res");
    return 0;
}

// Checkpoints.
void BodyAutoSave() {
    NotBuilt("AutoSave");
}

// Game state (flags, registers, characters, items, clears, replays), the script
// function switch and the stage launches of training, battles, cut-ins and the ending.
void BodyTrainingSet(int) {
    NotBuilt("TrainingSet");
}
void BodyTrainingAction(int) {
    NotBuilt("TrainingAction");
}
void BodyTrainingBattle(int) {
    NotBuilt("TrainingBattle");
}
void BodyTrainingResult() {
    NotBuilt("TrainingResult");
}
void BodyMagicMaster() {
    NotBuilt("MagicMaster");
}
void BodySpecialTrainingSet() {
    NotBuilt("SpecialTrainingSet");
}
void BodyItemSynthesis() {
    NotBuilt("ItemSynthesis");
}
void BodyCharaSelect() {
    NotBuilt("CharaSelect");
}
void BodyBattleOpen() {
    NotBuilt("BattleOpen");
}
void BodyBattleClose() {
    NotBuilt("BattleClose");
}
void BodyBattleSetMap(int, int) {
    NotBuilt("BattleSetMap");
}
void BodyBattleSetFriend() {
    NotBuilt("BattleSetFriend");
}
void BodyBattleSetEnemy(int) {
    NotBuilt("BattleSetEnemy");
}
void BodyBattleRefresh(int) {
    NotBuilt("BattleRefresh");
}
void BodyBattlePre(int, int) {
    NotBuilt("BattlePre");
}
void BodyBattleStart(int, int) {
    NotBuilt("BattleStart");
}
void BodyBattleEnd() {
    NotBuilt("BattleEnd");
}
void BodyBattleMVP() {
    NotBuilt("BattleMVP");
}
void BodyCE_Luna01(int) {
    NotBuilt("CE_Luna01");
}
void BodyCE_Luna02(int, const char*) {
    NotBuilt("CE_Luna02");
}
void BodyCE_Luna03(const char*) {
    NotBuilt("CE_Luna03");
}
void BodyCE_Luna04(const char*) {
    NotBuilt("CE_Luna04");
}
void BodyCE_PowG01() {
    NotBuilt("CE_PowG01");
}
void BodyCE_PowG02(int, const char*) {
    NotBuilt("CE_PowG02");
}
void BodyCE_PowG03(const char*) {
    NotBuilt("CE_PowG03");
}
void BodyCE_PowG04(int, const char*) {
    NotBuilt("CE_PowG04");
}
void BodyCE_Seal12() {
    NotBuilt("CE_Seal12");
}
void BodyCE_Seal22() {
    NotBuilt("CE_Seal22");
}
void BodyCE_Cleanup(int) {
    NotBuilt("CE_Cleanup");
}
void BodyStaffroll(int) {
    NotBuilt("Staffroll");
}
void BodySetClearCount(int) {
    NotBuilt("SetClearCount");
}
void BodyChange(const char*) {
    NotBuilt("Change");
}
void BodySetflag0(int) {
    NotBuilt("Setflag0");
}
void BodySetflag1(int) {
    NotBuilt("Setflag1");
}
int BodyChkflag0(int) {
    NotBuilt("Chkflag0");
    return 0;
}
int BodyChkflag1(int) {
    NotBuilt("Chkflag1");
    return 0;
}
void BodySetreg(int, int) {
    NotBuilt("Setreg");
}
int BodyGetreg(int) {
    NotBuilt("Getreg");
    return 0;
}
void BodyCtrlreg(int, int) {
    NotBuilt("Ctrlreg");
}
int BodyChkregU(int, int) {
    NotBuilt("ChkregU");
    return 0;
}
int BodyChkregD(int, int) {
    NotBuilt("ChkregD");
    return 0;
}
int BodyChkregE(int, int) {
    NotBuilt("ChkregE");
    return 0;
}
int BodyChkregN(int, int) {
    NotBuilt("ChkregN");
    return 0;
}
void BodyMix(int, int) {
    NotBuilt("Mix");
}
int BodyRandom(int, int) {
    NotBuilt("Random");
    return 0;
}
void BodySetReplay(int) {
    NotBuilt("SetReplay");
}
void BodyReplayEnd() {
    NotBuilt("ReplayEnd");
}
void BodyGameClear() {
    NotBuilt("GameClear");
}
int BodyGameClearSave() {
    NotBuilt("GameClearSave");
    return 0;
}
void BodyGameClearEnd() {
    NotBuilt("GameClearEnd");
}
void BodyExtraClear() {
    NotBuilt("ExtraClear");
}
void BodyExtraClearEnd() {
    NotBuilt("ExtraClearEnd");
}
int BodyGetCharaParam(int, int) {
    NotBuilt("GetCharaParam");
    return 0;
}
void BodySetCharaParam(int, int, int) {
    NotBuilt("SetCharaParam");
}
void BodyRemovePants(int) {
    NotBuilt("RemovePants");
}
void BodyCtrlItem(int, int) {
    NotBuilt("CtrlItem");
}

// Battle units and the effect requests of the battle.
void BodyBattleSetChara(int, int, int, int, int) {
    NotBuilt("BattleSetChara");
}
void BodyBattleRemoveChara(int) {
    NotBuilt("BattleRemoveChara");
}
void BodyBattleSetDamage(int, int, int, int, int, int, int, int, int, int) {
    NotBuilt("BattleSetDamage");
}
void BodyBattleCallMagic(int, int, int, int, int, int, int) {
    NotBuilt("BattleCallMagic");
}
void BodyBattleCallCombi(int, int, int, int, int, int, int, int, int, int) {
    NotBuilt("BattleCallCombi");
}
void BodyBattleCallSkill(int, int, int, int, int, int, int) {
    NotBuilt("BattleCallSkill");
}
void BodyBattleCallMonster(int, int, int, int, int, int, int) {
    NotBuilt("BattleCallMonster");
}

