/*
 * Keeps loaded tile sheets in a list ordered by last request and hands out shared pointers to
 * them. LoadSheet looks a name up regardless of case, reads the file on a miss and then trims the
 * list. A sheet counts against the budget only while the cache is its sole owner.
 */
#include "battlefx/SheetCache.h"

#include <cctype>
#include <cstdio>
#include <list>
#include <string>

namespace fx {
namespace {

struct Entry {
    std::string key;
    std::shared_ptr<CTileSet> sheet;
};

struct Cache {
    std::list<Entry> entries;  // most recently used first
    size_t budget = 16u << 20;
    int loads = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::string Key(const char* name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// Drops unheld sheets, oldest first, while the unheld ones exceed the budget.
void Trim(Cache& cache) {
    size_t unheld = 0;
    for (const Entry& e : cache.entries)
        if (e.sheet.use_count() == 1) unheld += static_cast<size_t>(e.sheet->FileSize());
    for (auto it = cache.entries.end(); unheld > cache.budget && it != cache.entries.begin();) {
        --it;
        // Erasing a held sheet would free no memory, and the next request would read a second
        // copy.
        if (it->sheet.use_count() != 1) continue;
        unheld -= static_cast<size_t>(it->sheet->FileSize());
        it = cache.entries.erase(it);
    }
}

}  // namespace

std::shared_ptr<CTileSet> LoadSheet(const char* name) {
    Cache& cache = TheCache();
    if (!name || !*name) return std::make_shared<CTileSet>();
    const std::string key = Key(name);
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it)
        if (it->key == key) {
            cache.entries.splice(cache.entries.begin(), cache.entries, it);
            return cache.entries.front().sheet;
        }
    char path[260];
    const int n = std::snprintf(path, sizeof path, "data\\btl\\fx\\%s.til", name);
    auto sheet = std::make_shared<CTileSet>();
    // snprintf returns the length without the NUL, so 260 already means a cut path.
    if (n <= 0 || n >= static_cast<int>(sizeof path)) return sheet;
    ++cache.loads;
    if (!sheet->Load(path)) return sheet;
    cache.entries.push_front({key, sheet});
    // The local pointer still holds the new sheet, so this trim cannot drop it. Releasing a sheet
    // later trims nothing by itself; that waits for the next successful load or a budget change.
    Trim(cache);
    return sheet;
}

void ClearSheetCache() { TheCache().entries.clear(); }

void SetSheetCacheBudget(size_t bytes) {
    TheCache().budget = bytes;
    Trim(TheCache());
}

int SheetFileLoads() { return TheCache().loads; }

}  // namespace fx
