// The training week's screens: the setup grid ("tr.bmp"), the run of one
// period ("tm.bmp" and the "BS009" scene), the week's result
// ("result.bmp") and the mock-battle choice ("tm.bmp", "mogi.bmp"): where
// their pieces lie and which game state they read.
#pragma once

#include "platform/Types.h"

namespace training_screen {

constexpr int kGirls = 5, kPeriods = 5, kCells = kGirls * kPeriods;
constexpr int kKinds = 6;  // four trainings, rest, mock battle
constexpr int kRestKind = 4, kMockKind = 5;
constexpr int kLayoutRegister = 101;
constexpr int kSixthKindFlag = 101;
constexpr int kFirstGirlFlag = 200;       // girl present
constexpr int kAffectionRegister = 1101;  // girls 0..4
constexpr int kSeasonRegister = 1130;
constexpr int kFirstMemberFlag = 210;  // battle party
constexpr int kMockBattleFlag = 300;
constexpr const char* kMusic = "b01";

constexpr int Cell(int girl, int period) { return girl * kPeriods + period; }
constexpr bool ValidKind(int kind) { return kind >= 0 && kind < kKinds; }
constexpr bool ValidPeriod(int period) { return period >= 0 && period < kPeriods; }

// Column offset of each girl per layout (register 101); 800: not shown.
constexpr int kNotShown = 800;
constexpr int kLayoutOffsets[4][kGirls] = {
    {0, 125, 250, 800, 800}, {0, 125, 250, 375, 800}, {0, 125, 250, 800, 375}, {0, 125, 250, 375, 500}};
constexpr int kLayoutBaseX[4] = {243, 203, 203, 113};
constexpr bool ValidLayout(int layout) { return layout >= 0 && layout <= 3; }
// A layout outside 0..3 shows nobody.
constexpr int GirlOffset(int layout, int girl) {
    return !ValidLayout(layout) || girl < 0 || girl >= kGirls ? kNotShown : kLayoutOffsets[layout][girl];
}
constexpr int BaseX(int layout) { return kLayoutBaseX[ValidLayout(layout) ? layout : 0]; }

// The season picture's row by register 1130: the run and the mock-battle
// choice read the register differently, kept side by side on purpose.
struct SeasonRow {
    int value, runRow, mockRow;
};
constexpr SeasonRow kSeasonRows[] = {{1, 1, 0}, {2, 0, 1}, {3, 2, 0}, {4, 3, 2}, {5, 0, 3}};
constexpr int SeasonRowOf(int value, bool mock) {
    for (const SeasonRow& r : kSeasonRows)
        if (r.value == value) return mock ? r.mockRow : r.runRow;
    return 0;
}

namespace setup {
constexpr const char* kSheet = "data\\adv\\tr\\tr.bmp";  // with "tr.wm2"
constexpr int kSheetWidth = 1641, kSheetHeight = 1384;   // to the last girl panel's foot
constexpr RECT GridSource(int layout) {
    return layout == 0 ? RECT{0, 0, 422, 204} : layout == 3 ? RECT{969, 0, 1641, 204} : RECT{422, 0, 969, 204};
}
constexpr int kGridY = 242;
constexpr RECT kBar{480, 204, 1280, 250};
constexpr POINT kBarPos{0, 449};
constexpr RECT GirlSource(int i) { return RECT{0, 204 + 236 * i, 480, 440 + 236 * i}; }
constexpr int kGirlCellWidth = 120;
constexpr POINT GirlPosition(int base, int off) { return POINT{base + off + 49, 2}; }
constexpr RECT PeriodSource(int k) { return RECT{1410, 250 + 32 * k, 1586, 282 + 32 * k}; }
constexpr POINT PeriodPosition(int base, int k) { return POINT{base + 5, 248 + 40 * k}; }
constexpr RECT KindPicture(int k) { return RECT{954, 250 + 34 * k, 1410, 284 + 34 * k}; }
constexpr int kKindCellWidth = 114;
constexpr POINT CellPosition(int base, int off, int k) { return POINT{base + off + 52, 247 + 40 * k}; }
constexpr RECT KindSource(int k) { return RECT{954, 454 + 34 * k, 1410, 488 + 34 * k}; }
constexpr int kKindY = 455;
constexpr int kKindX[2][kKinds] = {{93, 218, 343, 468, 593, 800}, {30, 155, 280, 405, 530, 655}};
constexpr RECT kEquip{954, 658, 1530, 698};
constexpr POINT kEquipPos{370, 504};
constexpr RECT kReset{954, 698, 1530, 738};
constexpr POINT kResetPos{520, 504};
constexpr RECT kOk{954, 738, 1338, 834};
constexpr POINT kOkPos{687, 500};
constexpr RECT kDigits{1280, 204, 1400, 249};
constexpr int kDigitWidth = 12, kDigitHeight = 15;
constexpr RECT kHelp{480, 250, 954, 1350};
constexpr int kHelpCellWidth = 474, kHelpCellHeight = 44;
constexpr POINT kHelpPos{0, 550};

// Within a panel cell: HP, MP, AP, Mg, Sp, Ar and fatigue (their stats).
constexpr int kStatusX = 72, kStatusRows = 7, kStatusCells = 3;
constexpr int kStatusStat[kStatusRows] = {0, 2, 4, 5, 6, 7, 8};
constexpr int StatusY(int row) { return 94 + 20 * row; }

constexpr const char* kVoices[4] = {"VSA02_00", "VSB02_00", "VSC02_00", "VSD02_00"};

enum { CMD_GIRL = 0, CMD_PERIOD = 1, CMD_CELL = 2, CMD_KIND = 3, CMD_BUTTON = 4 };
enum { BUTTON_EQUIP = 0, BUTTON_RESET = 1, BUTTON_OK = 2 };
}  // namespace setup

namespace run {
constexpr const char* kSheet = "data\\adv\\tr\\tm.bmp";  // with "tm.wm2"
constexpr int kSheetWidth = 600, kSheetHeight = 2360;
constexpr const char* kBackground = "data\\adv\\cg\\BS009_00.bmp";
constexpr const char* kTileFolder = "data\\adv\\tr\\";
constexpr const char* kSummarySe = "SES_0005";
constexpr RECT DigitSource(int c) { return RECT{120, 760 + 21 * c, 300, 781 + 21 * c}; }
constexpr int kDigitStrips = 4, kDigitWidth = 18, kDigitHeight = 21;
constexpr RECT kCaption{120, 844, 345, 908};
constexpr POINT kCaptionPos{4, 536};
constexpr RECT SeasonSource(int r) { return RECT{120, 384 + 94 * r, 254, 478 + 94 * r}; }
constexpr POINT kSeasonPos{0, 5};
constexpr RECT PeriodSource(int p) { return RECT{254, 384 + 40 * p, 306, 424 + 40 * p}; }
constexpr POINT kPeriodPos{56, 49};
constexpr RECT PanelSource(int i) { return RECT{0, 472 * i, 120, 472 + 472 * i}; }
constexpr int kPanelCellWidth = 120, kPanelCellHeight = 236;
constexpr POINT PanelPosition(int off) { return POINT{off + 162, 2}; }

constexpr int kSceneProps = 4;
constexpr POINT kScenePropPos[kSceneProps] = {{351, 10}, {177, 214}, {11, 205}, {5, 4}};
constexpr POINT kRestPropPos[kGirls] = {{445, 84}, {392, 64}, {401, 6}, {595, 84}, {532, 75}};
// "BS009_01.til".."BS009_04.til" the scene props, "_05".."_09" the rest props.
constexpr int kFirstRestProp = 5;

constexpr int kSteps = 9, kSummaryStep = 9, kDoneStep = 10;
constexpr int kStepTicks = 110, kSummaryTicks = 200;
constexpr int kListLength = 110;
constexpr int kLoop = -2, kStop = -1;
constexpr char kGirlLetters[kGirls] = {'A', 'B', 'C', 'D', 'F'};
// The sheet of each step's kind ("TC?03_04.til", ? the girl's letter).
constexpr const char* kSheetPattern[5] = {"TC%c03_04.til", "TC%c05_06.til", "TC%c06_07.til", "TC%c04_05.til",
                                          "TC%c07_08.til"};
constexpr int kSheetTiles[5] = {14, 8, 9, 10, 7};
constexpr int kVisitOrder[4][kGirls] = {{0, 3, 2, 4, 1}, {1, 0, 2, 3, 4}, {0, 1, 2, 3, 4}, {4, 0, 2, 1, 3}};
// Offsets from the step's prop: steps 0, 2, 3 by the k-th shown girl, step
// 1 and the rest steps by girl.
constexpr POINT kStepOffsets[5][kGirls] = {{{74, 10}, {151, 48}, {-6, -30}, {-79, -79}, {224, 96}},
                                           {{73, 79}, {175, 22}, {248, 65}, {147, 122}, {320, 106}},
                                           {{64, 81}, {11, 43}, {155, 49}, {82, -10}, {186, -35}},
                                           {{106, 18}, {180, -27}, {31, 67}, {-53, 102}, {237, -75}},
                                           {{-44, -47}, {-44, -53}, {-67, -65}, {-45, -66}, {-45, -55}}};
constexpr bool kOffsetByGirl[5] = {false, true, false, false, true};
// Screen depth above 9 of the k-th shown figure in steps 0, 2 and 3.
constexpr int kDepths[4][kGirls] = {{2, 3, 1, 0, 4}, {0, 0, 0, 0, 0}, {4, 2, 3, 1, 0}, {2, 1, 3, 4, 0}};
constexpr int kDepthBase = 9;

// Summary panel: seven numbers in the top cell.
constexpr int kGainX = 69, kGainAdvance = 11;
constexpr int GainY(int row) { return 91 + 20 * row; }

// The frame lists, written as runs: after `delay` updates on tile 0 the
// tiles 0..last each hold `hold` updates, swinging back to `back` when it
// is not -1, and the list ends with `end` (loop or stop).
struct FrameRun {
    int delay, last, hold, back, end;
};
// [group][girl]: group 0..2 steps 0, 2, 3; group 3 step 1; group 4 rest.
constexpr FrameRun kFrameRuns[5][kGirls] = {
    {{0, 13, 4, 10, kLoop}, {2, 13, 4, 11, kLoop}, {4, 13, 4, 9, kLoop}, {1, 13, 4, 12, kLoop}, {3, 13, 4, 10, kLoop}},
    {{10, 8, 2, 6, kStop}, {8, 8, 3, 6, kStop}, {12, 8, 2, 5, kStop}, {6, 8, 3, 7, kStop}, {9, 8, 2, 6, kStop}},
    {{0, 9, 5, -1, kLoop}, {2, 9, 5, -1, kLoop}, {4, 9, 4, -1, kLoop}, {1, 9, 5, -1, kLoop}, {3, 9, 4, -1, kLoop}},
    {{0, 7, 6, -1, kLoop}, {3, 7, 6, -1, kLoop}, {1, 7, 5, -1, kLoop}, {2, 7, 6, -1, kLoop}, {4, 7, 5, -1, kLoop}},
    {{0, 6, 4, 0, kLoop}, {2, 6, 4, 0, kLoop}, {4, 6, 4, 0, kLoop}, {1, 6, 4, 0, kLoop}, {3, 6, 4, 0, kLoop}},
};
constexpr int kStepGroup[kSteps] = {0, 3, 1, 2, 4, 4, 4, 4, 4};

struct FrameList {
    int32_t tiles[kListLength];
};
// The run expanded into the 110 entries the figure reads one per update.
constexpr FrameList ExpandFrames(const FrameRun& r) {
    FrameList list{};
    int n = 0;
    auto put = [&](int tile) {
        for (int i = 0; i < r.hold && n < kListLength - 1; ++i) list.tiles[n++] = tile;
    };
    for (int i = 0; i < r.delay && n < kListLength - 1; ++i) list.tiles[n++] = 0;
    for (int t = 0; t <= r.last; ++t) put(t);
    if (r.back >= 0)
        for (int t = r.last - 1; t >= r.back; --t) put(t);
    list.tiles[n++] = r.end;
    while (n < kListLength) list.tiles[n++] = r.end;
    return list;
}
}  // namespace run

namespace result {
constexpr const char* kSheet = "data\\adv\\tr\\result.bmp";  // with "result.wm2"
constexpr int kSheetWidth = 1200, kSheetHeight = 280;
constexpr RECT PanelSource(int i) { return RECT{240 * i, 0, 240 * i + 240, 216}; }
constexpr int kPanelCellWidth = 120;
constexpr POINT PanelPosition(int off) { return POINT{off + 92, 162}; }
constexpr RECT kCaption{0, 216, 225, 280};
constexpr POINT kCaptionPos{4, 536};
constexpr RECT kDigits{225, 216, 345, 231};
constexpr int kDigitWidth = 12, kDigitHeight = 15, kAdvance = 11;
constexpr int kNumberX = 72, kShownMax = 99;
constexpr int kShownStat[6] = {0, 2, 4, 5, 6, 7};
constexpr int NumberY(int row) { return 94 + 20 * row; }
}  // namespace result

namespace mock {
constexpr const char* kPanels = "data\\adv\\tr\\mogi.bmp";  // with "mogi.wm2"
constexpr int kPanelsWidth = 920, kPanelsHeight = 960;
constexpr int kChoices = 3;
constexpr RECT PanelSource(int k) { return RECT{0, 320 * k, 920, 320 * k + 320}; }
constexpr POINT PanelPosition(int k) { return POINT{72 + 210 * k, 120}; }
}  // namespace mock

}  // namespace training_screen
