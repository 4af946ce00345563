/*
 * Plays a character's cut-in as a run of numbered states. Setup loads the chosen row's pictures
 * and leaves them hidden, Step shows and moves them, and Go names the state to take up next. The
 * picture slides down while the white clears, the portrait and emblem then replace it as the voice
 * starts, and the white returns. The portrait stays until both the sparkle and the voice are over.
 */
#include <string>

#include "battle/Battle.h"
#include "battlefx/CharacterCutInStage.h"

namespace {

struct ItemNames {
    const char* prefix;  // "CUA03" and so on: sheets _01.._04
    POINT emblem;
    const char* voice;
};
// The row number picks an entry by position, so the order matters: CUF03 stands before CUE03.
constexpr ItemNames kItem[] = {
    {"CUA03", {219, 212}, "VBA03_00"}, {"CUB03", {86, 128}, "VBB03_00"},  {"CUC03", {234, 269}, "VBC03_00"},
    {"CUD03", {200, 277}, "VBD03_00"}, {"CUF03", {120, 242}, "VBF03_00"}, {"CUE03", {123, 204}, "VBE03_00"},
};
constexpr int kRows = static_cast<int>(sizeof kItem / sizeof kItem[0]);

constexpr int kSlideFrames = 101, kSparkleFrames = 30;

}  // namespace

void CCutInStage126::Setup() {
    const ItemNames& names = kItem[Row(kRows)];
    const std::string base = std::string("data\\adv\\cutin\\") + names.prefix;
    backgroundImage.LoadBmp((base + "_03.bmp").c_str());
    cutin::ShowPicture(background, backgroundImage, cutin::Style(SPRITE_COPY));
    cutin::ShowSheet(slide, slideTiles, (base + "_01.til").c_str());
    slide.SetPosXY(0, -cutin::kScreenHeight);
    cutin::ShowSheet(portrait, portraitTiles, (base + "_02.til").c_str());
    portrait.SetPosXY(0, 0);
    cutin::ShowSheet(emblem, emblemTiles, (base + "_04.til").c_str());
    emblem.SetPos(&names.emblem);
    // The sparkle sheet is the same for every row; only its position comes from the row, which
    // puts it on the emblem.
    cutin::ShowSheet(sparkle, sparkleTiles, "data\\adv\\cutin\\CUA03_05.til");
    sparkle.SetPos(&names.emblem);
    cutin::MakeWhite(whiteImage, white, cutin::kOnTop);
    g_battle.cutInVoice.SetName(names.voice);
    g_battle.cutInSe[0].Load("SEB_0218");
    g_battle.cutInSe[1].Load("SEB_0219");
}

void CCutInStage126::Release() {
    CCutInStage::Release();
    g_battle.cutInSe[1].Unload();
}

void CCutInStage126::Step() {
    const int n = Counter;
    switch (State) {
    case 0:
        g_battle.cutInSe[0].Play();
        g_battle.cutInSe[1].Play();
        for (CSprite* s : {static_cast<CSprite*>(&white), static_cast<CSprite*>(&slide),
                           static_cast<CSprite*>(&background)})
            s->Show(TRUE);
        Go(1);
        break;
    case 1:  // the picture slides down out of the white
        if (n == kSlideFrames) {
            cutin::SetStyle(white, SPRITE_COPY);
            white.Show(FALSE);
            return Go(2);
        }
        // At n 50 the picture is at y -300 and the white at level 127; at n 100, the last frame of
        // the slide, it rests at y 0.
        slide.SetPosXY(0, 6 * n - cutin::kScreenHeight);
        cutin::SetStyle(white, SPRITE_ALPHA, static_cast<int>(255 - 2.55 * n));
        break;
    case 2:
        slide.Show(FALSE);
        portrait.Show(TRUE);
        emblem.Show(TRUE);
        sparkle.Show(TRUE);
        cutin::PlayVoice(g_battle.cutInVoice);
        Go(3);
        break;
    case 3:  // sparkle, the emblem fading while the white comes back
        if (n < kSparkleFrames) {
            cutin::SetTileIn(sparkle, n);
            cutin::SetStyle(emblem, SPRITE_ALPHA, static_cast<int>(255 - 8.5 * n));
            // By n 29 the white reaches 255 and covers the pictures before they are hidden. The
            // style is set before Show because state 1 left the white as an opaque copy, which
            // would flash on the first frame.
            cutin::SetStyle(white, SPRITE_ALPHA, static_cast<int>(8.5 * (n + 1)));
            white.Show(TRUE);
        } else if (!cutin::Playing(g_battle.cutInVoice)) {
            portrait.Show(FALSE);
            emblem.Show(FALSE);
            sparkle.Show(FALSE);
            Go(4);
        }
        break;
    default:
        background.Show(FALSE);
        white.Show(FALSE);
        FadeOutAndReturn();
        break;
    }
}
