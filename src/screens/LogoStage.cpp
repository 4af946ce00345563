/*
 * Runs the opening of the game as a chain of numbered states, at most one step per call of Update.
 * Enter loads the pictures, picks the greeting and fades to white; Update then shows each logo,
 * waits and moves on, with startTime marking where the current wait began. Past the last wait it
 * asks for the title stage, and Leave fades out what is still shown.
 */
#include "screens/LogoStage.h"

#include "archive/ArchiveManager.h"
#include "game/DisplayManager.h"
#include "game/GameSystem.h"
#include "gfx/LoadAhead.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/MoviePlayer.h"
#include "platform/Random.h"
#include "screens/ScreenGeometry.h"
#include "sound/SoundChannels.h"
#include "stage/StageManager.h"

namespace {

// The logos fade whatever the screen-effects setting says.
void Fade(int steps) {
    PresentRequest r = Crossfade(steps);
    g_game.SetPresent(&r, FALSE);
    g_game.Present();
}

// The signed difference from the deadline keeps the test right when the 32-bit clock wraps: start
// 0xFFFFFF00 plus 2000 gives 0x6D0, and a clock of 0xFFFFFFF0 still counts as before it.
bool Elapsed(uint32_t start, uint32_t ms) { return static_cast<int32_t>(platform::ClockMs() - (start + ms)) > 0; }

}  // namespace

void CLogoStage::Enter(const StageArgs*) {
    // The second logo decodes on a thread beside the first: the first frame
    // of the run waits for the larger of the two rather than their sum.
    CLoadAhead secondLoaded([this] { return logos[1].LoadBmp(title_screen::kLogos[1]) != FALSE; });
    g_displayManager.SetWindowed(g_game.config[CFG_WINDOWED] ? TRUE : FALSE);
    // Braces evaluate left to right, so this thread decodes the first logo before it waits for the
    // second. Leave logos[1] alone until Wait has returned.
    const bool loaded[2] = {logos[0].LoadBmp(title_screen::kLogos[0]) != FALSE, secondLoaded.Wait()};
    for (int i = 0; i < 2; ++i) {
        if (loaded[i]) {
            logoSprites[i].SetImage(&logos[i], 0);
            logoSprites[i].Show(FALSE);
        }
    }
    g_soundChannels.voiceB.SetName(title_screen::kGreetings[platform::Rand() % 6]);
    g_screenLayer.ClearBackground(RGB(255, 255, 255));
    g_screenLayer.Invalidate(nullptr);
    Fade(8);
    startTime = platform::ClockMs();
    state = 0;
}

void CLogoStage::Update() {
    switch (state) {
    case 0:
        logoSprites[0].Show(TRUE);
        Fade(8);
        g_soundChannels.voiceB.Play(TRUE);
        startTime = platform::ClockMs();
        state = 1;
        break;
    case 1:
        // Done one Update after the first logo was presented; the time it takes counts towards the
        // two seconds of the next state.
        g_archiveManager.OpenArchive("data\\data01.pak", g_game.secondArchiveKey, TRUE);
        // The first logo is on the screen: the opening movie's module loads
        // meanwhile.
        platform::PreloadMovieModule();
        state = 2;
        break;
    case 2:
        // Waits for the longer of the two, so a greeting of over two seconds is heard to its end.
        if (Elapsed(startTime, 2000) && !g_soundChannels.voiceB.IsPlaying()) state = 3;
        break;
    case 3:
        logoSprites[0].Show(FALSE);
        Fade(16);
        startTime = platform::ClockMs();
        state = 4;
        break;
    case 4:
        if (Elapsed(startTime, 1000)) state = 5;
        break;
    case 5:
        logoSprites[1].Show(TRUE);
        Fade(8);
        startTime = platform::ClockMs();
        state = 6;
        break;
    case 6: state = 7; break;
    case 7:
        if (Elapsed(startTime, 2000)) state = 8;
        break;
    default: g_stageManager.SetStage(kStageTitle, STAGE_REPLACE); break;
    }
}

void CLogoStage::Leave() {
    logoSprites[0].Show(FALSE);
    logoSprites[1].Show(FALSE);
    Fade(16);
}
