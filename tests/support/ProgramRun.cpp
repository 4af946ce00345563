/*
 * Runs the application object inside a test, either driven pass by pass or fed from a recording.
 * ProgramRun links the build's folder and opens the recording before Start, so the program's start
 * is recorded too, and Finish closes the recording before shutting the program down. PlayRecording
 * makes the same environment but leaves the loop to the application's own Run.
 */
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Window.h"

namespace testing_support {

namespace {

// A path from the test wins over the environment; with neither, the empty result turns recording
// off.
std::string RecordPath(std::string given) {
    if (!given.empty()) return given;
    const char* named = std::getenv(kRecordEnvironmentVariable);
    return named ? named : "";
}

// The application object of a playback, looked at before it is taken down.
class PlaybackApp : public CGameApp {
public:
    std::function<void()> atEnd;
    int ExitInstance() override {
        if (atEnd) atEnd();
        return CGameApp::ExitInstance();
    }
};

}  // namespace

ProgramRun::ProgramRun(const std::string& buildFolder, std::string recordPath) {
    env.LinkBuiltProgram(buildFolder);
    recordPath = RecordPath(std::move(recordPath));
    if (!recordPath.empty() &&
        !platform::StartRecording(recordPath, "headless",
                                  {" recorded by a headless test run on the manual clock",
                                   " started from this build's game data, no saves and default settings"})) {
        ADD_FAILURE() << "cannot write the recording " << recordPath;
    }
}

ProgramRun::~ProgramRun() { Finish(); }

bool ProgramRun::Start() {
    // Set before the start is tried, so that Finish calls ExitInstance even after a refused start.
    started_ = true;
    return app.InitInstance() != FALSE;
}

bool ProgramRun::Step() {
    if (finished_ || !started_) return false;
    if (!app.DispatchWaiting()) return false;
    app.OnIdle(idle_++);
    return true;
}

bool ProgramRun::StepUntil(const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        if (done()) return true;
        if (!Step()) return done();
    }
    // Asked once more after the last pass, so a condition met by that very pass still counts; with
    // maxSteps 0 it is asked just once.
    return done();
}

int ProgramRun::Finish() {
    // Lets the destructor call this after a test already did, without a second ExitInstance.
    if (finished_) return app.exitCode;
    finished_ = true;
    // The recording ends where the test stopped driving; the program's
    // shutdown is not part of it.
    platform::StopRecording();
    return started_ ? app.ExitInstance() : 0;
}

platform::PlaybackResult PlayRecording(const std::string& recordingPath, const std::string& buildFolder,
                                       const std::function<void()>& atEnd) {
    platform::RecordingFile recording;
    std::string error;
    if (!recording.Load(recordingPath, &error)) {
        platform::PlaybackResult failed;
        failed.message = error;
        return failed;
    }
    HeadlessEnv env;
    env.LinkBuiltProgram(buildFolder);
    platform::StartPlayback(std::move(recording));
    PlaybackApp app;
    app.atEnd = atEnd;
    app.Run();
    return platform::StopPlayback();
}

}  // namespace testing_support
