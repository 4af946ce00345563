// The program a start-up benchmark runs (bench/StartupBench.cpp): started
// as "game FOLDER", it starts the game on the headless backend and the real
// clock, in FOLDER as its program folder, and at the first presented frame
// writes a line to its standard output and ends at once; started as "sdl",
// it brings up a bare SDL window and renderer, presents one frame and does
// the same: the reference for what any windowed start costs.
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/GameApp.h"
#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/HeadlessBackend.h"
#include "platform/KeyValueStore.h"
#include "platform/SingleInstance.h"

namespace {

[[noreturn]] void Presented() {
    static const char line[] = "presented\n";
    (void)!write(STDOUT_FILENO, line, sizeof line - 1);
    _exit(0);
}

int BareSdl() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 2;
    SDL_Window* window = SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 800, 600) : nullptr;
    if (!texture) return 3;
    static uint32_t pixels[800 * 600];
    SDL_UpdateTexture(texture, nullptr, pixels, 800 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    Presented();
}

int Game(const std::string& folder) {
    platform::HeadlessBackend* backend = platform::InstallHeadlessBackend();
    backend->onPresent = [](const RECT&) { Presented(); };
    platform::SetProgramFolder(folder);
    platform::SetRuntimeFolder(folder);
    platform::SetKeyValueStorePath(folder + "/registry");
    static CGameApp app;
    app.Run();
    return 4;  // ended without presenting
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "sdl") == 0) return BareSdl();
    if (argc == 3 && std::strcmp(argv[1], "game") == 0) return Game(argv[2]);
    return 1;
}
