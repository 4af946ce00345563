// The recording seam on the headless backend alone: what a run read and the
// input it got come back on playback, at the same pump, whatever the live
// values; a run that reads past its recording fails.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Recorder.h"
#include "platform/Window.h"
#include "support/HeadlessEnv.h"

namespace {

using testing_support::HeadlessEnv;

// A small "game": reads the clock around a sleep, seeds, asks a question,
// and looks for the mouse after each of a few pumps. Returns what it saw.
std::vector<uint32_t> SmallRun(HeadlessEnv& env, int extraClockReads = 0) {
    HWND window = env.OpenWindow();
    std::vector<uint32_t> seen;
    seen.push_back(platform::ClockMs());
    platform::SleepMs(25);
    seen.push_back(platform::ClockMs());
    platform::SeedRand(platform::ClockMs());
    seen.push_back(static_cast<uint32_t>(platform::Rand()));
    seen.push_back(static_cast<uint32_t>(platform::MessageBox(window, "q", "c", MB_YESNO)));
    for (int pump = 0; pump < 4; ++pump) {
        platform::PumpBackendEvents();
        platform::MSG msg;
        while (platform::PeekMessage(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
            seen.push_back(static_cast<uint32_t>(pump * 100000 + msg.lParam));
    }
    platform::WindowUpdate(window, RECT{0, 0, 800, 600});
    for (int i = 0; i < extraClockReads; ++i) platform::ClockMs();
    return seen;
}

TEST(Recorder, APlaybackSeesWhatTheRecordedRunSawAtTheSamePumps) {
    testing_support::TempFolder folder;
    const std::string path = folder.File("run.rec");
    std::vector<uint32_t> recorded;
    {
        HeadlessEnv env;
        platform::UseManualClock(true, 1000);
        env.backend->QueueMessageBoxAnswer(IDNO);
        // The mouse moves while the run sleeps.
        env.backend->Schedule(1025, [] { platform::ReportMouseMove(12, 34); });
        ASSERT_TRUE(platform::StartRecording(path, "headless", {"a test"}));
        recorded = SmallRun(env);
        platform::StopRecording();
    }
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(recorded[0], 1000u);
    EXPECT_EQ(recorded[3], static_cast<uint32_t>(IDNO));

    platform::RecordingFile file;
    std::string error;
    ASSERT_TRUE(file.Load(path, &error)) << error;
    {
        // Another clock, the box's default answer and the backend's own
        // input: none of them reaches the played-back run.
        HeadlessEnv env;
        platform::UseManualClock(true, 50000);
        env.backend->Schedule(0, [] { platform::ReportMouseMove(99, 99); });
        platform::StartPlayback(file);
        EXPECT_EQ(SmallRun(env), recorded);
        const platform::PlaybackResult result = platform::StopPlayback();
        EXPECT_TRUE(result.passed) << result.message;
    }
    {
        HeadlessEnv env;
        platform::StartPlayback(file);
        SmallRun(env, 3);
        const platform::PlaybackResult result = platform::StopPlayback();
        EXPECT_FALSE(result.passed);
        EXPECT_NE(result.message.find("read the clock more often than recorded"), std::string::npos)
            << result.message;
    }
}

}  // namespace
