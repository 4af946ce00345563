// The whole demo as a benchmark: the kept recording of the playthrough
// played back headless as fast as it runs, each pass of the program timed
// (its messages and one idle frame: the stages' work, the loading of what
// they show, and the composition), and each composition of a frame alone
// (a pass that waits, as a transition does, composes several).
// Prints the stages that were on top during the slowest frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/GameSystem.h"
#include "platform/Recorder.h"
#include "platform/RecordingFile.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace {

struct Pass {
    double us;         // the whole pass
    double composeUs;  // its longest composition (a pass that waits composes several frames)
    int top;
};

// <chrono> does not build with the program's Shift-JIS literals.
double NowUs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

class TimedApp : public CGameApp {
public:
    std::vector<Pass> passes;
    double composing = 0, composeStart = 0;
    BOOL OnIdle(LONG count) override {
        composing = 0;
        const double start = NowUs();
        const BOOL more = CGameApp::OnIdle(count);
        passes.push_back({NowUs() - start, composing, g_stageManager.GetTopStageId()});
        return more;
    }
    void Observe() {
        g_game.composeObserver = [this](bool begins) {
            if (begins) composeStart = NowUs();
            else composing = std::max(composing, NowUs() - composeStart);
        };
    }
};

void Report(benchmark::State& state, std::vector<Pass> passes, double Pass::*measure, const std::string& name,
            bool perSecond);

void WholeDemoPlayback(benchmark::State& state) {
    platform::RecordingFile recording;
    std::string error;
    if (!recording.Load(VELTRANE_SOURCE_DIR "/tests/e2e/recordings/playthrough.rec", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<Pass> passes;
    bool passed = true;
    for (auto _ : state) {
        testing_support::HeadlessEnv env;
        env.LinkBuiltProgram(VELTRANE_BUILD_DIR);
        platform::StartPlayback(recording);
        TimedApp app;
        app.Observe();
        app.Run();
        g_game.composeObserver = nullptr;
        passed = platform::StopPlayback().passed && passed;
        passes = std::move(app.passes);
    }
    if (!passed) state.SkipWithError("the playback came to a different frame");
    if (passes.empty()) return;
    Report(state, passes, &Pass::us, "frame", true);
    // A pass's longest composition is no rate.
    Report(state, passes, &Pass::composeUs, "compose", false);
}

constexpr double kGoalUs = 33000.0 * 0.03;

// The median and the slowest time of one measure (and, asked, its passes per
// second), and the stages on top during its ten slowest passes.
void Report(benchmark::State& state, std::vector<Pass> passes, double Pass::*measure, const std::string& name,
            bool perSecond) {
    double total = 0;
    for (const Pass& p : passes) total += p.*measure;
    std::sort(passes.begin(), passes.end(), [&](const Pass& a, const Pass& b) { return a.*measure > b.*measure; });
    state.counters["frames"] = double(passes.size());
    if (perSecond) state.counters[name + "_fps"] = passes.size() / (total / 1e6);
    state.counters[name + "_median_us"] = passes[passes.size() / 2].*measure;
    state.counters[name + "_slowest_us"] = passes[0].*measure;
    state.counters[name + "_slowest%"] = passes[0].*measure / 33000.0 * 100.0;
    std::printf("%s: the ten slowest (us @ stage on top):", name.c_str());
    for (size_t i = 0; i < std::min<size_t>(10, passes.size()); ++i)
        std::printf(" %.0f@%d", passes[i].*measure, passes[i].top);
    std::printf("\n");
    // The goal: no pass above 3% of the 33 ms frame step; those above it by
    // the stage on top.
    std::map<int, int> above;
    int count = 0;
    for (const Pass& p : passes) {
        if (p.*measure <= kGoalUs) break;
        ++above[p.top];
        ++count;
    }
    state.counters[name + "_above_goal"] = count;
    std::printf("%s: %d above %.0f us (stage: count):", name.c_str(), count, kGoalUs);
    for (const auto& [stage, n] : above) std::printf(" %d:%d", stage, n);
    std::printf("\n");
}

BENCHMARK(WholeDemoPlayback)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
