// The settings screen over the demo data the build makes, driven by mouse
// messages frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "DemoScreenTest.h"
#include "adv/AdvScene.h"
#include "archive/ArchiveManager.h"
#include "game/DisplayManager.h"
#include "game/GameSystem.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "screens/ConfigStage.h"
#include "sound/SoundChannels.h"
#include "stage/StageManager.h"

namespace {

namespace cs = config_screen;

// Points on the two buttons of the question dialogue, in window coordinates; they mean something
// only while that dialogue is on top.
constexpr POINT kYes{423, 340};
constexpr POINT kNo{502, 340};

TEST(ConfigGeometry, CutsLieInsideTheSheetAndRadiosMapBothWays) {
    auto inside = [](const RECT& r) {
        // The right and bottom edges of a RECT are exclusive, so they may equal the size of the
        // sheet.
        return r.left >= 0 && r.top >= 0 && r.right <= cs::kSheetWidth && r.bottom <= cs::kSheetHeight;
    };
    for (int b = 0; b < cs::kButtons; ++b) EXPECT_TRUE(inside(cs::ButtonSource(b)));
    for (int r = 0; r < cs::kRadios; ++r) {
        EXPECT_TRUE(inside(cs::RadioSource(r)));
        // Radios come in pairs, r / 2 being the pair. Radio 5 belongs to pair 2 and gives 0, and
        // asking pair 2 for 0 must lead back to 5.
        EXPECT_EQ(cs::RadioForValue(r / 2, cs::RadioValue(r)), r);
    }
    for (const RECT& r : {cs::kPanel.source, cs::kCaption.source, cs::kSoundPanel.source, cs::kHelp.source,
                          cs::kCheckedSource, cs::kUncheckedSource, cs::kTestSource, cs::kKnobSource})
        EXPECT_TRUE(inside(r));
    // Full screen / window and typed / at once give 0 then 1; the on / off
    // pairs give 1 then 0.
    const int expected[cs::kRadios] = {0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0};
    // The round trip above would still pass if both directions had a pair swapped, so the values
    // are also compared with a list written by hand.
    for (int r = 0; r < cs::kRadios; ++r) EXPECT_EQ(cs::RadioValue(r), expected[r]) << r;
}

TEST(ConfigSliders, ClicksAndDropsGiveValuesInRange) {
    for (int v = 0; v <= 20; ++v) {
        // Each value owns ten pixels of the track and the added 5 aims at the middle of them: on
        // slider 0, x = 252 + 70 + 5 = 327 gives 7.
        EXPECT_EQ(CConfigStage::SliderValueForClick(0, 252 + 10 * v + 5), v);
        EXPECT_EQ(CConfigStage::SliderValueForClick(2, 222 + 10 * v + 5), v);
        EXPECT_EQ(CConfigStage::SliderValueForKnob(0, cs::KnobLeft(0, v)), v);
    }
    struct Case {
        int slider, x, click, knob;
    };
    // Positions far off either end are held to 0 or 20, for a click as well as for a dropped knob.
    const Case cases[] = {{0, -300, 0, 0}, {0, 0, 0, 0}, {0, 800, 20, 20}, {3, 5000, 20, 20}, {1, 226, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CConfigStage::SliderValueForClick(c.slider, c.x), c.click) << c.x;
        EXPECT_EQ(CConfigStage::SliderValueForKnob(c.slider, c.x), c.knob) << c.x;
    }
}

// Adds the settings screen and its mouse gestures to the demo fixture. The argument of Open says
// where the screen was opened from: 0 for a running game, 1 for the title.
class ConfigStageTest : public DemoScreenTest {
protected:
    CConfigStage* Open(int arg) {
        g_stageManager.SetStage(kStageConfig, STAGE_PUSH, arg);
        Frame();
        EXPECT_EQ(Top(), kStageConfig);
        // The cast gives null when another stage is on top, so callers check the pointer before
        // using it.
        return dynamic_cast<CConfigStage*>(g_stageManager.GetTopStage());
    }
    void RightClick() {
        platform::ReportMouseButton(platform::MouseButton::Right, true, 400, 580);
        platform::ReportMouseButton(platform::MouseButton::Right, false, 400, 580);
        Frame();
        Frame();
    }
    // Press, move and release are all reported before the first frame, so the screen gets the
    // whole drag in one round of messages. toX may lie beyond the track.
    void Drag(POINT from, int toX) {
        platform::ReportMouseMove(from.x, from.y);
        platform::ReportMouseButton(platform::MouseButton::Left, true, from.x, from.y);
        platform::ReportMouseMove(toX, from.y);
        platform::ReportMouseButton(platform::MouseButton::Left, false, toX, from.y);
        Frame();
        Frame();
    }
    static POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static POINT Middle(const CUIControl& c) { return Middle(c.rect); }
    void MoveTo(int x, int y) {
        platform::ReportMouseMove(x, y);
        Frame();
    }
};

TEST_F(ConfigStageTest, ControlsShowTheSettings) {
    CConfig& c = g_game.config;
    // One value for each setting, in the order of the configuration indices; the last four belong
    // to the sliders.
    const int values[CFG_COUNT] = {0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 3, 20, 0, 11};
    for (int i = 0; i < CFG_COUNT; ++i) c[i] = values[i];
    CConfigStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    // One radio of each pair is checked. The third pair holds 0, which its second radio gives,
    // hence 5 and not 4.
    const int checkedRadios[] = {0, 3, 5, 6, 9, 10};
    for (int r = 0; r < cs::kRadios; ++r) {
        const bool on = std::find(std::begin(checkedRadios), std::end(checkedRadios), r) != std::end(checkedRadios);
        EXPECT_EQ(s->radios[r].checked, on ? 1 : 0) << r;
    }
    EXPECT_EQ(s->checks[0].checked, 1);
    EXPECT_EQ(s->checks[1].checked, 0);
    // A check box changes its look by pointing its sprite at another image, so the addresses are
    // compared: its own image when off, the one in checkedImages when on.
    EXPECT_EQ(s->checks[1].widget.sprite.image, &s->checks[1].widget.image);
    EXPECT_EQ(s->checks[2].widget.sprite.image, &s->checkedImages[2]);
    const int sliders[cs::kSliders] = {3, 20, 0, 11};
    for (int k = 0; k < cs::kSliders; ++k) {
        // A knob starts 6 pixels left of its track and moves 10 for each step, so the value 11
        // puts it at the track's left + 104.
        EXPECT_EQ(s->knobRects[k].left, cs::TrackRect(k).left - 6 + 10 * sliders[k]);
        EXPECT_EQ(s->knobs[k].sprite.dest.left, s->knobRects[k].left);
    }
    EXPECT_EQ(s->help.sprite.cellIndex, cs::kHelpIdle);
    EXPECT_EQ(s->buttons[cs::BUTTON_BACK].enabled, 1);
    EXPECT_EQ(s->backgroundSprite.style.style, SPRITE_ALPHA);
}

TEST_F(ConfigStageTest, ValuesOutsideTheirRangesShowHeld) {
    // As a config.dat the game did not write may give them.
    CConfig& c = g_game.config;
    // The extreme integers also catch a value that is scaled before it is held: INT32_MAX times
    // ten pixels would overflow.
    const int32_t values[CFG_COUNT] = {7, -1, 0, INT32_MIN, 0, 1, 1, 5, -3, 1, 99, INT32_MAX, -5, 21};
    for (int i = 0; i < CFG_COUNT; ++i) c[i] = values[i];
    CConfigStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->radios[1].checked, 1);  // windowed, held to 1
    EXPECT_EQ(s->radios[2].checked, 1);  // typed out: -1 is held to 0
    EXPECT_EQ(s->radios[7].checked, 1);  // skip off: INT32_MIN is held to 0
    EXPECT_EQ(s->checks[0].checked, 1);  // music on, held to 1
    EXPECT_EQ(s->checks[1].checked, 0);  // sound effects: -3 is held to 0
    // The stored 99, INT32_MAX, -5 and 21 are held to the range 0 to 20.
    const int sliders[cs::kSliders] = {20, 20, 0, 20};
    for (int k = 0; k < cs::kSliders; ++k) EXPECT_EQ(s->knobRects[k].left, cs::TrackRect(k).left - 6 + 10 * sliders[k]);
    EXPECT_EQ(c.Stored(CFG_TEXT_SPEED), 99);  // kept for the file
}

TEST_F(ConfigStageTest, RadiosAndCheckBoxesWriteTheirValues) {
    g_game.config[CFG_WINDOWED] = 1;
    CConfigStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    // The first pair is left out because it switches the display mode; it gets its turn below,
    // with the display locked.
    for (int r = 2; r < cs::kRadios; ++r) {
        Click(Middle(s->radios[r]));
        EXPECT_EQ(g_game.config[cs::kRadioPairTable[r / 2].configIndex], cs::RadioValue(r)) << r;
        EXPECT_EQ(s->radios[r].checked, 1);
        // Flipping the lowest bit gives the other radio of the pair: 6 and 7 lead to each other.
        EXPECT_EQ(s->radios[r ^ 1].checked, 0) << r;
    }
    // The desktop holds the game in full screen: the window radio is kept in
    // the settings, the display does not move.
    g_displayManager.locked = 1;
    g_displayManager.windowed = 0;
    // The setting is already 1, so full screen is clicked first; otherwise the 1 found at the end
    // would prove nothing.
    Click(Middle(s->radios[0]));
    Click(Middle(s->radios[1]));
    EXPECT_EQ(g_game.config[CFG_WINDOWED], 1);
    EXPECT_EQ(g_displayManager.windowed, 0);

    for (int c = 0; c < cs::kChecks; ++c) {
        // The clicks below expect to switch off first and on second, which holds only if the box
        // starts on.
        ASSERT_EQ(g_game.config[CFG_MUSIC_ON + c], 1);
        Click(Middle(s->checks[c]));
        EXPECT_EQ(g_game.config[CFG_MUSIC_ON + c], 0);
        EXPECT_EQ(s->checks[c].widget.sprite.image, &s->checks[c].widget.image);
        Click(Middle(s->checks[c]));
        EXPECT_EQ(g_game.config[CFG_MUSIC_ON + c], 1);
        EXPECT_EQ(s->checks[c].widget.sprite.image, &s->checkedImages[c]);
    }
}

TEST_F(ConfigStageTest, KnobsDragAndTracksTakeClicks) {
    CConfigStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    // Loaded before the sliders move, so that the volume has a player to reach.
    g_soundChannels.bgmA.Load(cs::kTestMusic);
    for (int k = 0; k < cs::kSliders; ++k) {
        const int index = cs::kSliderConfig[k];
        // Both drags end near the window's edges, well past the track, so the value must stop at 0
        // and then at 20.
        Drag(Middle(s->knobRects[k]), 5);
        EXPECT_EQ(g_game.config[index], 0) << k;
        EXPECT_EQ(s->dragged, -1);
        Drag(Middle(s->knobRects[k]), 795);
        EXPECT_EQ(g_game.config[index], 20) << k;
        EXPECT_EQ(s->knobRects[k].left, cs::TrackRect(k).left + 194);
        const RECT track = cs::TrackRect(k);
        // The ten pixels of a value start 5 left of the track's edge, so this hits the middle of
        // those for 7. The knob then stands at -6 + 70 = 64 from the track's left.
        Click(POINT{track.left - 5 + 10 * 7 + 5, track.top + 3});
        EXPECT_EQ(g_game.config[index], 7) << k;
        EXPECT_EQ(s->knobRects[k].left, track.left + 64);
    }
    // The music volume reaches the test player at once.
    EXPECT_EQ(g_soundChannels.bgmA.volume, 7);

    // While the knob is held it follows the cursor; the value waits for the
    // release.
    const POINT knob = Middle(s->knobRects[0]);
    // Pressed without a release, so that the drag stays open over several frames.
    platform::ReportMouseButton(platform::MouseButton::Left, true, knob.x, knob.y);
    Frame();
    MoveTo(knob.x + 100, knob.y);
    EXPECT_EQ(s->dragged, 0);
    // The knob stood at 7, and 100 pixels are ten steps, so it is drawn at 17.
    EXPECT_EQ(s->knobRects[0].left, cs::KnobLeft(0, 17));
    EXPECT_EQ(g_game.config[CFG_TEXT_SPEED], 7);
    // No move to 700 is reported before the release, so the position in the release itself must
    // decide the value.
    platform::ReportMouseButton(platform::MouseButton::Left, false, 700, knob.y);
    Frame();
    EXPECT_EQ(g_game.config[CFG_TEXT_SPEED], 20);
}

TEST_F(ConfigStageTest, TestSoundsPlayStopAndLeaveRestartsTheSceneMusic) {
    // The scene's music has to be playing beforehand, since opening the screen silences it and
    // leaving must bring it back.
    g_advScene.bgm.Load("b00");
    g_advScene.bgm.Play();
    g_game.config[CFG_MUSIC_VOLUME] = 9;
    CConfigStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(g_advScene.bgm.IsPlaying());
    CSoundChannels& ch = g_soundChannels;
    for (int t = 0; t < cs::kTests; ++t) Click(Middle(s->tests[t]));
    EXPECT_TRUE(ch.bgmA.IsPlaying());
    EXPECT_STREQ(ch.bgmA.name, "B01");
    EXPECT_EQ(ch.bgmA.volume, 9);
    EXPECT_TRUE(ch.bgmA.GetLoop());
    EXPECT_TRUE(ch.se.IsPlaying());
    EXPECT_STREQ(ch.se.name, "SES_0000");
    EXPECT_TRUE(ch.voiceA.IsPlaying());
    EXPECT_STREQ(ch.voiceA.name, "VSA07_00");
    // Off again: that sound stops at once.
    Click(Middle(s->tests[1]));
    EXPECT_FALSE(ch.se.IsPlaying());
    // The sound is unloaded, not merely stopped.
    EXPECT_EQ(ch.se.state, PLAYER_EMPTY);
    EXPECT_TRUE(ch.bgmA.IsPlaying());

    RightClick();
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(ch.bgmA.state, PLAYER_EMPTY);
    EXPECT_EQ(ch.voiceA.state, PLAYER_EMPTY);
    EXPECT_TRUE(g_advScene.bgm.IsPlaying());
    EXPECT_TRUE(g_advScene.bgm.GetLoop());
}

TEST_F(ConfigStageTest, FromTheTitleTheFirstButtonClosesAndTheThirdIsNotThere) {
    // Both are switched on first so that the zeros at the end show that closing cleared them.
    g_game.config[CFG_AUTO] = 1;
    g_game.config[CFG_SKIP] = 1;
    CConfigStage* s = Open(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->buttons[cs::BUTTON_BACK].enabled, 0);
    // Opened from the title, the screen copies its background and holds pixels for it; opened over
    // a game, it blends.
    EXPECT_EQ(s->backgroundSprite.style.style, SPRITE_COPY);
    EXPECT_TRUE(s->background.HasPixels());
    // Over the missing button the help shows the idle line.
    MoveTo(700, 200);
    EXPECT_EQ(s->helpCell, cs::kHelpIdle);
    // A disabled button must ignore the click as well as the cursor, so the screen stays open.
    Click(POINT{700, 200});
    EXPECT_EQ(Top(), kStageConfig);
    // From the title this button closes the screen at once, without the question that it asks
    // during a game.
    Click(Middle(s->buttons[cs::BUTTON_TITLE]));
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(g_game.config[CFG_AUTO], 0);
    EXPECT_EQ(g_game.config[CFG_SKIP], 0);
}

TEST_F(ConfigStageTest, HelpFollowsTheCursor) {
    CConfigStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    struct Case {
        int x, y, cell;
    };
    // Neighbouring points pin the edges down: x = 519 still gives cell 0 and 520 gives 13, and y =
    // 390 gives 5 where 395 gives 13.
    const Case cases[] = {{60, 57, 0},   {519, 102, 0}, {300, 105, 13}, {300, 200, 2},  {300, 390, 5},  {300, 395, 13},
                          {100, 542, 9}, {700, 80, 10}, {700, 140, 11}, {792, 227, 12}, {700, 300, 13}, {520, 100, 13}};
    for (const Case& c : cases) {
        MoveTo(c.x, c.y);
        EXPECT_EQ(s->helpCell, c.cell) << c.x << "," << c.y;
        EXPECT_EQ(s->help.sprite.cellIndex, c.cell);
    }
    // The cell is one 230x68 picture at the help box's corner.
    EXPECT_EQ(s->help.sprite.dest.right - s->help.sprite.dest.left, 230);
    EXPECT_EQ(s->help.sprite.dest.bottom - s->help.sprite.dest.top, 68);
}

TEST_F(ConfigStageTest, QuestionsNoKeepsTheScreenYesGoesToTheTitleOrQuits) {
    CConfigStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    g_game.config[CFG_AUTO] = 1;
    Click(Middle(s->buttons[cs::BUTTON_QUIT]));
    ASSERT_EQ(Top(), kStageDialogue);
    EXPECT_EQ(s->quitAsked, 1);
    Click(kNo);
    EXPECT_EQ(Top(), kStageConfig);
    // The mark is up only while the quit question is open, so answering No has to clear it.
    EXPECT_EQ(s->quitAsked, 0);
    EXPECT_TRUE(platform::IsWindow(hwnd));

    // Started so that leaving for the title has a test sound to stop.
    Click(Middle(s->tests[0]));
    ASSERT_TRUE(g_soundChannels.bgmA.IsPlaying());
    Click(Middle(s->buttons[cs::BUTTON_TITLE]));
    ASSERT_EQ(Top(), kStageDialogue);
    Click(kNo);
    EXPECT_EQ(Top(), kStageConfig);
    g_game.replayMode = 1;  // opened from the replay menu
    Click(Middle(s->buttons[cs::BUTTON_TITLE]));
    Click(kYes);
    EXPECT_EQ(Top(), kStageTitle);
    EXPECT_EQ(g_game.config[CFG_AUTO], 0);
    EXPECT_EQ(g_game.replayMode, 0);  // the replay ends with the game
    // The test music does not go on over the title.
    EXPECT_EQ(g_soundChannels.bgmA.state, PLAYER_EMPTY);
    EXPECT_TRUE(platform::IsWindow(hwnd));

    g_stageManager.SetStage(kStageConfig, STAGE_PUSH, 1);
    Frame();
    // The earlier screen has left the stack, so the old pointer must not be used and the new one
    // is fetched.
    s = dynamic_cast<CConfigStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(s, nullptr);
    Click(Middle(s->buttons[cs::BUTTON_QUIT]));
    Click(kYes);
    // Lets messages still waiting after the click's frames reach the window before its closing is
    // checked.
    env.DispatchWaiting();
    EXPECT_FALSE(platform::IsWindow(hwnd));
}

TEST_F(ConfigStageTest, BackButtonAndRightClickReturnKeepingTheChanges) {
    CConfigStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    // Radio 9 is the second of its pair and gives 0, which turns the screen effects off.
    Click(Middle(s->radios[9]));
    EXPECT_EQ(g_game.config[CFG_SCREEN_EFFECTS], 0);
    Click(Middle(s->buttons[cs::BUTTON_BACK]));
    EXPECT_EQ(Top(), 0);
    // The reopened screen fills its controls from the settings again, so radio 9 shows what the
    // back button kept.
    s = Open(0);
    EXPECT_EQ(s->radios[9].checked, 1);
    RightClick();
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(g_game.config[CFG_SCREEN_EFFECTS], 0);
}

}  // namespace
