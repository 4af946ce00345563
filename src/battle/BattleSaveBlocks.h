// The file forms of the battle's and the battle pool's blocks of a save
// file. Until the battle and its pool run, their state is the one they have
// before any battle: these records hold it, are written as the blocks and
// keep what a load read for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BattleSaveState {
    static constexpr size_t kBytes = 4468;
    static constexpr int kUnitRecordInts = 5 + 8 + 9 + 1 + 6 + 2;  // side..set, name (32 bytes), stats, item, magic, masks
    int32_t open = 0, map = 0, variant = 0;
    int32_t dropTables[9][8] = {};
    int32_t growth[9][24] = {};
    int32_t scores[5][7] = {};
    int32_t drops[5] = {};
    int32_t dropCount = 0;
    int32_t personalities[9] = {};
    int32_t actionA[9][12] = {};
    int32_t actionB[9][12] = {};
    int32_t partyCount = 0, enemyCount = 0;
    // 18 units of 124 bytes: side, column, row, unit id (-1 empty), animation
    // set, then the 104-byte stat block.
    uint8_t units[18][124] = {};

    BattleSaveState();
    std::vector<uint8_t> Write() const;
    // False (and nothing changed) when fewer than kBytes are there.
    bool Read(const uint8_t* data, size_t size);
};

struct PoolSaveState {
    static constexpr size_t kBytes = 4732;
    uint8_t bytes[kBytes] = {};  // 18 unit, 5 overlay and 8 image records

    std::vector<uint8_t> Write() const { return std::vector<uint8_t>(bytes, bytes + kBytes); }
    bool Read(const uint8_t* data, size_t size);
};

extern BattleSaveState g_battleSaveState;
extern PoolSaveState g_poolSaveState;
