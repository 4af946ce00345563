// The barrier hit (stage 123): an enemy's blow shakes the party barrier and
// counts it down; the last hit it can take breaks it, and its collapse
// plays in its place.
#pragma once

#include <cstdint>

#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "platform/Types.h"
#include "stage/Stage.h"
#include "stage/StageIds.h"

// The collapse: 30 tiles of the barrier's size, played from the last.
constexpr const char kBarrierCollapseSheet[] = "data\\btl\\fx\\EFA07_000.til";
constexpr int kBarrierCollapseTiles = 30;
// Where the barrier's pictures stand: from the centre of the party's cell
// (0, 0).
constexpr POINT kBarrierOffset{49, -169};

class CBarrierHitStage : public CStage {
public:
    enum Phase { PHASE_SHAKE = 0, PHASE_COUNT_DOWN = 1, PHASE_COLLAPSE = 2 };
    static constexpr int kShakeFrames = 10;

    CBarrierHitStage() { stageId = kStageBarrierHit; }
    void Enter(const StageArgs* args) override;
    void Update() override;

    CTileSet sheet;
    CSpriteTileQV sprite;
    int32_t phase = PHASE_SHAKE;
    int32_t frame = 0;
    RECT savedRect{0, 0, 0, 0};

private:
    void ShowTile(int tile);
};
