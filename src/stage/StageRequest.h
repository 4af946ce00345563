// A request to change the stage stack, recorded by CStageManager::SetStage
// and applied at the start of the next frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stage/StageData.h"
#include "stage/StageIds.h"

enum StageMode : int16_t {
    STAGE_REPLACE = 0,  // the top stage is left and deleted
    STAGE_PUSH = 1,     // the covered chain is suspended
    STAGE_RESET = 2,    // every stage is deleted without being left
    STAGE_OVERLAY = 3,  // pushed, nobody told (and the mode of a return)
};

// Stage id of the return request: id STAGE_RETURN, mode 3, arg = the id of
// the stage to close.
constexpr int16_t STAGE_RETURN = 145;
constexpr int kMaxStageId = kStageSpecialCutInLast;

// The tail of a request, handed to Enter and Resume.
struct StageArgs {
    int32_t arg = 0;
    // A block made by AllocStageData for this request, or none. The request
    // owns it: the manager frees it right after the request is applied or
    // dropped, so a stage copies what it keeps (through ReadStageData).
    void* data = nullptr;
};

struct StageRequest {
    int16_t id = 0;  // 0: nothing pending
    int16_t mode = STAGE_REPLACE;
    StageArgs args;
};

inline StageRequest MakeStageRequest(int id, int mode, int32_t arg = 0, void* data = nullptr) {
    StageRequest r;
    r.id = static_cast<int16_t>(id);
    r.mode = static_cast<int16_t>(mode);
    r.args.arg = arg;
    r.args.data = data;
    return r;
}
