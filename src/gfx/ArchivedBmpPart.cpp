#include "gfx/ArchivedBmpPart.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/ArchiveManager.h"
#include "archive/Unpack.h"
#include "base/LittleEndian.h"
#include "gfx/Image32.h"

namespace {

void PutLe32(unsigned char* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}

// The file header, the largest info header and a whole palette.
constexpr unsigned kHeadBytes = 14 + 124 + 256 * 4;

}  // namespace

BOOL LoadArchivedBmpPart(const char* path, const RECT& part, CImage32* image) {
    unsigned size = 0;
    if (!g_archiveManager.ArchivedSize(path, &size) || size < 54) return FALSE;
    std::vector<unsigned char> head(std::min(size, kHeadBytes));
    const UnpackSpan headSpan{0, unsigned(head.size()), head.data()};
    if (!g_archiveManager.ReadFileSpans(path, &headSpan, 1)) return FALSE;
    const uint32_t offset = LoadLe32(&head[10]);
    const int64_t width = LoadLeInt32(&head[18]);
    const int64_t height = LoadLeInt32(&head[22]);
    const unsigned bits = head[28] | (head[29] << 8);
    // Plain rows of whole bytes a pixel or a palette index: each row lies
    // where the header says, so the part's rows can be found alone.
    if (head[0] != 'B' || head[1] != 'M' || LoadLe32(&head[14]) < 40 || LoadLe32(&head[30]) != 0 || offset < 54 ||
        offset > head.size() || (bits != 8 && bits != 24 && bits != 32) || width <= 0 || height == 0)
        return FALSE;
    const int64_t rows = std::llabs(height);
    if (part.left < 0 || part.top < 0 || part.right <= part.left || part.bottom <= part.top || part.right > width ||
        part.bottom > rows)
        return FALSE;
    const int64_t stride = (width * bits + 31) / 32 * 4;
    const int64_t count = part.bottom - part.top;
    // A bottom-up sheet keeps its last row first.
    const int64_t first = height > 0 ? rows - part.bottom : part.top;
    const int64_t from = offset + first * stride, to = from + count * stride;
    if (to > int64_t(size)) return FALSE;
    // A sheet of the part's rows alone, with the sheet's header and palette.
    std::vector<unsigned char> piece(size_t(offset + count * stride));
    std::memcpy(piece.data(), head.data(), offset);
    PutLe32(&piece[2], uint32_t(piece.size()));
    PutLe32(&piece[22], uint32_t(height > 0 ? count : -count));
    PutLe32(&piece[34], uint32_t(count * stride));
    const UnpackSpan rowsSpan{unsigned(from), unsigned(to), piece.data() + offset};
    if (!g_archiveManager.ReadFileSpans(path, &rowsSpan, 1)) return FALSE;
    const RECT local{part.left, 0, part.right, LONG(count)};
    return image->LoadBmpMemoryPart(piece.data(), piece.size(), local);
}
