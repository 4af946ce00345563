// The module side of MovieModule.h: the FFmpeg player (FfmpegMovie.cpp,
// built into the module with its class renamed, see CMakeLists.txt) behind
// the table of plain functions.
#include "platform/MovieModule.h"
#include "platform/MoviePlayer.h"

namespace platform {
namespace {

using Player = VELTRANE2_MODULE_MOVIE;

Player* Of(void* p) { return static_cast<Player*>(p); }
const Player* Of(const void* p) { return static_cast<const Player*>(p); }

constexpr MovieModuleTable kTable = {
    [](const std::string& path, HWND notify, MovieFrameSink* sink) -> void* {
        return Player::Open(path, notify, sink).release();
    },
    [](void* p) { delete Of(p); },
    [](void* p) { Of(p)->Run(); },
    [](void* p) { Of(p)->Pause(); },
    [](void* p) { Of(p)->Stop(); },
    [](void* p, uint32_t ms) { Of(p)->Seek(ms); },
    [](const void* p) { return Of(p)->IsRunning(); },
    [](const void* p) { return Of(p)->IsPaused(); },
    [](const void* p) { return Of(p)->PositionMs(); },
    [](void* p, LONG volume) { Of(p)->SetVolume(volume); },
    [](const void* p) { return Of(p)->Width(); },
    [](const void* p) { return Of(p)->Height(); },
    [](const void* p) { return Of(p)->HasAudio(); },
    [](const void* p) { return Of(p)->FramesShown(); },
    [](void* p, int* code) { return Of(p)->TakeEvent(code); },
};

}  // namespace
}  // namespace platform

extern "C" __attribute__((visibility("default"))) const platform::MovieModuleTable* veltrane2_movie_table() {
    return &platform::kTable;
}
