// The reader of one "PACK" archive: a 12-byte header (magic, entry count,
// entry size), a table of fixed-size entry records and the entries' stored
// data. Entries are stored plain, run-length, LZ or LZSS packed, and the
// enciphered methods first decipher the leading part of the stored bytes
// with DES under the archive's key. The game's archives have their header
// and table scrambled as well.
//
// Every field read from the file is checked before use: an archive whose
// table does not fit the file is refused, and an entry whose stored bytes
// lie outside the file, or whose unpacked size cannot come from its stored
// size, fails to read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/Types.h"

struct UnpackSpan;

constexpr uint32_t kPackMagic = 0x4B434150;  // "PACK"
constexpr int kPackHeaderSize = 12;
constexpr int kPackEntryFixedSize = 16;  // the four u32 before the name
constexpr int kPackMinEntrySize = 17;    // room for at least the terminator
constexpr int kPackCipherWhole = 1024;   // at most this much is enciphered whole
constexpr int kPackCipherPart = 1032;    // the enciphered part of longer entries

enum PackMethod : uint32_t {
    PACK_PLAIN = 0,
    PACK_RLE = 1,
    PACK_LZ = 2,
    PACK_DES_PLAIN = 3,
    PACK_DES_RLE = 4,
    PACK_DES_LZ = 5,
    PACK_LZSS = 6,
    PACK_DES_LZSS = 7,
};

struct PackHeader {
    uint32_t magic;
    uint32_t count;
    uint32_t entrySize;
};

// Unscrambles the 12 header bytes `stored` with the file's bytes at file
// length - 9 (k) and file length - 6 (rotation).
void UnscrambleHeader(const unsigned char stored[12], unsigned char k, unsigned char rotationByte,
                      unsigned char clear[12]);
BOOL ReadScrambledHeader(FILE* f, long fileLength, PackHeader* out);
// Unscrambles the table in place with the generator, seeded afresh.
void DescrambleTable(unsigned char* bytes, int count, int entrySize);
// Deciphers the leading part of an enciphered entry in place: the payload
// (the first L deciphered bytes and the clear rest) ends up at the start of
// `bytes` and its length in *newLength. FALSE when the framing is broken.
BOOL DecipherLeadingPart(int packedLength, unsigned char* bytes, const unsigned char key[8], int* newLength,
                         int partSize);

class CPackArchive {
public:
    CPackArchive() = default;
    CPackArchive(const CPackArchive&) = delete;
    CPackArchive& operator=(const CPackArchive&) = delete;
    virtual ~CPackArchive();

    BOOL Open(const char* path, BOOL scrambled);
    // Takes ownership of an open file (closed on failure too).
    BOOL OpenFile(FILE* f, BOOL scrambled);
    void Close();
    BOOL IsOpen() const { return file_ != nullptr; }

    void SetKey(const unsigned char key[8]);
    BOOL HasKey() const { return hasKey_; }

    int GetEntryCount() const { return entryCount_; }
    const char* GetEntryName(int i) const;
    uint32_t GetEntrySize(int i) const;
    uint32_t GetPackedSize(int i) const;
    uint32_t GetMethod(int i) const;
    uint32_t GetDataOffset(int i) const;
    // File offset of the entry's stored byte number `start`.
    int64_t GetDataPosition(int i, uint32_t start) const;

    // Whether the entry's stored bytes lie in the file and its unpacked size
    // can come from them; checked before a buffer of that size is made.
    BOOL EntryIsReadable(int i) const;

    // The entry's whole file into dst, which holds at least the unpacked size.
    // The reads may come from several threads at once (a screen decoding its
    // sheets side by side): each holds the file to itself.
    BOOL ReadEntry(int i, void* dst);
    // `length` stored bytes from stored byte `start` (-1: to the end).
    BOOL ReadStored(int i, void* dst, int length, int start);
    BOOL ReadEnciphered(int i, void* dst);
    // Runs of the entry's unpacked bytes (in order, apart), unpacking only as
    // far as the last: for a part of a large picture. Plain and LZSS entries
    // only; FALSE for the others, which are read whole.
    BOOL ReadEntrySpans(int i, const UnpackSpan* spans, int count);

private:
    uint32_t Field(int i, int offset) const;
    bool ValidIndex(int i) const { return i >= 0 && i < entryCount_; }

    FILE* file_ = nullptr;
    std::recursive_mutex fileMutex_;  // the file's position is shared by its reads
    std::vector<unsigned char> table_;
    int entrySize_ = 0;
    int entryCount_ = 0;
    int64_t fileLength_ = 0;
    int64_t dataStart_ = 0;
    unsigned char key_[8] = {};
    BOOL hasKey_ = FALSE;
};
