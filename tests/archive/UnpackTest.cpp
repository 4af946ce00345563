/*
 * Feeds the RLE, LZ and LZSS unpackers hand-made streams, random streams and the packers' own
 * output, and checks the result, the bytes and that nothing lands past the output size. Hand-made
 * cases go through Check; random ones run each unpacker next to a plain decoder that keeps a
 * 4096-byte ring window. The span tests unpack chosen ranges of an LZSS stream and compare them
 * with what UnpackLzss makes of the whole stream, or with the packed sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
    // Bits already used in the last byte of out; 0 means that the next bit opens a new byte.
    int filled = 0;
    // Appends the low n bits of value, highest first. Put(1, 1) followed by Put(0x78, 8) gives the
    // bytes 0xBC 0x00: the flag takes the top bit of the first byte and pushes the last bit of
    // 0x78 into the second.
    Bits& Put(unsigned value, int n) {
        for (int k = n - 1; k >= 0; --k) {
            if (filled == 0) out.push_back(0);
            if ((value >> k) & 1u) out.back() |= static_cast<uint8_t>(0x80u >> filled);
            filled = (filled + 1) % 8;
        }
        return *this;
    }
    Bits& Literal(char c) { return Put(1, 1).Put(static_cast<uint8_t>(c), 8); }
    // The copied length is lengthCode + 2, so 0 copies 2 bytes and 15 copies 17. Position 0 cannot
    // be used for a match, because twelve zero bits after the flag are the end code.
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

// The output buffer is one byte longer than the size, and that guard byte must still be 0xCC even
// when the unpacker fails. The bytes a failed call leaves behind are not compared.
void Check(BOOL (*unpack)(const void*, unsigned, void*, unsigned), const Case& c) {
    std::vector<uint8_t> out(c.size + 1, 0xCC);
    BOOL ok = unpack(c.input.data(), static_cast<unsigned>(c.input.size()), out.data(), c.size);
    EXPECT_EQ(c.ok, ok != 0) << c.what;
    EXPECT_EQ(0xCC, out[c.size]) << c.what << ": wrote past the unpacked size";
    if (c.ok) {
        EXPECT_EQ(c.output, std::string(out.begin(), out.begin() + c.size)) << c.what;
    }
}

// Two equal bytes are followed by the length of the whole run, the pair included: A A 5 gives five
// A's, and a count of 0 gives none. The input has to make exactly the wanted size.
TEST(UnpackRle, HandMadeStreams) {
    // The literals are split after \x05 because B is a hex digit and would otherwise become part
    // of the escape.
    const Case cases[] = {
        {"pair and count",
         Bytes("AA\x05"
               "B"),
         6, true, "AAAAAB"},
        {"count zero", {'A', 'A', 0, 'B'}, 1, true, "B"},
        {"no run", Bytes("AB"), 2, true, "AB"},
        {"count at the end", Bytes("AA\x02"), 2, true, "AA"},
        {"empty", {}, 0, true, ""},
        {"pair without count", Bytes("AA"), 2, false, ""},
        {"more than the size",
         Bytes("AA\x05"
               "B"),
         4, false, ""},
        {"ends before the size", Bytes("AB"), 3, false, ""},
        {"empty input, one byte wanted", {}, 1, false, ""},
    };
    for (const Case& c : cases) Check(UnpackRle, c);
}

// An LZ stream is complete only at its end code, and the output must then equal the size. Running
// out of input fails even if enough bytes have been made.
TEST(UnpackLz, HandMadeStreams) {
    // After 'a' 'b' at window positions 1 and 2, a match at 0xFFF of length
    // code 15 copies 17 bytes, reading 4095, then 0, 1, 2 and onward into
    // the bytes it writes itself.
    const std::string wrapped = std::string("ab") + std::string("\0\0ab\0\0ab\0\0ab\0\0ab\0", 17);
    // In the short match, position 1 holds the q and length code 0 copies two bytes: that q, then
    // the copy just written at position 2.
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

// LZSS has no end code: the stream ends where its input ends. It succeeds when at least size bytes
// were made, so a smaller size is no error here, while it is one for LZ.
TEST(UnpackLzss, HandMadeStreams) {
    // A flag byte governs the next eight items, lowest bit first; 0xFF makes all eight literals.
    const std::vector<uint8_t> eight = {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    std::vector<uint8_t> withMatch = eight;
    // The flag byte 0x00 makes the next item a match. Its position is 0xEE plus the high nibble of
    // 0xF0 as bits 8 to 11, so 0xFEE, where the first literal was stored. The low nibble 0 means
    // length 3, which copies ABC.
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

// The codes as written down: a 4096-byte window, a byte at a time. The
// unpackers copy from their output instead and must agree on every stream.
// *produced: the bytes the stream makes when the output is large enough.
BOOL ReferenceLz(const uint8_t* in, unsigned packed, uint8_t* out, unsigned size, unsigned* produced) {
    uint8_t window[4096] = {};
    // Output starts at window position 1. A match cannot start at position 0, whose value ends the
    // stream, but it can run across it.
    unsigned w = 1, op = 0, bit = 0;
    // Reads n bits, most significant first, and fails at the first one that lies beyond the input.
    auto take = [&](int n, unsigned* v) {
        *v = 0;
        for (int k = 0; k < n; ++k, ++bit) {
            if (bit / 8 >= packed) return false;
            *v = (*v << 1) | ((in[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        return true;
    };
    // Refuses a byte beyond size, so a stream that makes too much fails instead of being cut.
    auto put = [&](uint8_t c) {
        if (op >= size) return false;
        out[op++] = window[w] = c;
        w = (w + 1) & 4095;
        return true;
    };
    for (unsigned flag, v, p, n;;) {
        if (!take(1, &flag)) return FALSE;
        if (flag) {
            if (!take(8, &v) || !put(static_cast<uint8_t>(v))) return FALSE;
            continue;
        }
        if (!take(12, &p)) return FALSE;
        // *produced is set only here. A stream that fails earlier leaves the caller's value in
        // place, and the random test relies on that.
        if (p == 0) {
            *produced = op;
            return op == size;
        }
        if (!take(4, &n)) return FALSE;
        // Each byte enters the window before the next is read, so a match may read its own output:
        // with p one behind w, it repeats a single byte n + 2 times.
        for (unsigned k = 0; k < n + 2; ++k) {
            if (!put(window[(p + k) & 4095])) return FALSE;
        }
    }
}

BOOL ReferenceLzss(const uint8_t* in, unsigned packed, uint8_t* out, unsigned size, unsigned* produced) {
    uint8_t window[4096] = {};
    // Writing starts at 4096 - 18, one longest match before the end of the window.
    unsigned r = 4078, ip = 0, flags = 0;
    uint64_t op = 0;
    // Bytes past size are still counted and still enter the window, so *produced is the full
    // length even when the output is short.
    auto put = [&](uint8_t c) {
        if (op < size) out[op] = c;
        ++op;
        window[r] = c;
        r = (r + 1) & 4095;
    };
    for (;;) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (ip >= packed) break;
            // The eight ones above the flag byte count its items. Every item shifts once, and
            // after eight of them bit 8 is clear, which makes the test above load the next flag
            // byte.
            flags = in[ip++] | 0xFF00u;
        }
        if (flags & 1) {
            if (ip >= packed) break;
            put(in[ip++]);
        } else {
            // A match with just one of its two bytes left counts as the end of the input.
            if (ip + 1 >= packed) break;
            const unsigned position = in[ip] | ((in[ip + 1] & 0xF0u) << 4), length = (in[ip + 1] & 0x0Fu) + 3;
            ip += 2;
            for (unsigned k = 0; k < length; ++k) put(window[(position + k) & 4095]);
        }
    }
    *produced = static_cast<unsigned>(op);
    return op >= size;
}

// Random token streams (matches anywhere in the window, so into its zeroed
// start too, and runs that read what they write) and random LZSS bytes, each
// unpacked at its own length and at lengths around it.
TEST(Unpackers, AgreeWithTheByteAtATimeCodes) {
    uint32_t x = 99;
    // The fixed seed makes a failing round repeatable with the same build. The low eight bits are
    // dropped because they repeat after short periods in a generator of this kind.
    auto next = [&](unsigned n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    for (int round = 0; round < 300; ++round) {
        Bits lz;
        const int tokens = static_cast<int>(next(400));
        for (int t = 0; t < tokens; ++t) {
            if (next(3) == 0) {
                lz.Literal(static_cast<char>(next(256)));
            } else {
                // About one match in eight starts at 4076 to 4095, where it can run across the
                // wrap. The others start at 1 to 4095, never at 0, which would end the stream
                // early.
                lz.Match(next(8) == 0 ? 4095 - next(20) : 1 + next(4095), next(16));
            }
        }
        // Rounds 0, 7, 14 and so on get no end code, so both LZ decoders have to fail whatever the
        // size.
        if (round % 7 != 0) lz.End();
        std::vector<uint8_t> lzss(next(3000));
        for (uint8_t& b : lzss) b = static_cast<uint8_t>(next(256));
        struct Code {
            const char* name;
            const std::vector<uint8_t>& input;
            BOOL (*fast)(const void*, unsigned, void*, unsigned);
            BOOL (*reference)(const uint8_t*, unsigned, uint8_t*, unsigned, unsigned*);
        };
        for (const Code& code :
             {Code{"lz", lz.out, UnpackLz, ReferenceLz}, Code{"lzss", lzss, UnpackLzss, ReferenceLzss}}) {
            const unsigned packed = static_cast<unsigned>(code.input.size());
            // Room for the longest output: an LZ token makes at most 17 bytes, and LZSS at most 18
            // from two input bytes. The spare 64 also keeps the modulus in next(all.size()) above
            // zero when both streams are empty.
            std::vector<uint8_t> all(tokens * 18 + packed * 9 + 64);
            unsigned length = ~0u;  // without an end code: any length
            code.reference(code.input.data(), packed, all.data(), static_cast<unsigned>(all.size()), &length);
            if (length == ~0u) length = next(static_cast<unsigned>(all.size()));
            // A length of 0 has no length below it; subtracting would wrap to the largest unsigned
            // value and ask for a huge buffer.
            for (unsigned size : {length, length + 1, length > 0 ? length - 1 : 0u, length / 2}) {
                std::vector<uint8_t> want(size + 32, 0xCC), got(size + 32, 0xCC);
                unsigned produced = 0;
                // The results must agree on failure too, but the bytes are compared only on
                // success, since two failing decoders may stop with different partial output.
                const BOOL ok = code.reference(code.input.data(), packed, want.data(), size, &produced);
                EXPECT_EQ(ok, code.fast(code.input.data(), packed, got.data(), size))
                    << code.name << " round " << round;
                EXPECT_EQ(0xCC, got[size]) << code.name << ": wrote past the unpacked size";
                if (ok) {
                    EXPECT_TRUE(std::equal(want.begin(), want.begin() + size, got.begin()))
                        << code.name << " round " << round;
                }
            }
        }
    }
}

// Runs of every period from one to seven bytes (the patterns a match from a
// few bytes back repeats), of assorted lengths, between stray bytes.
std::vector<uint8_t> PeriodicRuns() {
    std::vector<uint8_t> out;
    uint32_t x = 5;
    auto next = [&](unsigned n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    for (int round = 0; round < 40; ++round)
        for (unsigned period = 1; period <= 7; ++period) {
            out.push_back(static_cast<uint8_t>(next(256)));
            const size_t start = out.size();
            for (unsigned k = 0; k < period; ++k) out.push_back(static_cast<uint8_t>(next(256)));
            // Repeats the first period bytes of the run: period 3 with a b c and n = 4 appends a b
            // c a.
            for (unsigned k = 0, n = 3 + next(60); k < n; ++k) out.push_back(out[start + k % period]);
        }
    return out;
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
        PeriodicRuns(),
    };
    for (const Packer& p : packers) {
        for (const std::vector<uint8_t>& in : inputs) {
            // The empty input passes size 0 with whatever data() returns for an empty vector,
            // which may be null.
            std::vector<uint8_t> packed = p.pack(in.data(), in.size());
            std::vector<uint8_t> out(in.size());
            EXPECT_TRUE(p.unpack(packed.data(), static_cast<unsigned>(packed.size()), out.data(),
                                 static_cast<unsigned>(out.size())))
                << p.name << " size " << in.size();
            EXPECT_EQ(in, out) << p.name << " size " << in.size();
        }
        std::vector<uint8_t> zeros(5000, 0);
        // The limit leaves room for LZ, whose longest match spends 17 bits on 17 bytes: 5000 zeros
        // take about 625 bytes at best.
        EXPECT_LT(p.pack(zeros.data(), zeros.size()).size(), 1000u) << p.name;
    }
}

}  // namespace

namespace {

// Spans of an LZSS stream unpack to the same bytes as the whole stream:
// across the unpacker's 64 KB pieces, with matches that reach before the
// stream's start (the window starts zeroed), up to the last byte.
TEST(UnpackLzssSpans, GiveTheWholeStreamsBytes) {
    // Any bytes are an LZSS stream; random ones hold matches of every
    // distance from the first group on.
    std::vector<uint8_t> randomStream(400000);
    uint32_t seed = 12345;
    for (uint8_t& b : randomStream) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    const std::vector<uint8_t> sample = archive_test::SampleData(300000);
    const std::vector<uint8_t> packedSample = PackLzss(sample.data(), sample.size());
    struct Stream {
        const std::vector<uint8_t>* packed;
        unsigned size;
    };
    // The random stream is sure to reach 200000 bytes: even literals alone give eight bytes for
    // nine of input, so 400000 bytes make more than 350000.
    const Stream streams[] = {{&randomStream, 200000}, {&packedSample, unsigned(sample.size())}};
    constexpr unsigned k64 = 65536;
    // Spans are half-open and in ascending order within a set. The third set runs from 65531 to
    // 135536 and so crosses the borders at 65536 and 131072; {100, 100} is empty, and {199999,
    // 200000} is the last byte asked of the random stream.
    const std::vector<std::vector<std::pair<unsigned, unsigned>>> spanSets = {
        {{0, 10}},
        {{0, 4096}, {4096, 4097}},
        {{k64 - 5, k64 + 70000}},
        {{100, 100}, {5000, 9000}, {k64 + 4090, k64 + 4200}, {3 * k64 + 1, 3 * k64 + 2}},
        {{150000, 199999}, {199999, 200000}},
        {{0, 200000}},
    };
    for (const Stream& st : streams) {
        std::vector<uint8_t> whole(st.size);
        ASSERT_TRUE(UnpackLzss(st.packed->data(), unsigned(st.packed->size()), whole.data(), st.size));
        for (const auto& set : spanSets) {
            std::vector<std::vector<uint8_t>> got;
            std::vector<UnpackSpan> spans;
            // The fill is 0xEE and not zero, so that a stretch left unwritten does not look like
            // bytes copied from the zeroed window.
            for (const auto& [from, to] : set) got.emplace_back(to - from, 0xEE);
            for (size_t k = 0; k < set.size(); ++k) spans.push_back({set[k].first, set[k].second, got[k].data()});
            ASSERT_TRUE(UnpackLzssSpans(st.packed->data(), unsigned(st.packed->size()), st.size, spans.data(),
                                        int(spans.size())));
            for (size_t k = 0; k < set.size(); ++k)
                EXPECT_TRUE(std::equal(got[k].begin(), got[k].end(), whole.begin() + set[k].first))
                    << "span " << set[k].first << ".." << set[k].second;
        }
    }
}

// Spans out of order, overlapping or past the unpacked size are refused,
// and a stream cut short fails a span past its end but serves one before it.
TEST(UnpackLzssSpans, RefuseBadSpansAndShortStreams) {
    const std::vector<uint8_t> sample = archive_test::SampleData(100000);
    const std::vector<uint8_t> packed = PackLzss(sample.data(), sample.size());
    const unsigned size = unsigned(sample.size());
    std::vector<uint8_t> a(200000), b(200000);
    const UnpackSpan pastEnd[] = {{size - 10, size + 1, a.data()}};
    const UnpackSpan backwards[] = {{500, 600, a.data()}, {100, 200, b.data()}};
    const UnpackSpan overlapping[] = {{100, 600, a.data()}, {500, 700, b.data()}};
    const UnpackSpan reversed[] = {{600, 500, a.data()}};
    for (const auto* spans : {pastEnd, backwards, overlapping, reversed}) {
        // The arrays have become plain pointers in this loop and lost their lengths, so the count
        // is chosen by comparing addresses. A new bad case with one span has to be added to this
        // condition.
        const int n = spans == pastEnd || spans == reversed ? 1 : 2;
        EXPECT_FALSE(UnpackLzssSpans(packed.data(), unsigned(packed.size()), size, spans, n));
    }
    // Half of the packed bytes go in with the full unpacked size, so the late span is in range and
    // fails only because the input runs out.
    const unsigned cut = unsigned(packed.size() / 2);
    const UnpackSpan late[] = {{size - 100, size, a.data()}};
    EXPECT_FALSE(UnpackLzssSpans(packed.data(), cut, size, late, 1));
    const UnpackSpan early[] = {{10, 2000, a.data()}};
    ASSERT_TRUE(UnpackLzssSpans(packed.data(), cut, size, early, 1));
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 1990, sample.begin() + 10));
}

}  // namespace
