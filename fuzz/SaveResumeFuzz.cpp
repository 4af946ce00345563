// A loaded save carried on into the game: any bytes as a save slot, loaded
// as the load screen loads it and the story started from it, so that the
// script block is replayed silently up to its checkpoint, where the scene
// block puts back its pictures, music and sound names, title, face, hue,
// alpha and rectangle; a few frames of the story with clicks; then one of
// the screens that show the loaded character, item and training values
// (chosen by a hash of the input), opened over the story and clicked
// through. Seeds: saves made at points of the demo's story.
#include <cstdint>
#include <iterator>
#include <string>

#include "FuzzFolder.h"
#include "HeadlessGame.h"
#include "battle/Battle.h"
#include "game/SaveData.h"
#include "script/ScriptHost.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

namespace {

struct ScreenRow {
    int stage;
    int32_t arg;
    bool battle;  // opened with the battle's party set up, as the preparation is
};
constexpr ScreenRow kScreens[] = {
    {kStageSetMagic, 0, false},         {kStageSetMagic, 2, false},       {kStageSetItem, 1, false},
    {kStageCharaSelect, 0, false},      {kStageMagicLearn, 1, false},     {kStageCompose, 1, false},
    {kStageTrainingSetup, 0, false},    {kStageTrainingResult, 0, false}, {kStageSpecialTraining, 0, false},
    {kStageMockBattleSelect, 2, false}, {kStageBattlePrep, 0, true},      {kStageGameMenu, 0, false},
};

void Frames(int n, int clickEvery) {
    for (int i = 0; i < n; ++i) {
        fuzz::GameFrame();
        if (clickEvery && i % clickEvery == clickEvery - 1)
            fuzz::Click(400 + 37 * (i % 7) - 111, 300 + 29 * (i % 5) - 58);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BootGame();
    constexpr int kSlot = 7;
    fuzz::WriteFile(CSaveData::GetSlotPath(kSlot), data, size);
    if (g_game.saveData.Load(kSlot)) {
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        Frames(24, 3);
        // A save must end where its last block does: the screen is chosen
        // by all of its bytes instead.
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
        const ScreenRow& screen = kScreens[hash % std::size(kScreens)];
        if (screen.battle) {
            g_battle.Open();
            g_battle.SetFriend();
        }
        g_stageManager.SetStage(screen.stage, STAGE_PUSH, screen.arg);
        Frames(16, 2);
    }
    // Back to a fresh game for the next input.
    g_stageManager.Reset();
    g_battle.Close();
    g_scriptHost.Clear();
    g_game.replayMode = 0;
    g_game.loadReplay = 0;
    g_game.saveData.ResetForNewGame(0);
    return 0;
}
