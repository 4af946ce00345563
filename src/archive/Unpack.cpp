#include "archive/Unpack.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "archive/ByteStream.h"

namespace {

constexpr unsigned kWindow = 4096;
constexpr unsigned kWindowMask = kWindow - 1;

}  // namespace

BOOL UnpackRle(ByteStream& in, ByteStream& out) {
    unsigned char prev = 0;
    if (!in.ReadByte(&prev)) return out.Position() == out.SizeLimit();
    for (;;) {
        unsigned char cur = 0;
        if (!in.ReadByte(&cur)) {
            if (!out.WriteByte(prev)) return FALSE;
            break;
        }
        if (cur == prev) {
            unsigned char count = 0;
            if (!in.ReadByte(&count)) return FALSE;
            for (unsigned k = 0; k < count; ++k) {
                if (!out.WriteByte(prev)) return FALSE;
            }
            if (!in.ReadByte(&prev)) break;
        } else {
            if (!out.WriteByte(prev)) return FALSE;
            prev = cur;
        }
    }
    return out.Position() == out.SizeLimit();
}

static_assert(std::endian::native == std::endian::little, "the match copies build words in little-endian order");

namespace {

// Both LZ codes keep their history in a 4096-byte window that starts zeroed
// and takes every output byte in turn, starting at window position `origin`.
// The window is therefore the last 4096 bytes of the output, with zeros
// standing in before its start, and a match at window position p copies
// from a fixed distance behind the write position. The unpackers below
// copy from the output itself and keep no window.
inline unsigned MatchDistance(unsigned origin, size_t op, unsigned position) {
    const unsigned w = static_cast<unsigned>((origin + op) & kWindowMask);
    return ((w - position - 1u) & kWindowMask) + 1u;  // 1..4096
}

// Copies `length` (at most 18) bytes from `distance` behind op to op, byte
// by byte in effect, so that a copy may read what it writes. The caller has
// checked that op + length fits; `room` is the space left from op.
inline void CopyMatch(unsigned char* out, size_t op, unsigned distance, unsigned length, size_t room) {
    unsigned char* dst = out + op;
    if (distance <= op && room >= 32) {
        // Sixteen or eight bytes at a time: each chunk reads only bytes
        // written before it. The last chunk may write past `length`, bytes
        // the next tokens overwrite before anything reads them.
        if (distance >= 16) {
            std::memcpy(dst, dst - distance, 16);
            if (length > 16) std::memcpy(dst + 16, dst + 16 - distance, 16);
            return;
        }
        if (distance >= 8) {
            for (unsigned k = 0; k < length; k += 8) std::memcpy(dst + k, dst + k - distance, 8);
            return;
        }
        // A short distance repeats a pattern of `distance` bytes. It is
        // built in a register from one load (the bytes past the pattern are
        // masked off) and stored every multiple of `distance` that fits in
        // eight bytes, so every store holds the same word and no load reads
        // bytes just stored (which would stall).
        static constexpr uint64_t kRepeat[8] = {0,
                                                0x0101010101010101u,
                                                0x0001000100010001u,
                                                0x0001000001000001u,
                                                0x0000000100000001u,
                                                0x0000010000000001u,
                                                0x0001000000000001u,
                                                0x0100000000000001u};
        static constexpr unsigned char kStep[8] = {0, 8, 8, 6, 8, 5, 6, 7};
        // Up to four bytes come from one four-byte load: the previous
        // match's last store usually holds all of them, so the load is
        // forwarded from it (an eight-byte load would span two stores).
        uint64_t word = 0;
        if (distance <= 4) std::memcpy(&word, dst - distance, 4);
        else std::memcpy(&word, dst - distance, 8);
        const uint64_t pattern = (word & ((uint64_t{1} << (8 * distance)) - 1)) * kRepeat[distance];
        for (unsigned k = 0; k < length; k += kStep[distance]) std::memcpy(dst + k, &pattern, 8);
        return;
    }
    for (unsigned k = 0; k < length; ++k) {
        const size_t from = op + k;
        dst[k] = from >= distance ? out[from - distance] : 0;
    }
}

// MSB-first bit reader over memory that keeps up to 64 bits buffered at the
// top of `bits`.
struct BitReader {
    const unsigned char* in;
    size_t size;
    size_t ip = 0;
    uint64_t bits = 0;
    unsigned count = 0;

    void Refill() {
        if (ip + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, in + ip, 8);
            word = __builtin_bswap64(word);
            // Bits of a byte taken only in part are OR'd in again with the
            // same values next time.
            bits |= word >> count;
            ip += (63 - count) >> 3;
            count |= 56;
            return;
        }
        while (count <= 56 && ip < size) {
            bits |= static_cast<uint64_t>(in[ip++]) << (56 - count);
            count += 8;
        }
    }
    // n bits (1..24) as an unsigned value; FALSE when the input ends first.
    bool Take(unsigned n, unsigned* value) {
        if (count < n) return false;
        *value = static_cast<unsigned>(bits >> (64 - n));
        bits <<= n;
        count -= n;
        return true;
    }
};

BOOL UnpackLzMemory(const void* source, unsigned packedLength, void* destination, unsigned unpackedSize) {
    BitReader in{static_cast<const unsigned char*>(source), packedLength};
    unsigned char* out = static_cast<unsigned char*>(destination);
    size_t op = 0;
    for (;;) {
        in.Refill();  // at least 17 bits unless the input is nearly used up
        unsigned flag = 0;
        if (!in.Take(1, &flag)) return FALSE;
        if (flag) {
            unsigned c = 0;
            if (!in.Take(8, &c) || op >= unpackedSize) return FALSE;
            out[op++] = static_cast<unsigned char>(c);
            continue;
        }
        unsigned position = 0;
        if (!in.Take(12, &position)) return FALSE;
        if (position == 0) break;
        unsigned n = 0;
        if (!in.Take(4, &n)) return FALSE;
        const unsigned distance = MatchDistance(1, op, position);
        const unsigned length = n + 2;
        if (op + length > unpackedSize) {
            // The bytes that fit are written before the failure.
            CopyMatch(out, op, distance, static_cast<unsigned>(unpackedSize - op), 0);
            return FALSE;
        }
        CopyMatch(out, op, distance, length, unpackedSize - op);
        op += length;
    }
    return op == unpackedSize;
}

template <class Source>
BOOL RunUnpacker(BOOL (*unpack)(ByteStream&, ByteStream&), Source source, unsigned packedLength, void* destination,
                 unsigned unpackedSize) {
    ByteStream in;
    ByteStream out;
    if constexpr (std::is_same_v<Source, FILE*>) {
        in.InitFile(source, packedLength);
    } else {
        in.InitMemory(const_cast<void*>(source), packedLength);
    }
    out.InitMemory(destination, unpackedSize);
    return unpack(in, out);
}

}  // namespace

BOOL UnpackRle(FILE* source, unsigned packedLength, void* destination, unsigned unpackedSize) {
    return RunUnpacker<FILE*>(UnpackRle, source, packedLength, destination, unpackedSize);
}

BOOL UnpackRle(const void* source, unsigned packedLength, void* destination, unsigned unpackedSize) {
    return RunUnpacker<const void*>(UnpackRle, source, packedLength, destination, unpackedSize);
}

BOOL UnpackLz(FILE* source, unsigned packedLength, void* destination, unsigned unpackedSize) {
    // The stored bytes are read in one go and unpacked from memory; a file
    // that ends early leaves the input short, which fails as it would when
    // read byte by byte.
    std::vector<unsigned char> stored;
    const long here = std::ftell(source);
    if (here >= 0 && std::fseek(source, 0, SEEK_END) == 0) {
        const long end = std::ftell(source);
        if (end >= here) stored.resize(std::min<uint64_t>(packedLength, static_cast<uint64_t>(end - here)));
        if (std::fseek(source, here, SEEK_SET) != 0) return FALSE;
    }
    const size_t got = stored.empty() ? 0 : std::fread(stored.data(), 1, stored.size(), source);
    return UnpackLzMemory(stored.data(), static_cast<unsigned>(got), destination, unpackedSize);
}

BOOL UnpackLz(const void* source, unsigned packedLength, void* destination, unsigned unpackedSize) {
    return UnpackLzMemory(source, packedLength, destination, unpackedSize);
}

namespace {

// One whole LZSS group, a flag byte and its eight codes (a literal byte, or
// a match of two bytes that `match` copies), unchecked: the caller has made
// sure that the input holds the longest group and the output its longest
// output.
template <class Match>
inline void LzssGroup(const unsigned char* in, size_t& ip, unsigned char* out, size_t& op, Match&& match) {
    unsigned group = in[ip++];
    for (int k = 0; k < 8; ++k, group >>= 1) {
        if (group & 1) {
            out[op++] = in[ip++];
        } else {
            ip += 2;
            match(in[ip - 2], in[ip - 1]);
        }
    }
}

// The code that the flags' lowest bit marks, checked against the input's
// end: a literal byte, or a match of two bytes that `match` copies. False
// when the input ends first.
template <class Match>
inline bool LzssCode(const unsigned char* in, size_t packedLength, size_t& ip, unsigned flags, unsigned char* out,
                     size_t& op, Match&& match) {
    if (flags & 1) {
        if (ip >= packedLength) return false;
        out[op++] = in[ip++];
        return true;
    }
    if (ip + 1 >= packedLength) return false;
    ip += 2;
    match(in[ip - 2], in[ip - 1]);
    return true;
}

}  // namespace

BOOL UnpackLzss(const void* source, unsigned packedLength, void* destination, unsigned unpackedSize) {
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned char* out = static_cast<unsigned char*>(destination);
    size_t ip = 0;
    size_t op = 0;
    unsigned flags = 0;
    // Once the output is full nothing more can be seen: the rest of the
    // stream would only be dropped.
    auto match = [&](unsigned b1, unsigned b2, size_t room) {
        const unsigned distance = MatchDistance(kWindow - 18, op, b1 | ((b2 & 0xF0u) << 4));
        const unsigned length = static_cast<unsigned>(std::min<size_t>((b2 & 0x0Fu) + 3, room));
        CopyMatch(out, op, distance, length, room);
        op += length;
    };
    while (op < unpackedSize) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            // Whole groups (a flag byte and its eight codes) while the input
            // holds the longest group and the output has room for its
            // longest output: no checks per code.
            while (ip + 17 <= packedLength && unpackedSize - op >= 8 * 18 + 24)
                LzssGroup(in, ip, out, op, [&](unsigned b1, unsigned b2) { match(b1, b2, unpackedSize - op); });
            if (ip >= packedLength) break;
            flags = in[ip++] | 0xFF00u;
        }
        if (!LzssCode(in, packedLength, ip, flags, out, op,
                      [&](unsigned b1, unsigned b2) { match(b1, b2, unpackedSize - op); }))
            break;
    }
    return op >= unpackedSize ? TRUE : FALSE;
}

BOOL UnpackLzssSpans(const void* source, unsigned packedLength, unsigned unpackedSize, const UnpackSpan* spans,
                     int count) {
    if (count <= 0) return TRUE;
    for (int k = 0; k < count; ++k)
        if (spans[k].from > spans[k].to || spans[k].to > unpackedSize || (k > 0 && spans[k].from < spans[k - 1].to))
            return FALSE;
    const int64_t end = spans[count - 1].to;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    // The output goes through a scratch: the window's 4096 bytes (zeros
    // before the stream's start, as the window starts), then a chunk. A full
    // chunk hands its bytes to the spans and leaves its last 4096 bytes as
    // the window. Every match lies in the scratch, so every copy takes the
    // fast way, and the slack holds what a group or a copy writes past it.
    constexpr size_t kChunk = size_t(64) << 10;
    constexpr size_t kFlushAt = kWindow + kChunk;
    constexpr size_t kCapacity = kFlushAt + 8 * 18 + 24 + 32;
    std::vector<unsigned char> scratch(kCapacity);
    unsigned char* out = scratch.data();
    size_t op = kWindow;
    int64_t base = -int64_t(kWindow);  // the stream position of out[0]
    int64_t handed = 0;
    int span = 0;
    auto handOut = [&] {
        const int64_t upTo = std::min<int64_t>(base + int64_t(op), end);
        for (; span < count; ++span) {
            const UnpackSpan& s = spans[span];
            const int64_t a = std::max<int64_t>(handed, s.from), b = std::min<int64_t>(upTo, s.to);
            if (a < b) std::memcpy(s.dst + (a - s.from), out + (a - base), size_t(b - a));
            if (s.to > upTo) break;
        }
        handed = upTo;
    };
    auto match = [&](unsigned b1, unsigned b2) {
        const unsigned distance = MatchDistance(kWindow - 18, size_t(base + int64_t(op)), b1 | ((b2 & 0xF0u) << 4));
        const unsigned length = (b2 & 0x0Fu) + 3;
        CopyMatch(out, op, distance, length, kCapacity - op);
        op += length;
    };
    size_t ip = 0;
    unsigned flags = 0;
    while (base + int64_t(op) < end) {
        if (op >= kFlushAt) {
            handOut();
            std::memmove(out, out + op - kWindow, kWindow);
            base += int64_t(op - kWindow);
            op = kWindow;
        }
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            while (ip + 17 <= packedLength && op < kFlushAt && base + int64_t(op) < end)
                LzssGroup(in, ip, out, op, match);
            if (op >= kFlushAt || base + int64_t(op) >= end) continue;  // flags stay 0: a group is next
            if (ip >= packedLength) break;
            flags = in[ip++] | 0xFF00u;
        }
        if (!LzssCode(in, packedLength, ip, flags, out, op, match)) break;
    }
    handOut();
    return base + int64_t(op) >= end ? TRUE : FALSE;
}
