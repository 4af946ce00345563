// The program as a player starts it (the application object's start and its
// loop), headless on the manual clock, in a program folder of its own linked
// to the build's (its data, no saves, default settings): the run that a
// recording is made from and played back on.
//
// A test drives it pass by pass and gives it input through the headless
// backend (Schedule or the Report* calls) between passes. Such a test must
// not read platform::ClockMs itself while it records (ClockMsUnrecorded is
// for that), nor ask a sound whether it plays but under an UnrecordedScope,
// or the playback's readings and answers would shift.
#pragma once

#include <functional>
#include <string>

#include "app/GameApp.h"
#include "platform/Recorder.h"
#include "support/HeadlessEnv.h"

namespace testing_support {

// Names the file a ProgramRun records into when its test gives none, so
// that a recording can be (re)made from a test run:
//   VELTRANE2_RECORD=/path/run.rec ctest -R <test>
constexpr const char* kRecordEnvironmentVariable = "VELTRANE2_RECORD";

class ProgramRun {
public:
    // Records into `recordPath` (or the file the environment names; nothing
    // when neither does).
    explicit ProgramRun(const std::string& buildFolder, std::string recordPath = {});
    // Ends the program (when it still runs) and the recording.
    ~ProgramRun();

    // The application's start; false when it refused to start.
    bool Start();
    // One pass of the application's loop: the waiting messages dispatched,
    // then one idle pass. False once the program has quit.
    bool Step();
    // Passes until `done` holds (checked before each) or `maxSteps` passed;
    // whether it held.
    bool StepUntil(const std::function<bool()>& done, int maxSteps);
    // Ends the program as its loop would and stops the recording.
    int Finish();

    HeadlessEnv env;
    CGameApp app;

private:
    bool started_ = false;
    bool finished_ = false;
    LONG idle_ = 0;
};

// Plays the recording back on the program started as a ProgramRun starts it
// (the build's program folder, no saves, default settings) and says whether
// every recorded frame came back, or which one did not first.
// `atEnd`, when given, is called once the run has ended, before the program
// is taken down (to look at where the run got to).
platform::PlaybackResult PlayRecording(const std::string& recordingPath, const std::string& buildFolder,
                                       const std::function<void()>& atEnd = {});

}  // namespace testing_support
