/*
 * Records what the game's thread takes in from outside and plays it back, so that a run can be
 * repeated and its frames compared. While recording, values read, inputs and frame hashes are
 * written as lines of text; in a playback the stored values replace the live ones, and inputs are
 * delivered at the pump they were recorded at. Pumps and presents are counted in both modes and
 * serve as the common time line. A difference or the recording's end posts one quit message, and
 * StopPlayback gives the verdict. The state is shared by all threads under one mutex.
 */
#include "platform/Recorder.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/Ime.h"
#include "platform/Input.h"
#include "platform/Window.h"

namespace platform {
namespace {

enum Mode : int { kOff, kRecording, kPlayback };

// The mode is atomic so that calls can return early without the mutex. Begin resets the counters
// and cursors for both modes.
struct RecorderState {
    std::mutex mutex;
    std::atomic<int> mode{kOff};
    std::thread::id game;
    uint64_t pumps = 0;
    uint64_t presents = 0;
    uint32_t lastClock = 0;
    // Recording.
    FILE* file = nullptr;
    // The latest run of equal values of each channel, not yet written because it may still grow.
    std::array<ValueRun, kRecordChannelCount> pending{};
    std::array<bool, kRecordChannelCount> hasPending{};
    bool inputSinceFrame = false;
    int moviesOpen = 0;
    // Playback.
    RecordingFile recording;
    // The playback cursor of each channel: the current run, and in usedOfRun how many of its
    // readings have been given out.
    std::array<size_t, kRecordChannelCount> runIndex{};
    std::array<uint32_t, kRecordChannelCount> usedOfRun{};
    size_t nextInput = 0;
    size_t nextFrame = 0;
    // True while BeginPump performs recorded inputs; AcceptInput refuses all others in a playback.
    bool delivering = false;
    bool ended = false;  // the run was asked to end
    bool failed = false;
    PlaybackResult result;
};

// A depth rather than a flag, so that scopes can nest, and separate for each thread.
thread_local int t_unrecorded = 0;

RecorderState& S() {
    static RecorderState* state = new RecorderState;  // read by threads until exit
    return *state;
}

// Only the game's thread is recorded and played back.
bool OnGameThread(const RecorderState& s, int mode) {
    // The acquire load pairs with the release store in Begin, so once the mode is seen, the game's
    // thread id can be read without the mutex.
    return s.mode.load(std::memory_order_acquire) == mode && std::this_thread::get_id() == s.game && t_unrecorded == 0;
}

void WriteLine(RecorderState& s, const std::string& line) {
    if (!s.file) return;
    std::fputs(line.c_str(), s.file);
    std::fputc('\n', s.file);
}

// Writes out the open runs, so that values read before an input or a frame stand before its line
// in the file.
void FlushPending(RecorderState& s) {
    for (int c = 0; c < kRecordChannelCount; ++c) {
        if (!s.hasPending[c]) continue;
        WriteLine(s, FormatValueLine(static_cast<RecordChannel>(c), s.pending[c]));
        s.hasPending[c] = false;
    }
}

void RecordValues(RecorderState& s, RecordChannel channel, const uint32_t* values) {
    const int c = static_cast<int>(channel);
    const int n = ChannelArity(channel);
    ValueRun& run = s.pending[c];
    // Equal readings in a row only raise the count, which keeps the file small. A full counter
    // starts a new run rather than wrapping to 0.
    if (s.hasPending[c] && run.count < UINT32_MAX && std::equal(values, values + n, run.values.begin())) {
        ++run.count;
        return;
    }
    if (s.hasPending[c]) WriteLine(s, FormatValueLine(channel, run));
    run = ValueRun{};
    std::copy(values, values + n, run.values.begin());
    s.hasPending[c] = true;
}

// Ends the played-back run once: the caller posts the quit message after
// letting go of the lock.
bool EndRun(RecorderState& s) {
    if (s.ended) return false;
    s.ended = true;
    return true;
}

// Keeps the first failure's message, as later ones may only follow from it. True when the caller
// has to post the quit message.
bool Fail(RecorderState& s, const std::string& message) {
    if (!s.failed) {
        s.failed = true;
        s.result.message = message;
    }
    return EndRun(s);
}

// The next recorded values of a channel; false when the recording has none.
bool TakeValues(RecorderState& s, RecordChannel channel, uint32_t* values) {
    const int c = static_cast<int>(channel);
    const std::vector<ValueRun>& runs = s.recording.channels[c];
    if (s.runIndex[c] >= runs.size()) return false;
    const ValueRun& run = runs[s.runIndex[c]];
    std::copy(run.values.begin(), run.values.begin() + ChannelArity(channel), values);
    // A run with count 3 answers three reads, then the cursor moves to the next run.
    if (++s.usedOfRun[c] == run.count) {
        ++s.runIndex[c];
        s.usedOfRun[c] = 0;
    }
    return true;
}

// Replays an input through the functions of the input, window and message code. Called without the
// mutex, because handlers may read recorded values and so take it.
void Perform(const RecordedInput& in) {
    const auto& a = in.args;
    switch (in.kind) {
    case InputKind::Move: ReportMouseMove(a[0], a[1]); break;
    case InputKind::Button: ReportMouseButton(static_cast<MouseButton>(a[0]), a[1] != 0, a[2], a[3]); break;
    case InputKind::Wheel: ReportMouseWheel(a[0], a[1], a[2]); break;
    case InputKind::Key: ReportKey(a[0], a[1] != 0, a[2] != 0, a[3]); break;
    case InputKind::Focus: ReportFocus(a[0] != 0); break;
    case InputKind::Minimize: ReportMinimized(a[0] != 0); break;
    case InputKind::Close: ReportCloseRequest(); break;
    case InputKind::Raise: ReportRaiseRequest(); break;
    case InputKind::Quit: PostQuitMessage(0); break;
    case InputKind::Compose: ReportImeComposition(in.text, a[0], a[1]); break;
    case InputKind::Result: ReportImeResult(in.text); break;
    case InputKind::Post:
        // The fourth argument tells whether the message was posted to the window, as AcceptPost
        // stored it; the handle itself would not hold in another run.
        PostMessage(a[3] ? FrameWindowHandle() : nullptr, static_cast<UINT>(a[0]), static_cast<WPARAM>(a[1]),
                    static_cast<LPARAM>(a[2]));
        break;
    }
}

uint64_t HashPixels(const uint32_t* pixels, size_t count) {
    // FNV-1a over the pixels as 32-bit words.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) {
        h ^= pixels[i];
        h *= 1099511628211ull;
    }
    return h;
}

void Begin(RecorderState& s, int mode) {
    // The thread that starts the recording or playback counts as the game's thread.
    s.game = std::this_thread::get_id();
    s.pumps = 0;
    s.presents = 0;
    s.lastClock = 0;
    s.hasPending.fill(false);
    s.inputSinceFrame = false;
    s.moviesOpen = 0;
    s.runIndex.fill(0);
    s.usedOfRun.fill(0);
    s.nextInput = 0;
    s.nextFrame = 0;
    s.delivering = false;
    s.ended = false;
    s.failed = false;
    s.result = PlaybackResult{};
    // Stored last, so that a thread that sees the mode also sees the fields set above.
    s.mode.store(mode, std::memory_order_release);
}

}  // namespace

bool StartRecording(const std::string& path, const std::string& origin, const std::vector<std::string>& notes) {
    RecorderState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Checked before the file is opened, as opening for writing empties an existing file.
    if (s.mode != kOff) return false;
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) return false;
    WriteLine(s, HeaderLine());
    for (const std::string& note : notes) WriteLine(s, "#" + note);
    WriteLine(s, "start " + origin);
    std::fflush(s.file);
    Begin(s, kRecording);
    return true;
}

bool IsRecording() { return S().mode.load() == kRecording; }

void StopRecording() {
    RecorderState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.mode != kRecording) return;
    // Turned off first, so that new calls return early; the runs still open are then written
    // before the end line.
    s.mode = kOff;
    FlushPending(s);
    WriteLine(s, FormatEndLine(s.pumps, s.presents));
    std::fclose(s.file);
    s.file = nullptr;
}

void StartPlayback(RecordingFile recording) {
    RecorderState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recording = std::move(recording);
    Begin(s, kPlayback);
}

bool IsPlayingBack() { return S().mode.load() == kPlayback; }

// Ends the playback and judges it. Without an earlier failure, anything left over in the recording
// is one: first inputs, then frames, then pumps before its end line.
PlaybackResult StopPlayback() {
    RecorderState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mode = kOff;
    PlaybackResult r = s.result;
    const RecordingFile& rec = s.recording;
    if (!s.failed) {
        if (s.nextInput < rec.inputs.size()) {
            r.message = "the run ended at pump " + std::to_string(s.pumps) + " before the input of pump " +
                        std::to_string(rec.inputs[s.nextInput].pump);
        } else if (s.nextFrame < rec.frames.size()) {
            // The first frame that differs is the one that never came.
            r.frame = rec.frames[s.nextFrame].present;
            r.expected = rec.frames[s.nextFrame].hash;
            r.message = "the run ended at frame " + std::to_string(s.presents) + " before frame " +
                        std::to_string(r.frame) + " of the recording";
        } else if (rec.ended && s.pumps < rec.endPumps) {
            r.message = "the run ended at pump " + std::to_string(s.pumps) + " before the recording's end at pump " +
                        std::to_string(rec.endPumps);
        }
    }
    // An empty message is the mark of success.
    r.passed = r.message.empty();
    s.recording = RecordingFile();
    return r;
}

namespace recorder {

// While recording, the values are stored and left alone; in a playback they are overwritten with
// the recorded ones. Other threads and unrecorded scopes keep their live values.
void Observe(RecordChannel channel, uint32_t* values) {
    RecorderState& s = S();
    if (OnGameThread(s, kRecording)) {
        std::lock_guard<std::mutex> lock(s.mutex);
        RecordValues(s, channel, values);
        return;
    }
    if (!OnGameThread(s, kPlayback)) return;
    bool quit;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Reads after the run was asked to end (its shutdown) see live values.
        if (TakeValues(s, channel, values) || s.ended) return;
        quit = Fail(s, std::string("the run read the ") + ChannelName(channel) + " more often than recorded (at pump " +
                           std::to_string(s.pumps) + ")");
    }
    // Posted after the mutex is released, as in the other functions here.
    if (quit) PostQuitMessage(0);
}

uint32_t ObserveClock(uint32_t live) {
    RecorderState& s = S();
    if (s.mode.load(std::memory_order_acquire) == kOff) return live;
    if (OnGameThread(s, kRecording)) {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Steps are stored instead of times, so a steady clock falls into runs of equal values.
        // The first step is the whole time, since lastClock starts at 0. Unsigned arithmetic holds
        // across a wrap: from 0xFFFFFFFE to 5 is 7.
        uint32_t delta = live - s.lastClock;
        s.lastClock = live;
        RecordValues(s, RecordChannel::Clock, &delta);
        return live;
    }
    if (!OnGameThread(s, kPlayback)) return live;
    bool quit = false;
    uint32_t now;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        uint32_t delta = 1;  // past the recording's end, time still moves
        if (!TakeValues(s, RecordChannel::Clock, &delta) && !s.ended) {
            // A recording cut short (the program was killed) ends where its
            // clock does; one with an end line must not run out first.
            quit = s.recording.ended ? Fail(s, "the run read the clock more often than recorded (at pump " +
                                                   std::to_string(s.pumps) + ")")
                                     : EndRun(s);
        }
        // Adding up the steps gives back the recorded times.
        s.lastClock += delta;
        now = s.lastClock;
    }
    if (quit) PostQuitMessage(0);
    return now;
}

// Tells the caller whether to let an input through. While recording it is also written, with the
// number of the current pump; in a playback only those performed by BeginPump pass.
bool AcceptInput(InputKind kind, std::array<int32_t, 4> args, const std::string& text) {
    RecorderState& s = S();
    const int mode = s.mode.load(std::memory_order_acquire);
    if (mode == kOff) return true;
    if (mode == kPlayback) return std::this_thread::get_id() == s.game && s.delivering;
    std::lock_guard<std::mutex> lock(s.mutex);
    RecordedInput in;
    in.pump = s.pumps;
    in.kind = kind;
    in.args = args;
    // Only the recorded copy is cut to the limit; the caller's text stays whole.
    in.text = text.substr(0, RecordingFile::kMaxTextBytes);
    FlushPending(s);
    WriteLine(s, FormatInputLine(in));
    // Handed to the system at once, so that the inputs so far are kept if the program is killed.
    if (s.file) std::fflush(s.file);
    s.inputSinceFrame = true;
    return true;
}

bool AcceptPost(bool toWindow, UINT message, WPARAM wParam, LPARAM lParam) {
    RecorderState& s = S();
    const int mode = s.mode.load(std::memory_order_acquire);
    if (mode == kOff) return true;
    // Work in an unrecorded scope counts as outside even on the game's thread. The game's own
    // posts are not recorded, because the replayed run makes them again.
    const bool outside = std::this_thread::get_id() != s.game || t_unrecorded > 0;
    if (!outside) return true;
    // The recorded post is delivered by BeginPump in its place.
    if (mode == kPlayback) return false;
    return AcceptInput(InputKind::Post, {static_cast<int32_t>(message), static_cast<int32_t>(wParam),
                                         static_cast<int32_t>(lParam), toWindow});
}

UnrecordedScope::UnrecordedScope() { ++t_unrecorded; }
UnrecordedScope::~UnrecordedScope() { --t_unrecorded; }

void MovieOpened() {
    RecorderState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.moviesOpen;
}

void MovieClosed() {
    RecorderState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Begin sets the count to 0, so a movie opened before it can close without a matching count.
    if (s.moviesOpen > 0) --s.moviesOpen;
}

// Delivers the inputs due at this pump. They are collected under the mutex and performed after it
// is released.
void BeginPump() {
    RecorderState& s = S();
    if (!OnGameThread(s, kPlayback)) return;
    std::vector<RecordedInput> due;
    bool quit = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        const auto& inputs = s.recording.inputs;
        while (s.nextInput < inputs.size() && inputs[s.nextInput].pump <= s.pumps) due.push_back(inputs[s.nextInput++]);
        // The quit message waits until the inputs of this last pump are delivered.
        if (s.recording.ended && s.pumps >= s.recording.endPumps) quit = EndRun(s);
        s.delivering = true;
    }
    for (const RecordedInput& in : due) Perform(in);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.delivering = false;
    }
    if (quit) PostQuitMessage(0);
}

void EndPump() {
    RecorderState& s = S();
    // Pumps are counted in both modes, as the inputs' pump numbers refer to this count.
    if (s.mode.load(std::memory_order_acquire) == kOff || std::this_thread::get_id() != s.game) return;
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.pumps;
}

void AfterPresent(const uint32_t* pixels, size_t count) {
    RecorderState& s = S();
    const int mode = s.mode.load(std::memory_order_acquire);
    if (mode == kOff || std::this_thread::get_id() != s.game) return;
    bool quit = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.presents;
        if (mode == kRecording) {
            // A movie decodes at its own pace, so frames are not checked while one is open. They
            // are still counted, and an input made meanwhile keeps its mark for the first frame
            // after the movie closes.
            if (s.moviesOpen > 0) return;
            // A frame is hashed when an input came since the last one, otherwise at each multiple
            // of the interval.
            if (!s.inputSinceFrame && s.presents % kFrameCheckInterval != 0) return;
            s.inputSinceFrame = false;
            FlushPending(s);
            WriteLine(s, FormatFrameLine(RecordedFrame{s.presents, HashPixels(pixels, count)}));
            return;
        }
        const auto& frames = s.recording.frames;
        // Only presents that the recording holds a hash for are compared, and none after a
        // failure.
        if (s.failed || s.nextFrame >= frames.size() || frames[s.nextFrame].present != s.presents) return;
        const uint64_t expected = frames[s.nextFrame++].hash;
        const uint64_t actual = HashPixels(pixels, count);
        if (actual != expected) {
            char text[96];
            std::snprintf(text, sizeof(text), "frame %llu differs: expected %016llx, got %016llx",
                          static_cast<unsigned long long>(s.presents), static_cast<unsigned long long>(expected),
                          static_cast<unsigned long long>(actual));
            quit = Fail(s, text);
            // Fail keeps only the message; the numbers of this first difference are added here.
            s.result.frame = s.presents;
            s.result.expected = expected;
            s.result.actual = actual;
        }
    }
    if (quit) PostQuitMessage(0);
}

}  // namespace recorder

}  // namespace platform
