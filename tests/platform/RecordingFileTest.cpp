// The recording's text format: what is written reads back the same, and a
// damaged file fails with its line's number.
#include <gtest/gtest.h>

#include "platform/RecordingFile.h"
#include "support/HeadlessEnv.h"

namespace {

using platform::InputKind;
using platform::RecordChannel;
using platform::RecordingFile;

constexpr const char* kHead = "veltrane2-recording 1\nstart sdl\n";

// Builds a recording with values chosen to strain the format: the largest 32-bit clock value, a
// negative coordinate, inputs without arguments, and text outside ASCII. Each channel entry is a
// list of values and how many times in a row it was read, so {{16}, 4000} stands for 4000 reads of
// 16.
RecordingFile Sample() {
    RecordingFile r;
    r.origin = "headless";
    r.notes = {" started from nothing"};
    r.channels[static_cast<int>(RecordChannel::Clock)] = {{{0}, 1}, {{16}, 4000}, {{4294967295u}, 1}};
    r.channels[static_cast<int>(RecordChannel::AudioPosition)] = {{{4410, 4410}, 3}};
    r.channels[static_cast<int>(RecordChannel::Desktop)] = {{{1024, 768, 32, 60}, 1}};
    r.channels[static_cast<int>(RecordChannel::LocalTime)] = {{{2026, 12, 6, 19, 10, 35, 59}, 2}};
    // The first number must not fall from one input to the next, but it may repeat, as 3 and 9 do
    // here.
    r.inputs.push_back({3, InputKind::Button, {0, 1, -20, 599}, {}});
    r.inputs.push_back({3, InputKind::Key, {13, 1, 0, 13}, {}});
    r.inputs.push_back({9, InputKind::Result, {}, testing_support::Utf8(u8"テスト")});
    r.inputs.push_back({9, InputKind::Compose, {1, 2}, {}});
    r.inputs.push_back({12, InputKind::Quit, {}, {}});
    // Frame numbers must rise, with no repeats. The first hash starts with a zero digit, which has
    // to survive as one of the 16 hex digits on the line.
    r.frames = {{30, 0x0123456789abcdefull}, {31, 0xffffffffffffffffull}};
    r.ended = true;
    r.endPumps = 40;
    r.endPresents = 31;
    return r;
}

TEST(RecordingFile, WhatIsWrittenReadsBackTheSame) {
    const RecordingFile sample = Sample();
    const std::string text = sample.Format();
    RecordingFile back;
    std::string error;
    ASSERT_TRUE(back.Parse(text, &error)) << error << "\n" << text;
    // Comparing the text again covers whatever Format writes, but a field it left out would go
    // unnoticed. The checks below therefore look at parsed fields directly.
    EXPECT_EQ(back.Format(), text);
    EXPECT_EQ(back.origin, "headless");
    EXPECT_EQ(back.channels[0][1].count, 4000u);
    EXPECT_EQ(back.inputs[0].args[2], -20);
    EXPECT_EQ(back.inputs[2].text, sample.inputs[2].text);
    EXPECT_EQ(back.frames[0].hash, 0x0123456789abcdefull);
    EXPECT_EQ(back.endPresents, 31u);
    // Repeats keep the file small.
    EXPECT_NE(text.find("t 16 *4000\n"), std::string::npos);
}

TEST(RecordingFile, ADamagedFileFailsAtItsLine) {
    struct Case {
        std::string text;
        const char* error;
    };
    // Many rows sit just past a limit: 4294967296 is one more than 32 unsigned bits hold, and
    // 2147483648 one more than an int. Two spaces in a row count as an extra, empty value. Text is
    // written as pairs of hex digits, so "4g" and the odd-length "414" both fail. The 2050 digits
    // near the end make 1025 bytes and fail as text, while the 5000 digits before them fail on the
    // length of the line.
    const Case cases[] = {
        {"", "line 0: empty file"},
        {"veltrane2-recording 2\nstart sdl\n", "line 1: unknown version"},
        {"a recording 1\n", "line 1: not a recording"},
        {"veltrane2-recording 1\n", "no start line"},
        {std::string(kHead) + "t 5 6\n", "line 3: wrong number of values"},
        {std::string(kHead) + "t 4294967296\n", "line 3: bad number"},
        {std::string(kHead) + "t -1\n", "line 3: bad number"},
        {std::string(kHead) + "t +1\n", "line 3: bad number"},
        {std::string(kHead) + "t 1 *0\n", "line 3: bad count"},
        {std::string(kHead) + "t 1 *x\n", "line 3: bad count"},
        {std::string(kHead) + "x 1\n", "line 3: unknown line"},
        {std::string(kHead) + "t  1\n", "line 3: wrong number of values"},
        {std::string(kHead) + "i 4 jump 1\n", "line 3: unknown input"},
        {std::string(kHead) + "i 4 move 1\n", "line 3: wrong number of values"},
        {std::string(kHead) + "i 4 move 1 2147483648\n", "line 3: bad number"},
        {std::string(kHead) + "i 4 button 3 1 0 0\n", "line 3: value out of range"},
        {std::string(kHead) + "i 4 compose -1 2 41\n", "line 3: value out of range"},
        {std::string(kHead) + "i 4 post 2 0 0 1\n", "line 3: value out of range"},
        {std::string(kHead) + "i 4 result 4g\n", "line 3: bad text"},
        {std::string(kHead) + "i 4 result 414\n", "line 3: bad text"},
        {std::string(kHead) + "i 4 close\ni 3 close\n", "line 4: input out of order"},
        {std::string(kHead) + "f 2 00000000000000ff\nf 2 00000000000000ff\n", "line 4: frames out of order"},
        {std::string(kHead) + "f 2 ff\n", "line 3: bad frame line"},
        {std::string(kHead) + "end 1 2\nt 1\n", "line 4: a line after the end"},
        {std::string(kHead) + "end 1\n", "line 3: bad end line"},
        {std::string(kHead) + "start sdl\n", "line 3: bad start line"},
        {std::string(kHead) + "t " + std::string(5000, '1') + "\n", "line 3: the line is too long"},
        {std::string(kHead) + "i 1 result " + std::string(2 * 1025, 'a') + "\n", "line 3: bad text"},
        {std::string(RecordingFile::kMaxFileSize + 1, '#'), "the file is too long"},
    };
    for (const Case& c : cases) {
        // A new recording and error for each case, so nothing from an earlier failure can satisfy
        // the check.
        RecordingFile r;
        std::string error;
        EXPECT_FALSE(r.Parse(c.text, &error)) << c.error;
        // Looks for the expected words anywhere in the message, which may say more around them.
        EXPECT_NE(error.find(c.error), std::string::npos) << "expected \"" << c.error << "\", got \"" << error << "\"";
    }
}

// A file that cannot be read must be reported as an error and not taken for an empty recording.
TEST(RecordingFile, ALoadOfAMissingFileFails) {
    RecordingFile r;
    std::string error;
    EXPECT_FALSE(r.Load("/nonexistent/run.rec", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
