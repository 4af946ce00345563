/*
 * Feeds bytes and bits from one source, a file or a memory block, chosen by whichever Init call
 * came last. The bit readers draw whole bytes through ReadByte, which checks the limit and picks
 * the source, so an Init call must come first.
 */
#include "archive/ByteStream.h"

#include <cstdint>

void ByteStream::InitFile(FILE* f, unsigned sizeLimit) {
    file_ = f;
    memory_ = nullptr;
    sizeLimit_ = sizeLimit;
    position_ = 0;
    bitsLeft_ = 0;
}

void ByteStream::InitMemory(void* block, unsigned sizeLimit) {
    file_ = nullptr;
    memory_ = static_cast<unsigned char*>(block);
    sizeLimit_ = sizeLimit;
    position_ = 0;
    bitsLeft_ = 0;
}

BOOL ByteStream::ReadBit(int* out) { return ReadBits(1, out); }

BOOL ByteStream::ReadBits(int n, int* out) {
    // Takes as many bits at once as the current byte still holds.
    uint32_t value = 0;
    while (n > 0) {
        if (bitsLeft_ == 0) {
            if (!ReadByte(&bitByte_)) return FALSE;
            bitsLeft_ = 8;
        }
        // With 3 bits left and n = 5, the first pass takes those 3 and the second takes the top 2
        // of a new byte, leaving 6 for the next call.
        const int take = n < bitsLeft_ ? n : bitsLeft_;
        const unsigned shift = static_cast<unsigned>(bitsLeft_ - take);
        const uint32_t bits = (static_cast<uint32_t>(bitByte_) >> shift) & ((1u << take) - 1u);
        value = (value << take) | bits;
        bitsLeft_ -= take;
        n -= take;
    }
    *out = static_cast<int>(value);
    return TRUE;
}

BOOL ByteStream::ReadFileByte(unsigned char* out) {
    const int c = std::fgetc(file_);
    if (c == EOF) return FALSE;
    *out = static_cast<unsigned char>(c);
    ++position_;
    return TRUE;
}

BOOL ByteStream::WriteFileByte(unsigned char value) {
    if (std::fputc(value, file_) == EOF) return FALSE;
    ++position_;
    return TRUE;
}
