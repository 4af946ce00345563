// The data block of a stage request. A block records its size and the kind
// of record it holds, and a stage takes it only through ReadStageData, which
// refuses a block of another kind or size instead of copying past its end.
#pragma once

#include <cstddef>
#include <cstdint>

struct StageArgs;

// The kinds of block a request carries.
enum StageDataType : uint16_t {
    kStageDataText = 1,          // a NUL-ended string (questions, choices, movie names, typed text)
    kStageDataTextInput = 2,     // TextInputParams of the text-entry stage
    kStageDataCgRecord = 3,      // the picture-gallery record the viewer shows
    kStageDataSpecialCutIn = 4,  // the special cut-ins' block, the voice name at its start
    kStageDataBattleAction = 5,  // BattleAction of an effect stage
    kStageDataPairAttack = 6,    // PairAttackAction of a pair-attack stage
    kStageDataBattleResult = 7,  // BattleResultRequest of the action result stage
    kStageDataUnitMove = 8,      // UnitMove of the unit-move stage
    kStageDataCutIn = 9,         // CutInRequest of the character cut-ins
    kStageDataCellPos = 10,      // CellPos a moved battle unit came from
};

// The special cut-ins' request block.
constexpr size_t kSpecialCutInBlockBytes = 1560;

// A new heap block holding a copy of `size` bytes at `source` (zeros when
// source is none), tagged with its type. Null when size is 0.
void* AllocStageData(StageDataType type, const void* source, size_t size);
// A text block: the string and its terminator.
void* AllocStageText(const char* text);
// Frees a block made by AllocStageData; none is fine.
void FreeStageData(void* data);
// Blocks made and not yet freed (for leak checks).
size_t LiveStageDataBlocks();

// The request's block when it is of this type and size. `size` 0 takes any
// size, and a text block must end with its terminator. Returns false (and
// traces) for a block that fails the check: the stage then goes back as when
// it cannot start. A request without a block passes with *out none.
bool ReadStageData(const StageArgs* args, StageDataType type, size_t size, const void** out);

template <class T>
bool ReadStageData(const StageArgs* args, StageDataType type, const T** out) {
    const void* block = nullptr;
    const bool ok = ReadStageData(args, type, sizeof(T), &block);
    *out = static_cast<const T*>(block);
    return ok;
}

inline bool ReadStageText(const StageArgs* args, const char** out) {
    const void* block = nullptr;
    const bool ok = ReadStageData(args, kStageDataText, 0, &block);
    *out = static_cast<const char*>(block);
    return ok;
}
