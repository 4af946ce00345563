// The whole demo as a benchmark: the kept recording of the playthrough
// played back headless as fast as it runs, each pass of the program timed
// (its messages and one idle frame: the stages' work, the loading of what
// they show, and the composition), and each composition of a frame alone
// (a pass that waits, as a transition does, composes several).
// Prints the stages that were on top during the slowest frames.
//
// What the player feels is timed too: each pass's longest stretch without a
// new frame on the screen (a pass that plays a transition in one loop
// presents many frames and holds none of them long), the time from an input
// to the first frame of a screen it opens, and the run's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/GameSystem.h"
#include "platform/Recorder.h"
#include "platform/RecordingFile.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace {

struct Pass {
    double us;           // the whole pass
    double composeUs;    // its longest composition (a pass that waits composes several frames)
    bool composeTaken;   // whether the system took the processor from it during that composition
    long composeFaults;  // the pages its compositions faulted in on the composing thread
    double holdUs;       // its longest stretch between two presents (or its start or end)
    int top;
    double holdFrom, holdTo;  // the longest stretch, CLOCK_MONOTONIC us
    double composeFrom;       // the start of the longest composition, CLOCK_MONOTONIC us
    size_t index;             // the pass's place in the run
};

// The screens whose first frame after the input that opens them is timed,
// at their first and second openings.
constexpr std::array<std::pair<int, const char*>, 5> kTimedScreens{{
    {kStageSetItem, "item"},
    {kStageMagicLearn, "magic_learn"},
    {kStageMagicSelect, "battle_magic"},
    {kStageSetMagic, "set_magic"},
    {kStageSave, "save"},
}};

bool IsInput(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN ||
           message == WM_RBUTTONUP || message == WM_KEYDOWN;
}

// <chrono> does not build with the program's Shift-JIS literals.
double NowUs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// How often the system has taken the processor from this thread for
// another (a composition it happened in was not held up by its own work),
// and how many pages the thread has faulted in (a composition that draws
// into or from pages never touched before pays for each).
rusage ThreadUsage() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
}

// The goal for a pass's work and for one composition: 3% of the 33 ms
// frame step.
constexpr double kGoalUs = 33000.0 * 0.03;

class TimedApp : public CGameApp {
public:
    std::vector<Pass> passes;
    double composing = 0, composeStart = 0, composingFrom = 0;
    bool composeTaken = false;
    long composeFaults = 0;
    rusage usageBefore{};
    // A pass runs from the end of the one before (its messages dispatched
    // first) to the end of its idle work.
    double passStart = 0, lastMark = 0, holding = 0, holdFrom = 0, holdTo = 0;
    double inputAt = 0, lastPresent = 0;
    // Until the first frame the program is starting up, which no player
    // sees as a held picture: timed apart, from the start of the run.
    bool presented = false;
    double firstFrameUs = 0;
    int shownTop = -1;
    // Input to first frame, per timed screen, in the order opened.
    std::map<int, std::vector<double>> openings;
    BOOL OnIdle(LONG count) override {
        composing = 0;
        composeTaken = false;
        composeFaults = 0;
        const double start = NowUs();
        const BOOL more = CGameApp::OnIdle(count);
        const double end = NowUs();
        if (presented) Hold(lastMark, end);
        passes.push_back({end - start, composing, composeTaken, composeFaults, holding, g_stageManager.GetTopStageId(),
                          holdFrom, holdTo, composingFrom, passes.size()});
        passStart = lastMark = end;
        holding = 0;
        return more;
    }
    void Hold(double from, double to) {
        if (to - from <= holding) return;
        holding = to - from;
        holdFrom = from;
        holdTo = to;
    }
    void Observe(platform::HeadlessBackend* backend) {
        g_game.composeObserver = [this](bool begins) {
            if (begins) {
                usageBefore = ThreadUsage();
                composeStart = NowUs();
                return;
            }
            const double took = NowUs() - composeStart;
            const rusage after = ThreadUsage();
            composeFaults += after.ru_minflt + after.ru_majflt - usageBefore.ru_minflt - usageBefore.ru_majflt;
            if (took <= composing) return;
            composing = took;
            composingFrom = composeStart;
            composeTaken = after.ru_nivcsw != usageBefore.ru_nivcsw;
        };
        dispatchObserver = [this](const platform::MSG& msg) {
            if (IsInput(msg.message)) inputAt = NowUs();
        };
        passStart = lastMark = NowUs();
        backend->onPresent = [this](const RECT&) {
            const double now = NowUs();
            if (presented) Hold(lastMark, now);
            else firstFrameUs = now - lastMark;
            presented = true;
            lastMark = now;
            // The screen opened is timed from its input, or from the frame
            // before it when one came after the input (a transition's).
            const double from = std::max(inputAt, lastPresent);
            lastPresent = now;
            const int top = g_stageManager.GetTopStageId();
            if (top == shownTop) return;
            shownTop = top;
            for (const auto& [stage, name] : kTimedScreens)
                if (stage == top && from > 0) openings[top].push_back(now - from);
        };
    }
};

void Report(benchmark::State& state, std::vector<Pass> passes, double Pass::*measure, const std::string& name,
            bool perSecond);
void ReportHolds(benchmark::State& state, std::vector<Pass> passes);
void ReportComposeStalls(benchmark::State& state, std::vector<Pass> passes);
void ReportOpenings(benchmark::State& state, const std::map<int, std::vector<double>>& openings);

void WholeDemoPlayback(benchmark::State& state) {
    platform::RecordingFile recording;
    std::string error;
    if (!recording.Load(VELTRANE_SOURCE_DIR "/tests/e2e/recordings/playthrough.rec", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<Pass> passes;
    std::map<int, std::vector<double>> openings;
    double firstFrameUs = 0;
    bool passed = true;
    for (auto _ : state) {
        testing_support::HeadlessEnv env;
        env.LinkBuiltProgram(VELTRANE_BUILD_DIR);
        platform::StartPlayback(recording);
        TimedApp app;
        app.Observe(env.backend);
        app.Run();
        g_game.composeObserver = nullptr;
        env.backend->onPresent = nullptr;
        passed = platform::StopPlayback().passed && passed;
        passes = std::move(app.passes);
        openings = std::move(app.openings);
        firstFrameUs = app.firstFrameUs;
    }
    if (!passed) state.SkipWithError("the playback came to a different frame");
    if (passes.empty()) return;
    Report(state, passes, &Pass::us, "frame", true);
    // A pass's longest composition is no rate.
    Report(state, passes, &Pass::composeUs, "compose", false);
    ReportComposeStalls(state, passes);
    ReportHolds(state, passes);
    ReportOpenings(state, openings);
    state.counters["first_frame_us"] = firstFrameUs;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}

// What held the compositions up besides their own work: the system taking
// the processor away, and the pages they faulted in (each about a
// microsecond, so a composition drawing into a large image's untouched
// pages overruns its goal).
void ReportComposeStalls(benchmark::State& state, std::vector<Pass> passes) {
    int taken = 0;
    for (const Pass& p : passes) taken += p.composeUs > kGoalUs && p.composeTaken;
    state.counters["compose_above_goal_taken"] = taken;
    // For a profiler run with a monotonic clock, as the hitch windows below.
    if (std::getenv("VELTRANE_BENCH_HITCH_WINDOWS"))
        for (const Pass& p : passes)
            if (p.composeUs > kGoalUs)
                std::printf("compose window: %.6f %.6f %.0f@%d pass %zu, %ld pages faulted in\n", p.composeFrom / 1e6,
                            (p.composeFrom + p.composeUs) / 1e6, p.composeUs, p.top, p.index, p.composeFaults);
    long total = 0;
    for (const Pass& p : passes) total += p.composeFaults;
    state.counters["compose_pages_faulted"] = double(total);
    std::sort(passes.begin(), passes.end(),
              [](const Pass& a, const Pass& b) { return a.composeFaults > b.composeFaults; });
    std::printf("compose: the ten passes faulting in the most pages (pages @ stage on top):");
    for (size_t i = 0; i < std::min<size_t>(10, passes.size()) && passes[i].composeFaults > 0; ++i)
        std::printf(" %ld@%d", passes[i].composeFaults, passes[i].top);
    std::printf("\n");
}

// Hitches: passes that held one picture on the screen for more than a 60 Hz
// frame step (16 ms) or a 30 Hz one (33 ms), and the ten longest.
void ReportHolds(benchmark::State& state, std::vector<Pass> passes) {
    std::sort(passes.begin(), passes.end(), [](const Pass& a, const Pass& b) { return a.holdUs > b.holdUs; });
    int above16 = 0, above33 = 0;
    for (const Pass& p : passes) {
        above16 += p.holdUs > 16000.0;
        above33 += p.holdUs > 33000.0;
    }
    state.counters["hitch_above_16ms"] = above16;
    state.counters["hitch_above_33ms"] = above33;
    state.counters["hitch_longest_us"] = passes[0].holdUs;
    std::printf("hitch: the ten longest (us @ stage on top):");
    for (size_t i = 0; i < std::min<size_t>(10, passes.size()); ++i)
        std::printf(" %.0f@%d", passes[i].holdUs, passes[i].top);
    std::printf("\n");
    // For a profiler run with a monotonic clock (perf record -k mono): the
    // stretches above 16 ms, to cut its samples by.
    if (std::getenv("VELTRANE_BENCH_HITCH_WINDOWS"))
        for (const Pass& p : passes)
            if (p.holdUs > 16000.0)
                std::printf("hitch window: %.6f %.6f %.0f@%d\n", p.holdFrom / 1e6, p.holdTo / 1e6, p.holdUs, p.top);
}

// From the input to the first frame of each timed screen, its first and
// second openings (counters <screen>_open1_us and _open2_us).
void ReportOpenings(benchmark::State& state, const std::map<int, std::vector<double>>& openings) {
    for (const auto& [stage, name] : kTimedScreens) {
        auto it = openings.find(stage);
        const std::vector<double> none;
        const std::vector<double>& times = it == openings.end() ? none : it->second;
        std::printf("open %s (stage %d), %zu openings, us:", name, stage, times.size());
        for (double t : times) std::printf(" %.0f", t);
        std::printf("\n");
        for (size_t i = 0; i < std::min<size_t>(2, times.size()); ++i)
            state.counters[std::string(name) + "_open" + std::to_string(i + 1) + "_us"] = times[i];
    }
}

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
