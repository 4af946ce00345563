/*
 * Slides four close-ups in together, replaces them with five copies of one picture that blow up
 * and fade, then builds up an effect on the field and ends on white. Step is a chain of numbered
 * states, each left at a fixed frame or once a voice or the bursts are through. Underlay 1 is
 * animated after the switch, from state 3 until state 7 frees it.
 */
#include "battlefx/SpecialCutInStage134.h"

#include "battlefx/CutInHelpers.h"

namespace {

// The 22 entries before the -2 match the 22 frames of state 3.
constexpr int kUnderlay1Loop[] = {0, 0, 1, 1, 2, 2, 3,  3,  4,  4,  5,  5,  6,  6,
                                  7, 7, 8, 8, 9, 9, 10, 10, -2, 11, 11, 12, 12, -1};
constexpr const char* kCloseUpSheets[4] = {"data\\adv\\cutin\\CHG10_10.til", "data\\adv\\cutin\\CHG10_11.til",
                                           "data\\adv\\cutin\\CHG10_12.til", "data\\adv\\cutin\\CHG10_13.til"};

}  // namespace

void CSpecialCutInStage134::Setup() {
    g_battleFxPool.Clear();
    for (int k = 0; k < kFourHeroines; ++k) {
        const HeroineCell& h = kHeroineCells[k];
        PlaceUnit(k, h.set, 2, h.column, h.row);
        Unit(k).Show(TRUE);
        cutin::ShowSheet(closeUps[k], closeUpTiles[k], kCloseUpSheets[k]);
    }
    burstImage.LoadBmp("data\\adv\\cutin\\CHG10_14.bmp");
    for (int j = 0; j < kBursts; ++j) {
        cutin::ShowPicture(bursts[j], burstImage, cutin::Style(SPRITE_COPY));
        // The last copy starts first: frames 30, 25, 20, 15 and 10.
        burstStart[j] = 30 - 5 * j;
    }
    LoadOverlay(0, "data\\btl\\fx\\EC006_00.til", 48, POINT{227, 263}, true);
    LoadUnderlay(0, "data\\btl\\fx\\EFA27_000.til", 48, POINT{228, 265});
    LoadUnderlay(1, "data\\btl\\fx\\EFA27_001.til", 47, POINT{280, 160});
    sequenceIndex = 0;
    LoadWhiteScreen();
    NameRequestVoice(0);
    LoadSounds({"SEB_0171", "SEB_0172", "SEB_0221", "SEB_0173", "SEB_0174"});
}

void CSpecialCutInStage134::Step() {
    const int n = Counter;
    // Copied before the switch, so the loop at the end goes by the state this frame began in, even
    // when Go has been called.
    const int state = State;
    switch (state) {
    case 0:
        if (n >= 16) {
            if (cutin::Playing(Voice(0))) Hold();
            else Go(1);
            break;
        }
        if (n == 15) {
            // The swap comes a frame before the wait for the voice, so the bursts stand unscaled
            // on screen until the voice ends.
            for (int k = 0; k < kCloseUps; ++k) {
                closeUps[k].Show(FALSE);
                Unit(k).Show(FALSE);
            }
            for (CSpriteImageSV& b : bursts) b.Show(TRUE);
            break;
        }
        if (n == 0) {
            Sound(0).Play();
            cutin::PlayVoice(Voice(0));
        }
        for (int k = 0; k < kCloseUps; ++k) {
            kHeroineSlides[k].Place(closeUps[k], n);
            closeUps[k].Show(TRUE);
        }
        break;
    case 1: {
        if (n == 0) Sound(2).Play();
        bool done = true;
        for (int j = 0; j < kBursts; ++j) {
            const int d = n - burstStart[j];
            // Nothing is done while d is negative: a copy waits visible, as state 0 left it.
            if (d >= 0) bursts[j].Show(d <= 15);
            if (d >= 0 && d <= 15) {
                // The width goes from 840 at d = 0 to about 13440 at d = 15 while the alpha falls
                // from 105 to 0. Copy 0 is the last, through at n = 46.
                const double s = 1.05 * (d + 1);
                cutin::SetCentredRect(bursts[j], 400, 300, static_cast<int>(s * 800), static_cast<int>(s * 600));
                cutin::SetStyle(bursts[j], SPRITE_ALPHA, 7 * (15 - d));
            }
            done = done && d > 15;
        }
        if (done) Go(2);
        break;
    }
    case 2:
        if (n == 16) {
            cutin::SetStyle(Underlay(0), SPRITE_ADD);
            Go(3);
            break;
        }
        if (n == 0) Sound(1).Play();
        BrightenIn(Underlay(0), n);
        break;
    case 3:
        if (n == 22) {
            Go(4);
            break;
        }
        if (n == 0) Sound(3).Play();
        Underlay(1).Show(TRUE);
        break;
    case 4:
        if (n == 5) {
            Go(5);
            break;
        }
        // Five frames move all three by the same 10 left and 5 down, which keeps them aligned.
        for (CSprite* s : {&Overlay(0), &Underlay(0), &Underlay(1)}) s->MoveBy(-2, 1);
        break;
    case 5:
        if (n == 30) Go(6);
        break;
    case 6:
        if (n == 0) {
            Image0().Show(TRUE);
            cutin::CrossFade(16);
        } else {
            Go(7);
        }
        break;
    case 7:
        if (n < 30) break;
        // The loop after the switch still runs in this call, which is why it tests used before
        // touching underlay 1.
        g_battleFxPool.ReleaseOverlayTile(0);
        g_battleFxPool.ReleaseUnderlayTile(0);
        g_battleFxPool.ReleaseUnderlayTile(1);
        // There is no case 9, so the next state falls to default and returns.
        Go(9);
        break;
    default: Return(); break;
    }
    // From state 3 on, while its sheet is loaded, underlay 1 animates.
    if (state >= 3 && g_battleFxPool.underlays[1].used) cutin::Loop(kUnderlay1Loop, &sequenceIndex).Apply(Underlay(1));
}
