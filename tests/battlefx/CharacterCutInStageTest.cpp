// The character cut-ins on the manual clock: each runs to its return, a
// click ends it at once and unloads its players, the names by character and
// element, the echo zoom and the slide, and the requests and sheets that
// would lead a stage out of its tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BattleFxTestUtil.h"
#include "app/StageFactory.h"
#include "battlefx/CharacterCutInStage.h"
#include "platform/Messages.h"

namespace {

// Builds each of the three cut-in stages with the game's own factory, hands it a character and a
// variant, and steps Update by hand so that every duration is a count of frames. Checks then read
// the stage's public sprites and tile sheets, the voice slot in g_battle and the request left in
// g_stageManager. Those two globals outlive a stage, so a test that enters several stages calls
// Leave on the old one first, and resets the manager where a stale return request could satisfy a
// later check.
constexpr int kFrameBound = 400;
constexpr int k124 = kStageCutInFirst, k125 = kStageCutInFirst + 1, k126 = kStageCutInLast;

class CharacterCutIn : public battlefx_test::FxFixture {
public:
    void TearDown() override {
        // The stage goes first, while the battle and the sound device that the base tear-down
        // takes apart are still there.
        stage.reset();
        FxFixture::TearDown();
    }
    template <class T = CCutInStage>
    T* Enter(int id, CutInRequest request) {
        // Ownership moves from made to stage. The static_cast is unchecked, so id must be one of
        // the three cut-ins. A T that doesn't match the id gives null, which callers assert on.
        // Entering again destroys the previous stage, so pointers from an earlier call are dead
        // afterwards.
        made = CreateGameStage(id);
        stage.reset(static_cast<CCutInStage*>(made.release()));
        EnterWith(*stage, 0, request);
        return dynamic_cast<T*>(stage.get());
    }
    // Frames until the state changes.
    int FramesIn(int state) {
        // The update that changes the state is counted too, so a state left on its first update
        // gives 1. A stage already in another state gives 0, and one that is stuck gives
        // kFrameBound.
        int n = 0;
        while (stage->State == state && n < kFrameBound) {
            stage->Update();
            ++n;
        }
        return n;
    }

    std::unique_ptr<CStage> made;
    std::unique_ptr<CCutInStage> stage;
};

TEST_F(CharacterCutIn, EachRunsToItsReturnAndAClickEndsItAtOnce) {
    for (int id : {k124, k125, k126}) {
        SCOPED_TRACE(id);
        Enter(id, CutInRequest{0, 0});
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->passThrough, 0);
        EXPECT_GT(RunToReturn(*stage, kFrameBound), 0);
        stage->Leave();
        // Without this reset the first run's return request would still be pending and fail the
        // EXPECT_FALSE below, since both runs use the same id.
        g_stageManager.Reset();

        Enter(id, CutInRequest{0, 0});
        for (int n = 0; n < 5; ++n) stage->Update();
        EXPECT_FALSE(Returned(id));
        EXPECT_EQ(stage->OnMessage(WM_RBUTTONUP, 0, 0), 0);
        EXPECT_TRUE(Returned(id));
        stage->Leave();
        g_stageManager.Reset();
    }
}

TEST_F(CharacterCutIn, AClickDuringTheSlideStopsHerVoice) {
    // Two seconds outlast the few updates here, so the silence at the end can't come from the
    // voice running out.
    WriteVoice("VBA05_00", 2.0);
    Enter(k124, CutInRequest{0, 0});
    stage->Update();  // the sound and the voice start
    stage->Update();
    EXPECT_EQ(stage->State, 1);
    EXPECT_TRUE(g_battle.cutInVoice.IsPlaying());
    stage->OnMessage(WM_LBUTTONUP, 0, 0);
    ASSERT_TRUE(Returned(k124));
    stage->Leave();
    EXPECT_FALSE(g_battle.cutInVoice.IsPlaying());
}

TEST_F(CharacterCutIn, TheCriticalPortraitSlidesInAndOut) {
    // The sheet has to exist before Enter, because the tile count is checked before the first
    // Update.
    WriteTiles("data/adv/cutin/CUA01_00.til", 8, 8, 1);
    auto* s = Enter<CCutInStage124>(k124, CutInRequest{0, 0});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->portraitTiles.TileCount(), 1);
    s->Update();
    s->Update();  // slide frame 0
    EXPECT_EQ(s->portrait.dest.left, -455);
    // Updates 1 to 29 carry the left edge from -455 to -1, a way of 454 pixels.
    for (int n = 1; n < 30; ++n) s->Update();
    EXPECT_EQ(s->portrait.dest.left, -1);
    EXPECT_EQ(FramesIn(1), 1);  // frame 30 only changes the state
    EXPECT_EQ(FramesIn(2), 1);  // nothing plays
    EXPECT_EQ(FramesIn(3), 16);
    EXPECT_FALSE(s->portrait.visible);
    s->Update();
    EXPECT_TRUE(Returned(k124));
}

// Characters past the table and below it take the last row.
TEST_F(CharacterCutIn, CharactersOutsideTheTablesTakeTheLastRow) {
    struct Case {
        int id, character, variant;
        const char* voice;
    };
    // For 124, characters 11, 12 and -1 share one voice while 4 has its own. For 125 the variant
    // is bounded as well: character 0 has a voice for variant 3, but 4 and -1 give an empty name.
    const Case cases[] = {
        {k124, 11, 0, "VBQ05_00"}, {k124, 12, 0, "VBQ05_00"}, {k124, -1, 0, "VBQ05_00"}, {k124, 4, 0, "VBF05_00"},
        {k125, 0, 3, "VBA00_13"},  {k125, 7, 0, ""},          {k125, 12, 1, ""},         {k125, -1, 0, ""},
        {k125, 0, 4, ""},          {k125, 0, -1, ""},         {k126, 9, 0, "VBE03_00"},  {k126, -1, 0, "VBE03_00"},
        {k126, 2, 0, "VBC03_00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.character) + " " + std::to_string(c.variant));
        Enter(c.id, CutInRequest{c.character, c.variant});
        // No voice file is written in this test, so this reads the name given to the slot and not
        // whether a sound loaded.
        EXPECT_STREQ(g_battle.cutInVoice.name, c.voice);
        stage->Leave();
        g_stageManager.Reset();
    }
}

TEST_F(CharacterCutIn, ItemNamesAndPointOfTheLastRow) {
    WriteTiles("data/adv/cutin/CUE03_04.til", 8, 8, 1);
    auto* s = Enter<CCutInStage126>(k126, CutInRequest{9, 0});
    ASSERT_NE(s, nullptr);
    // The only sheet on disk is CUE03_04, so a count of 1 shows that character 9 was led to that
    // name.
    EXPECT_EQ(s->emblemTiles.TileCount(), 1);
    EXPECT_EQ(s->emblem.dest.left, 123);
    EXPECT_EQ(s->emblem.dest.top, 204);
    EXPECT_EQ(s->sparkle.dest.left, 123);
}

TEST_F(CharacterCutIn, TheEchoZoomEndsOnFrame23) {
    auto* s = Enter<CCutInStage125>(k125, CutInRequest{12, 0});
    ASSERT_NE(s, nullptr);
    s->Update();
    EXPECT_EQ(FramesIn(1), 24);  // frames 0..23
    EXPECT_TRUE(s->echoes[0].visible);
    // The zoom ends with the first echo's right edge on the 800 pixel screen edge and the other
    // echoes hidden.
    EXPECT_EQ(s->echoes[0].dest.right, 800);
    for (int k = 1; k < CCutInStage125::kEchoes; ++k) EXPECT_FALSE(s->echoes[k].visible);
}

TEST_F(CharacterCutIn, EchoRectanglesByAnchor) {
    struct Case {
        int character, e;
        RECT r;
    };
    // The size shrinks with e from double the screen to the screen itself: 1600 - 80e by 1200 -
    // 60e, so e = 5 gives 1200 x 900. The character decides which edges stay put. Character 2
    // keeps the left edge at 0 and splits the 300 spare rows into -150 and 750; -1 and 12 are
    // centred both ways.
    const Case cases[] = {
        {0, 0, {-400, -600, 1200, 600}}, {6, 10, {0, 0, 800, 600}},  {1, 0, {-800, 0, 800, 1200}},
        {2, 5, {0, -150, 1200, 750}},    {7, 0, {-800, -300, 800, 900}}, {10, 0, {0, 0, 1600, 1200}},
        {4, 0, {-400, -300, 1200, 900}}, {-1, 0, {-400, -300, 1200, 900}}, {12, 5, {-200, -150, 1000, 750}},
    };
    for (const Case& c : cases) {
        const RECT r = CCutInStage125::EchoRect(c.character, c.e);
        EXPECT_EQ(r.left, c.r.left) << c.character;
        EXPECT_EQ(r.top, c.r.top) << c.character;
        EXPECT_EQ(r.right, c.r.right) << c.character;
        EXPECT_EQ(r.bottom, c.r.bottom) << c.character;
    }
}

// The white-out covers the battle: its sprite is the last drawn of the
// screen layer, above every depth group.
TEST_F(CharacterCutIn, TheWhiteOutLiesOnTopOfTheScreenLayer) {
    ASSERT_TRUE(g_screenLayer.Created());
    auto* s125 = Enter<CCutInStage125>(k125, CutInRequest{0, 0});
    ASSERT_NE(s125, nullptr);
    EXPECT_EQ(g_screenLayer.list.Tail(), &s125->white.node);
    // The next Enter destroys this stage, so it has to leave first.
    stage->Leave();
    auto* s126 = Enter<CCutInStage126>(k126, CutInRequest{0, 0});
    ASSERT_NE(s126, nullptr);
    EXPECT_EQ(g_screenLayer.list.Tail(), &s126->white.node);
}

TEST_F(CharacterCutIn, TheSparkleStaysInsideAShortSheet) {
    WriteTiles("data/adv/cutin/CUA03_05.til", 4, 4, 6);
    auto* s = Enter<CCutInStage126>(k126, CutInRequest{0, 0});
    ASSERT_NE(s, nullptr);
    while (s->State < 3) s->Update();
    // Thirty frames are five times the sheet's six tiles, enough for an index growing by one a
    // frame without a limit to pass 5.
    for (int n = 0; n < 30; ++n) {
        s->Update();
        EXPECT_LT(s->sparkle.tileIndex, 6);
    }
}

TEST_F(CharacterCutIn, ARequestWithoutItsRecordEndsTheStage) {
    for (int id : {k124, k125, k126}) {
        // The Enter helper always supplies a record, so the stage is built by hand here and
        // entered with default arguments. The return must be pending straight after Enter, with no
        // Update, and Leave must cope with a stage that got no request.
        made = CreateGameStage(id);
        stage.reset(static_cast<CCutInStage*>(made.release()));
        StageArgs args;
        stage->Enter(&args);
        EXPECT_TRUE(Returned(id)) << id;
        stage->Leave();
        g_stageManager.Reset();
    }
}

}  // namespace
