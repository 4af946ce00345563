// Small builders for the archive tests: entry data, raw (hand-laid) archive
// images and files in the test's program folder.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "archive/PackWriter.h"
#include "support/HeadlessEnv.h"

namespace archive_test {

// The same eight characters as the string "testkey1" that the tests give to OpenArchive. The array
// has no terminator, so it must be copied by length.
constexpr unsigned char kKey[8] = {'t', 'e', 's', 't', 'k', 'e', 'y', '1'};

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Mixed data: text, runs and noise, so every method has something to do.
inline std::vector<uint8_t> SampleData(size_t size, uint32_t seed = 1) {
    std::vector<uint8_t> out;
    out.reserve(size);
    uint32_t x = seed;
    while (out.size() < size) {
        // A fixed generator whose unsigned arithmetic wraps at 32 bits, so the same size and seed
        // give the same bytes on each run.
        x = x * 1103515245u + 12345u;
        switch ((x >> 16) % 3) {
        case 0:
            for (const char* p = "the quick brown fox,"; *p && out.size() < size; ++p)
                out.push_back(static_cast<uint8_t>(*p));
            break;
        case 1:
            // A run has 0 to 63 equal bytes. A run of 0 adds nothing, and the outer loop goes on
            // with a new x. The size test stops a run or a text at exactly the requested size.
            for (unsigned k = 0; k < ((x >> 8) & 63) && out.size() < size; ++k)
                out.push_back(static_cast<uint8_t>(x >> 24));
            break;
        default: out.push_back(static_cast<uint8_t>(x >> 20)); break;
        }
    }
    return out;
}

// The unpacked size and the method are written as given and are not checked against the stored
// bytes, so a test can describe an entry that contradicts itself.
struct RawEntry {
    std::string name;
    uint32_t unpacked;
    uint32_t method;
    std::vector<uint8_t> stored;
};

// Writes the low byte first and overwrites four bytes in place, so v must already reach at + 4.
inline void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// An unscrambled image with the given stored bytes, entry size 16 + 32.
inline std::vector<uint8_t> RawArchive(const std::vector<RawEntry>& entries, uint32_t entrySize = 48) {
    // The layout is a 12-byte header, then one record per entry, then the stored data. Two entries
    // of 48 bytes put the data at 12 + 96 = 108. The zero fill also terminates names shorter than
    // their field.
    std::vector<uint8_t> image(12 + entries.size() * entrySize, 0);
    std::memcpy(image.data(), "PACK", 4);
    PutU32(image, 4, static_cast<uint32_t>(entries.size()));
    PutU32(image, 8, entrySize);
    uint32_t offset = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t r = 12 + i * entrySize;
        PutU32(image, r, entries[i].unpacked);
        PutU32(image, r + 4, static_cast<uint32_t>(entries[i].stored.size()));
        PutU32(image, r + 8, entries[i].method);
        // Offsets count from the first data byte, not from the start of the file: "hello" followed
        // by "xyz" gives 0 and 5.
        PutU32(image, r + 12, offset);
        std::memcpy(image.data() + r + 16, entries[i].name.data(), entries[i].name.size());
        offset += static_cast<uint32_t>(entries[i].stored.size());
    }
    for (const RawEntry& e : entries) image.insert(image.end(), e.stored.begin(), e.stored.end());
    return image;
}

inline std::vector<uint8_t> Build(const std::vector<PackWriterEntry>& entries, bool scrambled,
                                  std::vector<uint8_t> trailer = {}) {
    PackWriterOptions options;
    options.scrambled = scrambled;
    // The key is set for unscrambled images too, because single entries may be enciphered.
    std::memcpy(options.key, kKey, 8);
    options.trailer = std::move(trailer);
    std::vector<uint8_t> image;
    std::string error;
    // A failed build gives an empty image.
    if (!BuildPackArchive(entries, options, &image, &error)) image.clear();
    return image;
}

}  // namespace archive_test
