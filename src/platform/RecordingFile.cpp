/*
 * Turns a recorded run into text and back, line by line, with two tables that say how many numbers
 * each kind of line holds. Load reads the bytes and hands them to Parse, which splits each line
 * into words, picks the kind by the first word and checks every value before storing it. The
 * Format functions write single lines from the same tables, and RecordingFile::Format joins them
 * into a whole file. Since reading and writing share the tables, a change to a row changes both
 * directions, and files already written may stop loading.
 */
#include "platform/RecordingFile.h"

#include <charconv>
#include <climits>
#include <cstdio>

namespace platform {
namespace {

constexpr char kMagic[] = "veltrane2-recording";

// The arity may not exceed kMaxChannelValues, because the reading and writing loops index
// ValueRun::values up to it.
struct ChannelInfo {
    char tag;
    int arity;
    const char* name;
};

// Rows stand in the order of RecordChannel, whose value is the index. Parse tests the words "i"
// and "f" before it searches here, so neither letter can serve as a channel's tag; "start" does
// not clash with 's', since a tag must be the whole first word.
constexpr ChannelInfo kChannels[kRecordChannelCount] = {
    {'t', 1, "clock"},          {'s', 1, "random seed"},  {'a', 1, "sound status"}, {'p', 2, "sound position"},
    {'m', 1, "message box"},    {'d', 4, "desktop mode"}, {'w', 7, "time of day"},    {'v', 2, "movie player"},
};

// Both ends are allowed values: kFlag takes 0 and 1, and kTextIndex reaches 1024, the position
// just past the longest text.
struct Range {
    int32_t low, high;
};

constexpr Range kCoord{-32768, 32767};
constexpr Range kFlag{0, 1};
constexpr Range kAny{INT32_MIN, INT32_MAX};
constexpr Range kTextIndex{0, static_cast<int32_t>(RecordingFile::kMaxTextBytes)};

// Here argc may be at most 4, the size of both `ranges` and RecordedInput::args. When `text` is
// set, one more word follows the numbers.
struct InputInfo {
    const char* name;
    int argc;
    bool text;
    Range ranges[4];  // what each value may be, as the report takes it
};

// In the order of InputKind.
constexpr InputInfo kInputs[] = {
    {"move", 2, false, {kCoord, kCoord}},
    {"button", 4, false, {{0, 2}, kFlag, kCoord, kCoord}},
    {"wheel", 3, false, {kCoord, kCoord, kCoord}},
    {"key", 4, false, {{0, 255}, kFlag, kFlag, {0, 0xFFFF}}},
    {"focus", 1, false, {kFlag}},
    {"minimize", 1, false, {kFlag}},
    {"close", 0, false, {}},
    {"raise", 0, false, {}},
    {"quit", 0, false, {}},
    {"compose", 2, true, {kTextIndex, kTextIndex}},
    {"result", 0, true, {}},
    // Messages of the program's own (a movie's end from its thread).
    {"post", 4, false, {{0x0400, 0xBFFF}, kAny, kAny, kFlag}},
};

// Splits at every single space, so two spaces in a row give an empty word, which Number then
// refuses, while one space at the end adds nothing. A line that is not empty gives at least one
// word. The views point into the caller's text and hold only as long as it does.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        size_t j = line.find(' ', i);
        if (j == std::string_view::npos) j = line.size();
        words.push_back(line.substr(i, j - i));
        i = j + 1;
    }
    return words;
}

// Takes the word only if all of it is a number that fits T: "12x" stops early and fails, 256 fails
// for a uint8_t, and a minus sign fails for any unsigned type.
template <typename T>
bool Number(std::string_view word, T* out, int base = 10) {
    if (word.empty() || word.size() > 24) return false;
    if (word[0] == '+') return false;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), *out, base);
    return ec == std::errc() && end == word.data() + word.size();
}

// Reads what Hex writes. The length is checked before decoding, two digits to a byte, so the
// result never exceeds kMaxTextBytes.
bool HexText(std::string_view word, std::string* out) {
    if (word == "-") {
        out->clear();
        return true;
    }
    if (word.size() % 2 != 0 || word.size() / 2 > RecordingFile::kMaxTextBytes) return false;
    out->clear();
    for (size_t i = 0; i < word.size(); i += 2) {
        uint8_t byte;
        if (!Number(word.substr(i, 2), &byte, 16)) return false;
        out->push_back(static_cast<char>(byte));
    }
    return true;
}

std::string Hex(const std::string& text) {
    // An empty text needs a visible word: "i 5 result " would split into three words where Parse
    // expects four.
    if (text.empty()) return "-";
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned, since a negative char would index outside kDigits. Byte
    // 0xC3 becomes "c3".
    for (unsigned char c : text) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

// Appends a separator and a word (in two steps: g++ 12 misjudges the
// temporaries of `" " + word` as overlapping copies).
void Append(std::string* line, const char* separator, const std::string& word) {
    line->append(separator);
    line->append(word);
}

// Reads a trailing "*n" off `words`; false for a bad count.
bool TakeRepeat(std::vector<std::string_view>* words, uint32_t* count) {
    *count = 1;
    // Without a star the words stay as they are and the count is 1. "t 16 *3" gives count 3 and
    // leaves "t 16", so the caller can compare the number of words with the arity.
    if (words->empty() || words->back().empty() || words->back()[0] != '*') return true;
    if (!Number(words->back().substr(1), count) || *count == 0) return false;
    words->pop_back();
    return true;
}

}  // namespace

int ChannelArity(RecordChannel channel) { return kChannels[static_cast<int>(channel)].arity; }
const char* ChannelName(RecordChannel channel) { return kChannels[static_cast<int>(channel)].name; }

std::string HeaderLine() { return std::string(kMagic) + " " + std::to_string(RecordingFile::kVersion); }

std::string FormatValueLine(RecordChannel channel, const ValueRun& run) {
    const ChannelInfo& info = kChannels[static_cast<int>(channel)];
    std::string line(1, info.tag);
    for (int i = 0; i < info.arity; ++i) Append(&line, " ", std::to_string(run.values[i]));
    // A count of 1 is left out, as TakeRepeat assumes it when no star is there.
    if (run.count != 1) Append(&line, " *", std::to_string(run.count));
    return line;
}

std::string FormatInputLine(const RecordedInput& input) {
    const InputInfo& info = kInputs[static_cast<int>(input.kind)];
    std::string line = "i";
    Append(&line, " ", std::to_string(input.pump));
    Append(&line, " ", info.name);
    for (int i = 0; i < info.argc; ++i) Append(&line, " ", std::to_string(input.args[i]));
    if (info.text) Append(&line, " ", Hex(input.text));
    return line;
}

std::string FormatFrameLine(const RecordedFrame& frame) {
    // Sixteen digits and the closing zero. The padding matters, because Parse refuses a hash of
    // any other length: 0xab is written as 00000000000000ab.
    char hash[17];
    std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(frame.hash));
    return "f " + std::to_string(frame.present) + " " + hash;
}

std::string FormatEndLine(uint64_t pumps, uint64_t presents) {
    return "end " + std::to_string(pumps) + " " + std::to_string(presents);
}

// Clears the object first, so nothing of an earlier recording remains. After a failure it still
// holds the lines accepted before the fault; use it only when this returns true.
bool RecordingFile::Parse(std::string_view text, std::string* error) {
    *this = RecordingFile();
    size_t lineNumber = 0;
    auto fail = [&](const char* what) {
        *error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    if (text.size() > kMaxFileSize) return fail("the file is too long");
    size_t pos = 0;
    bool started = false;
    while (pos < text.size()) {
        ++lineNumber;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // When the last line has no newline, this steps past the end of the text and the loop
        // stops.
        pos = end + 1;
        // Accepts files with CR LF line ends; the length limit then applies to the line without
        // its ending.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLineLength) return fail("the line is too long");
        if (lineNumber == 1) {
            auto words = Split(line);
            int version = 0;
            if (words.size() != 2 || words[0] != kMagic) return fail("not a recording");
            if (!Number(words[1], &version) || version != kVersion) return fail("unknown version");
            continue;
        }
        if (line.empty()) continue;
        if (line[0] == '#') {
            std::string_view note = line.substr(1);
            while (!note.empty() && note.back() == '\r') note.remove_suffix(1);
            notes.emplace_back(note);
            continue;
        }
        // Only empty lines and notes get this far down the file without an error, as both were
        // handled above.
        if (ended) return fail("a line after the end");
        auto words = Split(line);
        const std::string_view tag = words[0];
        if (tag == "start") {
            if (started || words.size() != 2 || (words[1] != "sdl" && words[1] != "headless"))
                return fail("bad start line");
            origin = std::string(words[1]);
            started = true;
            continue;
        }
        if (tag == "end") {
            if (words.size() != 3 || !Number(words[1], &endPumps) || !Number(words[2], &endPresents))
                return fail("bad end line");
            ended = true;
            continue;
        }
        if (tag == "f") {
            RecordedFrame frame;
            if (words.size() != 3 || !Number(words[1], &frame.present) || words[2].size() != 16 ||
                !Number(words[2], &frame.hash, 16))
                return fail("bad frame line");
            // Present numbers must rise strictly, one hash to a present, whereas inputs may share
            // a pump and keep their order in the file.
            if (!frames.empty() && frame.present <= frames.back().present) return fail("frames out of order");
            frames.push_back(frame);
            continue;
        }
        if (tag == "i") {
            RecordedInput input;
            if (words.size() < 3 || !Number(words[1], &input.pump)) return fail("bad input line");
            if (!inputs.empty() && input.pump < inputs.back().pump) return fail("input out of order");
            int kind = 0;
            while (kind < static_cast<int>(std::size(kInputs)) && words[2] != kInputs[kind].name) ++kind;
            if (kind == static_cast<int>(std::size(kInputs))) return fail("unknown input");
            const InputInfo& info = kInputs[kind];
            input.kind = static_cast<InputKind>(kind);
            // Three words come before the values: "i 12 move 40 -7" has 3 + 2 = 5, and a compose
            // line has 3 + 2 + 1 = 6. The check also keeps the indexing below inside `words`.
            if (words.size() != static_cast<size_t>(3 + info.argc + (info.text ? 1 : 0)))
                return fail("wrong number of values");
            for (int i = 0; i < info.argc; ++i) {
                if (!Number(words[3 + i], &input.args[i])) return fail("bad number");
                if (input.args[i] < info.ranges[i].low || input.args[i] > info.ranges[i].high)
                    return fail("value out of range");
            }
            if (info.text && !HexText(words.back(), &input.text)) return fail("bad text");
            inputs.push_back(std::move(input));
            continue;
        }
        int channel = 0;
        while (channel < kRecordChannelCount && (tag.size() != 1 || tag[0] != kChannels[channel].tag)) ++channel;
        if (channel == kRecordChannelCount) return fail("unknown line");
        ValueRun run;
        if (!TakeRepeat(&words, &run.count)) return fail("bad count");
        if (words.size() != static_cast<size_t>(1 + kChannels[channel].arity)) return fail("wrong number of values");
        for (int i = 0; i < kChannels[channel].arity; ++i) {
            if (!Number(words[1 + i], &run.values[i])) return fail("bad number");
        }
        // The run is stored with its count, not expanded, so a short line with a huge count costs
        // no more memory than any other.
        channels[channel].push_back(run);
    }
    if (lineNumber == 0) return fail("empty file");
    // The start line may stand anywhere before the end line, but must be there. A missing end line
    // is no error: `ended` stays false, and the caller can tell by it.
    if (!started) return fail("no start line");
    return true;
}

bool RecordingFile::Load(const std::string& path, std::string* error) {
    // Read no more than one byte past the longest file, so that a huge file
    // fails as too long without being read whole.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + path;
        return false;
    }
    std::string text(kMaxFileSize + 1, '\0');
    // Cuts the buffer to the bytes really read. A short count can mean the end of the file or an
    // error, which is why ferror is asked before the file is closed.
    text.resize(std::fread(text.data(), 1, text.size(), f));
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        *error = "cannot read " + path;
        return false;
    }
    return Parse(text, error);
}

// Values are grouped by channel, followed by inputs and frames, so how the kinds were interleaved
// in a parsed file is lost; the order within each kind is kept.
std::string RecordingFile::Format() const {
    std::string out = HeaderLine() + "\n";
    for (const std::string& note : notes) out += "#" + note + "\n";
    out += "start " + origin + "\n";
    for (int c = 0; c < kRecordChannelCount; ++c) {
        for (const ValueRun& run : channels[c]) out += FormatValueLine(static_cast<RecordChannel>(c), run) + "\n";
    }
    for (const RecordedInput& input : inputs) out += FormatInputLine(input) + "\n";
    for (const RecordedFrame& frame : frames) out += FormatFrameLine(frame) + "\n";
    if (ended) out += FormatEndLine(endPumps, endPresents) + "\n";
    return out;
}

}  // namespace platform
