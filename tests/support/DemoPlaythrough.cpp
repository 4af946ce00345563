#include "support/DemoPlaythrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "adv/AdvScene.h"
#include "adv/ChoiceStage.h"
#include "app/GameApp.h"
#include "battle/Battle.h"
#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "save/SaveLoadStage.h"
#include "screens/EndingStage.h"
#include "screens/ExtrasStage.h"
#include "screens/GalleryStages.h"
#include "screens/MenuStages.h"
#include "screens/MusicRoomStage.h"
#include "screens/TitleStage.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace testing_support {

namespace {

template <class T>
T* Top() {
    return dynamic_cast<T*>(g_stageManager.GetTopStage());
}

int TopId() { return g_stageManager.GetTopStageId(); }

bool AtMessage(int id) { return TopId() == kStageMessageWait && g_advScene.messageId == id; }

// The units on the field as a player sees them.
struct FieldUnit {
    int id, state, hp, side, column, row;
    bool operator==(const FieldUnit&) const = default;
};

std::vector<FieldUnit> FieldUnits() {
    std::vector<FieldUnit> out;
    for (const CBattleUnitSprite& u : g_battle.units)
        if (u.state != UNIT_FREE) out.push_back({u.id, u.state, u.stats.Hp(), u.cell.side, u.cell.column, u.cell.row});
    return out;
}

// Stage ids of an effect range that were on top.
int SeenIn(const std::set<int>& seen, int first, int last) {
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](int id) { return id >= first && id <= last; }));
}

// The story's lines this playthrough stops at.
constexpr int kFieldLine = 29;    // over the battle field
constexpr int kWonLine = 30;      // after the won battle
constexpr int kChoiceLine = 32;   // the choice of the next battle
constexpr int kLastLine = 8;      // the chapter's last line
constexpr int kReplayLine = 23;   // the replayed scene's line
constexpr int kFieldSlot = 1;     // the player's slots used
constexpr int kChoiceSaveSlot = 2;
constexpr int kClearSlot = 0;
constexpr int kGallerySlot = 2;   // the chapter's picture in the gallery
constexpr int kStoryBound = 6000;
constexpr int kBattleBound = 6000;

}  // namespace

DemoPlaythrough::DemoPlaythrough(HeadlessEnv& env, CGameApp& app)
    : DemoDriver([this] {
          app_.DispatchWaiting();
          app_.OnIdle(0);
      }),
      env_(env),
      app_(app) {}

uint32_t DemoPlaythrough::Screen(int x, int y) const {
    return env_.backend->screen[static_cast<size_t>(y) * 800 + x] & 0x00FFFFFFu;
}

int DemoPlaythrough::Colours(const RECT& r) const {
    std::set<uint32_t> colours;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, 600); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, 800); ++x) colours.insert(Screen(x, y));
    return static_cast<int>(colours.size());
}

bool DemoPlaythrough::AwaitUntil(const std::function<bool()>& done, const char* what, int bound) {
    if (RunUntil(done, bound)) return true;
    ADD_FAILURE() << "waited for " << what << " (" << bound << " frames): top stage " << TopId() << ", message "
                  << g_advScene.messageId << ", frame " << frames;
    return false;
}

bool DemoPlaythrough::Await(int stage, const char* what, int bound) {
    return AwaitUntil([stage] { return TopId() == stage; }, what, bound);
}

bool DemoPlaythrough::AwaitQuietly(int stage, const char* what, int bound) {
    for (int i = 0; i < bound; ++i) {
        if (TopId() == stage && !g_stageManager.HasPendingRequest()) return true;
        Frame();
    }
    ADD_FAILURE() << "waited for " << what << " (" << bound << " frames): top stage " << TopId();
    return false;
}

bool DemoPlaythrough::TitleMenuReady() {
    if (!AwaitQuietly(kStageTitle, "the title", 2000)) return false;
    auto* title = Top<CTitleStage>();
    for (int i = 0; i < 60 && title->introState < CTitleStage::kMenuActive; ++i) Frame();
    EXPECT_EQ(title->introState, CTitleStage::kMenuActive) << "the title's menu";
    return title->introState == CTitleStage::kMenuActive;
}

bool DemoPlaythrough::SaveThroughTheMenu(int slot, int over) {
    Click(400, 300, platform::MouseButton::Right);
    if (!AwaitQuietly(kStageGameMenu, "the game menu", 200)) return false;
    ClickRect(Top<CGameMenuStage>()->entries[CGameMenuStage::SAVE].rect);
    if (!AwaitQuietly(kStageSave, "the save screen", 200)) return false;
    auto* save = Top<CSaveStage>();
    ClickRect(save->rows[slot % CSaveLoadStage::kRows].rect);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(CSaveData::SlotExists(slot)) << "slot " << slot;
    ClickRect(save->returnButton.rect);
    return AwaitQuietly(over, "the stage the save screen was opened over", 200) && CSaveData::SlotExists(slot);
}

bool DemoPlaythrough::LoadRow(int slot) {
    if (!AwaitQuietly(kStageLoad, "the load screen", 200)) return false;
    ClickRect(Top<CLoadStage>()->rows[slot % CSaveLoadStage::kRows].rect);
    Frame();  // the scenario stage comes back and replays to the checkpoint
    EXPECT_EQ(g_game.loadReplay, 0) << "the replay of slot " << slot << " did not reach its checkpoint";
    return g_game.loadReplay == 0;
}

// The logos on white, then the title with its buttons drawn.
bool DemoPlaythrough::Boot() {
    if (!app_.InitInstance()) {
        ADD_FAILURE() << "the program did not start";
        return false;
    }
    if (!AwaitQuietly(kStageLogo, "the logos", 10)) return false;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Screen(10, 10), 0x00FFFFFFu) << "the logos' white";
    if (!TitleMenuReady()) return false;
    const RECT button = Top<CTitleStage>()->buttons[CTitleStage::NEW_GAME].rect;
    EXPECT_GT(Colours(button), 1) << "the new-game button is drawn";
    EXPECT_NE(Screen((button.left + button.right) / 2, (button.top + button.bottom) / 2), Screen(100, button.top + 20));
    return true;
}

// New game: the first line with its window and character, then on through
// both choices (the first entries), the sweetheart, the special training,
// magic learning, item synthesis, the magic slots and the equipment, the
// scripted pair attack and the deployment, to the line over the field.
bool DemoPlaythrough::NewGameToTheField() {
    ClickRect(Top<CTitleStage>()->buttons[CTitleStage::NEW_GAME].rect);
    if (!Await(kStageMessageWait, "the first line", 3000)) return false;
    EXPECT_EQ(g_advScene.messageId, 1);
    EXPECT_EQ(Screen(80, 470), 0x00FFFFFFu) << "the message window's frame";
    EXPECT_EQ(Screen(400, 300), 0x00C06080u) << "the character over the window";
    EXPECT_GT(Colours(RECT{117, 480, 700, 520}), 2) << "the first line's text";
    pick = 0;
    if (!AwaitUntil([] { return AtMessage(kFieldLine); }, "the line over the battle field", kStoryBound)) return false;
    EXPECT_EQ(choices, 2);
    EXPECT_EQ(sweethearts, 1);
    EXPECT_EQ(trainings, 1);
    EXPECT_EQ(learns, 1);
    EXPECT_GE(composes, 1);
    EXPECT_EQ(slotClicks, 2);
    EXPECT_EQ(equips, 1);
    EXPECT_EQ(deployments, 1);
    EXPECT_TRUE(seenOnTop.count(kStagePairAttackFirst)) << "the scripted pair attack";
    EXPECT_EQ(g_battle.open, 1);
    // The party units above the window are drawn on their cells: each a
    // flat body above its cell's centre, in a colour of its own, neither
    // the grass nor an empty cell's.
    const uint32_t grass = Screen(5, 5);
    uint32_t emptyCell = grass;
    for (int k = 0; k < 9; ++k) {
        POINT q{};
        if (g_battle.FindUnitAt(CellPos{0, k % 3, k / 3}, true) < 0 && BattleAutopilot::CellPoint(0, k % 3, k / 3, &q) &&
            q.y < 460)
            emptyCell = Screen(q.x, q.y);
    }
    EXPECT_NE(emptyCell, grass) << "an empty cell of the party's grid";
    std::set<uint32_t> bodies;
    for (int i = 0; i < g_battle.partyCount; ++i) {
        POINT q{};
        const CellPos& c = g_battle.Unit(0, i).cell;
        if (!BattleAutopilot::CellPoint(0, c.column, c.row, &q) || q.y - 40 >= 460) continue;
        const uint32_t body = Screen(q.x, q.y - 40);
        if (Colours(RECT{q.x - 8, q.y - 48, q.x + 8, q.y - 32}) == 1 && body != grass && body != emptyCell)
            bodies.insert(body);
    }
    EXPECT_GE(bodies.size(), 2u) << "party units drawn on the field";
    return true;
}

// Over the field: saved through the menu, then loaded through it; the
// replay rebuilds the field with the same units, cells and HP.
bool DemoPlaythrough::SaveAndLoadOnTheField() {
    const std::vector<FieldUnit> saved = FieldUnits();
    EXPECT_GE(saved.size(), 4u);
    if (!SaveThroughTheMenu(kFieldSlot, kStageMessageWait)) return false;
    Click(400, 300, platform::MouseButton::Right);
    if (!AwaitQuietly(kStageGameMenu, "the game menu", 200)) return false;
    ClickRect(Top<CGameMenuStage>()->entries[CGameMenuStage::LOAD].rect);
    if (!LoadRow(kFieldSlot)) return false;
    if (!AwaitQuietly(kStageMessageWait, "the line over the field, loaded", 200)) return false;
    EXPECT_EQ(g_advScene.messageId, kFieldLine);
    EXPECT_EQ(g_battle.open, 1);
    EXPECT_EQ(g_stageManager.StageCount(), 2);  // the scenario and its click wait
    EXPECT_EQ(FieldUnits(), saved);
    return true;
}

// The special cut-ins over the field, its MVP screen, then the battle the
// party wins with magic, a special and an item's skill, and its MVP screen.
bool DemoPlaythrough::TheWonBattle() {
    pilot.useSkills = true;
    if (!AwaitUntil([] { return AtMessage(kWonLine); }, "the line after the won battle", kBattleBound)) return false;
    for (int id : {kStageSpecialCutInFirst + 0, kStageSpecialCutInFirst + 2, kStageSpecialCutInFirst + 6,
                   kStageSpecialCutInFirst + 15})
        EXPECT_TRUE(seenOnTop.count(id)) << "special cut-in " << id;
    EXPECT_EQ(mvps, 2);
    EXPECT_EQ(g_game.saveData.GetRegister(1110), 1) << "won";
    EXPECT_EQ(g_battle.open, 0);
    return true;
}

// At the choice of the next battle the game is saved to a slot, then the
// strong enemy taken on.
bool DemoPlaythrough::SaveAtTheChoice() {
    if (!Await(kStageChoice, "the choice of the next battle", 2000)) return false;
    EXPECT_EQ(g_advScene.messageId, kChoiceLine);
    if (!SaveThroughTheMenu(kChoiceSaveSlot, kStageChoice)) return false;
    pick = 1;  // 強敵に挑む
    return true;
}

// The golems cannot fall: lost, the game over asks, yes fights again from
// the save before it; lost again, no ends at the title.
bool DemoPlaythrough::TheStrongBattleLostTwice() {
    pilot.retry = true;
    const int before = pilot.clicks[kStageDialogue];
    // The retry: the same battle again from its first turn, the party
    // whole.
    if (!AwaitUntil(
            [&] {
                return pilot.clicks[kStageDialogue] > before && TopId() == kStageCommand && g_battle.turnCount == 1;
            },
            "the strong battle lost and retried", kBattleBound))
        return false;
    EXPECT_EQ(g_battle.result, 0);
    EXPECT_TRUE(seenOnTop.count(kStageGameOver));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(g_battle.Unit(0, i).Standing()) << "party unit " << i << " after the retry";
    pilot.retry = false;
    if (!Await(kStageTitle, "the title after the second loss", kBattleBound)) return false;
    EXPECT_EQ(pilot.clicks[kStageDialogue], before + 2);
    EXPECT_GE(pilot.clicks[kStageGameOver], 1);  // its picture, clicked away
    EXPECT_EQ(g_battle.open, 0);
    return true;
}

// From the title the choice's slot comes back at its choice; the first
// entry goes on.
bool DemoPlaythrough::LoadTheChoiceFromTheTitle() {
    if (!TitleMenuReady()) return false;
    ClickRect(Top<CTitleStage>()->buttons[CTitleStage::LOAD].rect);
    if (!LoadRow(kChoiceSaveSlot)) return false;
    if (!AwaitQuietly(kStageChoice, "the choice, loaded", 200)) return false;
    EXPECT_EQ(g_advScene.messageId, kChoiceLine);
    pick = 0;  // 先へ進む
    return true;
}

// The party's battles in the hills, explored: every magic effect (from
// the members' magic and items), every pair attack, special and item
// skill, a move, each battle won with "Win".
bool DemoPlaythrough::ThePartysBattles() {
    constexpr int kPartyBattlesLine = 512;
    pilot.explore = true;
    const bool done = AwaitUntil([] { return AtMessage(kPartyBattlesLine); }, "the line after the party's battles", 30000);
    pilot.explore = false;
    if (!done) return false;
    for (int id = kStageMagicEffectFirst; id <= kStageItemSkillLast; ++id)
        EXPECT_TRUE(seenOnTop.count(id)) << "effect stage " << id;
    EXPECT_TRUE(seenOnTop.count(kStageMoveTarget)) << "a move";
    return true;
}

// The training week with its mock battle, the last line, the ending.
bool DemoPlaythrough::TheTrainingWeekToTheEnding() {
    const int commandClicks = pilot.clicks[kStageCommand];
    if (!Await(kStageEnding, "the ending", kStoryBound)) return false;
    EXPECT_EQ(trainingWeeks, 1);
    EXPECT_EQ(trainingRunClicks, 10);
    EXPECT_EQ(mockBattles, 1);
    EXPECT_GT(pilot.clicks[kStageCommand], commandClicks) << "the mock battle was fought";
    EXPECT_EQ(trainingResults, 1);
    EXPECT_TRUE(g_advScene.record.IsMessageRead(kLastLine));
    return true;
}

// The credits play to their end as time passes; the clear is recorded and
// its save offered, then the title.
bool DemoPlaythrough::TheCreditsAndTheClearSave() {
    bool pictureShown = false;
    int lastCredit = -1;
    for (int i = 0; i < 3000 && TopId() == kStageEnding; ++i) {
        if (const auto* ending = Top<CEndingStage>()) lastCredit = std::max(lastCredit, ending->creditCounter);
        platform::AdvanceManualClock(250);
        Frame();
        // A picture: its frame and its name over its colour.
        pictureShown = pictureShown || (Screen(20, 300) == 0x00FFFFFFu && Screen(400, 300) != 0 &&
                                        Colours(RECT{40, 40, 160, 70}) > 1);
    }
    if (TopId() == kStageEnding) {
        ADD_FAILURE() << "waited for the end of the credits (3000 frames)";
        return false;
    }
    EXPECT_TRUE(pictureShown) << "the ending's pictures";
    EXPECT_EQ(lastCredit, ending::kCredits) << "the credits to their end";
    if (!AwaitQuietly(kStageSave, "the clear save", 2000)) return false;
    EXPECT_EQ(g_advScene.record.cleared, 1);
    auto* save = Top<CSaveStage>();
    ClickRect(save->rows[kClearSlot].rect);
    for (int i = 0; i < 5; ++i) Frame();
    SaveHeader header{};
    EXPECT_TRUE(CSaveData::ReadHeader(kClearSlot, &header));
    EXPECT_EQ(header.clearKind, 1);
    ClickRect(save->returnButton.rect);
    if (!TitleMenuReady()) return false;
    EXPECT_EQ(g_scriptHost.call, -1);
    return true;
}

// The extras: the chapter's picture in the gallery and its viewer, the
// scene replayed and back, a track in the music room, back to the title.
bool DemoPlaythrough::TheExtras() {
    ClickRect(Top<CTitleStage>()->buttons[CTitleStage::EXTRAS].rect);
    if (!AwaitQuietly(kStageExtrasMenu, "the extras menu", 300)) return false;
    ClickRect(Top<CExtrasMenuStage>()->buttons[CExtrasMenuStage::PICTURES].rect);
    if (!AwaitQuietly(kStageCgGallery, "the picture gallery", 300)) return false;
    ClickRect(Top<CCgGalleryStage>()->thumbs[kGallerySlot].rect);
    if (!AwaitQuietly(kStageCgViewer, "the picture viewer", 300)) return false;
    for (int i = 0; i < 20 && TopId() == kStageCgViewer; ++i) {
        for (int f = 0; f < 30; ++f) Frame();
        // The picture: its colour and its name.
        EXPECT_NE(Screen(400, 300), 0u) << "the viewer's picture";
        EXPECT_GT(Colours(RECT{40, 40, 160, 70}), 1) << "the viewer's picture's name";
        Click();
    }
    if (!AwaitQuietly(kStageCgGallery, "the gallery after the viewer", 300)) return false;
    ClickRect(Top<CCgGalleryStage>()->back.rect);
    if (!AwaitQuietly(kStageExtrasMenu, "the extras menu after the gallery", 300)) return false;

    ClickRect(Top<CExtrasMenuStage>()->buttons[CExtrasMenuStage::REPLAYS].rect);
    if (!AwaitQuietly(kStageReplayGallery, "the replay gallery", 300)) return false;
    for (int i = 0; i < 60; ++i) Frame();
    ClickRect(Top<CReplayGalleryStage>()->thumbs[0].rect);
    if (!Await(kStageMessageWait, "the replayed scene", 2000)) return false;
    EXPECT_EQ(g_advScene.messageId, kReplayLine);
    EXPECT_EQ(g_game.replayMode, 1);
    Click();
    if (!AwaitQuietly(kStageReplayGallery, "the replay gallery after its scene", 600)) return false;
    EXPECT_EQ(g_game.replayMode, 0);
    ClickRect(Top<CReplayGalleryStage>()->back.rect);
    if (!AwaitQuietly(kStageExtrasMenu, "the extras menu after the replays", 300)) return false;

    ClickRect(Top<CExtrasMenuStage>()->buttons[CExtrasMenuStage::MUSIC].rect);
    if (!AwaitQuietly(kStageMusicRoom, "the music room", 300)) return false;
    auto* room = Top<CMusicRoomStage>();
    ClickRect(room->rows[0].radio.rect);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(room->playState, 1) << "the first track plays";
    ClickRect(room->back.rect);
    if (!AwaitQuietly(kStageExtrasMenu, "the extras menu after the music room", 600)) return false;
    ClickRect(Top<CExtrasMenuStage>()->buttons[3].rect);  // back
    return TitleMenuReady();
}

// The close box, asked and answered yes: the program ends.
bool DemoPlaythrough::Quit() {
    env_.backend->QueueMessageBoxAnswer(IDYES);
    platform::ReportCloseRequest();
    EXPECT_FALSE(app_.DispatchWaiting()) << "the program did not end";
    EXPECT_EQ(app_.ExitInstance(), 0);
    return true;
}

// Every kind of effect the demo shows was on top on the way.
void DemoPlaythrough::CheckWhatWasSeen() {
    EXPECT_GT(SeenIn(seenOnTop, kStageMagicEffectFirst, kStageMagicEffectLast), 0) << "magic";
    EXPECT_GT(SeenIn(seenOnTop, kStageCharacterSkillFirst, kStageCharacterSkillLast), 0) << "specials";
    // An item's skill: the held item used, its cut-in, then its skill row's
    // effect (the demo's items that can be held name magic rows).
    EXPECT_GE(pilot.clicks[kStageItemUse], 1) << "an item's skill";
    EXPECT_TRUE(seenOnTop.count(kStageCutInLast)) << "the item's cut-in";
    EXPECT_GE(SeenIn(seenOnTop, kStageMonsterSkillFirst, kStageMonsterSkillLast), 3) << "monster skills";
    // The scripted pair attack on the field, and the player's own in the
    // won battle: Yui with Mina.
    EXPECT_TRUE(seenOnTop.count(kStagePairAttackFirst)) << "the scripted pair attack";
    EXPECT_GE(pilot.clicks[kStagePairAttackSelect], 2) << "a player's pair attack chosen";
    EXPECT_TRUE(seenOnTop.count(kStagePairAttackFirst + 1)) << "the player's pair attack";
    // The character cut-ins: a critical hit's, Mina's fire's element and the
    // held item's.
    EXPECT_TRUE(seenOnTop.count(kStageCutInFirst)) << "the critical hit's cut-in";
    EXPECT_TRUE(seenOnTop.count(kStageCutInFirst + 1)) << "the element's cut-in";
    EXPECT_GE(SeenIn(seenOnTop, kStageSpecialCutInFirst, kStageSpecialCutInLast), 4) << "special cut-ins";
    EXPECT_TRUE(seenOnTop.count(kStageMvp)) << "the MVP screen";
    EXPECT_TRUE(seenOnTop.count(kStageBattlePrep)) << "the preparation";
    EXPECT_TRUE(seenOnTop.count(kStageSetMagic)) << "the magic slots";
    EXPECT_TRUE(seenOnTop.count(kStageSetItem)) << "the equipment";
}

bool DemoPlaythrough::Play() {
    struct Step {
        const char* name;
        bool (DemoPlaythrough::*run)();
    };
    static constexpr Step kSteps[] = {
        {"boot", &DemoPlaythrough::Boot},
        {"new game to the field", &DemoPlaythrough::NewGameToTheField},
        {"save and load on the field", &DemoPlaythrough::SaveAndLoadOnTheField},
        {"the won battle", &DemoPlaythrough::TheWonBattle},
        {"save at the choice", &DemoPlaythrough::SaveAtTheChoice},
        {"the strong battle lost twice", &DemoPlaythrough::TheStrongBattleLostTwice},
        {"load the choice from the title", &DemoPlaythrough::LoadTheChoiceFromTheTitle},
        {"the party's battles", &DemoPlaythrough::ThePartysBattles},
        {"the training week to the ending", &DemoPlaythrough::TheTrainingWeekToTheEnding},
        {"the credits and the clear save", &DemoPlaythrough::TheCreditsAndTheClearSave},
        {"the extras", &DemoPlaythrough::TheExtras},
        {"quit", &DemoPlaythrough::Quit},
    };
    for (const Step& step : kSteps) {
        const bool passed = (this->*step.run)();
        if (!passed || ::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "the playthrough stopped in the step: " << step.name;
            return false;
        }
        steps.push_back({step.name, frames});
    }
    CheckWhatWasSeen();
    return true;
}

}  // namespace testing_support
