/*
 * Opens a PACK archive, keeps its entry table in memory in clear form and reads entries out of the
 * file on request. OpenFile checks the header, the extent of the table and the end of each name,
 * so later lookups need only a range check on the entry number. ReadEntry and ReadEntrySpans ask
 * EntryIsReadable first, then fetch the stored bytes, decipher them if the method asks for it and
 * unpack them to the recorded size. The reads share one file position, guarded by fileMutex_, and
 * enciphered entries need SetKey beforehand.
 */
#include "archive/PackArchive.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "archive/PackCrypt.h"
#include "archive/Unpack.h"
#include "base/LargeBlocks.h"
#include "base/LittleEndian.h"

namespace {

unsigned char RotateLeft8(unsigned char v, unsigned r) {
    r &= 7;
    if (r == 0) return v;
    return static_cast<unsigned char>((v << r) | (v >> (8 - r)));
}

bool IsEnciphered(uint32_t method) {
    return method == PACK_DES_PLAIN || method == PACK_DES_RLE || method == PACK_DES_LZ || method == PACK_DES_LZSS;
}

// The largest output a method can make from `stored` input bytes: RLE turns
// three bytes into 255, an LZ match of 17 bits into 17 bytes, an LZSS group
// of 17 bytes into 144.
uint64_t MaxUnpacked(uint32_t method, uint64_t stored) {
    switch (method) {
    case PACK_PLAIN:
    case PACK_DES_PLAIN: return stored;
    case PACK_RLE:
    case PACK_DES_RLE: return stored * 85 + 2;
    case PACK_LZ:
    case PACK_DES_LZ: return stored * 8 + 17;
    // 144 / 17 is about 8.5, rounded up to 9, with one longest match of 18 on top: 34 stored bytes
    // may claim up to 34 * 9 + 18 = 324.
    case PACK_LZSS:
    case PACK_DES_LZSS: return stored * 9 + 18;
    // An unknown method can make nothing, so its entry passes EntryIsReadable only with a recorded
    // size of 0, and the switch in ReadEntry refuses it then.
    default: return 0;
    }
}

// fseek takes a long, which has 32 bits on Windows, so an offset past LONG_MAX is refused rather
// than cut to a wrong position.
bool SeekTo(FILE* f, int64_t offset) {
    return offset >= 0 && offset <= LONG_MAX && std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
}

}  // namespace

void UnscrambleHeader(const unsigned char stored[12], unsigned char k, unsigned char rotationByte,
                      unsigned char clear[12]) {
    unsigned r = rotationByte & 7u;
    // A rotation of 0 counts as 1, here and in BuildPackArchive; both sides must agree on this or
    // one file in eight or so would not open.
    if (r == 0) r = 1;
    for (int i = 0; i < 12; ++i) {
        // Rotate first, then XOR, with k + i wrapping within a byte. With k = 0x10 and r = 1, a
        // stored first byte 0x20 becomes 0x40 and then 0x50, the 'P' of the magic.
        clear[i] = static_cast<unsigned char>(RotateLeft8(stored[i], r) ^ static_cast<unsigned char>(k + i));
    }
}

BOOL ReadScrambledHeader(FILE* f, long fileLength, PackHeader* out) {
    if (fileLength < kPackHeaderSize) return FALSE;
    unsigned char stored[12];
    unsigned char k = 0;
    unsigned char rotation = 0;
    if (std::fseek(f, fileLength - 9, SEEK_SET) != 0 || std::fread(&k, 1, 1, f) != 1) return FALSE;
    if (std::fseek(f, fileLength - 6, SEEK_SET) != 0 || std::fread(&rotation, 1, 1, f) != 1) return FALSE;
    if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(stored, 1, 12, f) != 12) return FALSE;
    unsigned char clear[12];
    UnscrambleHeader(stored, k, rotation, clear);
    out->magic = LoadLe32(clear);
    out->count = LoadLe32(clear + 4);
    out->entrySize = LoadLe32(clear + 8);
    if (out->magic != kPackMagic) return FALSE;
    // The reads above moved the file position about, and OpenFile reads the table from wherever
    // this leaves it.
    return std::fseek(f, kPackHeaderSize, SEEK_SET) == 0;
}

void DescrambleTable(unsigned char* bytes, int count, int entrySize) {
    // The generator is one global state, so byte i meets draw i only if the seeding comes first
    // and nothing else draws before the loop ends.
    MtSeed(PackTableSeed());
    const size_t total = static_cast<size_t>(count) * static_cast<size_t>(entrySize);
    for (size_t i = 0; i < total; ++i) {
        const uint32_t t = MtNext();
        // One draw serves both steps: its low three bits give the rotation and its low eight,
        // which include those three, the XOR mask.
        unsigned s = t & 7u;
        if (s == 0) s = 1;
        bytes[i] = static_cast<unsigned char>(RotateLeft8(bytes[i], s) ^ (t & 0xFFu));
    }
}

BOOL DecipherLeadingPart(int packedLength, unsigned char* bytes, const unsigned char key[8], int* newLength,
                         int partSize) {
    if (packedLength <= 0 || partSize < 0) return FALSE;
    // With partSize 1024, an entry of up to 1024 bytes is enciphered whole; a longer one has (1024
    // + 11) & ~7 = 1032 enciphered bytes and a clear rest.
    const int n = packedLength <= partSize ? packedLength : ((partSize + 4 + 7) & ~7);
    // DES works on blocks of 8, so a short entry must be a multiple of 8. Lengths 1025 to 1031
    // fail as well, being too short for the 1032 bytes they should hold.
    if (n % 8 != 0 || n > packedLength || n < 8) return FALSE;
    std::vector<unsigned char> scratch(static_cast<size_t>(n));
    DesSchedule schedule;
    DesKeySchedule(key, &schedule);
    DesEcb(schedule, bytes, scratch.data(), static_cast<size_t>(n), true);
    // The last four deciphered bytes hold the count of payload bytes in this part; whatever lies
    // between the payload and that word is padding.
    const int32_t length = LoadLeInt32(scratch.data() + n - 4);
    if (length < 0 || length > n - 4) return FALSE;
    std::memcpy(bytes, scratch.data(), static_cast<size_t>(length));
    // Closes the gap left by the padding and the length word. The ranges may overlap, hence
    // memmove. For 2000 stored bytes with 1028 payload bytes in the part, 968 clear bytes move
    // down and *newLength is 1996.
    std::memmove(bytes + length, bytes + n, static_cast<size_t>(packedLength - n));
    *newLength = length + (packedLength - n);
    return TRUE;
}

CPackArchive::~CPackArchive() { Close(); }

BOOL CPackArchive::Open(const char* path, BOOL scrambled) {
    Close();
    FILE* f = std::fopen(path, "rb");
    if (!f) return FALSE;
    return OpenFile(f, scrambled);
}

BOOL CPackArchive::OpenFile(FILE* f, BOOL scrambled) {
    Close();
    if (!f) return FALSE;
    // From here on the object owns f, so the Close on each failure path below also closes the
    // file.
    file_ = f;
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (length < kPackHeaderSize || std::fseek(f, 0, SEEK_SET) != 0) {
        Close();
        return FALSE;
    }
    PackHeader header{};
    if (scrambled) {
        if (!ReadScrambledHeader(f, length, &header)) {
            Close();
            return FALSE;
        }
    } else {
        unsigned char raw[12];
        if (std::fread(raw, 1, 12, f) != 12 || LoadLe32(raw) != kPackMagic) {
            Close();
            return FALSE;
        }
        header = {LoadLe32(raw), LoadLe32(raw + 4), LoadLe32(raw + 8)};
    }
    // The table must fit the file, and every record must hold the four
    // fields and at least a terminator.
    const uint64_t tableBytes = static_cast<uint64_t>(header.count) * header.entrySize;
    // The product is taken in 64 bits, so a huge count times a huge entry size cannot wrap to a
    // small table that would seem to fit.
    if (header.count > static_cast<uint32_t>(INT_MAX) ||
        (header.count > 0 && header.entrySize < static_cast<uint32_t>(kPackMinEntrySize)) ||
        tableBytes > static_cast<uint64_t>(length - kPackHeaderSize)) {
        Close();
        return FALSE;
    }
    table_.resize(static_cast<size_t>(tableBytes));
    if (tableBytes > 0 && std::fread(table_.data(), 1, table_.size(), f) != table_.size()) {
        Close();
        return FALSE;
    }
    entryCount_ = static_cast<int>(header.count);
    entrySize_ = static_cast<int>(header.count > 0 ? header.entrySize : 0);
    // Must come before the name check, which looks for terminators in the clear bytes.
    if (scrambled) DescrambleTable(table_.data(), entryCount_, entrySize_);
    for (int i = 0; i < entryCount_; ++i) {
        const unsigned char* name = table_.data() + static_cast<size_t>(i) * entrySize_ + kPackEntryFixedSize;
        // GetEntryName hands out a pointer into the table, so each name has to end within its own
        // record or a string read would run into the next one.
        if (!std::memchr(name, 0, static_cast<size_t>(entrySize_ - kPackEntryFixedSize))) {
            Close();
            return FALSE;
        }
    }
    fileLength_ = length;
    dataStart_ = kPackHeaderSize + static_cast<int64_t>(tableBytes);
    return TRUE;
}

// Also the reset used by a failed open, so it must work on a half-filled object. The key is kept,
// so SetKey may come before or after opening. No lock is taken here: reads must have finished
// first.
void CPackArchive::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    table_.clear();
    table_.shrink_to_fit();
    entrySize_ = 0;
    entryCount_ = 0;
    fileLength_ = 0;
    dataStart_ = 0;
}

void CPackArchive::SetKey(const unsigned char key[8]) {
    std::memcpy(key_, key, 8);
    hasKey_ = TRUE;
}

// Fields are little-endian words at offsets 0, 4, 8 and 12 of the record; a bad index gives 0.
uint32_t CPackArchive::Field(int i, int offset) const {
    if (!ValidIndex(i)) return 0;
    return LoadLe32(table_.data() + static_cast<size_t>(i) * entrySize_ + offset);
}

const char* CPackArchive::GetEntryName(int i) const {
    if (!ValidIndex(i)) return nullptr;
    return reinterpret_cast<const char*>(table_.data() + static_cast<size_t>(i) * entrySize_ + kPackEntryFixedSize);
}

uint32_t CPackArchive::GetEntrySize(int i) const { return Field(i, 0); }
uint32_t CPackArchive::GetPackedSize(int i) const { return Field(i, 4); }
uint32_t CPackArchive::GetMethod(int i) const { return Field(i, 8); }
uint32_t CPackArchive::GetDataOffset(int i) const { return Field(i, 12); }

// The recorded offset counts from the end of the table, not from the start of the file. The sum is
// made in 64 bits, so two large 32-bit values do not wrap.
int64_t CPackArchive::GetDataPosition(int i, uint32_t start) const {
    return dataStart_ + static_cast<int64_t>(GetDataOffset(i)) + start;
}

BOOL CPackArchive::EntryIsReadable(int i) const {
    if (!file_ || !ValidIndex(i)) return FALSE;
    const uint32_t method = GetMethod(i);
    const uint64_t packed = GetPackedSize(i);
    const int64_t end = GetDataPosition(i, 0) + static_cast<int64_t>(packed);
    // The INT_MAX limit is what allows the reads to pass the packed size on as an int.
    if (end > fileLength_ || packed > static_cast<uint64_t>(INT_MAX)) return FALSE;
    if (method == PACK_PLAIN && packed == 0) return FALSE;
    if (IsEnciphered(method) && !hasKey_) return FALSE;
    // Keeps a damaged record from asking for a huge buffer: 10 RLE bytes can claim at most 10 * 85
    // + 2 = 852.
    return GetEntrySize(i) <= MaxUnpacked(method, packed) ? TRUE : FALSE;
}

BOOL CPackArchive::ReadStored(int i, void* dst, int length, int start) {
    // Seek and read must happen under one lock, or another thread could move the position between
    // them.
    std::lock_guard<std::recursive_mutex> hold(fileMutex_);
    if (!file_ || !ValidIndex(i) || start < 0) return FALSE;
    const int64_t packed = GetPackedSize(i);
    // As start must lie below the packed size, an entry with no stored bytes fails here; callers
    // deal with that case themselves.
    if (start >= packed || GetDataPosition(i, 0) + packed > fileLength_) return FALSE;
    const int64_t left = packed - start;
    if (length == -1) length = static_cast<int>(left);
    if (length <= 0 || length > left) return FALSE;
    if (!SeekTo(file_, GetDataPosition(i, static_cast<uint32_t>(start)))) return FALSE;
    return std::fread(dst, 1, static_cast<size_t>(length), file_) == static_cast<size_t>(length) ? TRUE : FALSE;
}

namespace {

// An entry's stored bytes, read whole before they are unpacked: not cleared,
// as the read fills every byte, and a large one takes pages freed by an
// earlier read rather than fresh ones.
using StoredBytes = std::unique_ptr<unsigned char[], large_blocks::Deleter>;

StoredBytes TakeStored(uint32_t packed) { return StoredBytes(large_blocks::Take(packed, false)); }

}  // namespace

BOOL CPackArchive::ReadEntry(int i, void* dst) {
    if (!EntryIsReadable(i)) return FALSE;
    const uint32_t method = GetMethod(i);
    const uint32_t unpacked = GetEntrySize(i);
    const uint32_t packed = GetPackedSize(i);
    switch (method) {
    case PACK_PLAIN:
        // The plain bytes must cover the whole file; none may stay undefined.
        if (unpacked == 0) return TRUE;
        return ReadStored(i, dst, static_cast<int>(unpacked), 0);
    case PACK_DES_PLAIN:
    case PACK_DES_RLE:
    case PACK_DES_LZ:
    case PACK_DES_LZSS: return ReadEnciphered(i, dst);
    case PACK_RLE: {
        // This unpacker reads straight from the file, so the lock is held until it is done.
        std::lock_guard<std::recursive_mutex> hold(fileMutex_);
        if (!SeekTo(file_, GetDataPosition(i, 0))) return FALSE;
        return UnpackRle(file_, packed, dst, unpacked);
    }
    case PACK_LZ:
    case PACK_LZSS: {
        // The stored bytes are read holding the file, and unpacked without:
        // another thread's read need not wait for the unpacking.
        const StoredBytes stored = TakeStored(packed);
        if (!stored) return FALSE;
        if (packed > 0 && !ReadStored(i, stored.get(), static_cast<int>(packed), 0)) return FALSE;
        return method == PACK_LZ ? UnpackLz(stored.get(), packed, dst, unpacked)
                                 : UnpackLzss(stored.get(), packed, dst, unpacked);
    }
    default: return FALSE;
    }
}

BOOL CPackArchive::ReadEntrySpans(int i, const UnpackSpan* spans, int count) {
    if (!EntryIsReadable(i) || count < 0) return FALSE;
    const uint32_t method = GetMethod(i);
    const uint32_t unpacked = GetEntrySize(i);
    const uint32_t packed = GetPackedSize(i);
    if (method == PACK_PLAIN) {
        for (int k = 0; k < count; ++k) {
            const UnpackSpan& s = spans[k];
            // Spans must be in order and apart. They are checked one at a time, so when a later
            // span fails the earlier ones have already been written.
            if (s.from > s.to || s.to > unpacked || (k > 0 && s.from < spans[k - 1].to)) return FALSE;
            // An empty span is skipped, because ReadStored refuses a length of 0.
            if (s.to > s.from && !ReadStored(i, s.dst, static_cast<int>(s.to - s.from), static_cast<int>(s.from)))
                return FALSE;
        }
        return TRUE;
    }
    if (method != PACK_LZSS && method != PACK_DES_LZSS) return FALSE;
    if (count == 0) return TRUE;
    // A plain LZSS stream spends at most nine bytes on eight of output (a
    // flag byte and eight literals), so only the stored bytes that can reach
    // the last span are read: a sheet's header costs its own bytes, not the
    // sheet's. An enciphered one is deciphered whole.
    uint32_t reading = packed;
    if (method == PACK_LZSS) {
        const uint64_t reach = spans[count - 1].to;
        // A last span ending at 800 needs at most 900 stored bytes; 800 + 100 + 64 = 964 are read,
        // or the whole entry if it is shorter.
        reading = static_cast<uint32_t>(std::min<uint64_t>(packed, reach + reach / 8 + 64));
    }
    const StoredBytes stored = TakeStored(reading);
    if (!stored || reading == 0 || !ReadStored(i, stored.get(), static_cast<int>(reading), 0)) return FALSE;
    unsigned payload = reading;
    if (method == PACK_DES_LZSS) {
        int length = 0;
        if (!DecipherLeadingPart(static_cast<int>(packed), stored.get(), key_, &length, kPackCipherWhole)) return FALSE;
        payload = static_cast<unsigned>(length);
    }
    return UnpackLzssSpans(stored.get(), payload, unpacked, spans, count);
}

BOOL CPackArchive::ReadEnciphered(int i, void* dst) {
    // ReadStored locks the same mutex again below, which is why it is recursive.
    std::lock_guard<std::recursive_mutex> hold(fileMutex_);
    if (!EntryIsReadable(i) || !IsEnciphered(GetMethod(i))) return FALSE;
    const uint32_t packed = GetPackedSize(i);
    const uint32_t unpacked = GetEntrySize(i);
    const StoredBytes stored = TakeStored(packed);
    unsigned char* block = stored.get();
    if (packed == 0 || !block || !ReadStored(i, block, static_cast<int>(packed), 0)) return FALSE;
    int length = 0;
    if (!DecipherLeadingPart(static_cast<int>(packed), block, key_, &length, kPackCipherWhole)) return FALSE;
    const unsigned payload = static_cast<unsigned>(length);
    switch (GetMethod(i)) {
    case PACK_DES_PLAIN:
        // EntryIsReadable compared against the packed size, which includes padding and the length
        // word. Of 1024 stored bytes at most 1020 are payload, so a recorded size of 1022 gets
        // past it and is refused here.
        if (payload < unpacked) return FALSE;
        if (unpacked > 0) std::memcpy(dst, block, unpacked);
        return TRUE;
    case PACK_DES_RLE: return UnpackRle(block, payload, dst, unpacked);
    case PACK_DES_LZ: return UnpackLz(block, payload, dst, unpacked);
    case PACK_DES_LZSS: return UnpackLzss(block, payload, dst, unpacked);
    default: return FALSE;
    }
}
