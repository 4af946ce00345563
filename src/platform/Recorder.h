// Recording a run of the game and playing it back (RecordingFile.h is the
// file).
//
// What steers the game from outside passes through one seam of the platform
// layer, the same for every backend: the input reports of Input.h and Ime.h
// (and a termination request), stamped with the pump of the backend's
// events they entered the queue at; the clock readings; the random seed;
// whether a sound buffer plays and where; message box answers; the desktop's
// mode; the time of day. Only the game's thread (the one that started the
// recording or playback) is recorded: other threads read live values.
//
// While recording, the screen's hash is kept after every present that
// follows an input and after every kFrameCheckInterval-th present.
//
// While playing back (headless, on the manual clock), those reads return the
// recorded values in order, the backend's own reports are ignored and the
// recorded ones are made at their pumps, and each recorded frame is compared.
// The run is ended (a quit message) at the recording's end, at the first
// frame that differs, or when the run reads past what was recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/RecordingFile.h"
#include "platform/Types.h"

namespace platform {

constexpr uint64_t kFrameCheckInterval = 30;

// Starts recording into `path` (created or replaced); `notes` say what the
// run started from (each written after a '#'). False when the file cannot be written.
bool StartRecording(const std::string& path, const std::string& origin, const std::vector<std::string>& notes);
bool IsRecording();
// Writes the end line and closes the file.
void StopRecording();

struct PlaybackResult {
    bool passed = false;
    // Empty when passed; otherwise what went wrong, in words.
    std::string message;
    // The first frame that differed (its present number), 0 when none did.
    uint64_t frame = 0;
    uint64_t expected = 0;
    uint64_t actual = 0;
};

void StartPlayback(RecordingFile recording);
bool IsPlayingBack();
// Ends the playback and says whether the run followed the recording to its
// end.
PlaybackResult StopPlayback();

// The seam, for the platform's own calls.
namespace recorder {

// The value the run sees for a read of `channel` (ChannelArity numbers):
// recorded, or replaced by the recorded one.
void Observe(RecordChannel channel, uint32_t* values);
uint32_t ObserveClock(uint32_t live);
// Whether an input report goes ahead (recording it); during playback only
// the recorded ones do.
bool AcceptInput(InputKind kind, std::array<int32_t, 4> args = {}, const std::string& text = {});
// Around every pump of the backend's events: playback makes the input
// recorded for this pump first.
void BeginPump();
void EndPump();
// After a present of the 800x600 screen.
void AfterPresent(const uint32_t* pixels, size_t count);
// Whether a message posted now goes ahead: one posted from another thread
// or from inside the platform's own work is outside input (recorded; made
// by the playback, not by the run).
bool AcceptPost(bool toWindow, UINT message, WPARAM wParam, LPARAM lParam);

// The platform's own work on the game's thread (the clock's listeners, the
// movie player inside): its reads are neither recorded nor played back,
// since it runs differently on the real clock and on the manual one.
class UnrecordedScope {
public:
    UnrecordedScope();
    ~UnrecordedScope();
    UnrecordedScope(const UnrecordedScope&) = delete;
    UnrecordedScope& operator=(const UnrecordedScope&) = delete;
};

// While a movie is open its pictures come at the decoder's pace, so no
// frame is checked.
void MovieOpened();
void MovieClosed();

}  // namespace recorder

}  // namespace platform
