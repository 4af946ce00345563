// Stage 33, the full-screen movie.
#include "screens/MovieStage.h"

#include <cstdio>
#include <cstring>

#include "adv/AdvScene.h"
#include "app/Config.h"
#include "app/GameSystem.h"
#include "platform/Window.h"
#include "sound/MovieScreen.h"
#include "stage/StageManager.h"

void CMovieStage::Enter(const StageArgs* args) {
    // The name is the request's block; only its first NUL-ended part counts.
    char name[128] = "";
    if (args && args->data) std::snprintf(name, sizeof(name), "%s", static_cast<const char*>(args->data));
    char path[160];
    std::snprintf(path, sizeof(path), "data\\%s.mpg", name);
    HWND window = g_game.window;
    if (g_movieScreen.Open(window, path)) {
        g_movieScreen.skippable = g_advScene.record.IsOpeningSeen(name) ? 1 : 0;
        g_movieScreen.Run();
        g_game.moviePlaying = 1;
        g_advScene.record.MarkOpeningSeen(name);
    }
    savedSkip = g_game.config[CFG_SKIP];
    g_game.config[CFG_SKIP] = 0;
    platform::SetTimer(window, kTimerId, 100);
}

int CMovieStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    g_movieScreen.OnMessage(msg, wParam);
    if (msg == WM_TIMER && wParam == kTimerId && !g_movieScreen.player.IsRunning()) {
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, 33);
    }
    return 0;
}

void CMovieStage::Leave() {
    g_movieScreen.Close();
    g_game.moviePlaying = 0;
    g_game.config[CFG_SKIP] = savedSkip;
    platform::KillTimer(g_game.window, kTimerId);
}
