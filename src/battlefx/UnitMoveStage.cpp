/*
 * Slides one or two unit sprites from their old places to new cells. Enter checks the request,
 * moves the units at once to learn their new places, then puts the sprites back where they were;
 * Update covers the distance in eighths and asks for the return on landing. Both share moves, and
 * Leave unloads the sound that Enter loaded.
 */
#include "battlefx/UnitMoveStage.h"

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battle/BattleRequests.h"
#include "stage/StageManager.h"

namespace {

constexpr const char* kMoveSe[2] = {"SEB_0000", "SEB_0001"};  // by the last mover's side

bool ValidMove(const UnitMoveRecord& m) { return m.side >= 0 && m.side <= 1 && m.index >= 0 && m.index < kSideSlots; }

}  // namespace

void CUnitMoveStage::Enter(const StageArgs* args) {
    moveCount = args ? args->arg : 0;
    for (Move& m : moves) m = Move{};
    frame = 0;
    const UnitMove* request = nullptr;
    bool ok = ReadStageData(args, kStageDataUnitMove, &request) && request && moveCount >= 1 && moveCount <= 2;
    for (int i = 0; ok && i < moveCount; ++i) ok = ValidMove(request->moves[i]);
    if (!ok) {
        DebugTrace("CUnitMoveStage::Enter // no moves (%d)\n", moveCount);
        // With no moves left, Update touches no unit while the return is pending.
        moveCount = 0;
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        return;
    }
    for (int i = 0; i < moveCount; ++i) {
        const UnitMoveRecord& r = request->moves[i];
        CBattleUnitSprite& u = g_battle.Unit(r.side, r.index);
        // This must be a copy, since SetCellXY changes the sprite's rectangle and the old one is
        // needed below.
        const RECT old = u.sprite.dest;
        u.SetCellXY(&r.to);
        Move& m = moves[i];
        m = Move{1, r.side, r.index, u.sprite.dest.left, u.sprite.dest.top, old.left, old.top, 0.0, 0.0};
        m.stepX = (m.newX - m.oldX) * 0.125;
        m.stepY = (m.newY - m.oldY) * 0.125;
        u.sprite.SetDestRect(&old);
    }
    g_battle.effectSe[0].Load(kMoveSe[request->moves[moveCount - 1].side]);
}

void CUnitMoveStage::Update() {
    const int n = frame;
    if (n == 0) g_battle.effectSe[0].Play();
    for (int i = 0; i < moveCount; ++i) {
        const Move& m = moves[i];
        CSprite& s = g_battle.Unit(m.side, m.index).sprite;
        // Frame 0 still shows the old place and frame 8 sets the exact target. From 100 to 180 the
        // step is 10, so frame 3 is at 130.
        const bool landed = n >= kSlideFrames;
        s.SetPosXY(landed ? m.newX : static_cast<int>(m.oldX + n * m.stepX),
                   landed ? m.newY : static_cast<int>(m.oldY + n * m.stepY));
    }
    if (n == kSlideFrames) g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
    ++frame;
}

void CUnitMoveStage::Leave() { g_battle.effectSe[0].Unload(); }
