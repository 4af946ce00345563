/*
 * Sends three sprites at each flagged cell. Setup works out a fixed-point step for each run, and
 * Impact applies it on every frame of the run's sheet, stopping the looping sound once all runs
 * are finished.
 */
#include "battlefx/EffectStage107.h"

#include "battle/Battle.h"

namespace {

// The middle row is taken backwards and its aims are reversed with it, so the volley sweeps the
// grid in a zigzag.
constexpr int kCellOrder[9] = {0, 1, 2, 5, 4, 3, 6, 7, 8};
// The three aims around a cell's centre, mirrored on the middle row.
constexpr POINT kAims[3] = {{-20, -10}, {0, 0}, {20, 10}};

}  // namespace

void CEffectStage107::Setup() {
    CTrackEffectStage::Setup();
    size_t k = 0;
    for (int cell : kCellOrder) {
        if (!action.targets[cell]) continue;
        const POINT p = g_battle.GetCellPos(targetSide, cell % 3, cell / 3, true);
        const bool middleRow = cell / 3 == 1;
        for (int j = 0; j < 3 && k < runs_.size(); ++j, ++k) {
            // The step points from the aim back to the start, and Impact negates it. A distance of
            // 240 pixels gives 240 * 256 / 11 = 5585, which moves the sprite 21 pixels a frame.
            const POINT o = kAims[middleRow ? 2 - j : j];
            steps_[k] = Step{(kFrom[0] - o.x - p.x) * 256 / kSteps, (kFrom[1] - o.y - p.y) * 256 / kSteps};
        }
    }
    // The sprites no cell takes are never shown.
    for (; k < runs_.size(); ++k) {
        runs_[k].placed = false;
        runs_[k].finished = true;
    }
}

bool CEffectStage107::Impact(int n) {
    if (n == 0) SetLooping(0, true);
    const bool all = StepUnfinished(runs_, [&](Run& run) {
        const int d = n - run.start;
        if (d < 0) return;
        if (d < run.count) {
            // The position within runs_ selects the step, so the lambda must receive the element
            // itself and not a copy.
            const Step& step = steps_[static_cast<size_t>(&run - runs_.data())];
            run.sprite->MoveBy(-(step.x >> 8), -(step.y >> 8));
            ShowTile(run, d);
        } else {
            run.sprite->Show(FALSE);
            run.finished = true;
        }
    });
    if (all) SetLooping(0, false);
    return all;
}
