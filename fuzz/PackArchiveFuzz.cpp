// The archive reader on untrusted bytes. The first byte picks the mode:
//   0: the rest is a scrambled archive file, 1: a plain one;
//   2..9: one entry of method 0..7, the next four bytes its unpacked size
//         (at most 1 MB) and the rest its stored bytes, in a plain archive.
// Every entry that the reader accepts is read into a buffer of exactly its
// unpacked size, so the sanitizers catch any write or read outside it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/PackArchive.h"

namespace {

const unsigned char kKey[8] = {'f', 'u', 'z', 'z', 'k', 'e', 'y', '8'};

void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

void ReadAll(std::vector<uint8_t>& image, bool scrambled) {
    if (image.empty()) return;
    FILE* f = fmemopen(image.data(), image.size(), "rb");
    if (!f) return;
    CPackArchive archive;
    if (!archive.OpenFile(f, scrambled)) return;
    archive.SetKey(kKey);
    const int count = archive.GetEntryCount() < 64 ? archive.GetEntryCount() : 64;
    for (int i = 0; i < count; ++i) {
        (void)std::strlen(archive.GetEntryName(i));
        if (!archive.EntryIsReadable(i) || archive.GetEntrySize(i) > (1u << 22)) continue;
        std::vector<uint8_t> out(archive.GetEntrySize(i));
        archive.ReadEntry(i, out.data());
        unsigned char part[16];
        archive.ReadStored(i, part, sizeof(part), 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 10;
    if (mode < 2) {
        std::vector<uint8_t> image(data + 1, data + size);
        ReadAll(image, mode == 0);
        return 0;
    }
    if (size < 5) return 0;
    uint32_t unpacked = 0;
    std::memcpy(&unpacked, data + 1, 4);
    unpacked &= (1u << 20) - 1;
    const size_t storedSize = size - 5;
    std::vector<uint8_t> image(12 + 48, 0);
    std::memcpy(image.data(), "PACK", 4);
    PutU32(image, 4, 1);
    PutU32(image, 8, 48);
    PutU32(image, 12, unpacked);
    PutU32(image, 16, static_cast<uint32_t>(storedSize));
    PutU32(image, 20, mode - 2u);
    PutU32(image, 24, 0);
    std::memcpy(image.data() + 28, "fuzz.bin", 8);
    image.insert(image.end(), data + 5, data + size);
    ReadAll(image, false);
    return 0;
}
