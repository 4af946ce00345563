/*
 * Builds a whole PACK archive in memory as the inverse of the reading code in CPackArchive.
 * BuildPackArchive encodes each entry, packing first and enciphering second, and fills a clear
 * table and a data area side by side. It then joins header, table and data into the image.
 * Scrambling comes last, since its header key is taken from bytes near the end of the finished
 * image.
 */
#include "archive/PackWriter.h"

#include <algorithm>
#include <cstring>

#include "archive/Pack.h"
#include "archive/PackArchive.h"
#include "archive/PackCrypt.h"

namespace {

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Undoes RotateLeft8 for the same r.
uint8_t RotateRight8(uint8_t v, unsigned r) {
    r &= 7;
    if (r == 0) return v;
    return static_cast<uint8_t>((v >> r) | (v << (8 - r)));
}

}  // namespace

std::vector<uint8_t> EncipherPayload(const std::vector<uint8_t>& payload, const unsigned char key[8]) {
    const size_t q = payload.size();
    size_t inPart;  // payload bytes inside the enciphered part
    size_t n;       // the enciphered part's size
    // Up to 1020 payload bytes fit with the length word into 1024, the most that
    // DecipherLeadingPart treats as enciphered whole.
    if (q <= kPackCipherWhole - 4) {
        inPart = q;
        // Rounds payload plus length word up to a multiple of 8: 10 bytes give 16, with 2 zero
        // bytes of padding and the length at offset 12. An empty payload still takes one block.
        n = (q + 4 + 7) & ~static_cast<size_t>(7);
    } else {
        inPart = std::min<size_t>(q, kPackCipherPart - 4);
        // 1021 to 1028 bytes are padded to the full 1032, so that no output has a size between
        // 1025 and 1031, which the reader refuses. 2000 bytes become 1032 + 972 = 2004.
        n = kPackCipherPart;
    }
    std::vector<uint8_t> out(n + (q - inPart), 0);
    if (inPart > 0) std::memcpy(out.data(), payload.data(), inPart);
    // The length goes in before enciphering, as the last word of the final block, where the reader
    // looks for it.
    PutU32(out.data() + n - 4, static_cast<uint32_t>(inPart));
    DesSchedule schedule;
    DesKeySchedule(key, &schedule);
    DesEcb(schedule, out.data(), out.data(), n, false);
    if (q > inPart) std::memcpy(out.data() + n, payload.data() + inPart, q - inPart);
    return out;
}

bool EncodePackEntry(uint32_t method, const std::vector<uint8_t>& data, const unsigned char key[8],
                     std::vector<uint8_t>* stored, std::string* error) {
    switch (method) {
    case PACK_PLAIN:
    case PACK_DES_PLAIN:
        if (method == PACK_PLAIN && data.empty()) {
            *error = "an empty file cannot be stored plain (method 0); use another method";
            return false;
        }
        *stored = data;
        break;
    case PACK_RLE:
    case PACK_DES_RLE: *stored = PackRle(data.data(), data.size()); break;
    case PACK_LZ:
    case PACK_DES_LZ: *stored = PackLz(data.data(), data.size()); break;
    case PACK_LZSS:
    case PACK_DES_LZSS: *stored = PackLzss(data.data(), data.size()); break;
    default: *error = "unknown method " + std::to_string(method); return false;
    }
    // Enciphers the packed form, so the reader has to decipher before it unpacks.
    if (method == PACK_DES_PLAIN || method == PACK_DES_RLE || method == PACK_DES_LZ || method == PACK_DES_LZSS) {
        *stored = EncipherPayload(*stored, key);
    }
    return true;
}

bool BuildPackArchive(const std::vector<PackWriterEntry>& entries, const PackWriterOptions& options,
                      std::vector<uint8_t>* image, std::string* error) {
    size_t longestName = 0;
    for (const PackWriterEntry& e : entries) longestName = std::max(longestName, e.name.size());
    // Records are 16 bytes of fields and a name field of at least 48 bytes,
    // kept to a multiple of 4.
    const size_t nameField = std::max<size_t>(48, (longestName + 1 + 3) & ~static_cast<size_t>(3));
    // A longest name of 47 characters fits the 48-byte field with its terminator; one of 48 makes
    // the field 52 and every record 68.
    const size_t entrySize = kPackEntryFixedSize + nameField;

    // The zero fill supplies the terminator and the padding after each name.
    std::vector<uint8_t> table(entries.size() * entrySize, 0);
    std::vector<uint8_t> dataArea;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PackWriterEntry& e = entries[i];
        std::vector<uint8_t> stored;
        // A failure returns before *image is touched, so the caller's earlier contents stay.
        if (!EncodePackEntry(e.method, e.data, options.key, &stored, error)) {
            *error = e.name + ": " + *error;
            return false;
        }
        if (e.data.size() > 0xFFFFFFFFu || dataArea.size() + stored.size() > 0x7FFFFFFFu) {
            *error = e.name + ": the archive would pass 2 GB";
            return false;
        }
        uint8_t* record = table.data() + i * entrySize;
        // A stated size of 0 or more is written in place of the true one, even if the two differ;
        // a negative one means the true size.
        PutU32(record, static_cast<uint32_t>(e.statedSize >= 0 ? e.statedSize : static_cast<int64_t>(e.data.size())));
        PutU32(record + 4,
               static_cast<uint32_t>(e.statedPacked >= 0 ? e.statedPacked : static_cast<int64_t>(stored.size())));
        PutU32(record + 8, e.method);
        // Taken before the entry's bytes are appended, so it is their start, counted from the end
        // of the table.
        PutU32(record + 12, static_cast<uint32_t>(dataArea.size()));
        std::memcpy(record + 16, e.name.data(), e.name.size());
        dataArea.insert(dataArea.end(), stored.begin(), stored.end());
    }
    dataArea.insert(dataArea.end(), options.trailer.begin(), options.trailer.end());
    // The scramble bytes sit 9 and 6 from the end. With at least 9 bytes after the table, both lie
    // outside the scrambled region and read the same before and after.
    if (options.scrambled && dataArea.size() < 9) dataArea.resize(9, 0);

    uint8_t header[12];
    PutU32(header, kPackMagic);
    PutU32(header + 4, static_cast<uint32_t>(entries.size()));
    PutU32(header + 8, static_cast<uint32_t>(entrySize));

    image->clear();
    image->reserve(12 + table.size() + dataArea.size());
    image->insert(image->end(), header, header + 12);
    image->insert(image->end(), table.begin(), table.end());
    image->insert(image->end(), dataArea.begin(), dataArea.end());

    if (options.scrambled) {
        const size_t length = image->size();
        const uint8_t k = (*image)[length - 9];
        unsigned r = (*image)[length - 6] & 7u;
        if (r == 0) r = 1;
        // XOR first, then rotate right: the steps of UnscrambleHeader in reverse order.
        for (int i = 0; i < 12; ++i) {
            (*image)[i] = RotateRight8(static_cast<uint8_t>(header[i] ^ static_cast<uint8_t>(k + i)), r);
        }
        // Same seed and one draw per byte in table order, as DescrambleTable expects.
        MtSeed(PackTableSeed());
        for (size_t i = 0; i < table.size(); ++i) {
            const uint32_t t = MtNext();
            unsigned s = t & 7u;
            if (s == 0) s = 1;
            (*image)[12 + i] = RotateRight8(static_cast<uint8_t>(table[i] ^ (t & 0xFFu)), s);
        }
    }
    return true;
}
