// Writes the window's icon as PNG files for the desktop's icon theme:
//   make_icon_pngs <folder> <name>
// gives <folder>/<N>x<N>/apps/<name>.png for each size, scaled from the
// compiled-in icon by whole pixels (nearest neighbour), alpha kept.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "res/Resources.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// PNG stores its numbers most significant byte first: 256 becomes 00 00 01 00.
void PutBigEndian(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>* out, const char type[5], const std::vector<uint8_t>& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because a chunk's CRC covers its type and data but not
    // its length.
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    const uLong crc = crc32(0, out->data() + start, static_cast<uInt>(out->size() - start));
    PutBigEndian(out, static_cast<uint32_t>(crc));
}

// An 8-bit RGBA PNG of the icon scaled to size x size; empty on failure.
std::vector<uint8_t> EncodePng(const ResIcon& icon, int size) {
    std::vector<uint8_t> rows;
    for (int y = 0; y < size; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < size; ++x) {
            // Multiplying before dividing keeps the precision, and the result stays below the
            // icon's own size: for 48 pixels from 32, x = 47 reads column 31.
            const uint32_t argb = icon.argb[(y * icon.height / size) * icon.width + x * icon.width / size];
            // The shifts reorder ARGB into the R, G, B, A bytes PNG expects: 0xFF2A6FDB is written
            // as 2A 6F DB FF.
            for (int shift : {16, 8, 0, 24}) rows.push_back(static_cast<uint8_t>(argb >> shift));
        }
    }
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
    // In and out value: compress2 takes the buffer's capacity from it and leaves the compressed
    // length, to which the buffer is then cut.
    uLongf packedSize = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(&header, static_cast<uint32_t>(size));
    PutBigEndian(&header, static_cast<uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(&png, "IHDR", header);
    PutChunk(&png, "IDAT", packed);
    PutChunk(&png, "IEND", {});
    return png;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed after a short write too. Its result counts
    // because buffered bytes may reach the disk only here.
    return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon_pngs <folder> <name>\n");
        return 2;
    }
    const ResIcon icon = LoadResIcon(IDI_APP);
    // An unknown icon has a null pixel pointer, which EncodePng would read.
    if (icon.width <= 0 || icon.height <= 0) return 1;
    for (int size : kSizes) {
        const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / dimensions / "apps";
        std::error_code ec;
        // With an error code the call reports failure without throwing. The code is not looked at:
        // a folder that could not be made shows up when WriteFile fails to open the file.
        std::filesystem::create_directories(folder, ec);
        const std::vector<uint8_t> png = EncodePng(icon, size);
        if (png.empty() || !WriteFile(folder / (std::string(argv[2]) + ".png"), png)) {
            std::fprintf(stderr, "make_icon_pngs: cannot write the %s icon in %s\n", dimensions.c_str(), folder.c_str());
            // The first failure ends the run; sizes written before it stay on disk.
            return 1;
        }
    }
    return 0;
}
