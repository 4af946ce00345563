// Command bodies not built yet. Each reads nothing (its handler has read the
// arguments) and traces that it is not built; later work replaces the entries
// here one by one with the real bodies in their services.
#include "app/DebugTrace.h"
#include "script/CommandBodies.h"

namespace {

void NotBuilt(const char* command) { DebugTrace("script command %s: body not built yet\n", command); }

}  // namespace

// Scene hooks.

// The message window, the speaker and the message text.

// Pictures, characters, effects, title text, the scene's sounds, waits and movies.

// Choice lists.

// Checkpoints.

// Game state (flags, registers, characters, items, clears, replays), the script
// function switch and the stage launches of training, battles, cut-ins and the ending.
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
void BodyBattleStart(int, int) {
    NotBuilt("BattleStart");
}
void BodyBattleEnd() {
    NotBuilt("BattleEnd");
}
void BodyCE_Cleanup(int) {
    NotBuilt("CE_Cleanup");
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

