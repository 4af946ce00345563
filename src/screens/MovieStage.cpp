// Stage 33, the full-screen movie.
#include "screens/MovieStage.h"

#include <cstdio>
#include <cstring>

#include "adv/AdvScene.h"
#include "base/DebugTrace.h"
#include "game/Config.h"
#include "game/GameSystem.h"
#include "game/ImeInput.h"
#include "platform/Window.h"
#include "sound/MovieScreen.h"
#include "stage/StageManager.h"

namespace {

// "data\<name>.mpg" must fit a relative path of 260 bytes with its NUL.
constexpr size_t kMaxMovieName = 260 - sizeof("data\\.mpg");

// A base name inside the movie folder: no path separator (Shift-JIS second
// bytes may be 0x5C and are not one), no "..", not too long.
bool IsMovieName(const char* name) {
    const size_t length = strnlen(name, kMaxMovieName + 1);
    if (length > kMaxMovieName) return false;
    if (std::strstr(name, "..")) return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsSjisLeadByte(c) && i + 1 < length) ++i;
        else if (c == '\\' || c == '/') return false;
    }
    return true;
}

}  // namespace

void CMovieStage::Enter(const StageArgs* args) {
    // The name is the request's block, a NUL-ended string; without one (or
    // with a refused one) nothing plays and the stage returns.
    const char* name = nullptr;
    if (!ReadStageText(args, &name) || !name) name = "";
    HWND window = g_game.window;
    char path[260] = "";
    if (IsMovieName(name)) {
        std::snprintf(path, sizeof(path), "data\\%s.mpg", name);
    } else {
        DebugTrace("CMovieStage // movie name refused: %.*s\n", static_cast<int>(kMaxMovieName), name);
    }
    if (path[0] && g_movieScreen.Open(window, path)) {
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
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageMovie);
    }
    return 0;
}

void CMovieStage::Leave() {
    g_movieScreen.Close();
    g_game.moviePlaying = 0;
    g_game.config[CFG_SKIP] = savedSkip;
    platform::KillTimer(g_game.window, kTimerId);
}
