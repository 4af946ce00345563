// The skirmish of the battle tests with what the effect stages need: the
// battle's viewport, the sound device on the headless output (so that the
// stages' sounds load from short files a test writes), stage entry and the
// pending requests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SoundFixtures.h"
#include "battle/BattleRequests.h"
#include "battle/BattleTestUtil.h"
#include "game/GameSystem.h"
#include "sound/SoundAssets.h"
#include "sound/SoundDevice.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace battlefx_test {

class FxFixture : public battle_test::BattleFixture {
public:
    void SetUp() override {
        BattleFixture::SetUp();
        SetUpSkirmish();
        g_battle.open = 1;
        g_stageManager.Reset();
        g_game.viewport.Init(800, 600, 1200, 800);
        g_game.viewport.MoveTo(200, 200);
        g_game.applicationActive = 1;
        ClearDecodedSoundCache();
        g_soundDevice.Create(nullptr, nullptr);
    }
    void TearDown() override {
        g_stageManager.Reset();
        BattleFixture::TearDown();
        ClearDecodedSoundCache();
        g_soundDevice.Release();
    }

    // A sound effect the stages can load.
    void WriteSe(const std::string& name) {
        const std::string path = env.folder.File("data/audio/se/" + name + ".ogg");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing_support::WriteFile(path, sound_test::SineOgg(0.05, 1, 22050));
    }

    // A voice of that length the stages can load.
    void WriteVoice(const std::string& name, double seconds) {
        const std::string path = env.folder.File("data/audio/voice/" + name + ".ogg");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing_support::WriteFile(path, sound_test::SineOgg(seconds, 1, 22050));
    }

    // A sheet of `count` transparent tiles (a file relative to the program
    // folder, with slashes).
    void WriteTiles(const std::string& relative, int tileW, int tileH, int count) {
        std::vector<uint8_t> bytes;
        auto put = [&](int32_t v) {
            for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
        };
        for (int32_t v : {0, tileW * count, tileH, tileW, tileH}) put(v);
        for (int row = 0; row < tileH * count; ++row)
            for (int32_t v : {16, 0, 0, 0}) put(v);
        const std::string path = env.folder.File(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing_support::WriteFile(path, bytes);
    }

    template <class T>
    static void EnterWith(CStage& stage, int arg, const T& record) {
        StageArgs args;
        args.arg = arg;
        args.data = AllocStageData(StageDataTypeOf(&record), &record, sizeof record);
        stage.Enter(&args);
        FreeStageData(args.data);
    }
    static bool Pending(int id) { return g_stageManager.PendingRequest().id == id; }
    static bool Returned(int stageId) {
        return Pending(STAGE_RETURN) && g_stageManager.PendingRequest().args.arg == stageId;
    }
    // Frames until the stage asks to return (-1: not within `limit`).
    static int RunToReturn(CStage& stage, int limit) {
        for (int n = 1; n <= limit; ++n) {
            stage.Update();
            if (Returned(stage.stageId)) return n;
        }
        return -1;
    }
};

}  // namespace battlefx_test
