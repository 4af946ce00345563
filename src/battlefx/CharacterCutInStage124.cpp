/*
 * Plays the critical-hit cut-in as a chain of states: start the sounds, slide the portrait in,
 * wait for sound and voice, slide it out, return. The names come from a table by character, whose
 * last row also serves characters outside it.
 */
#include <cmath>
#include <string>

#include "battle/Battle.h"
#include "battlefx/CharacterCutInStage.h"

namespace {

struct CriticalNames {
    const char* sheet;
    const char* voice;
};
constexpr CriticalNames kCritical[] = {
    {"CUA01_00", "VBA05_00"}, {"CUB01_00", "VBB05_00"}, {"CUC01_00", "VBC05_00"}, {"CUD01_00", "VBD05_00"},
    {"CUF01_00", "VBF05_00"}, {"CUE01_00", "VBE05_00"}, {"CUH01_00", "VBH05_00"}, {"CUI01_00", "VBI05_00"},
    {"CUJ01_00", "VBJ05_00"}, {"CUK01_00", "VBK05_00"}, {"CUL01_00", "VBL05_00"}, {"CUG01_00", "VBQ05_00"},
};
constexpr int kRows = static_cast<int>(sizeof kCritical / sizeof kCritical[0]);

constexpr int kSlideFrames = 30, kOutFrames = 15;
constexpr double kSlideBase = 1.235;

}  // namespace

void CCutInStage124::Setup() {
    const CriticalNames& names = kCritical[Row(kRows)];
    cutin::ShowSheet(portrait, portraitTiles, (std::string("data\\adv\\cutin\\") + names.sheet + ".til").c_str());
    portrait.SetPosXY(-534, 0);
    portrait.Show(TRUE);
    g_battle.cutInVoice.SetName(names.voice);
    g_battle.cutInSe[0].Load("SEB_0198");
}

void CCutInStage124::Step() {
    const int n = Counter;
    switch (State) {
    case 0:
        PlaySoundAndVoice();
        Go(1);
        break;
    case 1:  // slide in: the gap shrinks by the same factor every frame
        if (n == kSlideFrames) return Go(2);
        // The exponent falls from 29 to 0, so x goes from about -455 at n = 0 to -1 at n = 29:
        // fast at first, then settling.
        portrait.SetPosXY(-static_cast<int>(std::pow(kSlideBase, kSlideFrames - 1 - n)), 0);
        break;
    case 2:
        if (SoundAndVoiceDone()) Go(3);
        break;
    case 3:  // slide out, fading
        if (n == kOutFrames) {
            portrait.Show(FALSE);
            return Go(4);
        }
        portrait.SetPosXY(-32 * (n + 1), 0);
        // Over the 15 frames the level drops in steps of 17, from 238 at n = 0 to 0 at n = 14,
        // while x goes from -32 to -480.
        cutin::SetStyle(portrait, SPRITE_ALPHA, 17 * (kOutFrames - 1 - n));
        break;
    default: Return(); break;
    }
}
