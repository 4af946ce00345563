// The three packing methods of the PACK archive, each unpacked into a
// caller's buffer of the entry's unpacked size: a byte run-length code, an
// LZ bit-stream code and a flag-byte LZSS code, both LZ codes with a
// 4096-byte history window.
//
// Every unpacker succeeds only when it has filled the whole unpacked size:
// a stream that ends early leaves undefined bytes in the buffer and fails.
// Nothing is ever written past the unpacked size.
#pragma once

#include <cstdio>

#include "platform/Types.h"

class ByteStream;

BOOL UnpackRle(ByteStream& in, ByteStream& out);

// From the open file (positioned at the entry) or from memory.
BOOL UnpackRle(FILE* source, unsigned packedLength, void* destination, unsigned unpackedSize);
BOOL UnpackRle(const void* source, unsigned packedLength, void* destination, unsigned unpackedSize);
BOOL UnpackLz(FILE* source, unsigned packedLength, void* destination, unsigned unpackedSize);
BOOL UnpackLz(const void* source, unsigned packedLength, void* destination, unsigned unpackedSize);

// Memory only. Output beyond the unpacked size is dropped.
BOOL UnpackLzss(const void* source, unsigned packedLength, void* destination, unsigned unpackedSize);

// A run of an entry's unpacked bytes, [from, to), wanted at dst.
struct UnpackSpan {
    unsigned from;
    unsigned to;
    unsigned char* dst;
};

// Unpacks an LZSS stream only as far as the last span and hands each span
// its bytes, holding no more than a small piece of the output at a time:
// for a part of a large picture. The spans come in order and do not
// overlap; FALSE when one reaches past the unpacked size or the stream ends
// before the last span's end.
BOOL UnpackLzssSpans(const void* source, unsigned packedLength, unsigned unpackedSize, const UnpackSpan* spans,
                     int count);
