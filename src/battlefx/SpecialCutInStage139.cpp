/*
 * Plays the pair's attack in either of two endings, chosen by Is140 and a table row. Two portraits
 * spiral in on their corners, echoes of them burst outward, and the strike (overlay 0 with
 * underlay 0) then brightens, drifts and hits before a burst and a white screen close it. Step
 * goes through states 0 to 9 in order and returns from the one after. Both endings share the
 * states up to 5 and differ in path, voice timing and underlay 1 after that.
 */
#include "battlefx/SpecialCutInStage139.h"

#include <cmath>

namespace {

constexpr const char* kPortraitSheets[2] = {"data\\adv\\cutin\\CUD02_02.til", "data\\adv\\cutin\\CUE02_02.til"};
// Where the orbits end, portrait by portrait.
constexpr POINT kCorners[2] = {{97, -95}, {-95, -75}};
constexpr int kUnderlay1Loop140[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -2, 11, 12, -1};
// Stage 139's strike climbs the field in six points.
constexpr POINT kStrikePath139[6] = {{134, 307}, {134, 307}, {134, 307}, {200, 271}, {274, 235}, {344, 199}};
constexpr POINT kStrikeAt140 = {134, 307};

// The sounds are played by index and not in list order: Step uses 0, 4, 1, 2, 3, so an entry must
// keep its place.
struct PairFinisher {
    const char* underlay1;
    POINT underlay1At;
    const char* voice1;
    const char* sounds[5];
    POINT burstCentre;
};
constexpr PairFinisher kPairFinishers[2] = {
    {"data\\btl\\fx\\efa28_001.til",
     {200, 200},
     "VBG04_02",
     {"SEB_0176", "SEB_0177", "SEB_0178", "SEB_0179", "SEB_0222"},
     {532, 125}},
    {"data\\btl\\fx\\efa29_001.til",
     {235, 124},
     "VBG04_06",
     {"SEB_0176", "SEB_0180", "SEB_0178", "SEB_0181", "SEB_0222"},
     {346, 203}},
};

// Degrees to radians with the single-precision step, in single precision,
// so that half a turn lands just past pi as the orbit was timed.
float Radians(int degrees) { return static_cast<float>(degrees) * cutin::kStep1Deg; }

}  // namespace

void CSpecialCutInStage139::Setup() {
    const PairFinisher& f = kPairFinishers[Is140() ? 1 : 0];
    g_battleFxPool.Clear();
    PlaceUnit(0, 3, 2, 1, 2);
    cutin::SetTileIn(Unit(0), 10);
    PlaceUnit(1, 5, 2, 1, 0);
    cutin::SetTileIn(Unit(1), 9);
    Unit(0).Show(TRUE);
    Unit(1).Show(TRUE);
    LoadOverlay(0, "data\\btl\\fx\\EC007_02.til", 48, POINT{234, 257}, true);
    LoadUnderlay(0, "data\\btl\\fx\\efa29_000.til", 48, POINT{234, 259});
    LoadUnderlay(1, f.underlay1, 45, f.underlay1At);
    cutin::SetStyle(Underlay(1), SPRITE_ADD);
    sequenceIndex = 0;
    LoadLight(lightImage, lightMask, light);
    for (int j = 0; j < kPortraits; ++j) {
        cutin::ShowSheet(portraits[j], portraitTiles[j], kPortraitSheets[j]);
        // The echoes are drawn from a plain picture with an alpha plane, so the sheet is converted
        // here, after ShowSheet has been given the tile set.
        portraitTiles[j].ToImage(&portraitImages[j], &portraitPlanes[j]);
        for (int i = 0; i < kEchoes; ++i) {
            cutin::ShowPicture(echoes[j][i], portraitImages[j],
                               cutin::Style(SPRITE_MASKED_LEVEL, 255, 0, &portraitPlanes[j]));
            echoStart[j][i] = 30 - 5 * i;
        }
    }
    LoadWhiteScreen();
    LoadBurst(burstImage, burst);
    NameRequestVoice(0);
    Voice(1).SetName(f.voice1);
    LoadSounds(f.sounds);
}

bool CSpecialCutInStage139::EchoStep(int n) {
    bool done = true;
    for (int j = 0; j < kPortraits; ++j) {
        const int w = portraitImages[j].Width(), h = portraitImages[j].Height();
        // kCorners holds top left points; adding half the picture makes each echo grow about its
        // portrait's centre.
        const int cx = w / 2 + kCorners[j].x, cy = h / 2 + kCorners[j].y;
        for (int i = 0; i < kEchoes; ++i) {
            CSpriteImageSV& e = echoes[j][i];
            const int d = n - echoStart[j][i];
            // A waiting echo keeps the place it was given at the end of the orbit, yet counts as
            // unfinished; otherwise the burst would end at frame 0.
            if (d < 0) {
                done = false;
                continue;
            }
            e.Show(d <= 15);
            if (d > 15) continue;
            done = false;
            // The size goes from 1.05 to 16.8 times as the level falls from 105 to 0. Echo 0
            // starts last and ends the burst at n = 46.
            const double s = 1.05 * (d + 1);
            cutin::SetCentredRect(e, cx, cy, static_cast<int>(s * w), static_cast<int>(s * h));
            cutin::SetStyle(e, SPRITE_MASKED_LEVEL, 105 - 7 * d, 0, &portraitPlanes[j]);
        }
    }
    return done;
}

void CSpecialCutInStage139::Step() {
    const PairFinisher& f = kPairFinishers[Is140() ? 1 : 0];
    const int n = Counter;
    const int state = State;
    CSprite& strike = Overlay(0);
    switch (state) {
    case 0:  // the light
        if (n < 16) cutin::SetStyle(light, SPRITE_MASKED_LEVEL, 8 * n + 8, 0, &lightMask);
        light.Show(TRUE);
        if (n == 16) Go(1);
        break;
    case 1:  // the orbit
        // The cosine of 90 degrees is 0, so the orbit has closed in on the corners and the echoes
        // replace the portraits without a jump.
        if (n == 90) {
            for (int j = 0; j < kPortraits; ++j) {
                portraits[j].SetPos(&kCorners[j]);
                portraits[j].Show(FALSE);
                for (CSpriteImageSV& e : echoes[j]) {
                    e.SetPos(&kCorners[j]);
                    e.Show(TRUE);
                }
            }
            Go(2);
            break;
        }
        if (n == 0) {
            cutin::PlayVoice(Voice(0));
            Sound(0).Play();
        }
        for (int j = 0; j < kPortraits; ++j) {
            const double radius = std::cos(Radians(n));
            // Four degrees a frame make one full turn in 90 frames, and 45 * 4 = 180 keeps the two
            // at opposite angles. At n = 45 portrait 0 is at 180 degrees with radius 0.707, about
            // 283 pixels left of its corner.
            const float t = Radians(((45 * j + n) * 4) % 360);
            const double rx = 400 * radius, ry = 300 * radius;
            portraits[j].SetPosXY(static_cast<int>(kCorners[j].x + rx * std::cos(t)),
                                  static_cast<int>(kCorners[j].y + ry * std::sin(t)));
            portraits[j].Show(TRUE);
        }
        break;
    case 2:  // the echo burst
        if (n == 0) Sound(4).Play();
        // State 0 ended at 8 * 15 + 8 = 128, and 8 * (16 - 0) picks up there.
        if (n <= 15) cutin::SetStyle(light, SPRITE_MASKED_LEVEL, 8 * (16 - n), 0, &lightMask);
        light.Show(n <= 15);
        if (EchoStep(n)) Go(3);
        break;
    case 3:
        if (n == 16) {
            Go(4);
            break;
        }
        if (n == 0) Sound(1).Play();
        BrightenIn(Underlay(0), n);
        break;
    case 4:
        if (n == 16) {
            Go(5);
            break;
        }
        cutin::SetWhiteStyle(strike, SPRITE_MIX, 17 * n);
        break;
    case 5:  // the shake
        // Twenty steps take the strike from 234, 257 to 194, 277; it then rests for 15 frames.
        if (n < 20) {
            strike.MoveBy(-2, 1);
            Underlay(0).MoveBy(-2, 1);
        }
        if (n == 35) Go(6);
        break;
    case 6:
        if (n == 12) {
            // 140 starts the second voice only as this state ends, 139 on its first frame.
            if (Is140()) {
                cutin::PlayVoice(Voice(1));
                Sound(2).Play();
            }
            Go(7);
            break;
        }
        if (n == 0 && !Is140()) {
            cutin::PlayVoice(Voice(1));
            Sound(2).Play();
        }
        // Six tiles at two frames each. SetPos is absolute, so it drops the offset from state 5
        // and puts both sprites on one point.
        for (CSprite* s : {&strike, &Underlay(0)}) {
            cutin::SetTileIn(*s, n / 2);
            s->SetPos(Is140() ? &kStrikeAt140 : &kStrikePath139[n / 2]);
        }
        break;
    case 7:
        if (n == 16) {
            cutin::SetStyle(strike, SPRITE_MASKED);
            Go(8);
            break;
        }
        // 140 only shows underlay 1 and leaves its tiles to the loop after the switch; 139 steps
        // through six tiles here and keeps the last.
        if (Is140()) {
            Underlay(1).Show(TRUE);
            cutin::SetWhiteStyle(strike, SPRITE_MIX, 255 - 17 * n);
            if (n == 10) Sound(3).Play();
        } else {
            if (n == 0) Sound(3).Play();
            if (n < 12) {
                cutin::SetTileIn(Underlay(1), n / 2);
                Underlay(1).Show(TRUE);
            }
            cutin::SetWhiteStyle(strike, SPRITE_MIX, 17 * (15 - n));
        }
        break;
    case 8:
        if (n == 16) Go(9);
        break;
    case 9: {
        if (n == 32) {
            Go(10);
            break;
        }
        // 1 pixel at n = 0 and about 787 at n = 31, most of it gained in the last frames, while
        // the white's alpha goes from 7 to 255.
        const int side = static_cast<int>(std::pow(1.24, n));
        cutin::SetCentredRect(burst, f.burstCentre.x, f.burstCentre.y, side, side);
        burst.Show(TRUE);
        cutin::SetStyle(Image0(), SPRITE_ALPHA, 8 * n + 7);
        Image0().Show(TRUE);
        break;
    }
    default: Return(); break;
    }
    // 140's strike keeps flickering from state 7 on.
    if (Is140() && state >= 7 && g_battleFxPool.underlays[1].used)
        cutin::Loop(kUnderlay1Loop140, &sequenceIndex).Apply(Underlay(1));
}
