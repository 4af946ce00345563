#include "adv/GameDatRecord.h"

#include <strings.h>

#include <vector>

#include "base/DebugTrace.h"
#include "base/LittleEndian.h"
#include "game/DamagedFile.h"
#include "platform/Files.h"

namespace {

// Walks the fields in file order.
template <class F>
void EachWord(GameDatRecord& r, F f) {
    f(reinterpret_cast<uint32_t&>(r.reserved));
    f(reinterpret_cast<uint32_t&>(r.cleared));
    for (uint32_t& w : r.read) f(w);
    for (uint32_t& w : r.replay) f(w);
    for (uint32_t& w : r.misc) f(w);
    for (uint32_t& w : r.cg) f(w);
    for (uint32_t& w : r.bgm) f(w);
}

}  // namespace

bool GameDatRecord::Load(const std::string& path) {
    Clear();
    std::vector<uint8_t> bytes;
    if (SetAsideLink(path, "既読と鑑賞の記録") || !platform::ReadWholeFile(path, &bytes)) return false;
    // A short file keeps what it holds (the rest stays 0); a longer one is
    // read for the record's size.
    if (bytes.size() != kFileSize) {
        DebugTrace("GameDatRecord::Load // %s has %zu bytes, not %zu\n", path.c_str(), bytes.size(), kFileSize);
        // Not a record the game wrote whole: kept as it is before the next
        // write replaces it.
        KeepDamagedFile(path, bytes, "既読と鑑賞の記録");
    }
    size_t at = 0;
    EachWord(*this, [&](uint32_t& w) {
        if (at + 4 > bytes.size()) return;
        w = LoadLe32(&bytes[at]);
        at += 4;
    });
    return true;
}

bool GameDatRecord::Save(const std::string& path) const {
    std::vector<uint8_t> bytes;
    bytes.reserve(kFileSize);
    EachWord(const_cast<GameDatRecord&>(*this), [&](uint32_t& w) {
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(w >> (8 * b)));
    });
    return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}

bool GameDatRecord::IsOpeningSeen(const char* name) const {
    return name && strcasecmp(name, "op") == 0 && (misc[0] & 1u);
}

void GameDatRecord::MarkOpeningSeen(const char* name) {
    if (!name || strcasecmp(name, "op") != 0) return;
    misc[0] |= 1u;
    SetBgmHeard(39);
}
