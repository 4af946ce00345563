#include "archive/Unpack.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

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

BOOL UnpackLz(ByteStream& in, ByteStream& out) {
    unsigned char window[kWindow];
    std::memset(window, 0, sizeof(window));
    unsigned w = 1;
    for (;;) {
        int bit = 0;
        if (!in.ReadBit(&bit)) return FALSE;
        if (bit) {
            int value = 0;
            if (!in.ReadBits(8, &value)) return FALSE;
            const unsigned char c = static_cast<unsigned char>(value);
            if (!out.WriteByte(c)) return FALSE;
            window[w] = c;
            w = (w + 1) & kWindowMask;
            continue;
        }
        int position = 0;
        if (!in.ReadBits(12, &position)) return FALSE;
        if (position == 0) break;
        int n = 0;
        if (!in.ReadBits(4, &n)) return FALSE;
        for (int k = 0; k < n + 2; ++k) {
            const unsigned char c = window[(static_cast<unsigned>(position) + static_cast<unsigned>(k)) & kWindowMask];
            if (!out.WriteByte(c)) return FALSE;
            window[w] = c;
            w = (w + 1) & kWindowMask;
        }
    }
    return out.Position() == out.SizeLimit();
}

namespace {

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
    return RunUnpacker<FILE*>(UnpackLz, source, packedLength, destination, unpackedSize);
}

BOOL UnpackLz(const void* source, unsigned packedLength, void* destination, unsigned unpackedSize) {
    return RunUnpacker<const void*>(UnpackLz, source, packedLength, destination, unpackedSize);
}

BOOL UnpackLzss(const void* source, unsigned packedLength, void* destination, unsigned unpackedSize) {
    const unsigned char* in = static_cast<const unsigned char*>(source);
    unsigned char* out = static_cast<unsigned char*>(destination);
    unsigned char window[kWindow];
    std::memset(window, 0, sizeof(window));
    unsigned r = kWindow - 18;
    unsigned flags = 0;
    unsigned ip = 0;
    uint64_t op = 0;  // counts dropped bytes too, so it must not wrap
    for (;;) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (ip >= packedLength) break;
            flags = in[ip++] | 0xFF00u;
        }
        if (flags & 1) {
            if (ip >= packedLength) break;
            const unsigned char c = in[ip++];
            if (op < unpackedSize) out[op] = c;
            ++op;
            window[r] = c;
            r = (r + 1) & kWindowMask;
        } else {
            if (ip + 1 >= packedLength) break;
            const unsigned b1 = in[ip++];
            const unsigned b2 = in[ip++];
            const unsigned position = b1 | ((b2 & 0xF0u) << 4);
            const unsigned length = (b2 & 0x0Fu) + 3;
            for (unsigned k = 0; k < length; ++k) {
                const unsigned char c = window[(position + k) & kWindowMask];
                if (op < unpackedSize) out[op] = c;
                ++op;
                window[r] = c;
                r = (r + 1) & kWindowMask;
            }
        }
    }
    return op >= unpackedSize ? TRUE : FALSE;
}
