/*
 * Carries typed memory blocks from the code that requests a stage to the stage that receives them.
 * AllocStageData puts a header before the bytes and returns the address after it; ReadStageData
 * and FreeStageData step back to that header, so both need a pointer made here. Reading passes on
 * no ownership: the result points into the block itself and is valid only until FreeStageData.
 */
#include "stage/StageData.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/DebugTrace.h"
#include "stage/StageRequest.h"

namespace {

// Sits in front of the block a request hands on, keeping the block aligned
// for any record.
struct alignas(std::max_align_t) BlockHeader {
    size_t size;
    StageDataType type;
};

size_t g_liveBlocks = 0;

const BlockHeader* HeaderOf(const void* data) { return static_cast<const BlockHeader*>(data) - 1; }

}  // namespace

void* AllocStageData(StageDataType type, const void* source, size_t size) {
    // The second test keeps the header plus size from wrapping round to a small allocation.
    if (size == 0 || size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    header->type = type;
    void* block = header + 1;
    if (source) std::memcpy(block, source, size);
    else std::memset(block, 0, size);
    ++g_liveBlocks;
    return block;
}

void* AllocStageText(const char* text) { return AllocStageData(kStageDataText, text, std::strlen(text) + 1); }

void FreeStageData(void* data) {
    if (!data) return;
    --g_liveBlocks;
    std::free(static_cast<BlockHeader*>(data) - 1);
}

size_t LiveStageDataBlocks() { return g_liveBlocks; }

bool ReadStageData(const StageArgs* args, StageDataType type, size_t size, const void** out) {
    *out = nullptr;
    // Returns true with *out null, so a caller has to test the pointer as well as the result.
    if (!args || !args->data) return true;
    const BlockHeader* header = HeaderOf(args->data);
    const char* bytes = static_cast<const char*>(args->data);
    bool ok = header->type == type && (size == 0 || header->size == size);
    // The recorded size is at least 1, as AllocStageData refuses 0, so this index cannot wrap.
    if (ok && type == kStageDataText) ok = bytes[header->size - 1] == '\0';
    if (!ok) {
        DebugTrace("ReadStageData // block of type %d and %zu bytes refused (wanted type %d, %zu bytes)\n",
                   static_cast<int>(header->type), header->size, static_cast<int>(type), size);
        return false;
    }
    *out = args->data;
    return true;
}
