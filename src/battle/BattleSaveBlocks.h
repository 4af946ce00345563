// The file form of the battle pool's block of a save file. Until the pool
// runs, its state is the one it has before any battle: this record holds
// it, is written as the block and keeps what a load read for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PoolSaveState {
    static constexpr size_t kBytes = 4732;
    uint8_t bytes[kBytes] = {};  // 18 unit, 5 overlay and 8 image records

    std::vector<uint8_t> Write() const { return std::vector<uint8_t>(bytes, bytes + kBytes); }
    bool Read(const uint8_t* data, size_t size);
};

extern PoolSaveState g_poolSaveState;
