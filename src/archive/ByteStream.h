// A byte source or sink over an open file or a memory block that stops at a
// size limit, with MSB-first bit reading for the LZ code: a new byte is
// fetched when the bits of the last one are used up.
#pragma once

#include <cstdio>

#include "platform/Types.h"

class ByteStream {
public:
    void InitFile(FILE* f, unsigned sizeLimit);
    void InitMemory(void* block, unsigned sizeLimit);

    BOOL ReadByte(unsigned char* out) {
        if (position_ >= sizeLimit_) return FALSE;
        if (file_) return ReadFileByte(out);
        if (!memory_) return FALSE;
        *out = memory_[position_++];
        return TRUE;
    }
    BOOL ReadBit(int* out);
    // n bits (at most 32), the first read as the most significant.
    BOOL ReadBits(int n, int* out);
    BOOL WriteByte(unsigned char value) {
        if (position_ >= sizeLimit_) return FALSE;
        if (file_) return WriteFileByte(value);
        if (!memory_) return FALSE;
        memory_[position_++] = value;
        return TRUE;
    }
    // Nothing is ever written bit by bit, so there is never a partial byte.
    BOOL Flush() { return TRUE; }

    unsigned Position() const { return position_; }
    unsigned SizeLimit() const { return sizeLimit_; }

private:
    BOOL ReadFileByte(unsigned char* out);
    BOOL WriteFileByte(unsigned char value);

    FILE* file_ = nullptr;
    unsigned char* memory_ = nullptr;
    unsigned char bitByte_ = 0;
    int bitsLeft_ = 0;  // bits of bitByte_ not yet taken, from the top
    unsigned sizeLimit_ = 0;
    unsigned position_ = 0;
};
