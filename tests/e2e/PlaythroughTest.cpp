// The real program booted headless on the built demo data and played as a
// player would: input injected, frames checked at key points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "adv/AdvScene.h"
#include "adv/ChoiceStage.h"
#include "app/GameApp.h"
#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "platform/Ime.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "save/SaveLoadStage.h"
#include "save/TextInputStage.h"
#include "screens/DialogueStage.h"
#include "screens/MenuStages.h"
#include "screens/TitleStage.h"
#include "stage/StageManager.h"
#include "support/DemoPlaythrough.h"
#include "support/HeadlessEnv.h"
#include "support/PlayWatch.h"
#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

class PlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override { env.LinkBuiltProgram(VELTRANE_BUILD_DIR); }
    // One pass of the message loop and one idle frame, as the program runs.
    void Frame() {
        app.DispatchWaiting();
        app.OnIdle(0);
    }
    bool RunUntilTop(int id, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (g_stageManager.GetTopStageId() == id && !g_stageManager.HasPendingRequest()) return true;
            Frame();
        }
        return false;
    }
    void Click(int x, int y) {
        platform::ReportMouseMove(x, y);
        platform::ReportMouseButton(platform::MouseButton::Left, true, x, y);
        platform::ReportMouseButton(platform::MouseButton::Left, false, x, y);
        Frame();
        Frame();
    }
    void RightClick(int x, int y) {
        platform::ReportMouseMove(x, y);
        platform::ReportMouseButton(platform::MouseButton::Right, true, x, y);
        platform::ReportMouseButton(platform::MouseButton::Right, false, x, y);
        Frame();
        Frame();
    }
    void ClickRect(const RECT& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    template <class T>
    T* Top() const {
        return dynamic_cast<T*>(g_stageManager.GetTopStage());
    }
    uint32_t Screen(int x, int y) const { return env.backend->screen[static_cast<size_t>(y) * 800 + x]; }

    testing_support::HeadlessEnv env;
    CGameApp app;
};

TEST_F(PlaythroughTest, FromTheLogosThroughAChoiceASaveAndALoadToQuit) {
    ASSERT_TRUE(app.InitInstance());
    // The logos on white, then the title.
    ASSERT_TRUE(RunUntilTop(kStageLogo, 10));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Screen(10, 10), 0x00FFFFFFu);
    ASSERT_TRUE(RunUntilTop(kStageTitle));
    auto* title = static_cast<CTitleStage*>(g_stageManager.GetTopStage());
    for (int i = 0; i < 12 && title->introState < CTitleStage::kMenuActive; ++i) Frame();
    ASSERT_EQ(title->introState, CTitleStage::kMenuActive);
    EXPECT_NE(Screen(300, 316 + 20), Screen(100, 316 + 20));  // a menu button is drawn

    // New game: the chapter's first message waits for its click.
    Click(300, 316 + 20);
    ASSERT_TRUE(RunUntilTop(kStageMessageWait));
    EXPECT_EQ(g_advScene.messageId, 1);
    EXPECT_TRUE(g_advScene.window.frame.sprite.visible);
    EXPECT_TRUE(g_advScene.bgm.IsPlaying() || g_advScene.bgm.loaded);

    // On to the first choice, pick its first entry.
    Click(400, 300);
    ASSERT_TRUE(RunUntilTop(kStageMessageWait));
    Click(400, 300);
    ASSERT_TRUE(RunUntilTop(kStageChoice));
    const auto* offer = static_cast<CChoiceStage*>(g_stageManager.GetTopStage());
    const RECT r = offer->choiceButtons[0].rect;
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(RunUntilTop(kStageMessageWait));
    EXPECT_EQ(g_game.saveData.TestFlag(1001), 1);

    const int savedMessage = g_advScene.messageId;

    // Right click: the menu; save to slot 3.
    RightClick(400, 300);
    ASSERT_TRUE(RunUntilTop(kStageGameMenu));
    ClickRect(Top<CGameMenuStage>()->entries[CGameMenuStage::SAVE].rect);
    ASSERT_TRUE(RunUntilTop(kStageSave));
    auto* save = Top<CSaveStage>();
    ASSERT_NE(save, nullptr);
    ClickRect(save->rows[3].rect);
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_TRUE(g_game.saveData.SlotExists(3));
    EXPECT_TRUE(fs::exists(CSaveLoadStage::ThumbnailPath(3)));

    // A comment for it, typed through the input method.
    ASSERT_TRUE(RunUntilTop(kStageSave));
    save = Top<CSaveStage>();
    ClickRect(save->commentToggle.rect);
    ClickRect(save->rows[3].rect);
    ASSERT_TRUE(RunUntilTop(kStageTextInput));
    for (int i = 0; i < 40; ++i) {  // the old title goes
        platform::ReportKey(VK_BACK, true, false, 0);
        platform::ReportKey(VK_BACK, false, false, 0);
    }
    Frame();
    ASSERT_TRUE(RunUntilTop(kStageTextInput));
    platform::ReportImeResult(testing_support::Utf8(u8"テスト"));
    Frame();
    ClickRect(Top<CTextInputStage>()->okButton.rect);
    ASSERT_TRUE(RunUntilTop(kStageSave));
    SaveHeader header;
    ASSERT_TRUE(CSaveData::ReadHeader(3, &header));
    EXPECT_STREQ(header.title, "テスト");

    // Back to the story, then to the title through the menu.
    ClickRect(Top<CSaveStage>()->returnButton.rect);
    ASSERT_TRUE(RunUntilTop(kStageMessageWait));
    RightClick(400, 300);
    ASSERT_TRUE(RunUntilTop(kStageGameMenu));
    ClickRect(Top<CGameMenuStage>()->entries[CGameMenuStage::TITLE].rect);
    ASSERT_TRUE(RunUntilTop(kStageDialogue));
    ClickRect(Top<CDialogueStage>()->buttons[0].rect);  // yes
    ASSERT_TRUE(RunUntilTop(kStageTitle));

    // Load slot 3 from the title: the story replays to its checkpoint.
    title = Top<CTitleStage>();
    for (int i = 0; i < 12 && title->introState < CTitleStage::kMenuActive; ++i) Frame();
    ClickRect(title->buttons[CTitleStage::LOAD].rect);
    ASSERT_TRUE(RunUntilTop(kStageLoad)) << g_stageManager.GetTopStageId();
    ClickRect(Top<CLoadStage>()->rows[3].rect);
    ASSERT_TRUE(RunUntilTop(kStageMessageWait));
    EXPECT_EQ(g_advScene.messageId, savedMessage);
    EXPECT_EQ(g_game.loadReplay, 0);
    EXPECT_EQ(g_game.saveData.TestFlag(1001), 1);

    // Quit from the close box: asked, yes, the program ends.
    env.backend->QueueMessageBoxAnswer(IDYES);
    platform::ReportCloseRequest();
    EXPECT_FALSE(app.DispatchWaiting());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(fs::exists(fs::path(env.programFolder()) / "save" / "game.dat"));
}

// What the demo does not reach yet. Each list shrinks to empty as the demo
// grows: a run fails on anything missing that is not listed here, and on
// anything listed that it reaches (take it off the list then).
//
// The monster skill stages the guardian's scene calls (BattleCallMonster
// 17..22 on the party's front row).
constexpr int kGuardianCallsFirst = 114, kGuardianCallsLast = 119;
// Stage ids the playthrough never enters.
const std::vector<int> kStagesNotYetEntered = {};
// Script commands the playthrough's story never calls.
const std::vector<std::string> kCommandsNotYetCalled = {};
// Script commands the demo scenario's source never names: today the same
// as those never called (write the list out once they differ, as when a
// call stands in a branch that the playthrough does not take).
const std::vector<std::string> kCommandsNotYetInTheScenario = kCommandsNotYetCalled;

// Sprites of effect and cut-in stages that never reach the screen: those
// meant to stay covered, with the reason, and faults found by the check and
// waiting for their mend (the entry goes when the mend lands).
struct UnseenSprite {
    int stageId;
    const char* sprite;  // as EffectVisibility::Describe names it
    const char* why;
};
const std::vector<UnseenSprite> kSpritesMeantToStayCovered = {};
const std::vector<UnseenSprite> kUnseenSpritesToBeMended = {};
// Sprites that reach the screen but never have most of what they draw in
// view on one frame, waiting for targets, formations or cameras that show
// them (the entry goes when the mend lands).
const std::vector<UnseenSprite> kSpritesMostlyOutOfViewToBeMended = {
};
// Sound cues of effect and cut-in stages (as SoundLog names them) that
// never start, waiting for targets that reach them.
const std::vector<std::string> kSoundCuesNotYetStarted = {};
// Paths of the battles (PathsTaken's names) the demo never takes.
const std::vector<std::string> kPathsNotYetTaken = {};

template <class T>
std::string Joined(const std::vector<T>& items) {
    if (items.empty()) return "none";
    std::ostringstream out;
    for (size_t i = 0; i < items.size(); ++i) out << (i ? " " : "") << items[i];
    return out.str();
}

// Fails on what is missing and not listed, and on what is listed and not
// missing.
template <class T>
void CheckAgainstTheList(const char* what, const std::vector<T>& missing, const std::vector<T>& list) {
    for (const T& item : missing)
        if (std::find(list.begin(), list.end(), item) == list.end()) ADD_FAILURE() << what << " " << item;
    for (const T& item : list)
        if (std::find(missing.begin(), missing.end(), item) == missing.end())
            ADD_FAILURE() << what << " " << item << " is listed as not yet reached but is reached now: take it off the list";
}

void CheckEverythingWasReached(const testing_support::PlayWatch& watch, bool whole) {
    const std::vector<int> stages = watch.StagesNeverEntered();
    const std::vector<std::string> commands = watch.CommandsNeverCalled();
    std::printf("stage ids never entered: %s\n", Joined(stages).c_str());
    std::printf("script commands never called: %s\n", Joined(commands).c_str());
    if (!whole) return;
    CheckAgainstTheList("stage id never entered:", stages, kStagesNotYetEntered);
    CheckAgainstTheList("script command never called:", commands, kCommandsNotYetCalled);

    const testing_support::EffectVisibility& fx = watch.effects;
    std::printf("effect sprites: %d stages checked, %d sprites seen, %lld rectangles composed for the check in %.2f s\n",
                fx.stagesChecked, fx.spritesProven, fx.rectsComposed, fx.checkSeconds);
    std::map<std::pair<int, std::string>, int> unseen;  // how many such sprites, over all the stage's runs
    for (const auto& u : fx.unseen) ++unseen[{u.stageId, u.sprite}];
    std::vector<std::pair<const UnseenSprite*, bool>> listed;
    for (const auto* table : {&kSpritesMeantToStayCovered, &kUnseenSpritesToBeMended})
        for (const UnseenSprite& entry : *table) listed.push_back({&entry, false});
    for (const auto& [sprite, times] : unseen) {
        std::printf("stage %d: %s never reached the screen (%d sprites)\n", sprite.first, sprite.second.c_str(), times);
        bool known = false;
        for (auto& [entry, found] : listed)
            if (entry->stageId == sprite.first && sprite.second == entry->sprite) found = known = true;
        EXPECT_TRUE(known) << "stage " << sprite.first << ": its sprite " << sprite.second << " never reached the screen";
    }
    for (const auto& [entry, found] : listed)
        EXPECT_TRUE(found) << "stage " << entry->stageId << ": " << entry->sprite
                           << " is listed as unseen but reached the screen: take it off the list";

    // Each sprite that reaches the screen is, on some frame, mostly in view.
    std::map<std::pair<int, std::string>, int> outOfView;  // the most in view in any run, percent
    for (const auto& u : fx.mostlyOutOfView) {
        int& most = outOfView[{u.stageId, u.sprite}];
        most = std::max(most, u.mostInView);
    }
    std::vector<std::string> out;
    for (const auto& [key, most] : outOfView) {
        const int stage = key.first;
        const std::string& sprite = key.second;
        out.push_back(std::to_string(stage) + ":" + sprite + " (" + std::to_string(most) + "%)");
        const bool known = std::any_of(kSpritesMostlyOutOfViewToBeMended.begin(), kSpritesMostlyOutOfViewToBeMended.end(),
                                       [&](const UnseenSprite& e) { return e.stageId == stage && sprite == e.sprite; });
        EXPECT_TRUE(known) << "stage " << stage << ": its sprite " << sprite << " is never mostly in view";
    }
    for (const UnseenSprite& e : kSpritesMostlyOutOfViewToBeMended)
        EXPECT_TRUE(outOfView.count({e.stageId, e.sprite}))
            << "stage " << e.stageId << ": " << e.sprite << " is listed as mostly out of view but is in view now: take it off the list";
    std::printf("effect sprites mostly out of view: %s\n", Joined(out).c_str());

    const std::vector<std::string> silent = watch.sounds.CuesNeverStarted();
    std::printf("effect sound cues never started: %s\n", Joined(silent).c_str());
    CheckAgainstTheList("effect sound cue never started:", silent, kSoundCuesNotYetStarted);

    std::vector<std::string> paths = watch.paths.NeverTaken();
    for (const std::string& path : watch.training.NeverTaken()) paths.push_back(path);
    std::printf("paths never taken: %s\n", Joined(paths).c_str());
    CheckAgainstTheList("path never taken:", paths, kPathsNotYetTaken);

    // The training week's pictures: no name or label of theirs stands
    // where the screens draw numbers, or under another of their pictures.
    const std::vector<std::string>& covered = watch.training.Covered();
    std::printf("training texts covered: %s\n", Joined(covered).c_str());
    EXPECT_TRUE(covered.empty()) << "a training screen's text is covered";

    // The guardian's scene calls its skills on the party's front row: each
    // strikes the heroines standing there.
    std::vector<int> missed;
    for (int id = kGuardianCallsFirst; id <= kGuardianCallsLast; ++id)
        if (!watch.struckTheParty.count(id)) missed.push_back(id);
    std::printf("guardian's calls striking no heroine: %s\n", Joined(missed).c_str());
    EXPECT_TRUE(missed.empty()) << "the guardian's calls must strike the party";

    // A special cut-in has the party grid to itself.
    const std::vector<std::string> shared = watch.cells.Shared();
    std::printf("units sharing a cell: %s\n", Joined(shared).c_str());
    EXPECT_TRUE(shared.empty()) << "units stand on one cell while a special cut-in runs";

    // A special cut-in's flash to white shows the outline of what flashes,
    // never a bare white box.
    const std::vector<std::string> boxes = watch.whiteFlashes.Boxes();
    std::printf("special cut-in sprites flashed to a plain white box: %s\n", Joined(boxes).c_str());
    EXPECT_TRUE(boxes.empty()) << "a special cut-in flashes a sprite opaque to its corners to full white";
}

// The whole demo game, from the logos to the quit, as a player plays it.
// It runs as the program runs (ProgramRun), so that it can be recorded:
//   VELTRANE2_RECORD=$PWD/tests/e2e/recordings/playthrough.rec
//       build/test_e2e_playthrough --gtest_filter='*ByTheAutopilot'
// keeps it beside the autopilot (see the test after this one).
TEST(WholeDemoGame, FromTheLogosToTheQuitByTheAutopilot) {
    testing_support::ProgramRun run(VELTRANE_BUILD_DIR);
    testing_support::DemoPlaythrough play(run.env, run.app);
    testing_support::PlayWatch watch;
    play.watch = &watch;
    const bool played = play.Play();
    EXPECT_TRUE(played);
    watch.effects.Finish();
    {
        std::ofstream log("playthrough-sounds.log");
        watch.sounds.Write(log);
        std::printf("%zu sounds and voices started, each in playthrough-sounds.log (frame, stage on top, kind, name)\n",
                    watch.sounds.starts.size());
    }
    // A run cut short misses what came after: only its lists are printed.
    CheckEverythingWasReached(watch, played);
    // What was played, for the log.
    std::string seen, clicks;
    for (const auto& step : play.steps) std::printf("%6d frames: %s\n", step.frames, step.name.c_str());
    for (int id : play.seenOnTop) seen += " " + std::to_string(id);
    for (int id = 0; id < 160; ++id)
        if (play.pilot.clicks[id] > 0) clicks += " " + std::to_string(id) + ":" + std::to_string(play.pilot.clicks[id]);
    for (const std::string& t : run.env.traces) {
        EXPECT_EQ(t.find("body not built"), std::string::npos) << t;
        EXPECT_EQ(t.find("trap"), std::string::npos) << t;
        // Every sound the demo plays is in its data, and every sheet and
        // picture the battles and their cut-ins show.
        const bool unread = t.find("ファイルの読み込みに失敗しました") != std::string::npos;
        const bool battle = t.find("\\btl\\") != std::string::npos || t.find("\\cutin\\") != std::string::npos;
        EXPECT_FALSE(unread && (battle || t.find("\\audio\\") != std::string::npos)) << t;
    }
    std::printf("%d frames; stages on top:%s\nautopilot clicks by stage:%s\n", play.frames, seen.c_str(), clicks.c_str());
    run.Finish();
}

// The demo scenario's source names every script command: a call of it,
// outside the comments, in one of its files.
TEST(DemoScenario, NamesEveryScriptCommand) {
    std::string source;
    for (const auto& entry : fs::directory_iterator(VELTRANE_SCENARIO_DIR)) {
        if (entry.path().extension() != ".orpl") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        source += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
    ASSERT_FALSE(source.empty());
    source = std::regex_replace(source, std::regex(R"(//[^\n]*|/\*[\s\S]*?\*/)"), " ");
    std::vector<std::string> unnamed;
    for (const std::string& name : testing_support::CommandNames())
        if (!std::regex_search(source, std::regex("(^|[^A-Za-z0-9_])" + name + R"(\s*\()"))) unnamed.push_back(name);
    std::printf("script commands never named in the scenario: %s\n", Joined(unnamed).c_str());
    CheckAgainstTheList("script command never named in the scenario:", unnamed, kCommandsNotYetInTheScenario);
}

// The same playthrough kept as a recording: played back, it comes to the
// same frames and ends at the title it quit from. When the game or its demo
// data change what is drawn, the recording is made again with the command
// above.
TEST(WholeDemoGame, TheKeptRecordingPlaysBackToTheSameFrames) {
    int topAtEnd = -1;
    const platform::PlaybackResult result = testing_support::PlayRecording(
        VELTRANE_RECORDINGS_DIR "/playthrough.rec", VELTRANE_BUILD_DIR,
        [&] { topAtEnd = g_stageManager.GetTopStageId(); });
    EXPECT_TRUE(result.passed) << result.message << " (frame " << result.frame << ")";
    EXPECT_EQ(topAtEnd, kStageTitle);
}

}  // namespace
