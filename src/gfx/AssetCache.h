// The decoded pictures and tile sets that screens share, kept between the
// screens that load them (see SharedCache.h). Only assets read from an
// archive are kept: an archive's entries stay as they are while the set of
// archives does, so the key carries that set's generation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/SharedCache.h"
#include "platform/Types.h"

class CDataFile;

namespace gfx_cache {

// A block of pages outside the heap: kept blocks live long and would
// otherwise leave holes among the screens' pictures that the heap never
// gives back. A large one is a large block (see base/LargeBlocks.h).
class PageBlock {
public:
    explicit PageBlock(size_t bytes);
    ~PageBlock();
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;
    void* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
    bool pooled_ = false;  // from the large blocks, else a mapping of its own
};

// A decoded picture, 0x00RRGGBB words with high bytes 0, width x height.
struct DecodedPicture {
    int width = 0, height = 0;
    PageBlock pixels;
    DecodedPicture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4) {}
    const uint32_t* Pixels() const { return static_cast<const uint32_t*>(pixels.Data()); }
    size_t Bytes() const { return pixels.Size(); }
};

// A decoded coverage plane, width x height bytes.
struct DecodedPlane {
    int width = 0, height = 0;
    PageBlock block;
    DecodedPlane(int w, int h) : width(w), height(h), block(size_t(w) * size_t(h)) {}
    const BYTE* Data() const { return static_cast<const BYTE*>(block.Data()); }
    size_t Bytes() const { return block.Size(); }
};

// A parsed .til: the file in words (read-only once parsed) and its index.
struct ParsedTiles {
    std::shared_ptr<const uint32_t[]> words;
    int32_t fileSize = 0;
    std::vector<uint32_t> rowIndex;
    int32_t sheetWidth = 0, sheetHeight = 0, tileWidth = 0, tileHeight = 0, tileCount = 0;
    size_t Bytes() const { return (size_t(fileSize) + 4) + rowIndex.size() * 4; }
};

// Budgets in bytes: together they bound what the caches add to the
// program's memory. The pictures' budget holds the sheets of the screens
// visited again and again (the preparation's item and magic tabs, the
// battle's menus and maps: some 48 MB) with room for what is shown between
// two visits, so that those pictures do not push them out.
constexpr size_t kPictureBudget = size_t(64) << 20;
constexpr size_t kPlaneBudget = size_t(4) << 20;
constexpr size_t kTileBudget = size_t(8) << 20;

SharedCache<DecodedPicture>& Pictures();
SharedCache<DecodedPlane>& Planes();
SharedCache<ParsedTiles>& Tiles();

// Keeping a large picture (a fresh block of pages and a copy into it) costs
// about as much as decoding it: a screen that opens with a few large sheets
// hands that work to the cache's own thread rather than hold its first
// frame for it. `keep` makes the entry and inserts it under `key`. Smaller
// pictures, and large ones while `kMaxPendingKeepBytes` are waiting, are
// kept at once.
constexpr size_t kKeepAheadFromBytes = size_t(256) << 10;
constexpr size_t kMaxPendingKeepBytes = size_t(4) << 20;
bool KeepAhead(const std::string& key, size_t bytes, std::function<void()> keep);
// Waits for the keep of `key` when one is handed over and not yet done, so
// that a second load of a picture finds it rather than decoding it again.
void AwaitKeep(const std::string& key);
// Waits for every keep handed over so far.
void FinishKeeps();

// The key of an asset read from an archive; false for one that is not
// (a loose file on disk, which may change under the program).
bool KeyOf(const CDataFile& file, std::string* key);

}  // namespace gfx_cache
