#include "support/DemoPlaythrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "adv/AdvScene.h"
#include "adv/BacklogStage.h"
#include "adv/ChoiceStage.h"
#include "app/GameApp.h"
#include "battle/Battle.h"
#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "platform/Ime.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Recorder.h"
#include "platform/Window.h"
#include "save/SaveLoadStage.h"
#include "save/SaveScreenGeometry.h"
#include "save/TextInputStage.h"
#include "screens/ConfigStage.h"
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

// Whether a player sounds, asked so that the recording neither keeps nor
// plays back the answer (the run asks only what the game asks).
template <class Player>
bool Playing(Player& player) {
    platform::recorder::UnrecordedScope unrecorded;
    return player.IsPlaying() != FALSE;
}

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
constexpr int kFieldLine = 29;        // over the battle field
constexpr int kWonLine = 30;          // after the won battle
constexpr int kChoiceLine = 32;       // the choice of the next battle
constexpr int kLastLine = 8;          // the chapter's last line
constexpr int kWeekLine = 34;         // the training weeks' first line
constexpr int kTrainingWeeks = 4;     // three plain weeks, one with a mock battle
constexpr int kReplayLine = 23;       // the replayed scene's line
constexpr int kExtraFirstLine = 390;  // the extra chapter's first line
constexpr int kHillsLine = 524;       // after the battles in the hills
constexpr int kFieldSlot = 1;         // the player's slots used
constexpr int kChoiceSaveSlot = 2;
constexpr int kClearSlot = 0;
constexpr int kGallerySlot = 2;  // the chapter's picture in the gallery
constexpr int kStoryBound = 6000;
constexpr int kBattleBound = 6000;
constexpr int kCommentSlot = 4;  // the evening's save with a comment
constexpr int kExtraSlot = 3;    // the extra chapter's clear save

// The evening in town (demo/scenario/evening.orpl): its lines, and what the
// screen shows at their click waits. The characters' flat colours are the
// demo's; the street's and the shrine's own colours are taken from the
// screen where no picture covers them.
namespace evening {
constexpr int kFirst = 301, kEmptyStreetLine = 313, kShrineLine = 314, kBacklogLine = kShrineLine;
constexpr int kHideLine = 324, kSettingLine = 325, kCommentLine = 327;
constexpr int kVoiceLine = 328, kWishLine = 336, kNightLine = 339, kLast = 341;
constexpr int kLanternLines[3] = {330, 331, 332};  // many, one, some
constexpr int kFortuneLines[3] = {333, 334, 335};  // by the draw 0, 1, 2
constexpr int kNoWishLine = 337;
constexpr int kWishes = 9, kNoWish = 9;
// How long the story waits: the bell (data\audio\se\SES_0003), the voice
// waited on (VSC07_00) and the pause after it (its HitWait).
constexpr uint32_t kBellMs = 1200, kVoiceMs = 900, kPauseMs = 1500;
constexpr int kRegLanterns = 510, kRegFortune = 511, kRegWish = 512;
constexpr uint32_t kRise = 0x00C06080, kMina = 0x006080C0, kKanon = 0x0060A060, kYui = 0x00A08040;
constexpr uint32_t kNightSky = 0x00203060;
constexpr uint32_t kStreet = 1, kShrine = 2, kStreetSky = 3;  // colours sampled on the way
// Points where the pictures' bodies overlap (left with centre, centre with
// right) or stand alone, below the names on their bodies.
constexpr int kLeftX = 100, kLeftOverlapX = 290, kCentreX = 400, kRightOverlapX = 510, kRightX = 700;
constexpr int kBodyY = 380, kSkyY = 150;
struct Look {
    int line, x, y;
    uint32_t colour;
    bool same;  // the colour is there, or something else is
    const char* what;
};
constexpr Look kLooks[] = {
    {301, kLeftOverlapX, kBodyY, kRise, true, "CgCharTripL: Rise on the left in front"},
    {302, kRightOverlapX, kBodyY, kKanon, true, "CharTripR: Kanon on the right in front"},
    {303, kLeftOverlapX, kBodyY, kMina, true, "CgCharTripC: Mina in front of the left"},
    {303, kRightOverlapX, kBodyY, kMina, true, "CgCharTripC: Mina in front of the right"},
    {304, kLeftOverlapX, kBodyY, kYui, true, "CharTripL: Yui on the left in front"},
    {306, kCentreX, kBodyY, kYui, true, "CgChar: Yui in the centre"},
    {307, kLeftX, kBodyY, kRise, true, "CharL: Rise on the left"},
    {307, kCentreX, kBodyY, kYui, true, "CharL: Yui still in the centre"},
    {308, kRightX, kBodyY, kKanon, true, "CharR: Kanon on the right"},
    {309, kCentreX, kBodyY, kYui, false, "CharCOff: the centre empty"},
    {309, kLeftX, kBodyY, kRise, true, "CharCOff: the left kept"},
    {310, kLeftX, kBodyY, kRise, false, "CharLOff: the left empty"},
    {310, kRightX, kBodyY, kKanon, true, "CharLOff: the right kept"},
    {311, kRightX, kBodyY, kKanon, false, "CharROff: the right empty"},
    {312, kCentreX, kBodyY, kMina, true, "CharC: Mina in the centre"},
    {313, kCentreX, kBodyY, kMina, false, "CharOff: nobody"},
    {313, kCentreX, kBodyY, kStreet, true, "CharOff: the street alone"},
    {314, kLeftX, kBodyY, kRise, true, "CgCharTwin: Rise on the left"},
    {314, kRightX, kBodyY, kMina, true, "CgCharTwin: Mina on the right"},
    {315, kCentreX, kBodyY, kKanon, false, "ClearDisp: Kanon translucent"},
    {315, kCentreX, kBodyY, kShrine, false, "ClearDisp: Kanon there"},
    {316, kCentreX, kBodyY, kKanon, true, "Clearend: Kanon opaque"},
    {317, kCentreX, kSkyY, kStreetSky, false, "CgHsb: the street in the lanterns' hue"},
    {318, kCentreX, kBodyY, kMina, false, "CgCharHsb: Mina in the moonlight's hue"},
    {318, kCentreX, kBodyY, kStreet, false, "CgCharHsb: Mina there"},
    {319, kLeftX, kBodyY, kRise, false, "CgCharTwinHsb: Rise in the lamps' hue"},
    {319, kRightX, kBodyY, kKanon, false, "CgCharTwinHsb: Kanon in the lamps' hue"},
    {320, kCentreX, kBodyY, kYui, true, "CgCharApmask: Yui wiped in"},
    {321, kLeftX, kBodyY, kRise, true, "CgCharTwinApmask: Rise wiped in"},
    {321, kRightX, kBodyY, kMina, true, "CgCharTwinApmask: Mina wiped in"},
    {322, kCentreX, kBodyY, kKanon, true, "after ApmaskClose: Kanon"},
    {323, kLeftX, kBodyY, kMina, true, "after CrossClose: Mina on the left"},
    {323, kRightX, kBodyY, kYui, true, "after CrossClose: Yui on the right"},
    {324, kCentreX, kBodyY, kStreet, true, "after TmaskClose: the street"},
    {328, kCentreX, kBodyY, kMina, true, "Char: Mina for her voice"},
    {kWishLine, kCentreX, kBodyY, kShrine, true, "the shrine for the wish"},
    {kNightLine, kCentreX, kSkyY, kNightSky, true, "ColorSet: the night sky's colour"},
    {kLast, kCentreX, kSkyY, kNightSky, false, "ScrollStart: the sky scrolled over it"},
};
}  // namespace evening

}  // namespace

DemoPlaythrough::DemoPlaythrough(HeadlessEnv& env, CGameApp& app)
    : DemoDriver([this] {
          app_.DispatchWaiting();
          app_.OnIdle(0);
      }),
      env_(env),
      app_(app) {
    platform::FixStartSeed(0u);
}

DemoPlaythrough::~DemoPlaythrough() { platform::FixStartSeed(std::nullopt); }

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

bool DemoPlaythrough::FromTheGameMenu(int entry, int stage, const char* what) {
    Click(400, 300, platform::MouseButton::Right);
    if (!AwaitQuietly(kStageGameMenu, "the game menu", 200)) return false;
    ClickRect(Top<CGameMenuStage>()->entries[entry].rect);
    return AwaitQuietly(stage, what, 200);
}

bool DemoPlaythrough::SaveThroughTheMenu(int slot, int over) {
    if (!FromTheGameMenu(CGameMenuStage::SAVE, kStageSave, "the save screen")) return false;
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
        if (g_battle.FindUnitAt(CellPos{0, k % 3, k / 3}, true) < 0 &&
            BattleAutopilot::CellPoint(0, k % 3, k / 3, &q) && q.y < 460)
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
    if (!FromTheGameMenu(CGameMenuStage::LOAD, kStageLoad, "the load screen")) return false;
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

// The battles in the hills, each won (their contents are the demo's
// enemy-battle test's): against the two packs the heroines first use the
// items the party's battles left them holding (Mina's raises the party
// barrier, Rise's makes monsters berserk); a click cuts short one of the
// casts of magic 6, which the heroines cast all along (its one sprite has
// shown by then).
bool DemoPlaythrough::TheBattlesInTheHills() {
    constexpr int kHeroinesSpell = 6;
    constexpr int kPackBattles = 2;
    const int mvpsBefore = mvps;
    pilot.useHeldItems = true;
    pilot.cutShortStage = BattleAutopilot::SkillStage(kHeroinesSpell);
    const bool packs =
        AwaitUntil([&] { return mvps - mvpsBefore == kPackBattles; }, "the packs' battles", 2 * kBattleBound);
    pilot.useHeldItems = false;
    pilot.cutShortStage = -1;
    if (!packs) return false;
    EXPECT_TRUE(seenOnTop.count(kStageBarrierHit)) << "the barrier hit";
    if (!AwaitUntil([] { return AtMessage(kHillsLine); }, "the line after the hills", kBattleBound)) return false;
    EXPECT_EQ(mvps - mvpsBefore, 3);
    return true;
}

uint32_t DemoPlaythrough::Expected(uint32_t colour) const {
    switch (colour) {
    case evening::kStreet: return street_;
    case evening::kShrine: return shrine_;
    case evening::kStreetSky: return streetSky_;
    default: return colour;
    }
}

// The evening's lines up to `last`, each checked against what the screen
// shows at its click wait.
bool DemoPlaythrough::EveningTo(int last) {
    for (const evening::Look& look : evening::kLooks) {
        if (look.line < nextLook_ || look.line > last) continue;
        const int line = look.line;
        if (!AwaitUntil([line] { return AtMessage(line); }, "a line of the evening", kStoryBound)) return false;
        if (line == evening::kEmptyStreetLine) {
            street_ = Screen(evening::kCentreX, evening::kBodyY);
            streetSky_ = Screen(evening::kCentreX, evening::kSkyY);
        }
        if (line == evening::kShrineLine) shrine_ = Screen(evening::kCentreX, evening::kBodyY);
        const uint32_t shown = Screen(look.x, look.y);
        if (look.same) EXPECT_EQ(shown, Expected(look.colour)) << look.what << " (line " << line << ")";
        else EXPECT_NE(shown, Expected(look.colour)) << look.what << " (line " << line << ")";
        nextLook_ = line;
    }
    nextLook_ = last + 1;
    if (!AwaitUntil([last] { return AtMessage(last); }, "the evening's line", kStoryBound)) return false;
    return true;
}

// The street: the girls come and go at their places.
bool DemoPlaythrough::TheEveningsCharacters() {
    if (!AwaitUntil([] { return AtMessage(evening::kFirst); }, "the evening's first line", kStoryBound)) return false;
    if (!EveningTo(evening::kEmptyStreetLine)) return false;
    // The places the script kept for them (not drawn), back to their
    // defaults by the Off forms.
    EXPECT_EQ(g_advScene.charLoc[0], 200);
    EXPECT_EQ(g_advScene.charLoc[1], 400);
    EXPECT_EQ(g_advScene.charLoc[2], 600);
    return true;
}

// The wheel turned up over a message opens the backlog with the newest
// lines; turned again it shows an earlier one; a right click closes it.
bool DemoPlaythrough::TheBacklog() {
    if (!EveningTo(evening::kBacklogLine)) return false;
    const RECT window{80, 470, 720, 570};
    platform::ReportMouseWheel(120, 400, 500);
    Frame();
    if (!AwaitQuietly(kStageBacklog, "the backlog", 100)) return false;
    auto* log = Top<CBacklogStage>();
    const auto& entries = g_game.saveData.log;
    EXPECT_GE(log->total, 6);
    EXPECT_EQ(log->top, log->total - 5) << "the newest five";
    // Its last row is the line it was opened over.
    const std::string newest = entries.back().text;
    EXPECT_NE(newest.find("神社"), std::string::npos) << "the newest entry is the line waited on";
    platform::ReportMouseWheel(120, 400, 300);
    Frame();
    Frame();
    EXPECT_EQ(log->top, log->total - 6) << "one row up";
    const CTextLabel& first = log->labels[0];
    EXPECT_GT(Colours(first.rect), 2) << "an earlier line's text in the first row";
    EXPECT_EQ(std::string(entries[static_cast<size_t>(log->top)].text), std::string(entries[entries.size() - 6].text));
    Click(400, 300, platform::MouseButton::Right);
    if (!AwaitQuietly(kStageMessageWait, "the line after the backlog", 100)) return false;
    EXPECT_TRUE(g_advScene.window.frame.sprite.visible);
    EXPECT_GT(Colours(window), 2) << "the window and its text again";
    return true;
}

// Space hides the window: the scene alone; Space again brings it back.
bool DemoPlaythrough::TheHiddenWindow() {
    if (!EveningTo(evening::kHideLine)) return false;
    EXPECT_TRUE(g_advScene.se.GetLoop() && Playing(g_advScene.se)) << "PlaySeLoop: the drums loop";
    EXPECT_EQ(Screen(80, 470), 0x00FFFFFFu) << "the window's frame";
    const uint32_t underWindow = Screen(400, 520);
    platform::ReportKey(VK_SPACE, true, false, ' ');
    platform::ReportKey(VK_SPACE, false, false, 0);
    Frame();
    if (!AwaitQuietly(kStageHideWindow, "the hidden window", 100)) return false;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(g_advScene.window.frame.sprite.visible);
    EXPECT_NE(Screen(80, 470), 0x00FFFFFFu) << "the window is off the screen";
    EXPECT_NE(Screen(400, 520), underWindow) << "the street where the window was";
    platform::ReportKey(VK_SPACE, true, false, ' ');
    platform::ReportKey(VK_SPACE, false, false, 0);
    Frame();
    if (!AwaitQuietly(kStageMessageWait, "the line after the hidden window", 100)) return false;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Screen(80, 470), 0x00FFFFFFu) << "the window back";
    return true;
}

// Sets the message display through the game menu's settings screen.
bool DemoPlaythrough::SetSetting(int pair, int value) {
    if (!FromTheGameMenu(CGameMenuStage::SETTINGS, kStageConfig, "the settings")) return false;
    auto* settings = Top<CConfigStage>();
    ClickRect(settings->radios[config_screen::RadioForValue(pair, value)].rect);
    EXPECT_EQ(g_game.config[config_screen::kRadioPairTable[pair].configIndex], value);
    ClickRect(settings->buttons[config_screen::BUTTON_BACK].rect);
    return AwaitQuietly(kStageMessageWait, "the line after the settings", 200);
}

// Messages shown at once, set on the settings screen: the next line comes
// without its typewriter; then typed out again. Then the animations are
// turned off.
bool DemoPlaythrough::ASettingChanged() {
    if (!EveningTo(evening::kSettingLine)) return false;
    EXPECT_FALSE(Playing(g_advScene.se)) << "PlaySeStop";
    if (!SetSetting(kMessagePair, 1)) return false;
    Click();
    bool typed = false;
    for (int i = 0; i < 400 && !AtMessage(evening::kSettingLine + 1); ++i) {
        Frame();
        typed = typed || TopId() == kStageMessageType;
    }
    if (!AwaitUntil([] { return AtMessage(evening::kSettingLine + 1); }, "the line after the setting", 10))
        return false;
    EXPECT_FALSE(typed) << "the line was typed out although shown at once";
    if (!SetSetting(kMessagePair, 0)) return false;
    // Typed out again, after the bell the story waits for.
    const uint32_t before = platform::ClockMsUnrecorded();
    Click();
    typed = false;
    for (int i = 0; i < 400 && !AtMessage(evening::kCommentLine); ++i) {
        Frame();
        typed = typed || TopId() == kStageMessageType;
    }
    EXPECT_TRUE(typed) << "typed out again";
    EXPECT_GE(platform::ClockMsUnrecorded() - before, evening::kBellMs) << "PlaySeWait: the bell heard to its end";
    // The battle and training animations off from here on: the training
    // week's mock battle plays its actions without their effects.
    return SetSetting(kAnimationsPair, 0);
}

// A save with a comment typed through the input method, then loaded.
bool DemoPlaythrough::ASaveWithAComment() {
    if (!EveningTo(evening::kCommentLine)) return false;
    if (!FromTheGameMenu(CGameMenuStage::SAVE, kStageSave, "the save screen")) return false;
    // Saved first; then the comment mode's click on the row asks for its
    // comment.
    auto* save = Top<CSaveStage>();
    ClickRect(save->rows[kCommentSlot % CSaveLoadStage::kRows].rect);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(CSaveData::SlotExists(kCommentSlot));
    ClickRect(save->commentToggle.rect);
    ClickRect(save->rows[kCommentSlot % CSaveLoadStage::kRows].rect);
    if (!AwaitQuietly(kStageTextInput, "the text input", 200)) return false;
    for (int i = 0; i < 40; ++i) {  // the offered title goes
        platform::ReportKey(VK_BACK, true, false, 0);
        platform::ReportKey(VK_BACK, false, false, 0);
    }
    Frame();
    platform::ReportImeResult(Utf8(u8"夜祭りの鐘"));
    Frame();
    EXPECT_GT(Colours(Top<CTextInputStage>()->okButton.rect), 1);
    ClickRect(Top<CTextInputStage>()->okButton.rect);
    if (!AwaitQuietly(kStageSave, "the save screen after the comment", 200)) return false;
    SaveHeader header{};
    EXPECT_TRUE(CSaveData::ReadHeader(kCommentSlot, &header));
    EXPECT_STREQ(header.title, "夜祭りの鐘") << "the comment is the save's title";
    ClickRect(Top<CSaveStage>()->returnButton.rect);
    if (!AwaitQuietly(kStageMessageWait, "the line after the save", 200)) return false;
    // Loaded again: the evening replays silently through its pictures,
    // sounds and waits to this line, the street behind it.
    if (!FromTheGameMenu(CGameMenuStage::LOAD, kStageLoad, "the load screen")) return false;
    if (!LoadRow(kCommentSlot)) return false;
    if (!AwaitQuietly(kStageMessageWait, "the evening's line, loaded", 200)) return false;
    EXPECT_EQ(g_advScene.messageId, evening::kCommentLine);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Screen(evening::kCentreX, evening::kBodyY), street_) << "the street restored";
    EXPECT_FALSE(Playing(g_advScene.se)) << "the drums stay stopped";
    return true;
}

// A voice named for a line, the stall's chances, the wish from nine.
bool DemoPlaythrough::TheEveningsChances() {
    if (!EveningTo(evening::kVoiceLine)) return false;
    EXPECT_STREQ(g_advScene.voice.name, "VSB07_00") << "Voice names the line's voice";
    EXPECT_FALSE(Playing(g_advScene.voice)) << "Voice does not play it";
    // The next line waits for a voice to its end and then for a pause.
    const uint32_t before = platform::ClockMsUnrecorded();
    if (!AwaitUntil([] { return AtMessage(evening::kVoiceLine + 1); }, "the line after the pause", 600)) return false;
    EXPECT_GE(platform::ClockMsUnrecorded() - before, evening::kVoiceMs + evening::kPauseMs) << "VoiceSysWait, then HitWait";
    // The lanterns counted (Mix) and the fortune drawn (Random) lead to
    // the lines their registers say.
    auto oneOf = [](const int(&lines)[3]) {
        return [&lines] { return std::any_of(std::begin(lines), std::end(lines), [](int l) { return AtMessage(l); }); };
    };
    if (!AwaitUntil(oneOf(evening::kLanternLines), "the lanterns' line", 2000)) return false;
    const int lanterns = g_game.saveData.GetRegister(evening::kRegLanterns);
    EXPECT_GE(lanterns, 1);
    EXPECT_LE(lanterns, 6);
    EXPECT_EQ(g_advScene.messageId, evening::kLanternLines[lanterns >= 4 ? 0 : lanterns <= 1 ? 1 : 2]);
    if (!AwaitUntil(oneOf(evening::kFortuneLines), "the fortune's line", 2000)) return false;
    const int fortune = g_game.saveData.GetRegister(evening::kRegFortune);
    EXPECT_GE(fortune, 0);
    EXPECT_LE(fortune, 2);
    EXPECT_EQ(g_advScene.messageId, evening::kFortuneLines[std::clamp(fortune, 0, 2)]);
    // The ninth of nine wishes: no wish.
    if (!Await(kStageChoice, "the nine wishes", 2000)) return false;
    EXPECT_EQ(Top<CChoiceStage>()->count, evening::kWishes);
    EXPECT_EQ(g_advScene.messageId, evening::kWishLine);
    EXPECT_EQ(Screen(evening::kCentreX, evening::kBodyY), shrine_);
    pick = evening::kWishes - 1;
    if (!AwaitUntil([] { return AtMessage(evening::kNoWishLine); }, "the line of no wish", 200)) return false;
    pick = 0;
    EXPECT_EQ(g_game.saveData.GetRegister(evening::kRegWish), evening::kNoWish);
    return true;
}

// The night: the sky's colour, the window away for a moment, the scroll,
// and the fireworks' white that the next chapter opens from.
bool DemoPlaythrough::TheEveningsNight() {
    nextLook_ = evening::kNightLine;
    if (!EveningTo(evening::kLast)) return false;
    Click();
    bool white = false;
    for (int i = 0; i < 400 && !AtMessage(kWeekLine); ++i) {
        Frame();
        white = white ||
                (Screen(400, 300) == 0x00FFFFFFu && Screen(80, 470) == 0x00FFFFFFu && Screen(700, 100) == 0x00FFFFFFu);
    }
    EXPECT_TRUE(white) << "WhiteOut: the screen white";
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

// The training weeks, the last with its mock battle, the last line, the
// ending.
bool DemoPlaythrough::TheTrainingWeekToTheEnding() {
    const int commandClicks = pilot.clicks[kStageCommand];
    if (!Await(kStageEnding, "the ending", kStoryBound)) return false;
    EXPECT_EQ(trainingWeeks, kTrainingWeeks);
    EXPECT_EQ(trainingRunClicks, 10 * kTrainingWeeks);
    EXPECT_EQ(mockBattles, 1);
    EXPECT_GT(pilot.clicks[kStageCommand], commandClicks) << "the mock battle was fought";
    EXPECT_EQ(trainingResults, kTrainingWeeks);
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
        pictureShown = pictureShown ||
                       (Screen(20, 300) == 0x00FFFFFFu && Screen(400, 300) != 0 && Colours(RECT{40, 40, 160, 70}) > 1);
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
    // The picture under it says what this screen is and where its return
    // leads, in the margins the screen leaves: above the caption and over
    // the return button (once the screen is drawn over it).
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_GT(Colours(RECT{0, 0, 800, 33}), 2) << "the clear save's heading";
    EXPECT_GT(Colours(RECT{save_screen::kCommentPos.x, 400, 800, save_screen::kReturnPos.y}), 2)
        << "the clear save's word on its return";
    ClickRect(save->rows[kClearSlot].rect);
    for (int i = 0; i < 5; ++i) Frame();
    SaveHeader header{};
    EXPECT_TRUE(CSaveData::ReadHeader(kClearSlot, &header));
    EXPECT_EQ(header.clearKind, 1);
    ClickRect(save->returnButton.rect);
    return true;
}

// The extra chapter after the clear: Rise's equipment taken off, the extra
// clear recorded and counted, its save offered, then the extras menu.
bool DemoPlaythrough::TheExtraChapter() {
    if (!AwaitUntil([] { return AtMessage(kExtraFirstLine); }, "the extra chapter", kStoryBound)) return false;
    const CharacterRecord& rise = g_game.saveData.characters[0];
    const int worn = rise.equippedItem;
    const int inUse = worn >= 0 ? g_game.saveData.GetRegister(300 + worn) : 0;
    EXPECT_GE(worn, 0) << "Rise wears the equipment of the battles";
    if (!AwaitUntil([] { return AtMessage(kExtraFirstLine + 1); }, "the equipment given back", 600)) return false;
    EXPECT_EQ(rise.equippedItem, -1) << "RemovePants";
    if (worn >= 0) {
        EXPECT_EQ(g_game.saveData.GetRegister(300 + worn), inUse - 1) << "one fewer in use";
    }
    EXPECT_TRUE(
        std::all_of(std::begin(rise.equipmentBonus), std::end(rise.equipmentBonus), [](int32_t b) { return b == 0; }));
    if (!Await(kStageSave, "the extra clear save", 600)) return false;
    EXPECT_EQ(g_game.saveData.clearKind, 2) << "ExtraClear";
    EXPECT_EQ(g_game.saveData.clearCount, 2) << "SetClearCount";
    auto* save = Top<CSaveStage>();
    ClickRect(save->rows[kExtraSlot % CSaveLoadStage::kRows].rect);
    for (int i = 0; i < 5; ++i) Frame();
    SaveHeader header{};
    EXPECT_TRUE(CSaveData::ReadHeader(kExtraSlot, &header));
    EXPECT_EQ(header.clearKind, 2);
    EXPECT_EQ(header.clearCount, 2);
    ClickRect(save->returnButton.rect);
    if (!AwaitQuietly(kStageChoice, "where to go after the extra chapter", 600)) return false;
    ClickRect(Top<CChoiceStage>()->choiceButtons[0].rect);  // the extras
    if (!AwaitQuietly(kStageExtrasMenu, "the extras menu after the extra chapter", 600)) return false;
    EXPECT_EQ(g_scriptHost.call, -1) << "ExtraClearEnd ended the script";
    return true;
}

// The extra chapter's save loaded from the title begins the chapter again;
// its save declined, the title this time.
bool DemoPlaythrough::TheExtraChapterFromItsSave() {
    if (!TitleMenuReady()) return false;
    ClickRect(Top<CTitleStage>()->buttons[CTitleStage::LOAD].rect);
    if (!LoadRow(kExtraSlot)) return false;
    if (!AwaitUntil([] { return AtMessage(kExtraFirstLine); }, "the extra chapter, loaded", 600)) return false;
    EXPECT_EQ(g_game.saveData.characters[0].equippedItem, -1) << "a new run of the chapter";
    if (!Await(kStageSave, "the extra clear save again", 600)) return false;
    ClickRect(Top<CSaveStage>()->returnButton.rect);
    if (!AwaitQuietly(kStageChoice, "where to go after the extra chapter", 600)) return false;
    ClickRect(Top<CChoiceStage>()->choiceButtons[1].rect);  // the title
    if (!TitleMenuReady()) return false;
    EXPECT_EQ(g_scriptHost.call, -1) << "GameClearEnd ended the script";
    return true;
}

// The extras, from the end of the extra chapter: the chapter's picture in
// the gallery and its viewer, the scene replayed to its end and again ended
// from the replay menu, a track in the music room, back to the title.
bool DemoPlaythrough::TheExtras() {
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
    // The scene replayed twice: played to its end, then ended from the
    // replay's own menu.
    for (const bool byTheMenu : {false, true}) {
        for (int i = 0; i < 60; ++i) Frame();
        ClickRect(Top<CReplayGalleryStage>()->thumbs[0].rect);
        if (!Await(kStageMessageWait, "the replayed scene", 2000)) return false;
        EXPECT_EQ(g_advScene.messageId, kReplayLine);
        EXPECT_EQ(g_game.replayMode, 1);
        if (byTheMenu) {
            Click(400, 300, platform::MouseButton::Right);
            if (!AwaitQuietly(kStageReplayMenu, "the replay menu", 200)) return false;
            ClickRect(Top<CReplayMenuStage>()->entries[CReplayMenuStage::END_REPLAY].rect);
        } else {
            Click();
        }
        if (!AwaitQuietly(kStageReplayGallery, "the replay gallery after its scene", 600)) return false;
        EXPECT_EQ(g_game.replayMode, 0);
        EXPECT_EQ(g_scriptHost.call, -1) << "the replay's script ended";
    }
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
        {"the battles in the hills", &DemoPlaythrough::TheBattlesInTheHills},
        {"the evening: the girls at their places", &DemoPlaythrough::TheEveningsCharacters},
        {"the backlog", &DemoPlaythrough::TheBacklog},
        {"the hidden window", &DemoPlaythrough::TheHiddenWindow},
        {"a setting changed", &DemoPlaythrough::ASettingChanged},
        {"a save with a comment", &DemoPlaythrough::ASaveWithAComment},
        {"the evening: a voice, the chances, nine wishes", &DemoPlaythrough::TheEveningsChances},
        {"the evening: the night", &DemoPlaythrough::TheEveningsNight},
        {"the training week to the ending", &DemoPlaythrough::TheTrainingWeekToTheEnding},
        {"the credits and the clear save", &DemoPlaythrough::TheCreditsAndTheClearSave},
        {"the extra chapter", &DemoPlaythrough::TheExtraChapter},
        {"the extras", &DemoPlaythrough::TheExtras},
        {"the extra chapter from its save", &DemoPlaythrough::TheExtraChapterFromItsSave},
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
