// The demo chapter played headless from the built program folder: the real
// archives, script library and scenario.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "adv/AdvScene.h"
#include "adv/ChoiceStage.h"
#include "adv/ScenarioStages.h"
#include "archive/ArchiveManager.h"
#include "battle/Battle.h"
#include "battle/BattleFxPool.h"
#include "battlefx/PairAttackStage.h"
#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "save/SaveFileBytes.h"
#include "save/SaveLoadStage.h"
#include "screens/GalleryGeometry.h"
#include "screens/GalleryStages.h"
#include "screens/MenuStages.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"
#include "support/DemoDriver.h"
#include "support/HeadlessEnv.h"

namespace {

// Each test starts a story and plays it with the demo driver.
class DemoChapterTest : public ::testing::Test, protected testing_support::DemoDriver {
protected:
    DemoChapterTest() : DemoDriver([this] { Step(); }) {}
    void SetUp() override { hwnd = env.StartBuiltProgram(VELTRANE_BUILD_DIR, VELTRANE_TEST_KEY_DATA00); }
    void TearDown() override { g_game.Shutdown(); }
    void Step() {
        env.DispatchWaiting();
        g_game.Frame();
    }
    void StartStory(const char* function) {
        ASSERT_GE(g_scriptHost.script, 0) << "the scenario did not load";
        g_scriptHost.Push(1, function, "", "", "");
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    }
    // The quick save and the quick load of the message window's buttons, as
    // the click wait and the choice offer both show them.
    void QuickSaveAndLoad() {
        ClickRect(g_advScene.window.buttons[CMessageWaitStage::QUICK_SAVE].sprite.dest);
        ASSERT_TRUE(CSaveData::SlotExists(kQuickSlot));
        ClickRect(g_advScene.window.buttons[CMessageWaitStage::QUICK_LOAD].sprite.dest);
        Frame();  // the scenario stage comes back and replays within this frame
        ASSERT_EQ(g_game.loadReplay, 0) << "the replay did not reach its checkpoint";
    }
    // The stage on top once the frames after a load have settled.
    int SettledTop() {
        for (int i = 0; i < 5; ++i) Frame();
        return g_stageManager.HasPendingRequest() ? -1 : g_stageManager.GetTopStageId();
    }
    uint32_t Screen(int x, int y) const { return env.backend->screen[static_cast<size_t>(y) * 800 + x]; }

    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};

TEST_F(DemoChapterTest, FirstLineShowsWindowPlateTextAndCharacter) {
    ASSERT_GE(g_scriptHost.script, 0) << "the scenario did not load";
    g_scriptHost.Push(1, "fS0000010", "", "", "");
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    ASSERT_TRUE(RunToClickWait());
    // The opening movie (data\op.mpg) played before it.
    EXPECT_TRUE(g_advScene.record.IsOpeningSeen("op"));
    EXPECT_TRUE(env.Traced("biliner = "));
    // The first message, typed out in full.
    EXPECT_EQ(g_advScene.messageId, 1);
    EXPECT_GT(g_advScene.messageLabel.GlyphCount(), 20);
    const CSprite& glyph = g_advScene.messageLabel.GlyphSprite(0);
    EXPECT_TRUE(glyph.visible);
    EXPECT_GE(glyph.dest.left, 117);
    EXPECT_GE(glyph.dest.top, 480);
    // The centre character, the window frame and the speaker's plate.
    const CCharLayer& centre = g_advScene.charLayers.layers[1];
    ASSERT_TRUE(centre.loaded);
    EXPECT_EQ(centre.sprite.dest.left, 400 - centre.picture.Width() / 2);
    EXPECT_TRUE(g_advScene.window.frame.sprite.visible);
    EXPECT_EQ(g_advScene.window.frame.sprite.dest.left, 80);
    EXPECT_EQ(g_advScene.window.namePlate.tileIndex, 1);
    // Key pixels on the presented screen: the character's body (its colour,
    // above the window) and the frame's border.
    EXPECT_EQ(Screen(400, 300) & 0x00FFFFFF, 0x00C06080u);
    EXPECT_EQ(Screen(80, 470) & 0x00FFFFFF, 0x00FFFFFFu);
    EXPECT_NE(Screen(10, 420), 0u);  // the name plate's panel

    // On through the chapter: every line waits for its click, through both
    // choices and the sweetheart choice, until the ending has none (its
    // credits still running when the last wait gives up).
    int lines = 1;
    for (; lines < 120; ++lines) {
        Click();
        if (!RunTo(kStageMessageWait, 3000)) break;
    }
    EXPECT_GE(lines, 8);
    EXPECT_GE(g_game.saveData.log.size(), 8u);
    EXPECT_EQ(choices, 4);  // the evening's wish among them
    EXPECT_EQ(sweethearts, 1);
    // The first entries were picked: the seaside, then the detour; the
    // second heroine is the sweetheart.
    EXPECT_TRUE(g_game.saveData.TestFlag(1001));
    EXPECT_FALSE(g_game.saveData.TestFlag(1002));
    EXPECT_TRUE(g_game.saveData.TestFlag(1003));
    EXPECT_EQ(g_game.saveData.GetRegister(100), 1);
    EXPECT_TRUE(g_advScene.record.IsMessageRead(12));
    EXPECT_TRUE(g_advScene.record.IsMessageRead(16));
    EXPECT_TRUE(g_advScene.record.IsMessageRead(21));
    EXPECT_TRUE(g_advScene.record.IsMessageRead(8));  // the chapter's last line
    // The extras: the chapter's picture opens the first gallery page's third
    // slot and its scene joins the replays.
    EXPECT_TRUE(g_advScene.record.IsCgSeen(2));
    EXPECT_TRUE(g_advScene.record.IsReplayUnlocked(0));
    // The special training: the first girl ran on one item of her HP's kind.
    EXPECT_EQ(trainings, 1);
    EXPECT_EQ(g_game.saveData.GetRegister(103), 0);
    EXPECT_EQ(g_game.saveData.itemStock[11], 2);
    EXPECT_TRUE(g_advScene.record.IsMessageRead(25));
    EXPECT_TRUE(CSaveData::SlotExists(kChoiceSlot));
    // Magic learning: the first girl upgraded her root magic, for its AP
    // (the training week at the chapter's end gave some back).
    EXPECT_EQ(learns, 1);
    const CharacterRecord& girl = g_game.saveData.characters[0];
    EXPECT_EQ(girl.upgradedMask, 1u);
    EXPECT_EQ(girl.magicSlots[0], 24);
    EXPECT_EQ(trainingResults, 4);
    EXPECT_EQ(girl.baseStats[STAT_AP], 25 + allWeeksTotals[0][STAT_AP]);
    // Item synthesis: compose item 0 and material 0 made equipment 0.
    EXPECT_EQ(composes, 2);
    EXPECT_EQ(g_game.saveData.GetRegister(200), 1);
    EXPECT_EQ(g_game.saveData.itemStock[0], 0);
    EXPECT_EQ(g_game.saveData.itemStock[5], 1);
    // Before the field the first member's magic was taken off and slotted
    // again and the new equipment given to her (HP50 and Sp50); before the
    // party's battles in the hills Alma took "Win".
    EXPECT_TRUE(g_advScene.record.IsMessageRead(33));
    EXPECT_EQ(slotClicks, 2);
    EXPECT_EQ(equips, 2);
    EXPECT_TRUE(g_game.tables.ItemHasEffect(g_game.saveData.characters[5].equippedItem, ItemEffectIndex("Win")));
    EXPECT_EQ(girl.magicSlots[0], 24);
    EXPECT_EQ(girl.equippedItem, 0);
    EXPECT_EQ(girl.equipmentBonus[STAT_HP_MAX], 50);
    EXPECT_EQ(girl.equipmentBonus[STAT_SP], 50);
    // A save written afterwards carries them all.
    ASSERT_TRUE(g_game.saveData.Save(7));
    g_game.saveData.ResetForNewGame(0);
    ASSERT_TRUE(g_game.saveData.Load(7));
    EXPECT_EQ(g_game.saveData.characters[0].upgradedMask, 1u);
    EXPECT_EQ(g_game.saveData.characters[0].magicSlots[0], 24);
    EXPECT_EQ(g_game.saveData.GetRegister(200), 1);
    EXPECT_EQ(g_game.saveData.itemStock[0], 0);
    EXPECT_EQ(g_game.saveData.characters[0].equippedItem, 0);
    EXPECT_EQ(g_game.saveData.characters[0].equipmentBonus[STAT_SP], 50);
    EXPECT_EQ(g_game.saveData.GetRegister(300), 1);
    for (const std::string& t : env.traces) {
        EXPECT_EQ(t.find("body not built"), std::string::npos) << t;
        EXPECT_EQ(t.find("trap"), std::string::npos) << t;
    }
}

TEST_F(DemoChapterTest, ALoadReplaysSilentlyToItsCheckpoint) {
    ASSERT_GE(g_scriptHost.script, 0);
    g_scriptHost.Push(1, "fS0000010", "", "", "");
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    ASSERT_TRUE(RunToClickWait());
    Click();
    ASSERT_TRUE(RunToClickWait());
    Click();
    ASSERT_TRUE(RunToClickWait());  // the third message waits
    const int savedId = g_advScene.messageId;
    const std::string savedText = g_advScene.rawMessage;
    const int savedPlate = g_advScene.namePlate;
    ASSERT_TRUE(g_game.saveData.Save(4));

    // Elsewhere in the story, then the load.
    Click();
    ASSERT_TRUE(RunToClickWait());
    ASSERT_NE(g_advScene.messageId, savedId);
    ASSERT_TRUE(g_game.saveData.Load(4));
    EXPECT_EQ(g_game.loadReplay, 1);
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    Frame();  // the replay runs within this frame
    EXPECT_EQ(g_game.loadReplay, 0);
    Frame();
    EXPECT_EQ(g_stageManager.GetTopStageId(), kStageMessageWait);
    EXPECT_EQ(g_advScene.messageId, savedId);
    EXPECT_EQ(std::string(g_advScene.rawMessage), savedText);
    EXPECT_EQ(g_advScene.namePlate, savedPlate);
    EXPECT_TRUE(g_advScene.window.frame.sprite.visible);
    EXPECT_TRUE(g_advScene.charLayers.layers[0].loaded);  // the two characters of that scene
    EXPECT_TRUE(g_advScene.charLayers.layers[2].loaded);
    // The click after the load marks the restored message as read.
    g_advScene.record.Clear();
    Click();
    EXPECT_TRUE(g_advScene.record.IsMessageRead(savedId));
}

TEST_F(DemoChapterTest, AReplayFromTheGalleryReturnsToIt) {
    ASSERT_GE(g_scriptHost.script, 0);
    g_advScene.record.UnlockReplay(0);
    g_stageManager.SetStage(kStageReplayGallery, STAGE_RESET, 0);
    for (int i = 0; i < 60; ++i) Frame();
    ASSERT_EQ(g_stageManager.GetTopStageId(), kStageReplayGallery);
    const POINT at = gallery_screen::ThumbPosition(0);
    Click(at.x + gallery_screen::kThumbCellWidth / 2, at.y + gallery_screen::kThumbHeight / 2);

    // The scene plays in replay mode and its last command brings the
    // gallery back, on the same character and page.
    ASSERT_TRUE(RunToClickWait());
    EXPECT_EQ(g_game.replayMode, 1);
    EXPECT_EQ(g_advScene.messageId, 23);
    Click();
    for (int i = 0; i < 300 && g_stageManager.GetTopStageId() != kStageReplayGallery; ++i) Frame();
    EXPECT_EQ(g_stageManager.GetTopStageId(), kStageReplayGallery);
    EXPECT_EQ(g_game.replayMode, 0);
    const auto* gallery = dynamic_cast<CReplayGalleryStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->character, 0);
    EXPECT_EQ(gallery->pageTab, 0);
}

// A load goes on exactly as play does: the stage that the checkpoint's
// command requests opens before the next command runs, so the restored
// choice is answered by the player, not by the script running ahead.
struct ChoiceLoadCase {
    const char* function;
    int promptId;  // the message on the window while the choice is offered
    int entries;
    int pick;
    int answerId;  // the line of the branch taken
    int flag;      // the flag that branch sets, or -1
};

void PrintTo(const ChoiceLoadCase& c, std::ostream* os) { *os << c.function << " pick " << c.pick; }

class DemoChoiceLoadTest : public DemoChapterTest, public ::testing::WithParamInterface<ChoiceLoadCase> {};

TEST_P(DemoChoiceLoadTest, ALoadAtTheChoiceTakesThePickedBranch) {
    const ChoiceLoadCase& c = GetParam();
    StartStory(c.function);
    pick = c.pick;
    ASSERT_TRUE(RunTo(kStageChoice));
    QuickSaveAndLoad();
    EXPECT_EQ(SettledTop(), kStageChoice);
    const auto* offer = dynamic_cast<CChoiceStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->count, c.entries);
    EXPECT_EQ(g_advScene.messageId, c.promptId);
    ASSERT_TRUE(RunToClickWait());
    EXPECT_EQ(g_advScene.messageId, c.answerId);
    if (c.flag >= 0) {
        EXPECT_TRUE(g_game.saveData.TestFlag(c.flag));
    }
    EXPECT_FALSE(env.Traced("Overwrite"));
}

INSTANTIATE_TEST_SUITE_P(EachOption, DemoChoiceLoadTest,
                         ::testing::Values(ChoiceLoadCase{"fS0000010", 11, 2, 0, 12, 1001},
                                           ChoiceLoadCase{"fS0000010", 11, 2, 1, 13, 1002},
                                           ChoiceLoadCase{"fS0000020", 15, 3, 0, 16, 1003},
                                           ChoiceLoadCase{"fS0000020", 15, 3, 1, 18, -1},
                                           ChoiceLoadCase{"fS0000020", 15, 3, 2, 17, 1004}),
                         [](const ::testing::TestParamInfo<ChoiceLoadCase>& test) {
                             return std::string(test.param.function) + "_pick" + std::to_string(test.param.pick);
                         });

TEST_F(DemoChapterTest, ALoadAtAClickWaitWaitsBeforeThePictureThatFollows) {
    StartStory("fS0000010");
    ASSERT_TRUE(RunToClickWait());
    ASSERT_EQ(g_advScene.messageId, 1);
    QuickSaveAndLoad();
    EXPECT_EQ(SettledTop(), kStageMessageWait);
    EXPECT_EQ(g_advScene.messageId, 1);
    // The centre character of the first line; the pair of the next command
    // ("CharTwin") comes only after the click.
    const CCharLayer* layers = g_advScene.charLayers.layers;
    EXPECT_TRUE(layers[1].loaded);
    EXPECT_FALSE(layers[0].loaded);
    EXPECT_FALSE(layers[2].loaded);
    Click();
    ASSERT_TRUE(RunToClickWait());
    EXPECT_EQ(g_advScene.messageId, 2);
    EXPECT_TRUE(layers[0].loaded);
    EXPECT_TRUE(layers[2].loaded);
}

TEST_F(DemoChapterTest, ALoadAtTheSecondClickWaitKeepsItsWait) {
    StartStory("fS0000010");
    ASSERT_TRUE(RunToClickWait());
    Click();
    ASSERT_TRUE(RunToClickWait());
    ASSERT_EQ(g_advScene.messageId, 2);
    QuickSaveAndLoad();
    EXPECT_EQ(SettledTop(), kStageMessageWait);
    EXPECT_EQ(g_advScene.messageId, 2);
    EXPECT_FALSE(env.Traced("Overwrite"));  // the next "Mess" did not take the wait's place
    Click();
    ASSERT_TRUE(RunTo(kStageChoice));
    EXPECT_EQ(g_advScene.messageId, 11);
}

// A save the game made, and the same save with every amount of the game
// state at an extreme, loaded and played back to where it was saved, then
// saved again: the same file (but for the time of the save).
TEST_F(DemoChapterTest, ASaveLoadedAndSavedAgainIsTheSameFile) {
    StartStory("fS0000010");
    ASSERT_TRUE(RunToClickWait());
    Click();
    ASSERT_TRUE(RunToClickWait());
    ASSERT_TRUE(g_game.saveData.Save(40));
    const std::vector<uint8_t> made = testing_support::ReadFile(CSaveData::GetSlotPath(40));
    auto withoutTime = [](std::vector<uint8_t> f) {
        std::fill(f.begin() + 16, f.begin() + 30, 0);
        return f;
    };
    for (int32_t extreme : {0, INT32_MIN, -1, 900, INT32_MAX}) {
        SCOPED_TRACE(extreme);
        std::vector<uint8_t> f = made;
        if (extreme != 0)
            for (size_t at : save_bytes::AmountOffsets(g_game.saveData.log.size())) save_bytes::Put(f, at, extreme);
        testing_support::WriteFile(CSaveData::GetSlotPath(41), f);
        ASSERT_TRUE(g_game.saveData.Load(41));
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);  // as the load screen does
        ASSERT_TRUE(RunToClickWait());
        ASSERT_EQ(g_game.loadReplay, 0);
        ASSERT_TRUE(g_game.saveData.Save(42));
        EXPECT_EQ(withoutTime(testing_support::ReadFile(CSaveData::GetSlotPath(42))), withoutTime(f));
    }
}

// In the evening's mist one girl is faint beside two placed before it
// came: loaded there, each comes back as it was saved, the faint one only.
TEST_F(DemoChapterTest, ALoadInTheMistKeepsOnlyTheFaintGirlFaint) {
    constexpr int kMistLine = 315;
    constexpr uint32_t kRise = 0x00C06080;
    StartStory("fS0000053");
    auto alphas = [] {
        std::array<int, 3> a{};
        for (int i = 0; i < 3; ++i) a[i] = g_advScene.charLayers.layers[i].alpha;
        return a;
    };
    ASSERT_TRUE(RunUntil(
        [] { return g_stageManager.GetTopStageId() == kStageMessageWait && g_advScene.messageId == kMistLine; }));
    const std::array<int, 3> shown = alphas();
    EXPECT_EQ(shown, (std::array<int, 3>{0, 128, 0}));
    EXPECT_EQ(Screen(100, 380) & 0x00FFFFFF, kRise);
    QuickSaveAndLoad();
    ASSERT_TRUE(RunToClickWait());
    EXPECT_EQ(g_advScene.messageId, kMistLine);
    EXPECT_EQ(alphas(), shown);
    EXPECT_EQ(Screen(100, 380) & 0x00FFFFFF, kRise) << "Rise opaque on the left";
    EXPECT_EQ(g_advScene.translucent, 1) << "characters set from now on are still faint";
}

// Loaded at each of the evening's coloured pictures, the scene comes back
// in the same colours.
TEST_F(DemoChapterTest, ALoadAtAColouredPictureKeepsItsColours) {
    StartStory("fS0000053");
    for (int line : {317, 318, 319}) {  // CgHsb, CgCharHsb, CgCharTwinHsb
        SCOPED_TRACE(line);
        ASSERT_TRUE(RunUntil(
            [line] { return g_stageManager.GetTopStageId() == kStageMessageWait && g_advScene.messageId == line; }));
        const POINT points[] = {{400, 150}, {100, 380}, {400, 380}, {700, 380}};
        std::vector<uint32_t> before;
        for (POINT p : points) before.push_back(Screen(p.x, p.y));
        QuickSaveAndLoad();
        ASSERT_TRUE(RunToClickWait());
        EXPECT_EQ(g_advScene.messageId, line);
        for (int i = 0; i < 10; ++i) Frame();
        for (size_t k = 0; k < before.size(); ++k)
            EXPECT_EQ(Screen(points[k].x, points[k].y), before[k]) << points[k].x << ", " << points[k].y;
    }
}

TEST_F(DemoChapterTest, TheMenusLastChoiceOffersItAgain) {
    StartStory("fS0000010");
    ASSERT_TRUE(RunToClickWait());
    Click();
    ASSERT_TRUE(RunToClickWait());
    Click();
    ASSERT_TRUE(RunToClickWait());  // the seaside line after the first pick
    ASSERT_EQ(g_advScene.messageId, 12);
    Click(400, 300, platform::MouseButton::Right);
    ASSERT_TRUE(RunTo(kStageGameMenu));
    const auto* menu = dynamic_cast<CGameMenuStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(menu, nullptr);
    ClickRect(menu->entries[CGameMenuStage::LAST_CHOICE].rect);
    Frame();
    EXPECT_EQ(SettledTop(), kStageChoice);
    EXPECT_EQ(g_advScene.messageId, 11);
    ASSERT_TRUE(RunToClickWait());
    EXPECT_EQ(g_advScene.messageId, 12);
    EXPECT_TRUE(g_game.saveData.TestFlag(1001));
    EXPECT_FALSE(g_game.saveData.TestFlag(1002));
}

TEST_F(DemoChapterTest, TheChapterTitleIsOnTheScreenForItsWait) {
    StartStory("fS0000010");
    for (int i = 0; i < 3000 && !g_advScene.titleText[0]; ++i) Frame();
    ASSERT_NE(g_advScene.titleText[0], '\0') << "no title card";
    ASSERT_GT(g_advScene.titleLabel.GlyphCount(), 0);
    const std::vector<uint32_t> before = env.backend->screen;
    // The next step is the wait: the screen halfway through it.
    std::vector<uint32_t> during;
    env.backend->Schedule(platform::ClockMs() + 400, [&] { during = env.backend->screen; });
    Frame();
    ASSERT_FALSE(during.empty()) << "no wait";
    // The first glyph of the title is drawn where its sprite lies.
    const RECT r = g_advScene.titleLabel.GlyphSprite(0).dest;
    int changed = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, 600); ++y) {
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, 800); ++x) {
            const size_t i = static_cast<size_t>(y) * 800 + x;
            changed += (during[i] & 0xFFFFFF) != (before[i] & 0xFFFFFF);
        }
    }
    EXPECT_GT(changed, 10);
}

TEST_F(DemoChapterTest, TheDemoEndsWithTheClearSaveAndTheTitle) {
    // The second archive, as the logo stage opens it: the battle field's
    // and the cut-ins' sheets, pictures and voices.
    g_archiveManager.OpenArchive("data\\data01.pak", g_game.secondArchiveKey, TRUE);
    StartStory("fS0000020");
    // On the battle field, first the special cut-ins, before the party
    // steps onto it: a jump, a transformation, the united attack and a
    // seal, each to its end; the seal leaves the six heroines in the pool
    // until the script empties it.
    for (int id : {kStageSpecialCutInFirst + 0, kStageSpecialCutInFirst + 2, kStageSpecialCutInFirst + 6,
                   kStageSpecialCutInFirst + 15}) {
        ASSERT_TRUE(RunTo(id)) << id;
        EXPECT_EQ(g_battle.open, 1);  // over the open field
        EXPECT_EQ(g_battle.Count(0), 0) << id;  // the party grid is the cut-in's own
        EXPECT_GT(g_battleFxPool.units[id == kStageSpecialCutInFirst + 15 ? 5 : 0].tiles.TileCount(), 0) << id;
    }
    // Then the pair attack by the two heroines in front.
    ASSERT_TRUE(RunTo(kStagePairAttackFirst));
    auto* pair = dynamic_cast<CPairAttackStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(pair->ActorCopy, nullptr);
    EXPECT_EQ(pair->ActorCopy->id, 0);
    EXPECT_EQ(pair->PartnerCopy->id, 1);
    EXPECT_EQ(pair->TargetCopyCount, 2);  // the golem and the enemy set by hand beside it
    EXPECT_GT(pair->poseTiles.TileCount(), 0);
    // Then the script's fixed damage is shown and applied: the enemy set
    // by hand on cell 5 falls.
    ASSERT_TRUE(RunTo(kStageBattleResult));
    ASSERT_TRUE(RunToClickWait());
    EXPECT_EQ(g_advScene.messageId, 29);
    EXPECT_EQ(g_battle.FindUnitAt(CellPos{1, 2, 1}, true), -1);
    int fallen = 0;
    for (const CBattleUnitSprite& u : g_battle.units) fallen += u.id == 9 && u.state == UNIT_KNOCKED_OUT;
    EXPECT_EQ(fallen, 1);
    // Then the demo battle that the party wins, played by the autopilot
    // from its first turn, and on past the challenge not taken.
    ASSERT_TRUE(RunTo(kStageCommand));
    EXPECT_EQ(g_battle.turnCount, 1);
    // The growth the MVP screen applies after it: maxima, AP, Mg, Sp, Ar.
    auto grown = [] {
        int sum = 0;
        for (int c = 0; c < 3; ++c)
            for (int stat : {STAT_HP_MAX, STAT_MP_MAX, STAT_AP, STAT_MG, STAT_SP, STAT_AR})
                sum += g_game.saveData.characters[c].baseStats[stat];
        return sum;
    };
    const int beforeBattle = grown();
    ASSERT_TRUE(RunTo(kStageEnding, 3 * kDefaultBound));  // the ending, past the battles in the hills
    const int afterBattle = grown();
    EXPECT_GT(afterBattle, beforeBattle);
    // The training weeks on the way: each planned once, its five periods
    // run (two clicks each), the last one's mock battle fought, and the
    // girls' stats changed in it as its result screen's totals say.
    EXPECT_EQ(trainingWeeks, 4);
    EXPECT_EQ(trainingRunClicks, 40);
    EXPECT_EQ(mockBattles, 1);
    EXPECT_GT(pilot.clicks[kStageCommand], commandClicksBeforeMock);  // the autopilot fought it
    EXPECT_TRUE(g_game.saveData.TestFlag(300));                       // a mock battle
    EXPECT_EQ(trainingResults, 4);
    for (int c : {0, 1, 2, 4}) {
        const int32_t* s = g_game.saveData.characters[c].baseStats;
        for (int stat : {STAT_HP_MAX, STAT_MP_MAX, STAT_AP, STAT_MG, STAT_SP, STAT_AR})
            EXPECT_EQ(s[stat] - statsBeforeWeek[c][stat], weekTotals[c][stat]) << c << " " << stat;
    }
    EXPECT_GT(weekTotals[0][STAT_HP_MAX], 0);
    ASSERT_TRUE(g_game.saveData.Save(6));  // a save written after it
    EXPECT_GT(pilot.clicks[kStageCommand], 0);
    EXPECT_EQ(g_game.saveData.GetRegister(1110), 1);  // won
    // On the way Yui and Mina struck together, and Mina's fire showed her
    // element cut-in.
    EXPECT_GT(pilot.framesOnTop[kStagePairAttackFirst + 1], 0);
    EXPECT_GT(pilot.framesOnTop[kStageCutInFirst + 1], 0);
    EXPECT_TRUE(g_advScene.record.IsMessageRead(30));
    EXPECT_FALSE(g_advScene.record.IsMessageRead(31));
    // The battles were prepared (a magic taken off and slotted again, the
    // new equipment given, the first unit moved, "Win" given to Alma) and
    // rewarded on the way: the field, the won battle, the party's three
    // battles in the hills and the three of the enemies there.
    EXPECT_EQ(slotClicks, 2);
    EXPECT_EQ(g_game.saveData.characters[0].magicSlots[0], 24);
    EXPECT_EQ(equips, 2);
    EXPECT_EQ(g_game.saveData.characters[0].equippedItem, 0);
    EXPECT_EQ(g_game.saveData.GetRegister(300), 1);
    EXPECT_EQ(deployments, 1);
    EXPECT_EQ(g_game.saveData.formation[0].column, 1);
    EXPECT_EQ(g_game.saveData.formation[0].row, 2);
    EXPECT_EQ(mvps, 8);
    // The battle field was shown on the way and closed again.
    EXPECT_TRUE(g_game.saveData.TestFlag(210 + 2));
    EXPECT_EQ(g_battle.open, 0);
    for (const FxUnitSlot& u : g_battleFxPool.units) EXPECT_EQ(u.used, 0);
    for (int i = 0; i < 400 && g_stageManager.GetTopStageId() == kStageEnding; ++i) {
        platform::AdvanceManualClock(1000);
        Frame();
    }
    // The clear is recorded and its save offered.
    ASSERT_TRUE(RunTo(kStageSave));
    EXPECT_EQ(g_game.saveData.clearKind, 1);
    EXPECT_EQ(g_advScene.record.cleared, 1);
    auto* save = dynamic_cast<CSaveStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(save, nullptr);
    ClickRect(save->rows[0].rect);
    SaveHeader header;
    ASSERT_TRUE(CSaveData::ReadHeader(0, &header));
    EXPECT_EQ(header.clearKind, 1);
    // Then the extra chapter, its own clear save declined, and the title,
    // with nothing left of the story.
    ClickRect(save->returnButton.rect);
    ASSERT_TRUE(RunTo(kStageSave));
    EXPECT_EQ(g_game.saveData.clearKind, 2);
    ClickRect(dynamic_cast<CSaveStage*>(g_stageManager.GetTopStage())->returnButton.rect);
    pick = 1;
    ASSERT_TRUE(RunTo(kStageTitle));
    EXPECT_EQ(g_scriptHost.call, -1);
    EXPECT_TRUE(g_scriptHost.pending.empty());
    EXPECT_EQ(g_game.fixedStep, 1);
    // The save written after the battle holds the grown stats.
    g_game.saveData.ResetForNewGame(0);
    ASSERT_TRUE(g_game.saveData.Load(6));
    EXPECT_EQ(grown(), afterBattle);
}

// A save on the battle field, loaded while the next battle runs, brings
// the field back as it was: the same units on the same cells with the same
// HP, the fallen enemy still fallen, and the message it was saved at.
TEST_F(DemoChapterTest, ASaveOnTheBattleFieldComesBackWithItsUnits) {
    StartStory("fS0000020");
    ASSERT_TRUE(RunTo(kStageBattleResult));
    ASSERT_TRUE(RunToClickWait());
    ASSERT_EQ(g_advScene.messageId, 29);
    struct Unit {
        int id, state, hp, side, column, row;
        bool operator==(const Unit&) const = default;
    };
    auto units = [] {
        std::vector<Unit> out;
        for (const CBattleUnitSprite& u : g_battle.units)
            if (u.state != UNIT_FREE)
                out.push_back({u.id, u.state, u.stats.Hp(), u.cell.side, u.cell.column, u.cell.row});
        return out;
    };
    const std::vector<Unit> saved = units();
    ASSERT_GE(saved.size(), 4u);
    ASSERT_TRUE(g_game.saveData.Save(5));

    // On into the next battle's first party turn, then the load.
    Click();
    ASSERT_TRUE(RunTo(kStageCommand));
    ASSERT_NE(units(), saved);
    ASSERT_TRUE(g_game.saveData.Load(5));
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    Frame();  // the replay runs within this frame
    EXPECT_EQ(g_game.loadReplay, 0);
    EXPECT_EQ(SettledTop(), kStageMessageWait);
    EXPECT_EQ(g_advScene.messageId, 29);
    EXPECT_EQ(g_battle.open, 1);
    EXPECT_EQ(g_stageManager.StageCount(), 2);  // the scenario and its click wait: no battle stage
    EXPECT_EQ(units(), saved);
    // And the story goes on from there as before.
    Click();
    ASSERT_TRUE(RunTo(kStageCommand));
    EXPECT_EQ(g_battle.turnCount, 1);
}

}  // namespace
