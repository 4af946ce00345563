// Where the settings screen cuts its widgets from "cfg.bmp" and where it
// shows them. The demo data draws its atlas from this table.
#pragma once

#include "game/Config.h"
#include "platform/Types.h"

namespace config_screen {

constexpr const char* kSheet = "data\\adv\\config\\cfg.bmp";
constexpr const char* kPlane = "data\\adv\\config\\cfg.wm2";
// The background when the screen is opened from the title.
constexpr const char* kTitleBackground = "data\\adv\\title\\omake_bg.bmp";
constexpr int kSheetWidth = 806;
constexpr int kSheetHeight = 1005;
constexpr int kAnchor = 8;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// Opened from the game, the scene shows through a black veil of this alpha.
constexpr int kVeilAlpha = 128;

// A picture of the sheet and where it is shown.
struct Placed {
    RECT source;
    POINT position;
};

constexpr Placed kPanel{{230, 0, 690, 536}, {60, 57}};
constexpr Placed kCaption{{606, 758, 772, 806}, {634, 11}};
constexpr Placed kSoundPanel{{230, 788, 487, 1005}, {543, 383}};

// The help picture: fourteen 230x68 cells one under the other.
constexpr Placed kHelp{{0, 0, 230, 952}, {556, 394}};
constexpr int kHelpCellWidth = 230;
constexpr int kHelpCellHeight = 68;
constexpr int kHelpCells = 14;
constexpr int kHelpIdle = 13;  // the cell shown at first and over nothing in particular

// Buttons: title (in the game) or back (from the title), quit, back. Four
// 144x40 cells: normal, hover, pressed, disabled.
enum Button { BUTTON_TITLE = 0, BUTTON_QUIT = 1, BUTTON_BACK = 2 };
constexpr int kButtons = 3;
constexpr int kButtonCellWidth = 144;
constexpr int kButtonHeight = 40;
constexpr RECT ButtonSource(int b) { return RECT{230, 536 + 40 * b, 806, 576 + 40 * b}; }
constexpr POINT ButtonPosition(int b) { return POINT{649, 68 + 60 * b}; }

// Radios: six pairs, r = 2 x pair + 0 or 1. Four 94x22 cells. The first two
// pairs have pictures of their own; the others share an on and an off one.
constexpr int kRadios = 12;
constexpr int kRadioPairs = kRadios / 2;
constexpr int kRadioCellWidth = 94;
constexpr int kRadioHeight = 22;
constexpr RECT RadioSource(int r) {
    return r < 4 ? RECT{230, 656 + 22 * r, 606, 678 + 22 * r}
                 : (r % 2 == 0 ? RECT{230, 744, 606, 766} : RECT{230, 766, 606, 788});
}
constexpr int kRadioRows[kRadioPairs] = {69, 119, 169, 259, 309, 359};
constexpr POINT RadioPosition(int r) { return POINT{r % 2 == 0 ? 322 : 395, kRadioRows[r / 2]}; }

// What each pair sets: the settings value, and whether the first radio of
// the pair means 1 (on / off pairs) rather than 0 (full screen / window,
// typed out / all at once).
struct RadioPair {
    int configIndex;
    bool firstIsOn;
};
constexpr RadioPair kRadioPairTable[kRadioPairs] = {
    {CFG_WINDOWED, false}, {CFG_MESSAGE_AT_ONCE, false}, {CFG_AUTO, true},
    {CFG_SKIP, true},      {CFG_SCREEN_EFFECTS, true},   {CFG_ANIMATIONS, true},
};
constexpr int RadioValue(int r) { return kRadioPairTable[r / 2].firstIsOn ? 1 - r % 2 : r % 2; }
// The radio of a pair that shows a settings value.
constexpr int RadioForValue(int pair, int value) {
    const int v = value != 0 ? 1 : 0;
    return 2 * pair + (kRadioPairTable[pair].firstIsOn ? 1 - v : v);
}

// Check boxes: music, sound effects, voice on. A picture while checked and
// one while not, four 34x34 cells each.
constexpr int kChecks = 3;
constexpr int kCheckCellWidth = 34;
constexpr int kCheckHeight = 34;
constexpr RECT kCheckedSource{606, 656, 742, 690};
constexpr RECT kUncheckedSource{606, 690, 742, 724};
constexpr POINT CheckPosition(int c) { return POINT{152, 403 + 50 * c}; }
constexpr int kCheckConfig[kChecks] = {CFG_MUSIC_ON, CFG_SE_ON, CFG_VOICE_ON};

// Test buttons: music, sound effect, voice, each a toggle of four 34x34
// cells.
constexpr int kTests = 3;
constexpr RECT kTestSource{606, 724, 742, 758};
constexpr POINT TestPosition(int t) { return POINT{472, 403 + 50 * t}; }
constexpr const char* kTestMusic = "B01";
constexpr const char* kTestEffect = "SES_0000";
constexpr const char* kTestVoice = "VSA07_00";

// Sliders: text speed, then music, sound-effect and voice volume. The track
// is a bare button; the knob (four 12x22 cells) stands at track left - 6 +
// 10 x value.
constexpr int kSliders = 4;
constexpr int kSliderMax = 20;
constexpr int kSliderStep = 10;
constexpr int kKnobOffset = 6;  // the knob's centre lies on the value's point
constexpr RECT kKnobSource{690, 514, 738, 536};
constexpr int kKnobCellWidth = 12;
constexpr int kKnobHeight = 22;
constexpr RECT TrackRect(int s) {
    return s == 0 ? RECT{257, 207, 456, 228} : RECT{227, 407 + 50 * (s - 1), 426, 428 + 50 * (s - 1)};
}
constexpr int kSliderConfig[kSliders] = {CFG_TEXT_SPEED, CFG_MUSIC_VOLUME, CFG_SE_VOLUME, CFG_VOICE_VOLUME};
constexpr int KnobLeft(int s, int value) { return TrackRect(s).left - kKnobOffset + kSliderStep * value; }

// The command ids of the controls.
enum Command { CMD_BUTTON = 0, CMD_RADIO = 1, CMD_CHECK = 2, CMD_TEST = 3, CMD_TRACK = 4 };

// Mouse-over help: the first region holding the cursor gives the cell
// (edges included). Cell 6 has no region.
struct HelpRegion {
    int cell;
    RECT area;  // left, top, right, bottom, all inclusive
};
constexpr HelpRegion kHelpRegions[] = {
    {0, {60, 57, 519, 102}},  {1, {60, 107, 519, 152}},  {2, {60, 157, 519, 242}},   {3, {60, 247, 519, 292}},
    {4, {60, 297, 519, 342}}, {5, {60, 347, 519, 392}},  {7, {60, 397, 519, 442}},   {8, {60, 447, 519, 492}},
    {9, {60, 497, 519, 542}}, {10, {649, 68, 792, 107}}, {11, {649, 128, 792, 167}}, {12, {649, 188, 792, 227}},
    {13, {0, 0, 799, 599}},
};

}  // namespace config_screen
