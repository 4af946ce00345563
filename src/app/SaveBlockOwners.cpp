/*
 * Ties the save code to the live scene, battle, effect pool and script host, so that it can write,
 * check and load each block without knowing their types. Each owner supplies a writer, a checker
 * that returns the accepted byte count or 0, a loader and a size. RegisterSaveBlockOwners installs
 * the four owners and the hooks, and has to run before a save or load can reach these objects.
 */
#include "app/SaveBlockOwners.h"

#include "adv/AdvSaveBlock.h"
#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "battle/BattleFxPool.h"
#include "game/GameSystem.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "save/SaveBlocks.h"
#include "script/CommandSet.h"
#include "script/ScriptHost.h"

namespace {

// A fixed-size block: accepted when that many bytes are there and its
// record reads them.
template <class Record>
size_t CheckRecord(const uint8_t* data, size_t size) {
    // Parses into a throwaway record, so a rejected block leaves the live object untouched.
    Record check;
    return check.Read(data, size) ? Record::kBytes : 0;
}

constexpr SaveBlockOwner kSceneBlock{
    [] { return WriteAdvSaveBlock(); },
    [](const uint8_t* data, size_t size) -> size_t {
        AdvRestoreArea check;
        return ParseAdvSaveBlock(data, size, &check) ? kAdvSaveBlockBytes : 0;
    },
    [](const uint8_t* data, size_t size) {
        // The block is parsed again into a local area, and the scene takes it only if the whole
        // parse succeeds.
        AdvRestoreArea area;
        if (ParseAdvSaveBlock(data, size, &area)) g_advScene.ReadState(area);
    },
    kAdvSaveBlockBytes,
};

constexpr SaveBlockOwner kBattleBlock{
    [] { return g_battle.WriteState(); },
    CheckRecord<BattleBlock>,
    [](const uint8_t* data, size_t size) { g_battle.ReadState(data, size); },
    BattleBlock::kBytes,
};

constexpr SaveBlockOwner kPoolBlock{
    [] { return g_battleFxPool.WriteState(); },
    CheckRecord<FxPoolState>,
    [](const uint8_t* data, size_t size) { g_battleFxPool.ReadState(data, size); },
    FxPoolState::kBytes,
};

constexpr SaveBlockOwner kScriptBlock{
    [] { return g_scriptHost.SaveBlock(); },
    [](const uint8_t* data, size_t size) -> size_t {
        // The script block varies in length, so a scratch host parses it and reports the bytes
        // used; kMaxBlockBytes is only the upper bound.
        CScriptHost check;
        size_t used = 0;
        return check.LoadBlock(data, size, &used) ? used : 0;
    },
    [](const uint8_t* data, size_t size) { g_scriptHost.LoadBlock(data, size, nullptr); },
    CScriptHost::kMaxBlockBytes,
};

// A save made after a clear starts a new playthrough from its entry point.
void StartNewPlaythrough(int clearKind) {
    g_advScene.Reset();
    g_screenLayer.ClearBackground(RGB(0, 0, 0));
    platform::SeedRand(platform::StartSeed());
    g_scriptHost.Clear();
    // Kind 1 starts at entry point 0, and any other kind at entry point 1.
    g_scriptHost.Push(1, script::kGameEntryPoints[clearKind == 1 ? 0 : 1], "", "", "");
}

}  // namespace

void RegisterSaveBlockOwners() {
    SetSaveBlockOwner(kSaveBlockScene, kSceneBlock);
    SetSaveBlockOwner(kSaveBlockBattle, kBattleBlock);
    SetSaveBlockOwner(kSaveBlockPool, kPoolBlock);
    SetSaveBlockOwner(kSaveBlockScript, kScriptBlock);
    SetSaveFileHooks({[] { return static_cast<const char*>(g_advScene.saveTitle); },
                      [] { return g_advScene.SaveGameDat() != FALSE; }, StartNewPlaythrough,
                      [] {
                          g_battle.Close();
                          g_battleFxPool.Clear();
                      }});
}
