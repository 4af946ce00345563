/*
 * Plays the element-spell cut-in. Setup loads the portrait, its mask, the voice for the request's
 * Variant and five echo sprites with staggered starts. Step then zooms the echoes in, leaves one
 * solid portrait until sound and voice have ended, whitens the screen with a second sound and
 * closes with the cross-fade. The timing rests on Counter, which restarts with each state.
 */
#include <cmath>
#include <string>

#include "battle/Battle.h"
#include "battlefx/CharacterCutInStage.h"

namespace {

// The portrait and the voices by element; nullptr: she says nothing.
struct ElementNames {
    const char* portrait;
    const char* voices[4];
};
// Rows go by character and the four voices by Variant 0..3. The last row has no voices and also
// serves characters outside the table.
constexpr ElementNames kElement[] = {
    {"CUA02_01", {"VBA00_06", "VBA00_27", "VBA00_20", "VBA00_13"}},
    {"CUB02_01", {"VBB00_06", "VBB00_27", "VBB00_20", "VBB00_13"}},
    {"CUC02_01", {"VBC00_06", "VBC00_27", "VBC00_20", "VBC00_13"}},
    {"CUD02_01", {"VBD00_06", "VBD00_27", "VBD00_20", "VBD00_13"}},
    {"CUF02_01", {"VBF00_06", "VBF00_27", "VBF00_20", "VBF00_13"}},
    {"CUE02_01", {"VBE00_06", "VBE00_27", nullptr, nullptr}},
    {"CUH02_01", {"VBH00_06", "VBH00_27", nullptr, nullptr}},
    {"CUI02_01", {nullptr, "VBI00_27", "VBI00_20", nullptr}},
    {"CUJ02_01", {"VBJ00_06", nullptr, "VBJ00_20", nullptr}},
    {"CUK02_01", {"VBK00_06", nullptr, "VBK00_20", nullptr}},
    {"CUL02_01", {"VBL00_06", "VBL00_27", nullptr, nullptr}},
    {"CUL02_01", {nullptr, nullptr, nullptr, nullptr}},
};
constexpr int kRows = static_cast<int>(sizeof kElement / sizeof kElement[0]);

// Where the echoes grow from: the side of the screen she stands on.
enum Anchor { CENTRED, BOTTOM, TOP_RIGHT, LEFT, RIGHT, TOP_LEFT };
constexpr Anchor kAnchors[] = {BOTTOM, TOP_RIGHT, LEFT, RIGHT, CENTRED, TOP_LEFT,
                               BOTTOM, RIGHT,     LEFT, TOP_RIGHT, TOP_LEFT};

// The last echo starts at frame 3 x 4 = 12 and reaches its zoom frame 10 at 22, so kZoomEnd is 23,
// the first frame with no echo left to move.
constexpr int kEchoGap = 3, kEchoFrames = 10, kZoomEnd = 3 * (CCutInStage125::kEchoes - 1) + kEchoFrames + 1;
constexpr int kWhiteFrames = 30;

}  // namespace

// The size shrinks from 1600 x 1200 at e = 0 to 800 x 600 at e = 10, where every anchor gives the
// same rectangle at (0, 0). The anchor decides which edge stays put on the way: for character 0
// (BOTTOM) e = 0 gives x -400 and y -600, so the lower edge is at 600 throughout.
RECT CCutInStage125::EchoRect(int character, int e) {
    const int w = 80 * (20 - e), h = 60 * (20 - e);
    // The anchor table is one row shorter than kElement, so character 11 is centred, as is any
    // character outside the table.
    const Anchor a = character >= 0 && character < static_cast<int>(sizeof kAnchors / sizeof kAnchors[0])
                         ? kAnchors[character]
                         : CENTRED;
    const int midX = -((w - 800) / 2), midY = -((h - 600) / 2);
    int x = midX, y = midY;
    switch (a) {
    case BOTTOM: y = 600 - h; break;
    case TOP_RIGHT: x = 800 - w, y = 0; break;
    case LEFT: x = 0; break;
    case RIGHT: x = 800 - w; break;
    case TOP_LEFT: x = 0, y = 0; break;
    case CENTRED: break;
    }
    return RECT{x, y, x + w, y + h};
}

void CCutInStage125::Setup() {
    const ElementNames& names = kElement[Row(kRows)];
    const std::string base = std::string("data\\adv\\cutin\\") + names.portrait;
    portraitImage.LoadBmp((base + ".bmp").c_str());
    portraitMask.Load((base + "_mask.wm2").c_str());
    const RECT whole{0, 0, 1600, 1200};
    for (int k = 0; k < kEchoes; ++k) {
        cutin::ShowPicture(echoes[k], portraitImage, cutin::Style(SPRITE_MASKED_LEVEL, 128, 0, &portraitMask));
        echoes[k].SetDestRect(&whole);
        echoStart[k] = kEchoGap * k;
    }
    cutin::MakeWhite(whiteImage, white, cutin::kOnTop);
    CVoicePlayer& voice = g_battle.cutInVoice;
    // The player is shared by the battle's cut-ins, so it is emptied before this line is chosen.
    voice.Unload();
    // Only the four elements have a voice column.
    const char* line = Variant >= 0 && Variant < 4 ? names.voices[Variant] : nullptr;
    if (line) voice.SetName(line);
    else voice.SetName("");
    g_battle.cutInSe[0].Load("SEB_0216");
}

void CCutInStage125::Step() {
    const int n = Counter;
    CSePlayer& se = g_battle.cutInSe[0];
    switch (State) {
    case 0:
        PlaySoundAndVoice();
        Go(1);
        break;
    case 1:  // the echoes zoom in one after another
        if (n >= kZoomEnd) {
            const RECT screen{0, 0, cutin::kScreenWidth, cutin::kScreenHeight};
            // Echo 0 becomes the lasting portrait: it changes from the echoes' SPRITE_MASKED_LEVEL
            // style to plain SPRITE_MASKED, and the other four are hidden.
            echoes[0].SetDestRect(&screen);
            cutin::SetStyle(echoes[0], SPRITE_MASKED, 0, 0, &portraitMask);
            echoes[0].Show(TRUE);
            for (int k = 1; k < kEchoes; ++k) echoes[k].Show(FALSE);
            return Go(2);
        }
        for (int k = 0; k < kEchoes; ++k) {
            const int e = n - echoStart[k];
            // An echo before its start is left alone; one past frame 10 keeps its final rectangle
            // and stays visible until all have arrived.
            if (e < 0 || e > kEchoFrames) continue;
            const RECT r = EchoRect(Character, e);
            echoes[k].SetDestRect(&r);
            echoes[k].Show(TRUE);
        }
        break;
    case 2:
        if (SoundAndVoiceDone()) Go(3);
        break;
    case 3:
        // The second sound reuses the first one's player, which is free by now because state 2
        // waited for it to end.
        se.Load("SEB_0217");
        se.Play();
        Go(4);
        break;
    case 4:  // white-out
        // The level follows a sine, rising quickly and then flattening. After frame 29 the white
        // stays up until the sound has finished.
        if (n < kWhiteFrames) {
            const double s = std::sin((n + 1) * static_cast<double>(cutin::kStep3Deg));
            cutin::SetStyle(white, SPRITE_ALPHA, static_cast<int>(255 * s));
            white.Show(TRUE);
        } else if (!cutin::Playing(se)) {
            Go(5);
        }
        break;
    default:
        // State 5 lands here: portrait and white are hidden before the cross-fade is requested,
        // and the return keeps this from running twice.
        echoes[0].Show(FALSE);
        white.Show(FALSE);
        FadeOutAndReturn();
        break;
    }
}
