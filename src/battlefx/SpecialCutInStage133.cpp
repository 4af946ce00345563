/*
 * Plays the united attack for four units or for two, with one Step driven by a table row for each
 * variant. Setup loads the pictures and works out a twentieth of each emblem's way to its target.
 * Step finds the phase whose state number equals State, plays its frame and then advances the
 * units' tile loops. PortraitStep brings the portrait in by one of two methods, chosen by the
 * echoes flag. The emblems turn white in TINT and stay so until HOLD swaps them for the final one.
 */
#include "battlefx/SpecialCutInStage133.h"

#include <cmath>

#include "battlefx/CutInHelpers.h"

namespace {

// The phases in order; 133 shows its portrait after the echoes in a state
// of its own and numbers its states 0..8, 10, 11, 138 numbers them 0..7, 9,
// 10.
enum Phase { LIGHT, ECHOES, PORTRAIT, FLASH, TINT, CONVERGE, BURST, HOLD, RINGS, FADE, DONE };

struct FinisherUnit {
    int set, column, row, tile;
    const int* loop;
    size_t loopLength;
};
struct FinisherEmblem {
    const char* sheet;
    POINT start, target;
};

// N is the full row width, 18 or 20, and not the number of entries in use: shorter rows are filled
// with zeros after their -1, so loopLength alone does not mark their end.
template <size_t N>
constexpr FinisherUnit Finisher(int set, int column, int row, int tile, const int (&loop)[N]) {
    return {set, column, row, tile, loop, N};
}

constexpr int kLoops133[4][18] = {
    {5, 5, 6, 6, 7, 7, 8, 8, 9, 9, -2, 10, 10, 11, 11, 12, 12, -1},
    {11, 11, -2, 12, 12, 13, 13, 14, 14, -1},
    {6, 6, 7, 7, 8, 8, 9, 9, 10, 10, -2, 11, 11, 12, 12, 13, 13, -1},
    {9, 9, 10, 10, -2, 11, 11, 12, 12, 13, 13, -1},
};
constexpr int kLoops138[2][20] = {
    {10, 10, 11, 11, 12, 12, -2, 13, 13, 14, 14, 15, 15, -1},
    {9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, -2, 15, 15, 16, 16, 17, 17, -1},
};

}  // namespace

// Index k serves as unit slot and overlay slot alike. finalSlot is the first overlay past the
// emblems, so releasing slots 0 to units - 1 leaves the final emblem loaded.
struct UnitedAttackRow {
    int units;
    FinisherUnit unit[4];
    FinisherEmblem emblem[4];
    const char* finalSheet;
    int finalSlot;
    POINT finalAt;
    const char* portrait;
    const char* portraitMask;
    bool echoes;
    POINT ringCentre;
    Phase loopsFrom;
    int stateNumbers[DONE + 1];  // by phase; -1 where the stage has none
};

namespace {

constexpr UnitedAttackRow kUnitedAttacks[2] = {
    {4,
     {Finisher(0, 2, 2, 5, kLoops133[0]), Finisher(1, 2, 0, 11, kLoops133[1]), Finisher(2, 0, 0, 6, kLoops133[2]),
      Finisher(4, 0, 2, 9, kLoops133[3])},
     {{"data\\btl\\fx\\EC000_00.til", {237, 263}, {237, 251}},
      {"data\\btl\\fx\\EC001_00.til", {414, 212}, {224, 280}},
      {"data\\btl\\fx\\EC003_00.til", {45, 172}, {202, 289}},
      {"data\\btl\\fx\\EC002_00.til", {202, 111}, {215, 270}}},
     "data\\btl\\fx\\EC006_00.til",
     4,
     {227, 263},
     "data\\adv\\cutin\\CUF02_01.bmp",
     "data\\adv\\cutin\\CUF02_01_mask.wm2",
     true,
     {207, 253},
     FLASH,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}},
    {2,
     {Finisher(3, 1, 2, 10, kLoops138[0]), Finisher(5, 1, 0, 9, kLoops138[1])},
     {{"data\\btl\\fx\\EC004_00.til", {326, 214}, {240, 174}}, {"data\\btl\\fx\\EC005_00.til", {150, 178}, {211, 259}}},
     "data\\btl\\fx\\EC007_00.til",
     2,
     {233, 154},
     "data\\adv\\cutin\\CUE02_01.bmp",
     "data\\adv\\cutin\\CUE02_01_mask.wm2",
     false,
     {205, 226},
     TINT,
     {0, -1, 1, 2, 3, 4, 5, 6, 7, 9, 10}},
};

}  // namespace

const UnitedAttackRow& CSpecialCutInStage133::Row() const {
    // Every id but 133's own takes the pair's row, including the further ids stage 138 is built
    // for.
    return kUnitedAttacks[stageId == kStageSpecialCutInFirst + 6 ? 0 : 1];
}

void CSpecialCutInStage133::Setup() {
    const UnitedAttackRow& r = Row();
    g_battleFxPool.Clear();
    for (int k = 0; k < r.units; ++k) {
        const FinisherUnit& u = r.unit[k];
        PlaceUnit(k, u.set, 2, u.column, u.row);
        cutin::SetTileIn(Unit(k), u.tile);
        Unit(k).Show(TRUE);
        const FinisherEmblem& e = r.emblem[k];
        LoadOverlay(k, e.sheet, 48 - k, e.start, true);
        // Emblem 1 of stage 133 goes from x 414 to 224, so its step is -190 * 0.05 = -9.5 for each
        // of the 20 frames of CONVERGE.
        emblemStep[k][0] = (e.target.x - e.start.x) * 0.05;
        emblemStep[k][1] = (e.target.y - e.start.y) * 0.05;
        sequenceIndex[k] = 0;
    }
    LoadOverlay(r.finalSlot, r.finalSheet, 48, r.finalAt, false);
    LoadLight(lightImage, lightMask, light);
    portraitImage.LoadBmp(r.portrait);
    portraitMask.Load(r.portraitMask);
    if (r.echoes) {
        for (int k = 0; k < kEchoes; ++k) {
            cutin::ShowPicture(echoes[k], portraitImage, cutin::Style(SPRITE_MASKED_LEVEL, 48, 0, &portraitMask));
            // Starts at frames 0, 7, 14, 21 and 28; with 21 frames each, the last is through at
            // frame 49, when PortraitStep returns true.
            echoStart[k] = 7 * k;
        }
    }
    cutin::ShowPicture(portrait, portraitImage, cutin::Style(SPRITE_MASKED, 0, 0, &portraitMask));
    cutin::MakeWhite(whiteImage, white);
    LoadBurst(burstImage, burst);
    LoadRings(ringImages, rings);
    NameRequestVoice(0);
    LoadSounds({"SEB_0167", "SEB_0168", "SEB_0169", "SEB_0170", "SEB_0165"});
}

// The portrait's frame n; true once it is in place.
bool CSpecialCutInStage133::PortraitStep(int n) {
    if (!Row().echoes) {
        // The portrait rises ever more slowly: y is 757 at frame 0 (1.25 to the 30th is about
        // 807), -48 at frame 29 and rests at -50.
        const int y = n < 30 ? static_cast<int>(std::pow(1.25, 30 - n) - 50) : -50;
        portrait.SetPosXY(0, y);
        portrait.Show(TRUE);
        return n >= 30;
    }
    // Five echoes shrink from four times the screen onto it, 7 frames apart.
    bool done = true;
    for (int k = 0; k < kEchoes; ++k) {
        const int d = n - echoStart[k];
        // An echo that has arrived stays at screen size until all five are through; then the
        // portrait replaces them in one frame.
        if (d >= 0) echoes[k].Show(TRUE);
        if (d >= 0 && d <= 20) {
            // 4.0 at d = 0 and 1.0 at d = 20, so 3200 by 2400 shrinks to 800 by 600.
            const double s = 4.0 - 0.15 * d;
            cutin::SetCentredRect(echoes[k], 400, 300, static_cast<int>(800 * s), static_cast<int>(600 * s));
        }
        done = done && d > 20;
    }
    if (!done) return false;
    portrait.Show(TRUE);
    for (CSpriteImageSV& e : echoes) e.Show(FALSE);
    return true;
}

void CSpecialCutInStage133::Step() {
    const UnitedAttackRow& r = Row();
    // A state that no phase carries, such as 9 in stage 133, ends the search at DONE and returns.
    int phase = 0;
    while (phase < DONE && r.stateNumbers[phase] != State) ++phase;
    auto next = [&](int from) {
        // Phases marked -1 are passed over: in 138, next(LIGHT) lands on PORTRAIT as state 1. DONE
        // has a number in both rows, which bounds the search.
        int p = from + 1;
        while (r.stateNumbers[p] < 0) ++p;
        Go(r.stateNumbers[p]);
    };
    const int n = Counter;
    switch (phase) {
    case LIGHT:
        if (n == 16) {
            if (!r.echoes) light.Show(TRUE);
            next(LIGHT);
            break;
        }
        cutin::SetStyle(light, SPRITE_MASKED_LEVEL, 8 * n + 8, 0, &lightMask);
        light.Show(TRUE);
        break;
    case ECHOES:
    case PORTRAIT:
        // 133 comes through ECHOES first and 138 goes straight to PORTRAIT. Without the second
        // test 133 would start the voice again on reaching PORTRAIT.
        if (n == 0 && (phase == ECHOES || !r.echoes)) {
            cutin::PlayVoice(Voice(0));
            Sound(4).Play();
        }
        if (phase == ECHOES) {
            if (PortraitStep(n)) next(ECHOES);
            break;
        }
        if (!r.echoes && !PortraitStep(n)) break;
        if (cutin::Playing(Voice(0))) Hold();
        else next(PORTRAIT);
        break;
    case FLASH:
        if (n == 0) {
            Sound(0).Play();
            white.Show(TRUE);
            cutin::CrossFade(16);
        } else {
            for (CSprite* s :
                 {static_cast<CSprite*>(&light), static_cast<CSprite*>(&portrait), static_cast<CSprite*>(&white)})
                s->Show(FALSE);
            cutin::CrossFade(8);
            next(FLASH);
        }
        break;
    case TINT:
        if (n >= 16) {
            if (!r.echoes && cutin::Playing(Sound(1))) Hold();
            else next(TINT);
            break;
        }
        if (n == 0) Sound(1).Play();
        for (int k = 0; k < r.units; ++k) cutin::SetWhiteStyle(Overlay(k), SPRITE_MIX, 17 * n);
        break;
    case CONVERGE:
        for (int k = 0; k < r.units; ++k) {
            // Counting back from the target makes n = 0 the start point and n = 20 the exact
            // target, with no rounding error carried along.
            const int left = 20 - n;
            Overlay(k).SetPosXY(static_cast<int>(r.emblem[k].target.x - left * emblemStep[k][0]),
                                static_cast<int>(r.emblem[k].target.y - left * emblemStep[k][1]));
        }
        if (n == 20) next(CONVERGE);
        break;
    case BURST: {
        // This return also skips the unit loops below for one frame, unlike the phases that break.
        if (n == 31) return next(BURST);
        if (n == 0) Sound(2).Play();
        // The angle reaches a quarter turn at n = 30, so the side grows from 0 to about 422 and
        // slows towards the end.
        const int side = static_cast<int>(422 * std::sin(n * static_cast<double>(cutin::kStep3Deg)));
        cutin::SetCentredRect(burst, 202, 263, side, side);
        burst.Show(TRUE);
        break;
    }
    case HOLD:
        if (n < 30) break;
        for (int k = 0; k < r.units; ++k) g_battleFxPool.ReleaseOverlayTile(k);
        // The emblems have been fully white since TINT, so the final one appears at 255 too and
        // the swap does not show; FADE brings its colours back.
        cutin::SetWhiteStyle(Overlay(r.finalSlot), SPRITE_MIX, 255);
        Overlay(r.finalSlot).Show(TRUE);
        next(HOLD);
        break;
    case RINGS:
        if (n == 31) return next(RINGS);
        if (n == 0) Sound(3).Play();
        if (n <= 15) cutin::SetStyle(burst, SPRITE_ADD_SHIFT, static_cast<int>(0.5 * n));
        else burst.Show(FALSE);
        for (CSpriteImageSV& ring : rings) {
            const int side = static_cast<int>(455 * std::sin(n * static_cast<double>(cutin::kStep3Deg)));
            cutin::SetCentredRect(ring, r.ringCentre.x, r.ringCentre.y, side, side);
            ring.Show(TRUE);
        }
        break;
    case FADE:
        if (n == 16) {
            for (CSpriteImageSV& ring : rings) ring.Show(FALSE);
            cutin::SetStyle(Overlay(r.finalSlot), SPRITE_MASKED);
            next(FADE);
            break;
        }
        cutin::SetWhiteStyle(Overlay(r.finalSlot), SPRITE_MIX, 255 - 17 * n);
        for (CSpriteImageSV& ring : rings) cutin::SetStyle(ring, SPRITE_ADD_SHIFT, n / 2);
        break;
    default: Return(); break;
    }
    // From the phase named in the table on, the units animate.
    if (phase >= r.loopsFrom) {
        for (int k = 0; k < r.units; ++k)
            cutin::FrameLoop{r.unit[k].loop, r.unit[k].loopLength, &sequenceIndex[k]}.Apply(Unit(k));
    }
}
