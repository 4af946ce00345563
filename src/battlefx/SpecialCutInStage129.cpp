/*
 * Plays one transformation from the table row picked by the stage id: a pose, a close-up with its
 * voice, a fade, then an emblem that drifts up or down while it turns white and back. Setup loads
 * the row's pictures and sounds, and Step plays one frame of the current state, with Counter as
 * the frame number. Rows without the pause use one state fewer, so Step converts between state
 * numbers and phases both ways and its cases are written in phases.
 */
#include "battlefx/SpecialCutInStage129.h"

#include "battlefx/CutInHelpers.h"

struct TransformationRow {
    int id;
    int slot, set;
    int column, row;
    const char* emblem;
    const char* closeUp;
    int poseTiles;
    cutin::Slide slide;
    // Where the emblem starts. FLASH adds drift 16 times, so row 129 goes from y 311 to 311 - 48 =
    // 263, the start point stage 133 gives the same sheet.
    POINT emblemAt;
    int drift;   // pixels a frame: up -3, down 3
    bool pause;  // one still frame between the pose and the close-up
};

namespace {

// id, unit slot, animation set, cell, emblem, close-up, pose tiles, slide,
// emblem point, drift, pause.
// clang-format off
constexpr TransformationRow kTransformations[] = {
    {129, 0, 0, 2, 2, "data\\btl\\fx\\EC000_00.til", "data\\adv\\cutin\\CHG10_10.til", 6, kHeroineSlides[0], {237, 311}, -3, true},
    {130, 1, 1, 2, 0, "data\\btl\\fx\\EC001_00.til", "data\\adv\\cutin\\CHG10_11.til", 12, kHeroineSlides[1], {414, 260}, -3, true},
    {131, 2, 2, 0, 0, "data\\btl\\fx\\EC002_00.til", "data\\adv\\cutin\\CHG10_12.til", 7, kHeroineSlides[2], {202, 159}, -3, true},
    {132, 3, 4, 0, 2, "data\\btl\\fx\\EC003_00.til", "data\\adv\\cutin\\CHG10_13.til", 10, kHeroineSlides[3], {45, 220}, -3, true},
    {136, 0, 3, 1, 2, "data\\btl\\fx\\EC004_00.til", "data\\adv\\cutin\\CHG10_20.til", 11, {{0, 0}, -1, 0}, {326, 164}, 3, false},
    {137, 1, 5, 1, 0, "data\\btl\\fx\\EC005_00.til", "data\\adv\\cutin\\CHG10_21.til", 10, {{266, 0}, 1, 0}, {150, 128}, 3, false},
};
// clang-format on

// The phases in order; a stage without the pause numbers its states one
// lower from the close-up on.
enum Phase { POSE, PAUSE, CLOSE_UP, FADE, EMBLEM, FLASH, TINT, DONE };

}  // namespace

const TransformationRow& CSpecialCutInStage129::Row() const {
    for (const TransformationRow& r : kTransformations)
        if (r.id == stageId) return r;
    // An id with no row plays the first one.
    return kTransformations[0];
}

void CSpecialCutInStage129::Setup() {
    const TransformationRow& r = Row();
    slot = r.slot;
    animationSet = r.set;
    g_battleFxPool.ReleaseUnit(slot);
    PlaceUnit(slot, animationSet, 2, r.column, r.row);
    ruleMask.Load("data\\adv\\cutin\\MASK01.wm2");
    // The point 0, 0 is provisional: EMBLEM sets the real one before FLASH shows the overlay.
    LoadOverlay(slot, r.emblem, 48 - slot, POINT{0, 0}, false);
    cutin::ShowSheet(closeUp, closeUpTiles, r.closeUp);
    NameRequestVoice(0);
    LoadSounds({"SEB_0164", "SEB_0165", "SEB_0166"});
}

void CSpecialCutInStage129::Step() {
    const TransformationRow& r = Row();
    const int skipped = r.pause ? 0 : 1;
    // Without the pause, state 1 is already CLOSE_UP (1 + 1 = 2), and next(FADE) goes to state 3 -
    // 1 = 2. The two conversions must stay inverse.
    const int phase = State >= PAUSE ? State + skipped : State;
    auto next = [&](int p) { Go(p > PAUSE ? p - skipped : p); };
    const int n = Counter;
    CSprite& emblem = Overlay(slot);
    switch (phase) {
    case POSE:
        // Each pose tile for two frames, then the pause.
        if (n == 0) Sound(0).Play();
        // Six pose tiles take frames 0 to 11; leaving at 12 keeps n / 2 within 0..5.
        if (n >= 2 * r.poseTiles) return next(r.pause ? PAUSE : CLOSE_UP);
        cutin::SetTileIn(Unit(slot), n / 2);
        break;
    case PAUSE: next(CLOSE_UP); break;
    case CLOSE_UP: {
        if (n >= 15) {
            if (cutin::Playing(Voice(0))) Hold();
            else next(FADE);
            break;
        }
        if (n == 0) {
            cutin::PlayVoice(Voice(0));
            Sound(1).Play();
        }
        r.slide.Place(closeUp, n);
        closeUp.Show(TRUE);
        break;
    }
    case FADE:
        if (n == 0) {
            closeUp.Show(FALSE);
            cutin::RuleFade(&ruleMask);
        } else {
            next(EMBLEM);
        }
        break;
    case EMBLEM:
        if (n == 0) {
            emblem.SetPos(&r.emblemAt);
            Sound(2).Play();
        } else {
            next(FLASH);
        }
        break;
    case FLASH:
        if (n == 16) return next(TINT);
        emblem.Show(TRUE);
        // 17 * 15 = 255, so the sixteenth frame is fully white and TINT starts back from the same
        // value.
        cutin::SetWhiteStyle(emblem, SPRITE_FLAT, 17 * n);
        emblem.MoveBy(0, r.drift);
        break;
    case TINT:
        if (n == 16) return next(DONE);
        cutin::SetWhiteStyle(emblem, SPRITE_MIX, 255 - 17 * n);
        break;
    default:
        // The emblem stays after the cut-in, so it must not keep the mix style of TINT.
        cutin::SetStyle(emblem, SPRITE_MASKED);
        Return();
        break;
    }
}
