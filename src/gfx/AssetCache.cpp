#include "gfx/AssetCache.h"

#include <sys/mman.h>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"

namespace gfx_cache {

PageBlock::PageBlock(size_t bytes) {
    if (bytes == 0) return;
    // Every byte is written at once: the pages are made in one call rather
    // than one fault at a time.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) return;
    data_ = p;
    size_ = bytes;
}

PageBlock::~PageBlock() {
    if (data_) munmap(data_, size_);
}

SharedCache<DecodedPicture>& Pictures() {
    static SharedCache<DecodedPicture> cache(kPictureBudget);
    return cache;
}

SharedCache<DecodedPlane>& Planes() {
    static SharedCache<DecodedPlane> cache(kPlaneBudget);
    return cache;
}

SharedCache<ParsedTiles>& Tiles() {
    static SharedCache<ParsedTiles> cache(kTileBudget);
    return cache;
}

bool KeyOf(const CDataFile& file, std::string* key) {
    if (file.path[0] == '\0' || !g_archiveManager.FindEntry(file.path)) return false;
    *key = std::to_string(g_archiveManager.Generation()) + '|' + file.path;
    return true;
}

}  // namespace gfx_cache
