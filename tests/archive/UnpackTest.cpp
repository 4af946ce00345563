#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveTestUtil.h"
#include "archive/Pack.h"
#include "archive/Unpack.h"

namespace {

using archive_test::Bytes;

// Writes fields MSB first, as the LZ code reads them.
struct Bits {
    std::vector<uint8_t> out;
    int filled = 0;
    Bits& Put(unsigned value, int n) {
        for (int k = n - 1; k >= 0; --k) {
            if (filled == 0) out.push_back(0);
            if ((value >> k) & 1u) out.back() |= static_cast<uint8_t>(0x80u >> filled);
            filled = (filled + 1) % 8;
        }
        return *this;
    }
    Bits& Literal(char c) { return Put(1, 1).Put(static_cast<uint8_t>(c), 8); }
    Bits& Match(unsigned position, unsigned lengthCode) { return Put(0, 1).Put(position, 12).Put(lengthCode, 4); }
    Bits& End() { return Put(0, 1).Put(0, 12); }
};

struct Case {
    const char* what;
    std::vector<uint8_t> input;
    unsigned size;  // unpacked size
    bool ok;
    std::string output;
};

void Check(BOOL (*unpack)(const void*, unsigned, void*, unsigned), const Case& c) {
    std::vector<uint8_t> out(c.size + 1, 0xCC);
    BOOL ok = unpack(c.input.data(), static_cast<unsigned>(c.input.size()), out.data(), c.size);
    EXPECT_EQ(c.ok, ok != 0) << c.what;
    EXPECT_EQ(0xCC, out[c.size]) << c.what << ": wrote past the unpacked size";
    if (c.ok) {
        EXPECT_EQ(c.output, std::string(out.begin(), out.begin() + c.size)) << c.what;
    }
}

TEST(UnpackRle, HandMadeStreams) {
    const Case cases[] = {
        {"pair and count", Bytes("AA\x05" "B"), 6, true, "AAAAAB"},
        {"count zero", {'A', 'A', 0, 'B'}, 1, true, "B"},
        {"no run", Bytes("AB"), 2, true, "AB"},
        {"count at the end", Bytes("AA\x02"), 2, true, "AA"},
        {"empty", {}, 0, true, ""},
        {"pair without count", Bytes("AA"), 2, false, ""},
        {"more than the size", Bytes("AA\x05" "B"), 4, false, ""},
        {"ends before the size", Bytes("AB"), 3, false, ""},
        {"empty input, one byte wanted", {}, 1, false, ""},
    };
    for (const Case& c : cases) Check(UnpackRle, c);
}

TEST(UnpackLz, HandMadeStreams) {
    // After 'a' 'b' at window positions 1 and 2, a match at 0xFFF of length
    // code 15 copies 17 bytes, reading 4095, then 0, 1, 2 and onward into
    // the bytes it writes itself.
    const std::string wrapped = std::string("ab") + std::string("\0\0ab\0\0ab\0\0ab\0\0ab\0", 17);
    const Case cases[] = {
        {"end code only", Bits().End().out, 0, true, ""},
        {"literals", Bits().Literal('x').Literal('y').End().out, 2, true, "xy"},
        {"match wraps the window", Bits().Literal('a').Literal('b').Match(0xFFF, 15).End().out, 19, true, wrapped},
        {"short match", Bits().Literal('q').Match(1, 0).End().out, 3, true, "qqq"},
        {"no end code", Bits().Literal('x').out, 1, false, ""},
        {"more than the size", Bits().Literal('x').Literal('y').End().out, 1, false, ""},
        {"ends before the size", Bits().Literal('x').End().out, 2, false, ""},
    };
    for (const Case& c : cases) Check(UnpackLz, c);
}

TEST(UnpackLzss, HandMadeStreams) {
    const std::vector<uint8_t> eight = {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    std::vector<uint8_t> withMatch = eight;
    withMatch.insert(withMatch.end(), {0x00, 0xEE, 0xF0});
    const Case cases[] = {
        {"eight literals", eight, 8, true, "ABCDEFGH"},
        {"match at 0xFEE copies the first literals", withMatch, 11, true, "ABCDEFGHABC"},
        {"output beyond the size is dropped", eight, 5, true, "ABCDE"},
        {"ends before the size", eight, 9, false, ""},
        {"half a match", {0x00, 0xEE}, 0, true, ""},
    };
    for (const Case& c : cases) Check(UnpackLzss, c);
}

// Each packer's output unpacks to its input exactly, and repeats compress.
TEST(Packers, RoundTripAndCompress) {
    struct Packer {
        const char* name;
        std::vector<uint8_t> (*pack)(const uint8_t*, size_t);
        BOOL (*unpack)(const void*, unsigned, void*, unsigned);
    };
    const Packer packers[] = {{"rle", PackRle, UnpackRle}, {"lz", PackLz, UnpackLz}, {"lzss", PackLzss, UnpackLzss}};
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        {7},
        std::vector<uint8_t>(300, 'x'),
        std::vector<uint8_t>(256, 0),
        archive_test::SampleData(20000),
        archive_test::SampleData(9000, 77),
    };
    for (const Packer& p : packers) {
        for (const std::vector<uint8_t>& in : inputs) {
            std::vector<uint8_t> packed = p.pack(in.data(), in.size());
            std::vector<uint8_t> out(in.size());
            EXPECT_TRUE(p.unpack(packed.data(), static_cast<unsigned>(packed.size()), out.data(),
                                 static_cast<unsigned>(out.size())))
                << p.name << " size " << in.size();
            EXPECT_EQ(in, out) << p.name << " size " << in.size();
        }
        std::vector<uint8_t> zeros(5000, 0);
        EXPECT_LT(p.pack(zeros.data(), zeros.size()).size(), 1000u) << p.name;
    }
}

}  // namespace
