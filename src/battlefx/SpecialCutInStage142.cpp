#include "battlefx/SpecialCutInStage142.h"

namespace {

struct SealCloseUp {
    const char* sheet;
    cutin::Slide slide;
};

// The six heroines' close-ups, by close-up index (0..5 in 144; 142 shows
// them in another order). The slides end on their final positions.
constexpr SealCloseUp kHeroines[6] = {
    {"data\\adv\\cutin\\CHG10_00.til", {{160, 297}, 0, 1}}, {"data\\adv\\cutin\\CHG10_01.til", {{0, 0}, -1, -1}},
    {"data\\adv\\cutin\\CHG10_02.til", {{0, 297}, -1, 1}},  {"data\\adv\\cutin\\CHG10_03.til", {{395, 297}, 1, 1}},
    {"data\\adv\\cutin\\CHG10_04.til", {{395, 0}, 1, -1}},  {"data\\adv\\cutin\\CHG10_05.til", {{160, 0}, 0, -1}},
};
// 144's five further characters (close-ups 6..10).
constexpr SealCloseUp kFurther[5] = {
    {"data\\adv\\cutin\\CHG10_31.til", {{0, 295}, -1, 1}},  {"data\\adv\\cutin\\CHG10_32.til", {{395, 0}, 1, -1}},
    {"data\\adv\\cutin\\CHG10_34.til", {{396, 296}, 1, 1}}, {"data\\adv\\cutin\\CHG10_33.til", {{0, 0}, -1, -1}},
    {"data\\adv\\cutin\\CHG10_30.til", {{98, 0}, 0, -1}},
};

constexpr int kUnderlay2Loop[] = {6, 6, 7, 7, -2, 6, 6, 7, 7, -1};
// The six heroines on the field: animation sets and cells, units 0..5.
constexpr HeroineCell kSealUnits[6] = {{0, 2, 2}, {1, 2, 0}, {2, 0, 0}, {4, 0, 2}, {3, 1, 0}, {5, 1, 2}};

}  // namespace

struct SealRow {
    int closeUps;           // 6 or 11
    SealCloseUp order[11];  // close-up k: its sheet and slide
    int firstOne;           // the first close-up of the one-by-one pass
    int passes;             // how many come in one by one
    bool fadeEach;          // each one hidden with a rule fade after her voice
    const char* voices[8];
    int groupVoice, sealVoice;
    POINT overlay1At;
};

namespace {

constexpr SealRow kSeals[2] = {
    // 142: the heroines one by one in the order 3, 1, 2, 4, 0, 5 of their
    // sheets, each as close-up k = 0..5.
    {6,
     {kHeroines[3], kHeroines[1], kHeroines[2], kHeroines[4], kHeroines[0], kHeroines[5]},
     0,
     6,
     true,
     {"VBD04_30", "VBB04_30", "VBC04_30", "VBA04_30", "VBE04_30", "VBF04_30", "VBF04_31", "VBG04_04"},
     6,
     7,
     {324, 193}},
    {11,
     {kHeroines[0], kHeroines[1], kHeroines[2], kHeroines[3], kHeroines[4], kHeroines[5], kFurther[0], kFurther[1],
      kFurther[2], kFurther[3], kFurther[4]},
     6,
     5,
     false,
     {"VBI04_40", "VBJ04_40", "VBL04_40", "VBK04_40", "VBH04_41", "VBF04_42", "VBG04_05", "VBG04_04"},
     5,
     6,
     {324, 207}},
};

}  // namespace

const SealRow& CSpecialCutInStage142::Row() const { return kSeals[stageId == kStageSpecialCutInLast ? 1 : 0]; }

void CSpecialCutInStage142::Setup() {
    const SealRow& r = Row();
    for (int k = 0; k < 6; ++k) {
        const HeroineCell& u = kSealUnits[k];
        PlaceUnit(k, u.set, 2, u.column, u.row);
        Unit(k).Show(TRUE);
    }
    // 144 loads its five further close-ups first.
    for (int i = 0; i < r.closeUps; ++i) {
        const int k = (i + r.firstOne) % r.closeUps;
        cutin::ShowSheet(closeUps[k], closeUpTiles[k], r.order[k].sheet);
    }
    ruleMask.Load("data\\adv\\cutin\\MASK01.wm2");
    cutin::MakeWhite(whiteImage, white);
    LoadWhiteScreen();
    LoadOverlay(1, "data\\btl\\fx\\EC007_02.til", 46, r.overlay1At, true);
    LoadUnderlay(0, "data\\btl\\fx\\efa29_000.til", 46, POINT{324, 209});
    LoadUnderlay(2, "data\\btl\\fx\\EFA30_000.til", 46, POINT{220, 190});
    LoadOverlay(0, "data\\btl\\fx\\EC006_00.til", 48, POINT{169, 288}, true);
    LoadUnderlay(1, "data\\btl\\fx\\EFA27_000.til", 48, POINT{170, 340});
    for (int k = 0; k < 8; ++k) Voice(k).SetName(r.voices[k]);
    LoadSounds({"SEB_0182", "SEB_0183", "SEB_0184", "SEB_0178", "SEB_0185"});
    current = 0;
    sequenceIndex = 0;
}

void CSpecialCutInStage142::Step() {
    const SealRow& r = Row();
    const int n = Counter;
    const int state = State;
    const bool seal144 = !r.fadeEach;
    switch (state) {
    case 0: {  // one by one: close-up A with voice `current`
        // The pass count is checked before A is taken: after the last one
        // it is past the close-ups.
        if (n == 16) {
            Go(current == r.passes ? 1 : 0);
            break;
        }
        const int a = r.firstOne + current;
        CSpriteTileSV& c = closeUps[a];
        const cutin::Slide& slide = r.order[a].slide;
        if (n == 15) {
            if (seal144) c.SetPos(&slide.end);
            if (cutin::Playing(Voice(current))) {
                Hold();
                break;
            }
            if (!seal144) {
                c.SetPos(&slide.end);
                c.Show(FALSE);
                cutin::RuleFade(&ruleMask);
            }
            ++current;
            break;
        }
        if (n == 0) {
            cutin::PlayVoice(Voice(current));
            Sound(0).Play();
        }
        slide.Place(c, n);
        c.Show(TRUE);
        break;
    }
    case 1: {  // the six heroines together
        CVoicePlayer& group = Voice(r.groupVoice);
        if (n < 15) {
            if (n == 0) {
                cutin::PlayVoice(group);
                Sound(1).Play();
            }
            for (int k = 0; k < 6; ++k) {
                r.order[k].slide.Place(closeUps[k], n);
                closeUps[k].Show(TRUE);
            }
            break;
        }
        // 142 waits for the voice before the six settle, 144 after.
        const bool waitNow = seal144 ? n == 16 : n == 15;
        if (waitNow && cutin::Playing(group)) {
            Hold();
            break;
        }
        if (n == 15)
            for (int k = 0; k < 6; ++k) closeUps[k].SetPos(&r.order[k].slide.end);
        if (n == (seal144 ? 17 : 16)) Go(2);
        break;
    }
    case 2:
        if (n == 0) {
            white.Show(TRUE);
            cutin::RuleFade(&ruleMask);
        } else {
            Go(3);
        }
        break;
    case 3:
        if (n == 0) {
            white.Show(FALSE);
            Overlay(0).SetPosXY(169, 288);
            Overlay(1).SetPosXY(324, 207);
            for (int k = 0; k < r.closeUps; ++k) closeUps[k].Show(FALSE);
            for (int k = 0; k < 6; ++k) Unit(k).Show(FALSE);
            cutin::CrossFade(16);
        } else {
            Go(4);
        }
        break;
    case 4:
    case 6: {  // underlay 0, then underlay 1, brighten in
        CSprite& u = Underlay(state == 4 ? 0 : 1);
        if (n == 16) {
            Go(state + 1);
            break;
        }
        if (n == 0 && state == 6) Sound(2).Play();
        BrightenIn(u, n);
        break;
    }
    case 5:
        if (n == 16) {
            Go(6);
            break;
        }
        cutin::SetWhiteStyle(Overlay(1), SPRITE_MIX, 17 * n);
        break;
    case 7:
        if (n == 12) {
            Go(8);
            break;
        }
        cutin::SetTileIn(Underlay(2), n / 2);
        Underlay(2).Show(TRUE);
        break;
    case 8: {  // the seal
        CVoicePlayer& seal = Voice(r.sealVoice);
        if (n >= 12) {
            if (cutin::Playing(seal)) Hold();
            else Go(10);
            break;
        }
        if (n == 0) {
            cutin::PlayVoice(seal);
            Sound(3).Play();
            Sound(4).Play();
        }
        for (CSprite* s : {&Underlay(0), &Overlay(1)}) {
            cutin::SetTileIn(*s, n / 2);
            s->MoveBy(10, -5);
        }
        if (n < 10)
            for (CSprite* s : {&Overlay(0), &Underlay(1), &Underlay(2)}) s->MoveBy(-2, 1);
        break;
    }
    case 10:
        if (n == 0) {
            Image0().Show(TRUE);
            cutin::CrossFade(16);
        } else if (n == 1) {
            for (int k = 0; k < 6; ++k) Unit(k).Show(TRUE);
            for (int k = 0; k < 2; ++k) g_battleFxPool.ReleaseOverlayTile(k);
            for (int k = 0; k < 3; ++k) g_battleFxPool.ReleaseUnderlayTile(k);
        } else {
            Go(11);
        }
        break;
    case 11:
        if (n == 1) Go(12);
        break;
    default: Return(); break;
    }
    // From state 8 on, while its sheet is loaded, underlay 2 flickers.
    if (state >= 8 && g_battleFxPool.underlays[2].used) cutin::Loop(kUnderlay2Loop, &sequenceIndex).Apply(Underlay(2));
}
