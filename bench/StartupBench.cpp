// Start-up: from exec to the first presented frame, the game on the headless
// backend (its own program folder linked to the build's data, no saves,
// default settings) next to a bare SDL start of a window, in the same run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

double NowS() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// A fresh program folder (and the probe's settings and runtime folder): the
// build's data, script library and scenario.
std::string ProgramFolder() {
    char pattern[] = "/tmp/v2start.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return {};
    for (const char* name : {"data", "liborpl.so", "veltrane2.sb", "TOLVE.TTE"}) {
        std::error_code ec;
        fs::create_symlink(fs::path(VELTRANE_BUILD_DIR) / name, fs::path(made) / name, ec);
    }
    return made;
}

// Seconds from the fork to the probe's line; negative when it did not come.
double TimeToPresent(const std::string& mode, const std::string& folder) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const double start = NowS();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        const std::string probe = VELTRANE_BUILD_DIR "/veltrane_startup_probe";
        if (mode == "sdl") execl(probe.c_str(), probe.c_str(), mode.c_str(), nullptr);
        else execl(probe.c_str(), probe.c_str(), mode.c_str(), folder.c_str(), nullptr);
        _exit(127);
    }
    close(out[1]);
    char line[32] = {};
    const ssize_t got = read(out[0], line, sizeof line - 1);
    const double elapsed = NowS() - start;
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const bool presented = got > 0 && std::string(line).rfind("presented", 0) == 0;
    return presented ? elapsed : -1;
}

void Measure(benchmark::State& state, const std::string& mode) {
    for (auto _ : state) {
        const std::string folder = ProgramFolder();
        const double s = TimeToPresent(mode, folder);
        std::error_code ec;
        fs::remove_all(folder, ec);
        if (s < 0) {
            state.SkipWithError(("the " + mode + " probe presented nothing").c_str());
            return;
        }
        state.SetIterationTime(s);
    }
}

void StartupGameToFirstPresent(benchmark::State& state) { Measure(state, "game"); }
void StartupBareSdlWindow(benchmark::State& state) { Measure(state, "sdl"); }

BENCHMARK(StartupGameToFirstPresent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(StartupBareSdlWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
