#include "battle/BattleSaveBlocks.h"

#include <cstring>

BattleSaveState g_battleSaveState;
PoolSaveState g_poolSaveState;

namespace {

void Put(std::vector<uint8_t>& out, const int32_t* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(values[i]) >> (8 * b)));
}

void Get(const uint8_t*& p, int32_t* values, size_t count) {
    for (size_t i = 0; i < count; ++i, p += 4)
        values[i] = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

BattleSaveState::BattleSaveState() {
    // Every slot empty: unit id -1.
    for (auto& unit : units) {
        const int32_t none = -1;
        std::memcpy(unit + 12, &none, 4);
    }
}

std::vector<uint8_t> BattleSaveState::Write() const {
    std::vector<uint8_t> out;
    out.reserve(kBytes);
    Put(out, &open, 1);
    Put(out, &map, 1);
    Put(out, &variant, 1);
    Put(out, &dropTables[0][0], 9 * 8);
    Put(out, &growth[0][0], 9 * 24);
    Put(out, &scores[0][0], 5 * 7);
    Put(out, drops, 5);
    Put(out, &dropCount, 1);
    Put(out, personalities, 9);
    Put(out, &actionA[0][0], 9 * 12);
    Put(out, &actionB[0][0], 9 * 12);
    Put(out, &partyCount, 1);
    Put(out, &enemyCount, 1);
    for (const auto& unit : units) out.insert(out.end(), unit, unit + 124);
    return out;
}

bool BattleSaveState::Read(const uint8_t* data, size_t size) {
    if (!data || size < kBytes) return false;
    BattleSaveState s;
    const uint8_t* p = data;
    Get(p, &s.open, 1);
    Get(p, &s.map, 1);
    Get(p, &s.variant, 1);
    Get(p, &s.dropTables[0][0], 9 * 8);
    Get(p, &s.growth[0][0], 9 * 24);
    Get(p, &s.scores[0][0], 5 * 7);
    Get(p, s.drops, 5);
    Get(p, &s.dropCount, 1);
    Get(p, s.personalities, 9);
    Get(p, &s.actionA[0][0], 9 * 12);
    Get(p, &s.actionB[0][0], 9 * 12);
    Get(p, &s.partyCount, 1);
    Get(p, &s.enemyCount, 1);
    for (auto& unit : s.units) {
        std::memcpy(unit, p, 124);
        p += 124;
    }
    *this = s;
    return true;
}

bool PoolSaveState::Read(const uint8_t* data, size_t size) {
    if (!data || size < kBytes) return false;
    std::memcpy(bytes, data, kBytes);
    return true;
}
