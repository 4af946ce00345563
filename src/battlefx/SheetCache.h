// The effects' tile sheets ("data\btl\fx\<name>.til"), shared by name: an
// effect that shows one sheet on many sprites, or effects that follow each
// other with the same sheet, read and index the file once. Sheets no effect
// holds stay cached up to a byte budget, the least recently used leaving
// first.
#pragma once

#include <cstddef>
#include <memory>

#include "gfx/TileSet.h"

namespace fx {

// The sheet of that name; a sheet that cannot be read is empty (no tiles)
// and is not kept, so a later request tries the file again.
std::shared_ptr<CTileSet> LoadSheet(const char* name);
void ClearSheetCache();
// File bytes of the sheets the cache may keep unheld (default 16 MB).
void SetSheetCacheBudget(size_t bytes);
// Files read since the program started (for tests of the cache).
int SheetFileLoads();

}  // namespace fx
