/*
 * Holds the settings as raw numbers and applies their ranges when they are read. The constructor
 * fills in the defaults, Load replaces those the file supplies, and Save writes the raw numbers
 * back, so an out-of-range value survives a load and save unchanged. The row table is indexed by
 * ConfigValue, so both must keep the same order.
 */
#include "game/Config.h"

#include <algorithm>
#include <vector>

#include "base/DebugTrace.h"
#include "base/LittleEndian.h"
#include "game/DamagedFile.h"
#include "game/GameSystem.h"
#include "platform/Files.h"

namespace {

struct ConfigRow {
    int32_t defaultValue;
    int32_t maxValue;
};

constexpr ConfigRow kRows[CFG_COUNT] = {
    {1, 1}, {0, 1}, {0, 1}, {0, 1},   {1, 1},   {1, 1},   {1, 1},
    {1, 1}, {1, 1}, {1, 1}, {14, 20}, {20, 20}, {20, 20}, {20, 20},
};

}  // namespace

CConfig::CConfig() {
    for (int i = 0; i < CFG_COUNT; ++i) values_[i] = kRows[i].defaultValue;
}

int32_t CConfig::DefaultValue(int index) { return kRows[index].defaultValue; }
int32_t CConfig::MaxValue(int index) { return kRows[index].maxValue; }

std::string CConfig::FilePath() { return g_game.PlayerFilePath("save\\config.dat"); }

// With a maximum of 20, a stored 35 reads as 20 and a stored -3 as 0.
int32_t CConfig::Held(int index) const { return std::clamp(values_[index], 0, kRows[index].maxValue); }

void CConfig::Load() {
    std::vector<uint8_t> bytes;
    // The link check comes first, so that a link's target is not read as settings.
    if (SetAsideLink(FilePath(), "設定") || !platform::ReadWholeFile(FilePath(), &bytes)) return;
    if (bytes.size() != kFileSize) {
        DebugTrace("CConfig::Load // %s has %zu bytes, not %zu; the values it holds whole are read\n",
                   FilePath().c_str(), bytes.size(), kFileSize);
        KeepDamagedFile(FilePath(), bytes, "設定");
    }
    // Only whole values are taken: of 10 bytes, values 0 and 1 are read, and value 2 would need
    // 12.
    for (int i = 0; i < CFG_COUNT && (static_cast<size_t>(i) + 1) * 4 <= bytes.size(); ++i) {
        const uint8_t* p = &bytes[static_cast<size_t>(i) * 4];
        values_[i] = LoadLeInt32(p);
        if (values_[i] < 0 || values_[i] > kRows[i].maxValue)
            DebugTrace("CConfig::Load // value %d is %d, outside 0..%d; it is used as %d\n", i, values_[i],
                       kRows[i].maxValue, Held(i));
    }
}

BOOL CConfig::Save() const {
    uint8_t bytes[kFileSize];
    for (int i = 0; i < CFG_COUNT; ++i) {
        // Unsigned, so that the shifts also split a negative value into its four bytes, lowest
        // first.
        uint32_t v = static_cast<uint32_t>(values_[i]);
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return platform::WriteFileAtomic(FilePath(), bytes, sizeof(bytes)) ? TRUE : FALSE;
}
