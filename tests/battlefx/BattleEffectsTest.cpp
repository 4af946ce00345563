// The magic, special and item skill effects on the manual clock: every id
// runs to its end and cleans up (played through, with the animations off,
// and cut short by a click), frames in the middle of an effect show the
// tiles where the tables put them, and the track runner's rules one by
// one on small sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleFxTestUtil.h"
#include "battlefx/BattleEffects.h"
#include "battlefx/EffectStage111.h"
#include "battlefx/EffectStage51.h"
#include "battlefx/EffectStage57.h"
#include "battlefx/EffectStage63.h"
#include "battlefx/EffectStage69.h"
#include "battlefx/EffectStage98.h"
#include "battlefx/EffectStage91.h"
#include "battlefx/EffectTables.h"
#include "battlefx/SheetCache.h"
#include "battlefx/TrackEffectStage.h"
#include "gfx/CellImage.h"
#include "gfx/SpriteLayer.h"
#include "platform/Messages.h"

namespace {

constexpr int kFrameBound = 1500;
constexpr int kTileSide = 24;
constexpr int kWorldWidth = 1200, kWorldHeight = 800;

// Tile t of a test sheet is opaque blue 8 (t + 1): its level names it.
int BlueOf(int tile) { return 8 * (tile + 1); }

class BattleEffects : public battlefx_test::FxFixture {
public:
    void SetUp() override {
        FxFixture::SetUp();
        fx::ClearSheetCache();
        if (!g_worldLayer.Created()) g_worldLayer.Create(kWorldWidth, kWorldHeight);
        g_game.tables.magic[6].v[MV_CAMERA] = -1;  // the view stays on the field
    }
    void TearDown() override {
        fx::ClearSheetCache();
        FxFixture::TearDown();
    }

    void WriteSheet(const std::string& name, int count) {
        std::vector<uint8_t> bytes;
        auto put = [&](uint32_t v) {
            for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
        };
        for (uint32_t v :
             {0u, uint32_t(kTileSide * count), uint32_t(kTileSide), uint32_t(kTileSide), uint32_t(kTileSide)})
            put(v);
        for (int t = 0; t < count; ++t)
            for (int row = 0; row < kTileSide; ++row) {
                for (uint32_t v : {uint32_t(16 + 4 * kTileSide), 1u, 0u, uint32_t(kTileSide)}) put(v);
                for (int x = 0; x < kTileSide; ++x) put(0xFF000000u | uint32_t(BlueOf(t)));
            }
        const std::string path = env.folder.File("data/btl/fx/" + name + ".til");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing_support::WriteFile(path, bytes);
    }
    // Every sheet of the effects with the tiles their schedules reach (and
    // at least `least`).
    void WriteAllSheets(int least = 6) {
        for (const fx::SheetNeed& s : fx::EffectSheets()) WriteSheet(s.name, std::max(s.tiles, least));
    }

    // Party character 0 on the enemy cell 6 (and every other cell flagged).
    static BattleAction Spell() {
        BattleAction a{};
        a.skill = 6;
        a.sides = 1;
        for (int k = 0; k < 9; ++k) a.targets[k] = 1;
        a.caster = CellPos{0, 0, 0};
        return a;
    }

    // No visible sprite of the stage shows a tile outside its sheet.
    static void ExpectTilesInside(const CTrackEffectStage& stage, int frame) {
        for (const CTrackEffectStage::Run& r : stage.Runs()) {
            if (!r.sprite || !r.sprite->visible) continue;
            const int count = r.sprite->tileSet ? r.sprite->tileSet->TileCount() : 0;
            if (count > 0) {
                EXPECT_GE(r.sprite->tileIndex, 0) << stage.stageId << " frame " << frame;
                EXPECT_LT(r.sprite->tileIndex, count) << stage.stageId << " frame " << frame;
            }
        }
    }
    // Runs the stage until it asks to return; the frames it took, -1 at
    // the bound.
    // A frame; a character cut-in the stage pushed closes at once.
    static void Advance(CStage& stage) {
        stage.Update();
        for (int cutIn = kStageCutInFirst; cutIn <= kStageCutInLast; ++cutIn)
            if (Pending(cutIn)) {
                g_stageManager.Reset();
                stage.Resume(cutIn, nullptr);
            }
    }
    static int Play(CTrackEffectStage& stage, int clickAt = -1) {
        for (int n = 1; n <= kFrameBound; ++n) {
            if (n == clickAt) stage.OnMessage(WM_LBUTTONUP, 0, 0);
            else Advance(stage);
            ExpectTilesInside(stage, n);
            if (Returned(stage.stageId)) return n;
        }
        return -1;
    }
    struct Baseline {
        int world, screen;
    };
    static Baseline Counts() { return {g_worldLayer.list.Count(), g_screenLayer.list.Count()}; }
    static void ExpectCleanAfterLeave(int id, const Baseline& before) {
        for (const CSePlayer& se : g_battle.effectSe) EXPECT_STREQ(se.name, "") << id;
        EXPECT_FLOAT_EQ(g_game.viewport.zoom, 1.0f) << id;
        EXPECT_EQ(g_game.viewport.view.left, 200) << id;
        EXPECT_EQ(g_game.viewport.view.top, 200) << id;
        EXPECT_EQ(g_game.quake, 0) << id;
        const Baseline after = Counts();
        EXPECT_EQ(after.world, before.world) << id;
        EXPECT_EQ(after.screen, before.screen) << id;
    }
    // The ids of these effects.
    static std::vector<int> Ids() {
        std::vector<int> ids;
        for (const fx::EffectClass& c : fx::EffectClasses())
            for (int id : c.ids)
                if ((id >= kStageMagicEffectFirst && id <= kStageMagicEffectLast) ||
                    (id >= kStageCharacterSkillFirst && id <= kStageMonsterSkillLast))
                    ids.push_back(id);
        return ids;
    }
    void RunAndLeave(int id) {
        g_stageManager.Reset();
        const Baseline before = Counts();
        auto stage = Make(id);
        EnterWith(*stage, 0, Spell());
        EXPECT_EQ(stage->state, EFFECT_ZOOM_IN);
        EXPECT_GT(Play(*stage), 0) << "no return within the bound";
        stage->Leave();
        ExpectCleanAfterLeave(id, before);
    }
    static std::unique_ptr<CTrackEffectStage> Make(int id) {
        std::unique_ptr<CStage> s = CreateBattleEffect(id);
        return std::unique_ptr<CTrackEffectStage>(static_cast<CTrackEffectStage*>(s.release()));
    }
    // Frames until Impact frame n has run.
    static void RunToImpactFrame(CTrackEffectStage& stage, int n) {
        for (int i = 0; i < kFrameBound && !(stage.state == EFFECT_IMPACT && stage.counter == n + 1); ++i)
            Advance(stage);
        ASSERT_EQ(stage.state, EFFECT_IMPACT);
        ASSERT_EQ(stage.counter, n + 1);
    }
    // The world layer's pixel at a world point.
    static COLORREF WorldPixel(POINT world) {
        CCellImage frame;
        frame.Create(kWorldWidth, kWorldHeight);
        g_worldLayer.Invalidate(nullptr);
        RECT drawn;
        g_worldLayer.Render(&frame, &drawn);
        COLORREF c = 0;
        EXPECT_TRUE(frame.GetPixel(world.x, world.y, &c)) << world.x << "," << world.y;
        return c;
    }
    // The blue added at the world point by what the stage shows there.
    static int AddedBlue(CTrackEffectStage& stage, POINT world) {
        const COLORREF with = WorldPixel(world);
        std::vector<BOOL> shown;
        for (const CTrackEffectStage::Run& r : stage.Runs()) {
            shown.push_back(r.sprite ? r.sprite->visible : FALSE);
            if (r.sprite) r.sprite->Show(FALSE);
        }
        const COLORREF without = WorldPixel(world);
        size_t i = 0;
        for (const CTrackEffectStage::Run& r : stage.Runs())
            if (r.sprite) r.sprite->Show(shown[i++]);
            else ++i;
        return static_cast<int>(GetBValue(with)) - static_cast<int>(GetBValue(without));
    }
};

// Every effect id from 46 to 119 but the pair attacks has a class here.
TEST_F(BattleEffects, EveryIdHasAClassButThePairAttacks) {
    for (int id = kStageMagicEffectFirst; id <= kStageMonsterSkillLast; ++id) {
        const bool pair = id >= kStagePairAttackFirst && id <= kStagePairAttackLast;
        EXPECT_EQ(CreateBattleEffect(id) != nullptr, !pair) << id;
    }
    EXPECT_EQ(CreateBattleEffect(kStageNormalAttack), nullptr);
    EXPECT_EQ(Ids().size(), 69u);
}

TEST_F(BattleEffects, EveryEffectRunsToItsEndAndCleansUp) {
    WriteAllSheets();
    for (int id : Ids()) {
        SCOPED_TRACE(id);
        RunAndLeave(id);
    }
}

// Sheets shorter than every schedule, empty sheets and missing ones: no
// tile outside a sheet, no division by an empty sheet's count, and every
// effect still ends.
TEST_F(BattleEffects, ShortEmptyOrMissingSheetsStillEndClean) {
    for (int tiles : {1, 0, -1}) {
        fx::ClearSheetCache();
        for (const fx::SheetNeed& s : fx::EffectSheets()) {
            if (tiles >= 0) WriteSheet(s.name, tiles);
            else std::filesystem::remove(env.folder.File("data/btl/fx/" + std::string(s.name) + ".til"));
        }
        for (int id : Ids()) {
            SCOPED_TRACE(testing::Message() << id << " tiles " << tiles);
            RunAndLeave(id);
        }
    }
}

// A camera mode outside the pan table's rows moves no camera.
TEST_F(BattleEffects, ACameraModeOutOfRangeLeavesTheView) {
    WriteAllSheets();
    for (int mode : {3, 7, 1000}) {
        g_game.tables.magic[6].v[MV_CAMERA] = mode;
        auto stage = Make(52);
        EnterWith(*stage, 0, Spell());
        for (int n = 0; n < 25; ++n) {
            stage->Update();
            EXPECT_FLOAT_EQ(g_game.viewport.zoom, 1.0f) << mode;
            EXPECT_EQ(g_game.viewport.view.left, 200) << mode;
        }
        stage->Leave();
        g_stageManager.Reset();
    }
}

// One effect showing a sheet on many sprites reads it once; the next
// effect with it reads nothing.
TEST_F(BattleEffects, SheetsAreReadOncePerName) {
    WriteAllSheets();
    const int before = fx::SheetFileLoads();
    auto stage = Make(71);  // 24 sprites of two sheets
    EnterWith(*stage, 0, Spell());
    EXPECT_EQ(stage->Runs().size(), 24u);
    EXPECT_EQ(fx::SheetFileLoads() - before, 2);
    stage->Leave();
    auto again = Make(103);
    g_stageManager.Reset();
    EnterWith(*again, 0, Spell());
    EXPECT_EQ(fx::SheetFileLoads() - before, 2);
    again->Leave();
}

TEST_F(BattleEffects, WithAnimationsOffOrAClickEveryEffectEndsClean) {
    WriteAllSheets();
    for (int clickAt : {-1, 3, 30}) {
        g_game.config[CFG_ANIMATIONS] = clickAt < 0 ? 0 : 1;
        for (int id : Ids()) {
            SCOPED_TRACE(testing::Message() << id << " click " << clickAt);
            g_stageManager.Reset();
            g_battle.barrierSprite.Show(FALSE);
            const Baseline before = Counts();
            auto stage = Make(id);
            EnterWith(*stage, 0, Spell());
            if (clickAt < 0) EXPECT_TRUE(Returned(id));
            else EXPECT_LE(Play(*stage, clickAt), clickAt);
            stage->Leave();
            ExpectCleanAfterLeave(id, before);
            // The barrier skill leaves the battle's barrier up either way.
            EXPECT_EQ(g_battle.barrierSprite.visible, id == 67 ? TRUE : FALSE);
        }
    }
}

TEST_F(BattleEffects, AMagicShowsItsTileWhereItsTableSays) {
    WriteAllSheets();
    // Stage 52 at pace 2: Impact frame 9 shows tile 4 with its top-left at
    // (-116, -240) from the first flagged cell's centre (the enemy's cell 6
    // alone here).
    BattleAction a = Spell();
    for (int k = 0; k < 9; ++k) a.targets[k] = k == 6;
    auto stage = Make(52);
    EnterWith(*stage, 0, a);
    RunToImpactFrame(*stage, 9);
    const POINT c = g_battle.GetCellPos(1, 0, 2, true);
    EXPECT_EQ(AddedBlue(*stage, POINT{c.x - 116 + 3, c.y - 240 + 3}), BlueOf(4));
    EXPECT_EQ(AddedBlue(*stage, POINT{c.x - 116 + kTileSide - 1, c.y - 240 + kTileSide - 1}), BlueOf(4));
    EXPECT_EQ(AddedBlue(*stage, POINT{c.x - 116 - 2, c.y - 240 + 3}), 0);
    stage->Leave();
}

TEST_F(BattleEffects, ASpecialShowsItsTilesWhereItsTableSays) {
    WriteAllSheets(12);
    // Stage 92 on Impact frame 27, from the corner P0 of the enemy grid's
    // cell with the caster's column and row (0, 0): the blade A on tile 27,
    // the spark B two steps along its flight, the flash K on tile 2 and
    // the first slash on tile 1.
    auto stage = Make(92);
    EnterWith(*stage, 0, Spell());
    RunToImpactFrame(*stage, 27);
    const POINT p0 = g_battle.GetCellPos(1, 0, 0, false);
    auto at = [&](int dx, int dy) { return POINT{p0.x + dx + 5, p0.y + dy + 5}; };
    EXPECT_EQ(AddedBlue(*stage, at(-472, 177)), BlueOf(27));
    EXPECT_EQ(AddedBlue(*stage, at(-514 + 236, 147 - 118)), BlueOf(0));
    EXPECT_EQ(AddedBlue(*stage, at(-582, 109)), BlueOf(2));
    EXPECT_EQ(AddedBlue(*stage, at(-298, -44)), BlueOf(1));
    stage->Leave();
}

}  // namespace

namespace {

// The Part's rules one by one, each on its effect, frame by frame through
// the Impact (`n` is the Impact frame just run).
class EffectRules : public BattleEffects {
public:
    void SetUp() override {
        BattleEffects::SetUp();
        WriteAllSheets();
    }
    // The stage entered on the enemy's cell 6 alone and run up to the
    // first Impact frame.
    std::unique_ptr<CTrackEffectStage> StartOnCell6(int id, BattleAction a = OnCell6()) {
        auto stage = Make(id);
        EnterWith(*stage, 0, a);
        RunToImpactFrame(*stage, 0);
        return stage;
    }
    static BattleAction OnCell6() {
        BattleAction a = Spell();
        for (int k = 0; k < 9; ++k) a.targets[k] = k == 6;
        return a;
    }
    static void Next(CTrackEffectStage& s) { s.Update(); }
    static const CSprite& SpriteOf(const CTrackEffectStage& s, size_t i) { return *s.Runs().at(i).sprite; }
};

TEST_F(EffectRules, TheSecondWaveStartsTheFrameAfterTheFirstHasFinished) {
    auto s = StartOnCell6(50);
    ASSERT_EQ(s->Runs().size(), 22u);
    // Wave 1: ten sprites, three frames apart, six tiles each: the last
    // runs frames 27..32 and is found finished on 33; wave 2 starts on 34.
    int lastShown = -1, firstOfWave2 = -1;
    for (int n = 1; n < 60 && firstOfWave2 < 0; ++n) {
        Next(*s);
        if (SpriteOf(*s, 9).visible) lastShown = n;
        if (SpriteOf(*s, 10).visible) firstOfWave2 = n;
        for (size_t j = 10; j < 22; ++j) {
            if (SpriteOf(*s, j).visible) {
                EXPECT_FALSE(SpriteOf(*s, 9).visible) << n;
            }
        }
    }
    EXPECT_EQ(lastShown, 32);
    EXPECT_EQ(firstOfWave2, 34);
    // Sprite 1 (pattern 1) shows the second sheet, bounded by the first.
    EXPECT_EQ(s->Runs()[1].sheet.get(), s->Runs()[2].sheet.get());
    EXPECT_NE(s->Runs()[0].sheet.get(), s->Runs()[1].sheet.get());
    s->Leave();
}

TEST_F(EffectRules, TheDoubleSixWaitsForAllTwentyFourSprites) {
    auto s = StartOnCell6(71);
    ASSERT_EQ(s->Runs().size(), 24u);
    // The last EFA01_001 sprite (partner of the start 22) starts on 47 and
    // shows six tiles: the recover begins on frame 53, not before.
    int lastStart = 0;
    for (const auto& r : s->Runs()) lastStart = std::max(lastStart, r.start);
    EXPECT_EQ(lastStart, 47);
    int n = 0;
    while (s->state == EFFECT_IMPACT && n < 200) {
        Next(*s);
        ++n;
    }
    EXPECT_EQ(n, 53);
    EXPECT_EQ(s->state, EFFECT_RECOVER);
    s->Leave();
}

TEST_F(EffectRules, SpritesConvergeOntoTheirCellsOverTwentyTiles) {
    auto s = StartOnCell6(78);
    const CTrackEffectStage::Run& r = s->Runs()[0];
    ASSERT_TRUE(r.placed);
    // Frame 0 (t = 0): at the first point + (46, 46) less (46, 46) x 20 x
    // 0.05 from it: the start point itself.
    EXPECT_EQ(r.sprite->dest.left, r.at.x + 46);
    EXPECT_EQ(r.sprite->dest.top, r.at.y + 46);
    for (int n = 1; n <= 10; ++n) Next(*s);  // t = 5
    EXPECT_EQ(r.sprite->dest.left, r.at.x + static_cast<int>(15 * 46 * 0.05));
    for (int n = 11; n <= 40; ++n) Next(*s);  // t = 20
    EXPECT_EQ(r.sprite->dest.left, r.at.x);
    EXPECT_EQ(r.sprite->dest.top, r.at.y);
    s->Leave();
}

TEST_F(EffectRules, TheBarrierFormsOnThePartyGridWhoeverCastsIt) {
    BattleAction a{};
    a.skill = 6;
    a.sides = 2;  // an enemy on its own side
    a.targets[6] = 1;
    a.caster = CellPos{1, 0, 2};
    auto s = StartOnCell6(67, a);
    const POINT c = g_battle.GetCellPos(0, 0, 0, true);
    EXPECT_EQ(SpriteOf(*s, 0).dest.left, c.x + 49);
    EXPECT_EQ(SpriteOf(*s, 0).dest.top, c.y - 169);
    while (s->state == EFFECT_IMPACT) Next(*s);
    // It keeps its last tile after the impact.
    EXPECT_TRUE(SpriteOf(*s, 0).visible);
    EXPECT_EQ(SpriteOf(*s, 0).tileIndex, SpriteOf(*s, 0).tileSet->TileCount() - 1);
    s->Leave();
    EXPECT_TRUE(g_battle.barrierSprite.visible);
}

TEST_F(EffectRules, TheRingBrightensTurnsAndEndsOnFrame48) {
    auto s = StartOnCell6(48);
    const CSprite& ring = SpriteOf(*s, 0);
    struct Frame {
        int n, style, param;
    };
    // {9, 8 - n / 2} over 0..15, plain add until 31, {9, (n - 32) / 2 + 1}
    // over 32..47.
    constexpr Frame kFrames[] = {{0, 9, 8}, {3, 9, 7}, {15, 9, 1}, {16, 3, 0}, {31, 3, 0}, {32, 9, 1}, {47, 9, 8}};
    for (int n = 0, f = 0; n < 48; ++n) {
        if (n > 0) Next(*s);
        EXPECT_EQ(ring.tileIndex, n % 30) << n;
        if (f < static_cast<int>(std::size(kFrames)) && kFrames[f].n == n) {
            EXPECT_EQ(ring.style.style, kFrames[f].style) << n;
            EXPECT_EQ(ring.style.param0, kFrames[f].param) << n;
            ++f;
        }
    }
    EXPECT_EQ(s->state, EFFECT_IMPACT);
    Next(*s);  // frame 48
    EXPECT_EQ(s->state, EFFECT_RECOVER);
    EXPECT_FALSE(ring.visible);
    s->Leave();
}

TEST_F(EffectRules, AFinishedSpriteFadesBySixteenAFrame) {
    auto s = StartOnCell6(56);
    const CSprite& sp = SpriteOf(*s, 0);  // starts on frame 40, six tiles at pace 2
    for (int n = 1; n <= 51; ++n) Next(*s);
    EXPECT_EQ(sp.tileIndex, 5);
    EXPECT_EQ(sp.style.style, 3);
    Next(*s);  // 52: past the last tile
    EXPECT_TRUE(sp.visible);
    EXPECT_EQ(sp.style.style, SPRITE_ALPHA);
    EXPECT_EQ(sp.style.param0, 239);
    for (int n = 53; n <= 66; ++n) Next(*s);
    EXPECT_EQ(sp.style.param0, 15);
    Next(*s);
    EXPECT_FALSE(sp.visible);
    s->Leave();
}

TEST_F(EffectRules, TheSpecialBladeStartsFromTheCastersCellOnTheTargetGrid) {
    BattleAction a = Spell();
    a.caster = CellPos{0, 2, 1};
    PlaceBattleUnit(0, 2, 1, 3, 3);
    auto s = StartOnCell6(92, a);
    const POINT p0 = g_battle.GetCellPos(1, 2, 1, false);
    EXPECT_EQ(SpriteOf(*s, 0).dest.left, p0.x - 472);
    EXPECT_EQ(SpriteOf(*s, 0).dest.top, p0.y + 177);
    s->Leave();
}

TEST_F(EffectRules, TheFallingObjectDropsThenRestsOnItsSecondTile) {
    for (int tiles : {6, 1}) {
        WriteSheet("EFA34_200", tiles);
        fx::ClearSheetCache();
        g_stageManager.Reset();
        // Stage 95 draws at fixed world points whatever is targeted.
        BattleAction a = OnCell6();
        a.targets[6] = 0;
        a.targets[3] = 1;
        auto s = StartOnCell6(95, a);
        const CSprite& obj = SpriteOf(*s, 0);
        EXPECT_EQ(obj.dest.left, 586);
        EXPECT_EQ(obj.dest.top, -51 + 48);
        for (int n = 1; n <= 5; ++n) Next(*s);
        EXPECT_EQ(obj.dest.top, -51 + 240);
        EXPECT_EQ(obj.tileIndex, tiles > 1 ? 1 : 0) << tiles;
        EXPECT_EQ(SpriteOf(*s, 1).dest.left, 496);
        EXPECT_TRUE(SpriteOf(*s, 1).visible);
        s->Leave();
    }
}

TEST_F(EffectRules, TheChimeEndsOnceItsSoundHasEnded) {
    auto start = [&] {
        g_stageManager.Reset();
        auto s = Make(88);
        EnterWith(*s, 0, OnCell6());
        for (int n = 0; n < 100 && s->state != EFFECT_IMPACT && s->state != EFFECT_RECOVER; ++n) s->Update();
        s->Update();  // Impact frame 0
        return s;
    };
    // No sound loaded: the recover starts on the first Impact frame.
    auto s = start();
    EXPECT_EQ(s->state, EFFECT_RECOVER);
    s->Leave();
    // It waits for a sound that plays.
    WriteSe("SEB_0089");
    auto t = start();
    EXPECT_EQ(t->state, EFFECT_IMPACT);
    EXPECT_TRUE(g_battle.effectSe[0].IsPlaying());
    t->Leave();
}

TEST_F(EffectRules, TheSpinRingsOncePerTurnOfEachSheetAndKeepsItsTile) {
    WriteSheet("EFA33_000", 10);
    WriteSheet("EFA33_001", 7);
    fx::ClearSheetCache();
    auto s = StartOnCell6(91);
    const CSprite& sp = SpriteOf(*s, 0);
    EXPECT_EQ(sp.tileIndex, 0);
    for (int n = 1; n <= 71; ++n) Next(*s);
    EXPECT_EQ(sp.tileIndex, 71 % 10);
    Next(*s);  // 72: the second sheet, the index going on from 1 to 2
    EXPECT_EQ(sp.tileSet->TileCount(), 7);
    EXPECT_EQ(sp.tileIndex, 2);
    // Frame 72 + 5 wraps to tile 0 of the second sheet.
    for (int n = 73; n <= 77; ++n) Next(*s);
    EXPECT_EQ(sp.tileIndex, 0);
    while (s->state == EFFECT_IMPACT && s->counter < 400) Next(*s);
    EXPECT_EQ(s->counter, 144);  // silent channel 1: ends on 144 at once
    EXPECT_FALSE(sp.visible);
    s->Leave();
}

}  // namespace

namespace {

class EffectSounds : public EffectRules {
public:
    void SetUp() override {
        EffectRules::SetUp();
        for (const fx::EffectClass& c : fx::EffectClasses())
            for (const fx::SoundLoad& s : c.def->sounds) WriteSe(s.name);
        // Long enough for the impacts to reach their later cues.
        for (const char* name : {"EFA15_000", "EFA01_100"}) WriteSheet(name, 30);
        fx::ClearSheetCache();
    }
    static bool Playing(int c) { return g_battle.effectSe[c].IsPlaying() != FALSE; }
};

TEST_F(EffectSounds, CuesSoundOnTheirFramesAndLoopsStopWithTheirSprites) {
    // Stage 53: channel 0 on frame 0, channel 1 first on frame 20.
    auto s = StartOnCell6(53);
    EXPECT_TRUE(Playing(0));
    for (int n = 1; n < 20; ++n) {
        Next(*s);
        EXPECT_FALSE(Playing(1)) << n;
    }
    Next(*s);
    EXPECT_TRUE(Playing(1));
    s->Leave();

    // Stage 47: sprite 2 sounds channel 2 at its start (frame 4) and
    // channel 8 26 frames later.
    g_stageManager.Reset();
    auto t = StartOnCell6(47);
    for (int n = 1; n < 4; ++n) Next(*t);
    EXPECT_FALSE(Playing(2));
    Next(*t);
    EXPECT_TRUE(Playing(2));
    for (int n = 5; n < 30; ++n) Next(*t);
    EXPECT_FALSE(Playing(8));
    Next(*t);
    EXPECT_TRUE(Playing(8));
    t->Leave();

    // Stage 50: wave 2's sprite 0 loops channel 10 while it runs and stops
    // it once it has finished.
    g_stageManager.Reset();
    auto w = StartOnCell6(50);
    const CSprite& first = SpriteOf(*w, 10);
    int n = 0;
    while (!first.visible && n++ < 100) Next(*w);
    EXPECT_TRUE(Playing(10));
    EXPECT_TRUE(g_battle.effectSe[10].GetLoop());
    while (first.visible && n++ < 200) Next(*w);
    EXPECT_FALSE(Playing(10));
    w->Leave();
    for (const CSePlayer& se : g_battle.effectSe) EXPECT_STREQ(se.name, "");
}

}  // namespace

namespace {

// The monster skills and the scripted effects, frame by frame.
class MonsterSkills : public EffectSounds {
public:
    static BattleAction NoCell() {
        BattleAction a = OnCell6();
        a.targets[6] = 0;
        return a;
    }
    // The stage entered and run through its Impact frame 0.
    std::unique_ptr<CTrackEffectStage> Start(int id, const BattleAction& a) {
        g_stageManager.Reset();
        auto s = Make(id);
        EnterWith(*s, 0, a);
        for (int i = 0; i < kFrameBound && s->state != EFFECT_IMPACT; ++i) Advance(*s);
        EXPECT_EQ(s->state, EFFECT_IMPACT) << id;
        s->Update();
        return s;
    }
    // Impact frames until the recover starts (the bound when it does not).
    static int ImpactFrames(CTrackEffectStage& s, int bound = 600) {
        int n = 0;
        while (s.state == EFFECT_IMPACT && n < bound) {
            s.Update();
            ++n;
        }
        return n;
    }
    void WriteLongSe(const std::string& name, double seconds) {
        const std::string path = env.folder.File("data/audio/se/" + name + ".ogg");
        testing_support::WriteFile(path, sound_test::SineOgg(seconds, 1, 22050));
        ClearDecodedSoundCache();
    }
};

// An effect placed from the first flagged cell that finds none ends on its
// first Impact frame, whatever else it would show; one with a sound of its
// own still plays it.
TEST_F(MonsterSkills, WithNoFlaggedCellTheImpactEndsAtOnce) {
    for (int id : {97, 99, 100, 106, 107, 111, 115, 117, 118}) {
        auto s = Start(id, NoCell());
        EXPECT_EQ(s->state, EFFECT_RECOVER) << id;
        for (const CTrackEffectStage::Run& r : s->Runs()) EXPECT_FALSE(r.sprite && r.sprite->visible) << id;
        if (id == 115) {
            EXPECT_TRUE(Playing(0));
        }
        s->Leave();
    }
}

// The quake holds while its sound plays and ends one frame after it has
// stopped; the lifted copy then comes down in twenty frames. Leaving
// stills the screen.
TEST_F(MonsterSkills, TheQuakeLastsWhileItsSoundPlays) {
    WriteLongSe("SEB_0112", 30.0);
    auto s = Start(111, OnCell6());
    const CSprite& copy = s->partyCopies[0].sprite;  // the caster's copy
    const int ground = copy.dest.top;
    for (int n = 1; n <= 29; ++n) Next(*s);
    EXPECT_EQ(copy.dest.top, ground - 600);
    for (int n = 30; n < 80; ++n) {
        Next(*s);
        EXPECT_EQ(g_game.quake, 2) << n;
    }
    g_battle.effectSe[CEffectStage111::kQuakeChannel].Stop();
    Next(*s);
    EXPECT_EQ(g_game.quake, 2);  // the last quake frame
    Next(*s);
    EXPECT_EQ(g_game.quake, 0);
    EXPECT_EQ(copy.dest.top, ground - 600 + 30);
    EXPECT_EQ(ImpactFrames(*s), 20);
    EXPECT_EQ(copy.dest.top, ground);
    s->Leave();

    // A click during the quake leaves the screen still.
    auto t = Start(111, OnCell6());
    for (int n = 1; n <= 35; ++n) Next(*t);
    EXPECT_EQ(g_game.quake, 2);
    t->OnMessage(WM_LBUTTONUP, 0, 0);
    t->Leave();
    EXPECT_EQ(g_game.quake, 0);
}

// An enemy's quake on a party cell where nobody stands lifts no copy; with
// its sound silent the quake lasts twenty frames.
TEST_F(MonsterSkills, TheQuakeLiftsOnlyACopyInUse) {
    std::filesystem::remove(env.folder.File("data/audio/se/SEB_0112.ogg"));
    ClearDecodedSoundCache();
    BattleAction a{};
    a.skill = 6;
    a.sides = 3;  // an enemy on the party
    a.caster = CellPos{1, 0, 2};
    a.targets[8] = 1;
    auto s = Start(111, a);
    ASSERT_FALSE(s->partyCopies[0].Standing());
    const RECT before = s->partyCopies[0].sprite.dest;
    int quakeFrames = 0;
    for (int n = 1; n < 70; ++n) {
        Next(*s);
        quakeFrames += g_game.quake == 2;
        EXPECT_EQ(s->partyCopies[0].sprite.dest.top, before.top) << n;
    }
    EXPECT_EQ(quakeFrames, 20);
    s->Leave();
}

// Stage 111's last sound comes on the frame the recover begins (70, with
// the quake's sound silent so that no frame is held).
TEST_F(MonsterSkills, TheQuakesLastSoundComesOnFrame70) {
    std::filesystem::remove(env.folder.File("data/audio/se/SEB_0112.ogg"));
    ClearDecodedSoundCache();
    auto s = Start(111, OnCell6());
    for (int n = 1; n <= 69; ++n) {
        Next(*s);
        ASSERT_FALSE(Playing(4)) << n;
    }
    EXPECT_EQ(s->state, EFFECT_IMPACT);
    Next(*s);  // 70
    EXPECT_TRUE(Playing(4));
    EXPECT_EQ(s->state, EFFECT_RECOVER);
    s->Leave();
}

// Stage 106: an A sprite's second sound comes on its frame 26 only while
// the sprite still runs; a sheet that ends sooner leaves it silent.
TEST_F(MonsterSkills, TheSecondSoundOfABurstOnlyWhileItRuns) {
    struct Case {
        int tiles;
        bool second;
    };
    for (const Case c : {Case{26, false}, Case{27, true}}) {
        WriteSheet("EFE04_000", c.tiles);
        fx::ClearSheetCache();
        auto s = Start(106, OnCell6());  // sprite 0 starts on frame 0
        for (int n = 1; n < 26; ++n) Next(*s);
        EXPECT_FALSE(Playing(12)) << c.tiles;
        Next(*s);  // 26
        EXPECT_EQ(Playing(12), c.second) << c.tiles;
        s->Leave();
    }
}

// Stage 100's storm: the bolt runs six tiles at pace 2, the storm's frame
// 1 follows; the rain starts on its frame 20, the last wave on 80 plus
// its index, and the recover twenty frames after that wave has passed.
TEST_F(MonsterSkills, TheStormEndsTwentyFramesAfterItsLastWave) {
    auto s = Start(100, OnCell6());
    const CTrackEffectStage::Run& firstDrop = s->Runs()[3];
    for (int n = 1; n <= 31; ++n) Next(*s);
    EXPECT_FALSE(firstDrop.sprite->visible);
    Next(*s);  // 32: the storm's frame 20
    EXPECT_TRUE(firstDrop.sprite->visible);
    EXPECT_TRUE(g_battle.effectSe[1].GetLoop());
    // The last wave's sprite 3 passes its limit (2 x 6) on the storm's
    // frame 95, Impact frame 107; the fade ends 20 frames later.
    EXPECT_EQ(ImpactFrames(*s), 127 - 32);
    EXPECT_FALSE(Playing(1));
    s->Leave();
}

// Stage 107 with every cell flagged: 27 sprites, the last starting on
// frame 26, each flying from (600, 300) toward its cell.
TEST_F(MonsterSkills, TheVolleyServesEveryFlaggedCellInOrder) {
    auto s = Start(107, Spell());
    int placed = 0, lastStart = 0;
    for (const CTrackEffectStage::Run& r : s->Runs())
        if (r.placed) ++placed, lastStart = std::max(lastStart, r.start);
    EXPECT_EQ(placed, 27);
    EXPECT_EQ(lastStart, 26);
    // Sprite 9 aims at cell 5 (the fourth served) less (20, 10) mirrored
    // for the middle row: (20, 10).
    for (int n = 1; n <= 9; ++n) Next(*s);
    const POINT p5 = g_battle.GetCellPos(1, 2, 1, true);
    const int sx = (600 - 20 - p5.x) * 256 / 11;
    const RECT& d = s->Runs()[9].sprite->dest;
    EXPECT_EQ((d.left + d.right) / 2, 600 - (sx >> 8));
    EXPECT_TRUE(g_battle.effectSe[0].GetLoop());
    s->Leave();
}

// Stage 114's bursts start on an even frame or one later, drawn anew for
// each sprite; stage 113 plays the looping sound of 112 for its 40 frames.
TEST_F(MonsterSkills, BurstsJitterAndTheLoopLastsFortyFrames) {
    bool late = false, onTime = false;
    for (int run = 0; run < 4; ++run) {
        auto s = Start(114, OnCell6());
        for (const CTrackEffectStage::Run& r : s->Runs()) {
            const int extra = r.start - 2 * (r.index % 9);
            EXPECT_TRUE(extra == 0 || extra == 1) << r.index;
            (extra ? late : onTime) = true;
        }
        s->Leave();
    }
    EXPECT_TRUE(late && onTime);
    auto s = Start(113, OnCell6());
    EXPECT_TRUE(g_battle.effectSe[0].GetLoop());
    EXPECT_EQ(ImpactFrames(*s), 40);
    EXPECT_FALSE(Playing(0));
    s->Leave();
}

// The earth spell's pillar turns to its second sheet on tile 8, or when
// a shorter first sheet has ended.
TEST_F(MonsterSkills, ThePillarTurnsOnItsTileOrWhenItsSheetEnds) {
    for (int tiles : {9, 5}) {
        WriteSheet("EFA08_000", tiles);
        WriteSheet("EFA08_001", 7);
        fx::ClearSheetCache();
        auto s = Start(69, OnCell6());
        const CSprite& pillar = SpriteOf(*s, 0);
        int turned = -1;
        for (int n = 1; n < 40 && turned < 0; ++n) {
            Next(*s);
            if (pillar.tileSet->TileCount() == 7) turned = n;
        }
        // The tile advances on odd frames: tile t shows from frame 2t - 1.
        EXPECT_EQ(turned, 2 * std::min(tiles, CEffectStage69::kTurnTile) - 1) << tiles;
        EXPECT_EQ(pillar.tileIndex, 0);
        EXPECT_LT(ImpactFrames(*s), 600);
        s->Leave();
    }
}

// The thunder against the skirmish's single enemy (cell 6): six streaks
// aim at no cell and eight at empty ones; only cell 6 is struck, once by
// its streak and once by the sweep, and the effect still ends.
TEST_F(MonsterSkills, TheThunderStrikesOnlyCellsWhereAUnitStands) {
    auto s = Start(63, OnCell6());
    std::span<const CTrackEffectStage::Run> hits(s->Runs().data() + 2 + CEffectStage63::kStreakCount, 9);
    int shown[9] = {};
    int n = 0;
    while (s->state == EFFECT_IMPACT && n++ < 600) {
        Next(*s);
        for (int k = 0; k < 9; ++k) shown[k] += hits[k].sprite->visible;
    }
    EXPECT_EQ(s->state, EFFECT_RECOVER);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(shown[k], k == 6 ? 20 : 0) << k;
    s->Leave();
}

// The light spell's flash reaches 1920 x 1440 around (766, 446) on its
// last growing frame, drawing from inside its picture, then fades out by
// 16 a frame.
TEST_F(MonsterSkills, TheFlashGrowsAroundItsCentreInsideItsPicture) {
    auto s = Start(51, OnCell6());
    const CSprite& flash = static_cast<const CEffectStage51&>(*s).FlashImage().Sprite();
    int n = 0, widest = 0, level = -1;
    while (s->state == EFFECT_IMPACT && n++ < 1000) {
        Next(*s);
        if (!flash.visible) continue;
        EXPECT_GE(flash.src.left, 0);
        EXPECT_LE(flash.src.right, flash.image->Width());
        EXPECT_LE(flash.src.bottom, flash.image->Height());
        if (flash.dest.right - flash.dest.left > widest) {
            widest = flash.dest.right - flash.dest.left;
            EXPECT_EQ((flash.dest.left + flash.dest.right) / 2, 766);
            EXPECT_EQ((flash.dest.top + flash.dest.bottom) / 2, 446);
            EXPECT_EQ(flash.dest.bottom - flash.dest.top, 45 * widest / 60);
        }
        level = flash.style.param0;
    }
    EXPECT_EQ(widest, 1920);
    EXPECT_EQ(level, 238 - 16 * 15);
    EXPECT_EQ(s->state, EFFECT_RECOVER);
    s->Leave();
}

// The light spell's two halos are hidden with the orb when the flash
// starts to fade and stay hidden through the fade.
TEST_F(MonsterSkills, TheHalosStayHiddenWhileTheFlashFades) {
    auto s = Start(51, OnCell6());
    const CSprite& flash = static_cast<const CEffectStage51&>(*s).FlashImage().Sprite();
    const CSprite* halos[2] = {&SpriteOf(*s, 1), &SpriteOf(*s, 2)};
    bool shown[2] = {}, hidden[2] = {};
    int fading = 0, n = 0;
    while (s->state == EFFECT_IMPACT && n++ < 1000) {
        Next(*s);
        for (int k = 0; k < 2; ++k) {
            if (halos[k]->visible) {
                EXPECT_FALSE(hidden[k]) << "halo " << k << " shown again on frame " << n;
                shown[k] = true;
            } else if (shown[k]) {
                hidden[k] = true;
            }
        }
        if (flash.visible && flash.style.param0 <= 238 && (flash.style.param0 - 238) % 16 == 0 &&
            !SpriteOf(*s, 0).visible) {
            ++fading;
            EXPECT_FALSE(halos[0]->visible || halos[1]->visible) << n;
        }
    }
    EXPECT_TRUE(shown[0] && shown[1]);
    EXPECT_EQ(fading, 16);
    s->Leave();
}

// The thunder against a single enemy on cell 6: the streaks with no unit
// to strike count from their start, cell 6's streak once its hit (frames
// 23..32) has finished, so the streak phase ends on its frame 33.
TEST_F(MonsterSkills, TheThunderStreaksEndWhenAllFifteenAreCounted) {
    auto s = Start(63, OnCell6());
    const auto& thunder = static_cast<const CEffectStage63&>(*s);
    int n = 0;
    while (thunder.Phase() < 2 && n++ < 600) Next(*s);
    int frames = 0;
    while (thunder.Phase() == 2 && frames < 600) {
        Next(*s);
        ++frames;
    }
    EXPECT_EQ(frames, 34);
    s->Leave();
}

// The fire spell's flame sits on tile 0 and advances on odd frames: tile
// 28, which ends its first phase, shows on frame 55.
TEST_F(MonsterSkills, TheFlameReachesTile28OnFrame55) {
    WriteSheet("EFA18_000", 31);
    fx::ClearSheetCache();
    auto s = Start(57, OnCell6());
    const CSprite& flame = SpriteOf(*s, 0);
    for (int n = 1; n <= 54; ++n) Next(*s);
    EXPECT_EQ(flame.tileIndex, CEffectStage57::kFlameTile - 1);
    Next(*s);
    EXPECT_EQ(flame.tileIndex, CEffectStage57::kFlameTile);
    s->Leave();
}

// Where a group of sprites running their sheets ends a phase or the
// Impact, the frame on which the last of them finishes is the one that
// moves on: the next phase begins on the following frame, the recover on
// that frame itself.
TEST_F(MonsterSkills, AGroupThatHasFinishedMovesOnAtOnce) {
    struct Case {
        int id;
        size_t first, count;
        int phase;  // the phase that follows (-1: the recover)
    };
    const Case cases[] = {{55, 2, 9, -1}, {107, 0, 27, -1}, {51, 3, 9, 3}, {51, 21, 9, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " from run " << c.first);
        auto s = Start(c.id, c.id == 107 ? Spell() : OnCell6());
        auto finished = [&] {
            for (size_t i = c.first; i < c.first + c.count; ++i)
                if (!s->Runs().at(i).finished) return false;
            return true;
        };
        int n = 0;
        while (!finished() && s->state == EFFECT_IMPACT && n++ < 1000) Next(*s);
        ASSERT_TRUE(finished());
        if (c.phase < 0) {
            EXPECT_EQ(s->state, EFFECT_RECOVER);
        } else {
            EXPECT_EQ(static_cast<const CEffectStage51&>(*s).Phase(), c.phase);
        }
        s->Leave();
    }
}

// The sword special's end at frame 44 hides the blade; its flash, still
// running its sheet, is left as it is.
TEST_F(MonsterSkills, TheBladesEndLeavesItsFlash) {
    WriteSheet("EFE00_002", 30);
    fx::ClearSheetCache();
    auto s = Start(92, OnCell6());
    EXPECT_EQ(ImpactFrames(*s), 44);
    EXPECT_FALSE(SpriteOf(*s, 0).visible);
    EXPECT_TRUE(SpriteOf(*s, 2).visible);
    EXPECT_EQ(SpriteOf(*s, 2).tileIndex, 43 - 25);
    s->Leave();
}

// The beam pictures of stage 98 lie on top of the world layer, above its
// last depth group.
TEST_F(MonsterSkills, TheBeamPicturesLieOnTopOfTheWorldLayer) {
    auto s = Start(98, OnCell6());
    const CSprite& beam = static_cast<const CEffectStage98&>(*s).Rising().Sprite();
    const LinkNode* last = &g_worldLayer.Anchor(g_worldLayer.AnchorCount() - 1)->node;
    bool afterLast = false, found = false;
    for (const LinkNode* n = g_worldLayer.list.Head(); n && !found; n = n->next) {
        if (n == last) afterLast = true;
        if (n == &beam.node) found = true;
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(afterLast);
    s->Leave();
}

// The beam cast by the enemy: the first rises above the enemy caster,
// the second comes down on the centre of the party grid; the cut stays
// inside the beam's picture.
TEST_F(MonsterSkills, TheBeamRisesOverTheCasterAndFallsOnTheOtherSide) {
    BattleAction a{};
    a.skill = 6;
    a.sides = 3;
    a.caster = CellPos{1, 0, 2};
    a.targets[0] = 1;
    auto s = Start(98, a);
    const CSprite& rising = static_cast<const CEffectStage98&>(*s).Rising().Sprite();
    for (int n = 1; n <= 24; ++n) Next(*s);
    const POINT c0 = g_battle.GetCellPos(1, 0, 2, true);
    EXPECT_TRUE(rising.visible);
    EXPECT_EQ((rising.dest.left + rising.dest.right) / 2, c0.x);
    EXPECT_EQ((rising.dest.top + rising.dest.bottom) / 2, c0.y - 380);
    EXPECT_LE(rising.src.right, rising.image->Width());
    EXPECT_LE(rising.src.bottom, rising.image->Height());
    EXPECT_EQ(ImpactFrames(*s), 64 - 24);
    s->Leave();
}

}  // namespace
