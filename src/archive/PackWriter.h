// Builds a "PACK" archive image in memory: the writer's half of the format
// that CPackArchive reads. Used by tools/mkpak, the tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackWriterEntry {
    std::string name;           // stored name, may have a directory part
    uint32_t method = 0;        // 0..7
    std::vector<uint8_t> data;  // the file's bytes
    // The unpacked and stored sizes the table states, when not the data's
    // own (-1): crafted archives for tests.
    int64_t statedSize = -1;
    int64_t statedPacked = -1;
};

struct PackWriterOptions {
    bool scrambled = true;
    unsigned char key[8] = {};
    // Bytes appended after the last entry's data. The header's scramble
    // takes its two bytes from the end of the file, so a short data area is
    // padded with zeros to keep them out of the header and table; a caller
    // may choose these bytes itself.
    std::vector<uint8_t> trailer;
};

// The stored form of one entry's data by its method (packed and, for the
// enciphered methods, framed and enciphered). False for an unknown method or
// a file that cannot be stored so (an empty file stored plain).
bool EncodePackEntry(uint32_t method, const std::vector<uint8_t>& data, const unsigned char key[8],
                     std::vector<uint8_t>* stored, std::string* error);

// The enciphered framing of a payload: up to 1020 bytes are enciphered whole
// with their length word; longer ones have their first 1028 bytes and the
// length word in the 1032 enciphered bytes and the rest in clear.
std::vector<uint8_t> EncipherPayload(const std::vector<uint8_t>& payload, const unsigned char key[8]);

// The archive image. False (with a reason) when an entry cannot be stored.
bool BuildPackArchive(const std::vector<PackWriterEntry>& entries, const PackWriterOptions& options,
                      std::vector<uint8_t>* image, std::string* error);
