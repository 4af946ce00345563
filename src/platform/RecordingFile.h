// A recorded run of the game as a small line-based text file: what came
// into the run from outside (input, clock readings, sound state, message box
// answers, the desktop, the time of day, the random seed) and hashes of the
// frames it presented, so that the run can be played back headless and
// checked frame by frame.
//
//   veltrane2-recording 1             first line: the format and its version
//   # text                            a note (what the run started from)
//   start sdl|headless                the backend the run was recorded on
//   t <delta> [*n]                    clock readings, each the difference to
//                                     the one before (the first to 0)
//   s|a|m <value> [*n]                random seed, sound status, message
//                                     box answer
//   p <play> <write> [*n]             sound position
//   d <w> <h> <bits> <hz> [*n]        the desktop's mode
//   w <y> <mon> <wday> <d> <h> <min> <s> [*n]   the time of day
//   v <value> <code> [*n]             what the movie player answered
//   i <pump> <kind> <args...>         an input report, entering the queue at
//                                     that pump of the backend's events (or
//                                     a message posted from another thread)
//   f <present> <hash>                the hash (16 hex digits) of the screen
//                                     after that present
//   end <pumps> <presents>            the run ended there (last line)
//
// `*n` repeats a line n times. The file is outside input: Parse checks every
// line, number and count, and fails with the line's number.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The channels of values the run reads, each a sequence of its own.
enum class RecordChannel : uint8_t { Clock, Seed, AudioStatus, AudioPosition, MessageBox, Desktop, LocalTime, Movie };
constexpr int kRecordChannelCount = 8;
constexpr int kMaxChannelValues = 7;
// How many numbers a line of the channel holds.
int ChannelArity(RecordChannel channel);
const char* ChannelName(RecordChannel channel);

enum class InputKind : uint8_t { Move, Button, Wheel, Key, Focus, Minimize, Close, Raise, Quit, Compose, Result, Post };

struct RecordedInput {
    uint64_t pump = 0;
    InputKind kind = InputKind::Move;
    std::array<int32_t, 4> args{};
    std::string text;  // UTF-8, of Compose and Result
};

// Equal values read `count` times in a row.
struct ValueRun {
    std::array<uint32_t, kMaxChannelValues> values{};
    uint32_t count = 1;
};

struct RecordedFrame {
    uint64_t present = 0;
    uint64_t hash = 0;
};

class RecordingFile {
public:
    static constexpr int kVersion = 1;
    static constexpr size_t kMaxLineLength = 4096;
    static constexpr size_t kMaxFileSize = 16u << 20;
    static constexpr size_t kMaxTextBytes = 1024;

    std::string origin;
    std::vector<std::string> notes;  // each as it stands after its '#'

    std::array<std::vector<ValueRun>, kRecordChannelCount> channels;
    std::vector<RecordedInput> inputs;
    std::vector<RecordedFrame> frames;
    bool ended = false;
    uint64_t endPumps = 0;
    uint64_t endPresents = 0;

    // False, with "line N: what is wrong" in `error`, on any fault.
    bool Parse(std::string_view text, std::string* error);
    bool Load(const std::string& path, std::string* error);

    // The whole file as text (what Parse reads back).
    std::string Format() const;
};

// The lines the recorder writes, without their newline.
std::string HeaderLine();
std::string FormatValueLine(RecordChannel channel, const ValueRun& run);
std::string FormatInputLine(const RecordedInput& input);
std::string FormatFrameLine(const RecordedFrame& frame);
std::string FormatEndLine(uint64_t pumps, uint64_t presents);

}  // namespace platform
