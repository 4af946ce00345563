/*
 * Copies the pool block from a save unparsed, refusing data shorter than kBytes.
 */
#include "battle/BattleSaveBlocks.h"

#include <cstring>

PoolSaveState g_poolSaveState;

bool PoolSaveState::Read(const uint8_t* data, size_t size) {
    if (!data || size < kBytes) return false;
    std::memcpy(bytes, data, kBytes);
    return true;
}
