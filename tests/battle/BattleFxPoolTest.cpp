// The battle sprite and sound pool: its save block, field by field and
// checked before use, and its sprites back on screen after a save and load.
#include <gtest/gtest.h>

#include <cstring>

#include "BattleTestUtil.h"
#include "adv/AdvScene.h"
#include "adv/CommandBodies.h"
#include "battle/Battle.h"
#include "battle/BattleCommands.h"
#include "battle/BattleFxPool.h"
#include "screens/DemoScreenTest.h"
#include "script/CommandRegistry.h"

namespace {

constexpr size_t kUnit2 = 2 * FxPoolState::kUnitBytes;
constexpr size_t kOverlay1 = kFxUnitSlots * FxPoolState::kUnitBytes + FxPoolState::kOverlayBytes;
constexpr size_t kImage3 = kFxUnitSlots * FxPoolState::kUnitBytes + kFxOverlaySlots * FxPoolState::kOverlayBytes +
                           3 * FxPoolState::kImageBytes;

int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}

void PutInt(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}

// A hidden unit on the enemy side, a shown overlay on another tile than 0
// and a translucent screen image.
void Fill(CBattleFxPool& pool) {
    ASSERT_TRUE(pool.PlaceUnit(2, 1, 3));
    const CellPos cell{1, 2, 1};
    ASSERT_TRUE(pool.PositionUnit(2, &cell));
    pool.units[2].sprite.Show(FALSE);
    static const int kSomePlane = 0;
    pool.units[2].sprite.style.aux = &kSomePlane;  // a live pointer, never written
    ASSERT_TRUE(pool.LoadOverlayTile(1, "data\\btl\\fx\\EFX01.til"));
    pool.overlays[1].sprite.SetPosXY(30, 40);
    pool.overlays[1].sprite.tileIndex = 3;
    pool.overlays[1].sprite.Show(TRUE);
    ASSERT_TRUE(pool.LoadScreenImage(3, "data\\btl\\fx\\cut.bmp"));
    pool.images[3].sprite.SetPosXY(5, 6);
    const SpriteStyle alpha{SPRITE_ALPHA, 128, 0, -1, nullptr};
    pool.images[3].sprite.SetStyle(&alpha);
    pool.images[3].sprite.Show(TRUE);
}

class BattleFxPoolTest : public battle_test::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        SizeTables(20);
    }
};

TEST_F(BattleFxPoolTest, AnEmptyPoolWritesEveryUsedFlagZero) {
    CBattleFxPool pool;
    const std::vector<uint8_t> block = pool.WriteState();
    ASSERT_EQ(block.size(), 4732u);
    for (int i = 0; i < kFxUnitSlots; ++i) EXPECT_EQ(IntAt(block, i * FxPoolState::kUnitBytes), 0);
    for (int i = 0; i < kFxOverlaySlots; ++i) EXPECT_EQ(IntAt(block, kOverlay1 + (i - 1) * 300), 0);
    for (int i = 0; i < kFxImageSlots; ++i) EXPECT_EQ(IntAt(block, kImage3 + (i - 3) * 296), 0);
}

TEST_F(BattleFxPoolTest, TheBlockRoundTripsByteForByteAndRestoresTheSprites) {
    CBattleFxPool pool;
    Fill(pool);
    const std::vector<uint8_t> block = pool.WriteState();
    ASSERT_EQ(block.size(), FxPoolState::kBytes);
    EXPECT_EQ(IntAt(block, kUnit2 + 40), 0);  // the style's auxiliary pointer
    EXPECT_EQ(IntAt(block, kOverlay1 + 264), -1);
    const RECT unitDest = pool.units[2].sprite.dest;

    CBattleFxPool loaded;
    ASSERT_TRUE(loaded.ReadState(block.data(), block.size()));
    EXPECT_FALSE(loaded.units[2].used);  // nothing until the restore
    loaded.RestoreSprites();
    EXPECT_EQ(loaded.WriteState(), block);

    const CSpriteTileQV& unit = loaded.units[2].sprite;
    EXPECT_FALSE(unit.visible);  // hidden when saved, hidden now
    EXPECT_TRUE(unit.InList());
    EXPECT_EQ(unit.dest.left, unitDest.left);
    EXPECT_EQ(unit.dest.top, unitDest.top);
    EXPECT_EQ(loaded.units[2].cell.column, 2);
    EXPECT_EQ(loaded.overlays[1].sprite.tileIndex, 0);  // tile indices are not saved
    EXPECT_TRUE(loaded.overlays[1].sprite.visible);
    EXPECT_EQ(loaded.overlays[1].sprite.dest.left, 30);
    EXPECT_EQ(loaded.images[3].sprite.style.param0, 128);
    EXPECT_EQ(loaded.images[3].sprite.dest.top, 6);
}

TEST_F(BattleFxPoolTest, ABadBlockIsRefusedBeforeAnythingChanges) {
    CBattleFxPool pool;
    Fill(pool);
    const std::vector<uint8_t> block = pool.WriteState();
    CBattleFxPool loaded;
    ASSERT_TRUE(loaded.ReadState(block.data(), block.size()));

    const struct {
        size_t offset;
        int32_t value;
    } corruptions[] = {
        {0, 2},                  // a used flag that is neither
        {kUnit2 + 4, -1},        // animation set
        {kUnit2 + 8, 12},        // pattern
        {kUnit2 + 12, 2},        // side
        {kUnit2 + 16, 3},        // column
        {kUnit2 + 20, -1},       // row
        {kUnit2 + 24, 12},       // style number
        {kUnit2 + 44, 7},        // visible flag
        {kOverlay1 + 264, 50},   // overlay depth past the last anchor
        {kOverlay1 + 264, -2},   // and below "no change"
        {kOverlay1 + 4, 0},      // a used overlay without a name
        {kImage3, -1},           // image used flag
        {kImage3 + 272, 0x100},  // image style number
    };
    for (const auto& c : corruptions) {
        std::vector<uint8_t> bad = block;
        PutInt(bad, c.offset, c.value);
        EXPECT_FALSE(loaded.ReadState(bad.data(), bad.size())) << c.offset;
        EXPECT_EQ(loaded.saved.Write(), block) << c.offset;
    }
    std::vector<uint8_t> unterminated = block;
    std::fill_n(unterminated.begin() + kImage3 + 4, kFxNameBytes, 'A');
    EXPECT_FALSE(loaded.ReadState(unterminated.data(), unterminated.size()));
    EXPECT_FALSE(loaded.ReadState(block.data(), block.size() - 1));
    EXPECT_EQ(loaded.saved.Write(), block);
}

TEST_F(BattleFxPoolTest, ClearReleasesEverySlot) {
    CBattleFxPool pool;
    Fill(pool);
    ASSERT_TRUE(pool.LoadUnderlayTile(7, "data\\btl\\fx\\under.til"));
    pool.Clear();
    EXPECT_FALSE(pool.units[2].used || pool.overlays[1].used || pool.underlays[7].used || pool.images[3].used);
    EXPECT_FALSE(pool.units[2].sprite.InList());
    EXPECT_FALSE(pool.images[3].sprite.InList());
    EXPECT_EQ(pool.overlays[1].name[0], '\0');
}

// The running game: the scene's reset empties the pool, a save file carries
// it, and the checkpoint a load replays to puts it back on screen.
class BattleFxPoolSaveTest : public testing::Test {
protected:
    void SetUp() override {
        g_game.Init(env.OpenWindow(), 800, 600);
        g_game.tables.animations.assign(20 * 12, battle_test::AnimRow({0, -2, 0}));
    }
    void TearDown() override {
        g_battleFxPool.Clear();
        g_game.Shutdown();
    }
    testing_support::HeadlessEnv env;
};

TEST_F(BattleFxPoolSaveTest, TheScriptsCleanUpEmptiesThePool) {
    Fill(g_battleFxPool);
    // Without an interpreter every argument reads as 0: no blend follows.
    script::HandlerOf("CE_Cleanup")(1);
    EXPECT_FALSE(g_battleFxPool.units[2].used || g_battleFxPool.images[3].used);
    EXPECT_FALSE(g_battleFxPool.units[2].sprite.InList());
}

TEST_F(BattleFxPoolSaveTest, ALoadClosesTheBattleAndEmptiesThePoolFirst) {
    ASSERT_TRUE(g_game.saveData.Save(5));  // no battle, an empty pool
    g_battle.Open();
    Fill(g_battleFxPool);
    // A slot that cannot be read changes nothing that runs.
    EXPECT_FALSE(g_game.saveData.Load(6));
    EXPECT_EQ(g_battle.open, 1);
    EXPECT_TRUE(g_battleFxPool.units[2].used);
    ASSERT_TRUE(g_game.saveData.Load(5));
    EXPECT_EQ(g_battle.open, 0);
    EXPECT_FALSE(g_battleFxPool.units[2].used || g_battleFxPool.images[3].used);
    EXPECT_FALSE(g_battleFxPool.units[2].sprite.InList());
    g_game.loadReplay = 0;
}

TEST_F(BattleFxPoolSaveTest, ASaveAndLoadRestoresThePoolAtTheCheckpoint) {
    Fill(g_battleFxPool);
    const std::vector<uint8_t> before = g_battleFxPool.WriteState();
    ASSERT_TRUE(g_game.saveData.Save(4));
    g_advScene.Reset();
    EXPECT_FALSE(g_battleFxPool.units[2].used);
    EXPECT_FALSE(g_battleFxPool.images[3].sprite.InList());

    ASSERT_TRUE(g_game.saveData.Load(4));
    EXPECT_FALSE(g_battleFxPool.overlays[1].used);  // waits for the checkpoint
    g_game.loadReplay = 1;
    EXPECT_EQ(SceneCheckpoint(), 1);
    EXPECT_EQ(g_battleFxPool.WriteState(), before);
    EXPECT_TRUE(g_battleFxPool.images[3].sprite.InList());
}

// The script's clean-up after a cut-in: the pool's white screen goes and
// the screen under it is blended on, in a bounded number of steps.
class BattleFxPoolCleanUpTest : public DemoScreenTest {};

TEST_F(BattleFxPoolCleanUpTest, TheEmptiedScreenIsBlendedOnInBoundedSteps) {
    g_game.config[CFG_SCREEN_EFFECTS] = 1;
    const struct {
        int steps;
        uint32_t waits;
    } cases[] = {{16, 16}, {1585604495, 100}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        ASSERT_TRUE(g_battleFxPool.LoadScreenImage(0, "data\\btl\\fx\\FXWHITE.bmp"));
        g_battleFxPool.images[0].sprite.Show(TRUE);
        g_game.Present();
        const std::vector<uint32_t> withImage = env.backend->screen;
        const uint32_t waits0 = g_game.transitionWaits;
        BodyCE_Cleanup(c.steps);
        EXPECT_EQ(g_game.transitionWaits - waits0, c.waits);
        EXPECT_NE(env.backend->screen, withImage);
        EXPECT_EQ(std::memcmp(env.backend->screen.data(), g_game.composeBuffer->Pixels(), 800 * 600 * 4), 0);
    }
}

// Focus lost twice before it comes back (a minimise, then the switch to
// another window): the sounds paused the first time still resume.
class BattleFxPoolSoundTest : public DemoScreenTest {};

TEST_F(BattleFxPoolSoundTest, ADoubleDeactivationStillResumesThePausedSounds) {
    for (int times : {1, 2}) {
        SCOPED_TRACE(times);
        CSePlayer& se = g_battleFxPool.ses[0];
        ASSERT_TRUE(se.Load("SES_0010"));
        se.SetLoop(TRUE);
        se.Play();
        for (int k = 0; k < times; ++k) g_battleFxPool.OnActivate(false);
        EXPECT_EQ(se.state, PLAYER_PAUSED);
        g_battleFxPool.OnActivate(true);
        EXPECT_EQ(se.state, PLAYER_PLAYING);
        se.Stop();
        se.Unload();
    }
}

}  // namespace
