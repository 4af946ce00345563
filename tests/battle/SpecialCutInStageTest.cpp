// The special cut-ins on the manual clock, over the battle pool: every id
// has its stage, each runs to its end and leaves the pool as it should, the
// pool's save block after one round-trips, and the request's block, short
// sheets and missing files cannot stop a stage or lead it astray.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BattleTestUtil.h"
#include "app/StageFactory.h"
#include "battle/BattleFxPool.h"
#include "battlefx/CutInHelpers.h"
#include "battlefx/SpecialCutInStage.h"
#include "battlefx/SpecialCutInStage133.h"
#include "battlefx/SpecialCutInStage139.h"
#include "battlefx/SpecialCutInStage142.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"

namespace {

constexpr int kFrameBound = 400;
constexpr int Id(int n) { return kStageSpecialCutInFirst + n; }

class SpecialCutIn : public battle_test::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        SizeTables(20);
        g_battleFxPool.Clear();
        g_stageManager.Reset();
    }
    void TearDown() override {
        stage.reset();
        g_battleFxPool.Clear();
        g_stageManager.Reset();
        BattleFixture::TearDown();
    }
    // Builds the stage of the id as the factory does and enters it with the
    // block (none: no block).
    void Enter(int id, const void* block = nullptr, size_t size = kSpecialCutInBlockBytes,
               StageDataType type = kStageDataSpecialCutIn) {
        g_stageManager.Reset();
        std::unique_ptr<CStage> made = CreateGameStage(id);
        ASSERT_NE(dynamic_cast<CSpecialCutInStage*>(made.get()), nullptr) << id;
        stage.reset(static_cast<CSpecialCutInStage*>(made.release()));
        StageArgs args;
        if (block) args.data = AllocStageData(type, block, size);
        stage->Enter(&args);
        FreeStageData(args.data);
    }
    bool Returned() const {
        return g_stageManager.HasPendingRequest() && g_stageManager.PendingRequest().id == STAGE_RETURN &&
               g_stageManager.PendingRequest().args.arg == stage->stageId;
    }
    // Frames until the stage asks to return, -1 past the bound; the
    // return is then applied as the manager would, and the stage left.
    int RunToEnd(int bound = kFrameBound) {
        for (int n = 1; n <= bound; ++n) {
            stage->Update();
            if (Returned()) {
                stage->Leave();
                g_stageManager.Reset();
                return n;
            }
        }
        return -1;
    }
    // Frames while the condition holds, within the bound.
    template <class Condition>
    void UpdateWhile(Condition holds) {
        for (int n = 0; n < kFrameBound && holds(); ++n) stage->Update();
        ASSERT_FALSE(holds());
    }
    int Run(int id) {
        Enter(id);
        return RunToEnd();
    }

    std::unique_ptr<CSpecialCutInStage> stage;
};

const FxUnitSlot& PoolUnit(int k) { return g_battleFxPool.units[k]; }
bool OnCell(int k, int column, int row) {
    const FxUnitSlot& u = PoolUnit(k);
    return u.used && u.cell.side == 0 && u.cell.column == column && u.cell.row == row;
}
int UsedOverlays() {
    int n = 0;
    for (const FxTileSlot& s : g_battleFxPool.overlays) n += s.used;
    return n;
}
int UsedUnderlays() {
    int n = 0;
    for (const FxTileSlot& s : g_battleFxPool.underlays) n += s.used;
    return n;
}

TEST_F(SpecialCutIn, EveryCutInIdHasItsStage) {
    for (int id = kStageSpecialCutInFirst; id <= kStageSpecialCutInLast; ++id) {
        std::unique_ptr<CStage> s = CreateGameStage(id);
        ASSERT_NE(dynamic_cast<CSpecialCutInStage*>(s.get()), nullptr) << id;
        EXPECT_EQ(s->stageId, id);
        EXPECT_EQ(s->passThrough, 0);
        // Nothing the player does ends one early.
        EXPECT_EQ(s->OnMessage(WM_LBUTTONUP, 0, 0), 0);
    }
}

TEST_F(SpecialCutIn, TheJumpsLeaveTheHeroinesOnTheirNewCells) {
    ASSERT_GT(Run(Id(0)), 0);  // 127
    EXPECT_TRUE(OnCell(0, 2, 2) && OnCell(1, 2, 0) && OnCell(2, 0, 0) && OnCell(3, 0, 2));
    EXPECT_FALSE(PoolUnit(4).used);
    EXPECT_EQ(PoolUnit(1).pattern, 0);
    g_battleFxPool.Clear();
    ASSERT_GT(Run(Id(1)), 0);  // 128: a fifth on the centre cell
    EXPECT_TRUE(OnCell(0, 2, 2) && OnCell(3, 0, 2) && OnCell(4, 1, 1));
    g_battleFxPool.Clear();
    Enter(Id(8));  // 135: unit 1 starts from unit 0's corner
    const RECT start0 = PoolUnit(0).sprite.dest;
    stage->Update();
    EXPECT_EQ(PoolUnit(1).sprite.dest.left, start0.left);
    EXPECT_EQ(PoolUnit(1).sprite.dest.top, start0.top);
    ASSERT_GT(RunToEnd(), 0);
    EXPECT_TRUE(OnCell(0, 1, 2) && OnCell(1, 1, 0));
}

TEST_F(SpecialCutIn, ATransformationLeavesHerPoseAndEmblemOnTheField) {
    // id, unit slot, cell, where the emblem settles (48 pixels up or down
    // from its point), frames (136 and 137 have no pause: one fewer).
    const struct {
        int id, slot, column, row;
        POINT emblem;
        int frames;
    } rows[] = {
        {Id(2), 0, 2, 2, {237, 263}, 69}, {Id(3), 1, 2, 0, {414, 212}, 81}, {Id(4), 2, 0, 0, {202, 111}, 71},
        {Id(5), 3, 0, 2, {45, 172}, 77},  {Id(9), 0, 1, 2, {326, 212}, 78}, {Id(10), 1, 1, 0, {150, 176}, 76},
    };
    for (const auto& r : rows) {
        g_battleFxPool.Clear();
        EXPECT_EQ(Run(r.id), r.frames) << r.id;
        EXPECT_TRUE(OnCell(r.slot, r.column, r.row)) << r.id;
        EXPECT_EQ(PoolUnit(r.slot).pattern, 2);
        const CSprite& emblem = g_battleFxPool.overlays[r.slot].sprite;
        EXPECT_TRUE(g_battleFxPool.overlays[r.slot].used);
        EXPECT_TRUE(emblem.visible);
        EXPECT_EQ(emblem.style.style, SPRITE_MASKED);
        EXPECT_EQ(emblem.dest.left, r.emblem.x) << r.id;
        EXPECT_EQ(emblem.dest.top, r.emblem.y) << r.id;
    }
}

TEST_F(SpecialCutIn, TheFinishersClearThePoolAndLeaveTheirEnd) {
    ASSERT_GT(Run(Id(2)), 0);  // a transformation first: 133 clears it
    ASSERT_GT(Run(Id(6)), 0);  // 133
    EXPECT_TRUE(OnCell(0, 2, 2) && OnCell(3, 0, 2));
    EXPECT_EQ(UsedOverlays(), 1);  // only the final emblem
    const FxTileSlot& final133 = g_battleFxPool.overlays[4];
    EXPECT_TRUE(final133.used && final133.sprite.visible);
    EXPECT_EQ(final133.sprite.style.style, SPRITE_MASKED);
    EXPECT_EQ(final133.sprite.dest.left, 227);

    ASSERT_GT(Run(Id(11)), 0);  // 138
    EXPECT_TRUE(OnCell(0, 1, 2) && OnCell(1, 1, 0));
    EXPECT_FALSE(PoolUnit(2).used);
    EXPECT_EQ(UsedOverlays(), 1);
    EXPECT_TRUE(g_battleFxPool.overlays[2].used);
    EXPECT_EQ(g_battleFxPool.overlays[2].sprite.dest.left, 233);
    EXPECT_EQ(g_battleFxPool.overlays[2].sprite.dest.top, 154);

    ASSERT_GT(Run(Id(7)), 0);  // 134: a white screen, the effects gone
    EXPECT_EQ(UsedOverlays() + UsedUnderlays(), 0);
    EXPECT_TRUE(g_battleFxPool.images[0].used && g_battleFxPool.images[0].sprite.visible);
    EXPECT_TRUE(PoolUnit(0).used);
    EXPECT_FALSE(PoolUnit(0).sprite.visible);

    for (int id : {Id(12), Id(13)}) {  // 139, 140: white at full level
        ASSERT_GT(Run(id), 0) << id;
        const CSprite& white = g_battleFxPool.images[0].sprite;
        EXPECT_TRUE(white.visible);
        EXPECT_EQ(white.style.style, SPRITE_ALPHA);
        EXPECT_EQ(white.style.param0, 255);
        EXPECT_TRUE(g_battleFxPool.overlays[0].used);
        EXPECT_EQ(UsedUnderlays(), 2);
        EXPECT_TRUE(OnCell(1, 1, 0));
    }
}

TEST_F(SpecialCutIn, TheSealsLeaveTheSixHeroinesAndTheWhiteScreen) {
    for (int id : {Id(15), Id(17)}) {
        ASSERT_GT(Run(Id(6)), 0);  // after 133, as the story has it
        ASSERT_GT(Run(id), 0) << id;
        const int cells[6][2] = {{2, 2}, {2, 0}, {0, 0}, {0, 2}, {1, 0}, {1, 2}};
        for (int k = 0; k < 6; ++k) {
            EXPECT_TRUE(OnCell(k, cells[k][0], cells[k][1])) << id << " unit " << k;
            EXPECT_TRUE(PoolUnit(k).sprite.visible);
        }
        EXPECT_EQ(UsedOverlays() - g_battleFxPool.overlays[4].used, 0);  // 133's final emblem may stay
        EXPECT_EQ(UsedUnderlays(), 0);
        EXPECT_TRUE(g_battleFxPool.images[0].used && g_battleFxPool.images[0].sprite.visible);
    }
}

TEST_F(SpecialCutIn, WithoutAVoiceThePortraitShowsOneFrameBeforeTheFlash) {
    Enter(Id(6));  // 133, no block: an empty voice name
    auto* s = dynamic_cast<CSpecialCutInStage133*>(stage.get());
    ASSERT_NE(s, nullptr);
    UpdateWhile([&] { return s->State == 0; });  // the light
    int echoFrames = 0;
    for (; s->State == 1 && echoFrames < kFrameBound; ++echoFrames) s->Update();
    EXPECT_EQ(echoFrames, 50);  // n 0..49
    EXPECT_TRUE(s->portrait.visible);
    for (const CSpriteImageSV& e : s->echoes) EXPECT_FALSE(e.visible);
    s->Update();  // the voice wait passes at once
    EXPECT_EQ(s->State, 3);
    s->Update();  // the flash's first frame: the white over the portrait
    EXPECT_TRUE(s->white.visible);
    s->Update();
    EXPECT_FALSE(s->portrait.visible);
}

TEST_F(SpecialCutIn, TheOrbitStartsHalfATurnApart) {
    Enter(Id(12));  // 139
    auto* s = dynamic_cast<CSpecialCutInStage139*>(stage.get());
    ASSERT_NE(s, nullptr);
    UpdateWhile([&] { return s->State == 0; });  // the light
    s->Update();                                 // orbit frame 0
    EXPECT_EQ(s->portraits[0].dest.left, 497);
    EXPECT_EQ(s->portraits[0].dest.top, -95);
    EXPECT_EQ(s->portraits[1].dest.left, -495);
    EXPECT_EQ(s->portraits[1].dest.top, -75);
    for (int n = 1; n < 90; ++n) s->Update();
    EXPECT_LE(std::abs(s->portraits[0].dest.left - 97), 7);
    EXPECT_LE(std::abs(s->portraits[1].dest.top + 75), 7);
}

TEST_F(SpecialCutIn, TheSealKeepsTheFurtherFiveAndTravelsItsLayers) {
    Enter(Id(17));  // 144
    auto* s = dynamic_cast<CSpecialCutInStage142*>(stage.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(g_battleFxPool.overlays[1].sprite.dest.top, 207);
    UpdateWhile([&] { return s->State == 0; });
    s->Update();  // the six heroines come in over the five
    for (int k = 0; k < 11; ++k) EXPECT_TRUE(s->closeUps[k].visible) << k;
    UpdateWhile([&] { return s->State != 8; });
    const RECT seal0 = g_battleFxPool.overlays[1].sprite.dest, shake0 = g_battleFxPool.underlays[1].sprite.dest;
    UpdateWhile([&] { return s->State == 8; });
    EXPECT_EQ(g_battleFxPool.overlays[1].sprite.dest.left - seal0.left, 120);
    EXPECT_EQ(g_battleFxPool.overlays[1].sprite.dest.top - seal0.top, -60);
    EXPECT_EQ(g_battleFxPool.underlays[1].sprite.dest.left - shake0.left, -20);
    EXPECT_EQ(g_battleFxPool.underlays[1].sprite.dest.top - shake0.top, 10);
    for (int k = 0; k < 11; ++k) EXPECT_FALSE(s->closeUps[k].visible) << k;
}

TEST_F(SpecialCutIn, ThePoolSavedAfterACutInRoundTripsAndComesBack) {
    // Earlier cut-ins leave released slots behind: a fifth unit (128), four
    // converged emblems (133).
    ASSERT_GT(Run(Id(1)), 0);
    ASSERT_GT(Run(Id(6)), 0);
    Enter(Id(7));  // 134 part-way: emblems and the white screen loaded
    for (int n = 0; n < 20; ++n) stage->Update();
    const std::vector<uint8_t> block = g_battleFxPool.WriteState();
    ASSERT_EQ(block.size(), FxPoolState::kBytes);

    CBattleFxPool loaded;
    ASSERT_TRUE(loaded.ReadState(block.data(), block.size()));
    loaded.RestoreSprites();
    const std::vector<uint8_t> again = loaded.WriteState();
    ASSERT_EQ(again.size(), block.size());
    for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(again[i], block[i]) << "at byte " << i;
    auto same = [](const CSprite& a, const CSprite& b) {
        return std::memcmp(&a.dest, &b.dest, sizeof a.dest) == 0 && a.visible == b.visible &&
               a.style.style == b.style.style && a.style.param0 == b.style.param0;
    };
    for (int k = 0; k < kFxUnitSlots; ++k) {
        ASSERT_EQ(loaded.units[k].used, g_battleFxPool.units[k].used) << k;
        if (loaded.units[k].used) {
            EXPECT_TRUE(same(loaded.units[k].sprite, g_battleFxPool.units[k].sprite)) << k;
        }
    }
    for (int k = 0; k < kFxOverlaySlots; ++k) {
        if (loaded.overlays[k].used) {
            EXPECT_TRUE(same(loaded.overlays[k].sprite, g_battleFxPool.overlays[k].sprite)) << k;
        }
    }
    EXPECT_TRUE(loaded.images[0].used);
    EXPECT_TRUE(same(loaded.images[0].sprite, g_battleFxPool.images[0].sprite));
    loaded.Clear();
}

TEST_F(SpecialCutIn, TheVoiceNameEndsInsideTheStageWhateverTheBlockHolds) {
    std::vector<char> block(kSpecialCutInBlockBytes, 'A');  // no terminator anywhere
    Enter(Id(2), block.data());
    EXPECT_EQ(stage->Params.voiceName[kSpecialCutInBlockBytes - 1], '\0');
    EXPECT_EQ(g_battleFxPool.voices[0].name[0], '\0');  // too long for a voice: none
    EXPECT_GT(RunToEnd(), 0);

    std::vector<char> named(kSpecialCutInBlockBytes, 0);
    std::strcpy(named.data(), "VBA04_10");
    Enter(Id(6), named.data());
    EXPECT_STREQ(g_battleFxPool.voices[0].name, "VBA04_10");
    EXPECT_GT(RunToEnd(), 0);

    // A block of another kind is refused: the stage goes back at once.
    Enter(Id(3), named.data(), 16, kStageDataText);
    EXPECT_TRUE(Returned());
}

TEST_F(SpecialCutIn, FrameLoopsStayInsideTheirSequence) {
    const int looped[] = {1, 2, -2, 3, 4, -1};
    const int plain[] = {5, 6, -1};  // no loop mark: holds its last item
    int32_t a = 0, b = 0;
    std::vector<int> seenA, seenB;
    for (int n = 0; n < 7; ++n) {
        seenA.push_back(cutin::Loop(looped, &a).Next());
        seenB.push_back(cutin::Loop(plain, &b).Next());
        ASSERT_GE(b, 0);
        ASSERT_LE(b, 3);
    }
    EXPECT_EQ(seenA, (std::vector<int>{1, 2, 3, 4, 3, 4, 3}));
    EXPECT_EQ(seenB, (std::vector<int>{5, 6, 6, 6, 6, 6, 6}));
}

// A sheet of `tiles` one-pixel tiles, as a .til file.
std::vector<uint8_t> TinySheet(int tiles) {
    std::vector<int32_t> words = {0, tiles, 1, 1, 1};
    for (int t = 0; t < tiles; ++t) words.insert(words.end(), {20, 1, 0, 1, static_cast<int32_t>(0xFF0000FFu)});
    std::vector<uint8_t> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i)
        for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(words[i]) >> (8 * k));
    return bytes;
}

TEST_F(SpecialCutIn, AShortSheetKeepsTheTilesInRange) {
    // The transformation pose of set 0 steps through six tiles; this sheet
    // has three.
    ASSERT_TRUE(platform::MakeDirectory(env.folder.File("data")));
    ASSERT_TRUE(platform::MakeDirectory(env.folder.File("data/btl")));
    ASSERT_TRUE(platform::MakeDirectory(env.folder.File("data/btl/unit")));
    testing_support::WriteFile(env.folder.File("data/btl/unit/t3.til"), TinySheet(3));
    std::strcpy(g_game.tables.animations[2].name, "t3");
    Enter(Id(2));
    ASSERT_EQ(g_battleFxPool.units[0].tiles.TileCount(), 3);
    int highest = 0;
    for (int n = 0; n < 20; ++n) {
        stage->Update();
        highest = std::max(highest, static_cast<int>(PoolUnit(0).sprite.tileIndex));
    }
    EXPECT_EQ(highest, 2);
    EXPECT_GT(RunToEnd(), 0);
}

TEST_F(SpecialCutIn, WithNoFilesAtAllEveryCutInStillEnds) {
    // No archive, no loose file: every sheet, picture, mask and sound is
    // missing.
    for (int id = kStageSpecialCutInFirst; id <= kStageSpecialCutInLast; ++id) {
        g_battleFxPool.Clear();
        EXPECT_GT(Run(id), 0) << id;
    }
}

}  // namespace
