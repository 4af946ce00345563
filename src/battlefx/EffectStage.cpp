/*
 * Plays a battle action on copies of the units, from the zoom onto the caster to the return. Enter
 * reads the request, builds the copies, calls the variant's Setup and works out the camera; Update
 * then acts on the current state. After the zoom the variant's Step drives the cast, and the
 * element cut-in, critical cut-in and pan lead one into the next up to the impact. A pushed cut-in
 * leaves the state unchanged until Resume moves it on. Leave puts the shared viewport, sounds and
 * backdrop back.
 */
#include "battlefx/EffectStage.h"

#include <algorithm>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battlefx/CastVoiceTable.h"
#include "game/GameSystem.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"

namespace {

constexpr int kCriticalCutIn = kStageCutInFirst;
constexpr int kElementCutIn = kStageCutInFirst + 1;

// The zoom onto the caster, frame by frame.
constexpr float kZoomInSteps[kEffectCameraFrames] = {0.95f, 0.90f, 0.85f, 0.80f, 0.75f,
                                                     0.70f, 0.65f, 0.60f, 0.55f, 0.50f};
// The zoom while panning, by camera mode: held, easing out, out to the
// whole field.
constexpr float kPanZoom[3][kEffectCameraFrames] = {
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    {0.525f, 0.55f, 0.575f, 0.6f, 0.625f, 0.65f, 0.675f, 0.7f, 0.725f, 0.75f},
    {0.55f, 0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f},
};

// The spells that show their element's cut-in, and the element.
struct ElementCutIn {
    int stageId, element;
};
constexpr ElementCutIn kElementCutIns[] = {{51, 0}, {57, 1}, {63, 2}, {69, 3}};

// Skill 21 covers the whole party grid: its camera takes in the grid's last
// cell and a box of this width left of the targets' right edge.
constexpr int kWideSkill = 21;
constexpr int kWideBoxWidth = 368;

constexpr int kCasterRise = 100;
// Where the camera pans for mode 2.
constexpr POINT kFieldCentre{600, 500};

// Cells are numbered row by row, three to a row, and CellAt is the inverse: column 2 of row 1 is
// cell 5, and 5 gives column 2, row 1 again. The target flags use the same numbering.
int CellIndex(const CellPos& p) { return p.column + 3 * p.row; }
CellPos CellAt(int side, int k) { return CellPos{side, k % 3, k / 3}; }

}  // namespace

// Enemy cells 0 to 8 take layers 8 to 24 and party cells 27 to 43, so the two ranges never meet.
// The step of two leaves a free layer between neighbouring cells.
int EffectCopyLayer(int side, int cell) { return side == 0 ? 27 + 2 * cell : 8 + 2 * cell; }

void InitEffectCopy(CBattleUnitSprite& copy, const CBattleUnitSprite& unit, const CellPos& cell) {
    copy.Init(unit.id, unit.animSet, EffectCopyLayer(cell.side, CellIndex(cell)), nullptr);
    copy.SetCellXY(&cell);
}

void CEffectStage::RequestReturn() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId); }

// The idle state makes Update do nothing while the requested return is pending.
void CEffectStage::Skip() {
    state = EFFECT_IDLE;
    RequestReturn();
}

void CEffectStage::StartCastPose() {
    if (casterCopy) casterCopy->SetAction(ACTION_CAST, 3 * action.pose + 2);
}

void CEffectStage::StartRecoverPose() {
    if (casterCopy) casterCopy->SetAction(ACTION_RECOVER, 3 * action.pose + 4);
}

// Looks only at the party's side, whatever side the caster is on. An enemy caster could therefore
// match a party unit on the same column and row, which is why the cut-in requests test
// action.caster.side first.
int CEffectStage::CasterCharacter() const {
    const int i = g_battle.FindUnitAt(CellPos{0, action.caster.column, action.caster.row}, true);
    return i >= 0 ? g_battle.Unit(0, i).id : -1;
}

void CEffectStage::Enter(const StageArgs* args) {
    if (g_game.config[CFG_ANIMATIONS] == 0) {
        Skip();
        return;
    }
    const BattleAction* request = nullptr;
    const MagicRow* row = nullptr;
    if (ReadStageData(args, kStageDataBattleAction, &request) && request) {
        action = *request;
        row = g_game.tables.Magic(action.skill);
    }
    if (!row) {
        DebugTrace("CEffectStage::Enter // stage %d: no action or no magic row\n", stageId);
        Skip();
        return;
    }
    skill = *row;
    // Together with CasterSide this decodes action.sides: 0 is party on party, 1 party on enemies,
    // 2 enemies on enemies, and 3 enemies on party.
    targetSide = action.sides == 1 || action.sides == 2 ? 1 : 0;
    // The variants animate the caster: a cell where nobody stands has
    // nothing to show, so the effect ends as with animations off.
    if (g_battle.FindUnitAt(CellPos{CasterSide(), action.caster.column, action.caster.row}, true) < 0) {
        DebugTrace("CEffectStage::Enter // stage %d: nobody stands on the caster's cell\n", stageId);
        Skip();
        return;
    }
    g_battle.backdropSprite.Show(TRUE);
    // The copies must exist before Setup, since a variant may pose the caster's copy there, and
    // StartCastPose does nothing while casterCopy is null.
    BuildCopies();
    Setup();
    state = EFFECT_ZOOM_IN;
    counter = 0;
    SetUpCamera();
    const PresentRequest fade = Crossfade(8);
    g_game.SetPresent(&fade, TRUE);
}

// The caster takes slot 0 of its side's array. When the targets are on the same side they start at
// slot 1 and the caster's own cell is passed over, so the caster is not drawn twice;
// targetCopyCount then leaves it out. Flagged cells where nobody is found get no copy.
void CEffectStage::BuildCopies() {
    const int casterSide = CasterSide();
    const CellPos caster{casterSide, action.caster.column, action.caster.row};
    CBattleUnitSprite* casterArray = casterSide == 0 ? partyCopies : enemyCopies;
    const int casterIndex = g_battle.FindUnitAt(caster, true);
    if (casterIndex >= 0) {
        InitEffectCopy(casterArray[0], g_battle.Unit(casterSide, casterIndex), caster);
        casterCopy = &casterArray[0];
    }
    CBattleUnitSprite* targets = targetSide == 0 ? partyCopies : enemyCopies;
    int next = casterCopy && casterSide == targetSide ? 1 : 0;
    targetCopyCount = 0;
    for (int k = 0; k < 9 && next < 9; ++k) {
        if (!action.targets[k] || (casterSide == targetSide && k == CellIndex(caster))) continue;
        const CellPos cell = CellAt(targetSide, k);
        const int i = g_battle.FindUnitAt(cell, true);
        if (i < 0) continue;
        InitEffectCopy(targets[next++], g_battle.Unit(targetSide, i), cell);
        ++targetCopyCount;
    }
}

void CEffectStage::SetUpCamera() {
    const POINT c = g_battle.GetCellCenter(action.caster, true);
    casterPoint = POINT{c.x, c.y - kCasterRise};
    // BuildCopies has already run, so flagging the last cell here widens the camera's box without
    // adding a unit copy.
    if (skill.v[0] == kWideSkill) action.targets[8] = 1;
    int left = 2000, right = -2000, bottom = -2000;
    for (int k = 0; k < 9; ++k) {
        if (!action.targets[k]) continue;
        const POINT p = g_battle.GetCellPos(targetSide, k % 3, k / 3, true);
        left = std::min(left, static_cast<int>(p.x));
        right = std::max(right, static_cast<int>(p.x));
        bottom = std::max(bottom, static_cast<int>(p.y));
    }
    // The middle of the box then lies 184 pixels left of the rightmost target, wherever the other
    // targets are.
    if (skill.v[0] == kWideSkill) left = right - kWideBoxWidth;
    const int middle = left + (right - left) / 2;
    switch (CameraMode()) {
    case 0: cameraTarget = POINT{middle, bottom - 100}; break;
    case 1: cameraTarget = POINT{middle, bottom - 150}; break;
    case 2: cameraTarget = kFieldCentre; break;
    default: break;
    }
    // A tenth of the way per frame. PanToTarget multiplies it by 0 to 9, so the pan begins exactly
    // on casterPoint and its last frame is nine tenths of the way to cameraTarget.
    panStep.x = static_cast<float>((cameraTarget.x - casterPoint.x) * 0.1);
    panStep.y = static_cast<float>((cameraTarget.y - casterPoint.y) * 0.1);
}

void CEffectStage::AdvanceCopies() {
    for (CBattleUnitSprite& u : partyCopies)
        if (u.Standing()) u.NextFrame();
    for (CBattleUnitSprite& u : enemyCopies)
        if (u.Standing()) u.NextFrame();
}

void CEffectStage::Update() {
    switch (state) {
    case EFFECT_ZOOM_IN: ZoomIn(); break;
    case EFFECT_CAST:
        // The counter is still 0 only on the first cast frame, so the voice starts once. It is
        // raised before Step runs, and the variant therefore sees 1 on that frame.
        if (counter == 0) PlayCastVoice();
        ++counter;
        AdvanceCopies();
        Step();
        break;
    case EFFECT_IMPACT:
    case EFFECT_RECOVER:
        AdvanceCopies();
        Step();
        break;
    case EFFECT_PAN: PanToTarget(); break;
    case EFFECT_ELEMENT_CUT_IN: RequestElementCutIn(); break;
    case EFFECT_CRITICAL_CUT_IN: RequestCriticalCutIn(); break;
    default: break;
    }
}

// The counter indexes a ten-entry table, so it must be 0 on entry. Without a camera the ten frames
// still pass, and only the viewport is left alone.
void CEffectStage::ZoomIn() {
    const int n = counter;
    if (HasCamera()) {
        g_game.viewport.Zoom(kZoomInSteps[n]);
        g_game.viewport.CenterOn(casterPoint.x, casterPoint.y);
    }
    if (++counter >= kEffectCameraFrames) {
        state = EFFECT_CAST;
        counter = 0;
    }
}

void CEffectStage::PanToTarget() {
    const int n = counter;
    if (HasCamera()) {
        // HasCamera admits modes 0 to 2 only, which keeps this row index inside the table.
        g_game.viewport.Zoom(kPanZoom[CameraMode()][n]);
        g_game.viewport.CenterOn(static_cast<int>(casterPoint.x + n * static_cast<double>(panStep.x)),
                                 static_cast<int>(casterPoint.y + n * static_cast<double>(panStep.y)));
    }
    if (++counter >= kEffectCameraFrames) {
        state = EFFECT_IMPACT;
        counter = 0;
    }
}

void CEffectStage::PushCutIn(int id, int variant) {
    const CutInRequest request{CasterCharacter(), variant};
    g_stageManager.SetStage(id, STAGE_PUSH, 0, AllocStageData(StageDataTypeOf(&request), &request, sizeof request));
}

// Without a matching party caster and stage the state passes straight to the critical cut-in's
// check, made on the next Update.
void CEffectStage::RequestElementCutIn() {
    if (action.caster.side == 0 && CasterCharacter() >= 0)
        for (const ElementCutIn& e : kElementCutIns)
            if (e.stageId == stageId) {
                PushCutIn(kElementCutIn, e.element);
                return;  // Resume goes on
            }
    state = EFFECT_CRITICAL_CUT_IN;
    counter = 0;
}

void CEffectStage::RequestCriticalCutIn() {
    if (action.caster.side == 0 && action.critical == 1 && stageId >= kStageMagicEffectFirst &&
        stageId <= kStageMagicEffectLast && skill.v[MV_TYPE] == MAGIC_ATTACK && CasterCharacter() >= 0) {
        PushCutIn(kCriticalCutIn, 0);
        return;
    }
    counter = 0;
    state = EFFECT_PAN;
}

// Closing the element cut-in leads to the critical check rather than to the pan, so one action can
// show both cut-ins in turn. Any other closed stage leaves the state as it was.
void CEffectStage::Resume(int closedStageId, const StageArgs* args) {
    if (closedStageId == kElementCutIn) {
        state = EFFECT_CRITICAL_CUT_IN;
        counter = 0;
    } else if (closedStageId == kCriticalCutIn) {
        state = EFFECT_PAN;
        counter = 0;
    }
}

int ReturnOnButtonRelease(int stageId, UINT msg) {
    if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
    return 0;
}

int CEffectStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return ReturnOnButtonRelease(stageId, msg); }

void CEffectStage::PlayCastVoice() {
    CVoicePlayer& voice = g_battle.castVoice;
    // Unloading comes before the lookup, so an action with no voice of its own does not keep the
    // previous one loaded.
    voice.Unload();
    const int side = action.caster.side;
    const int i = g_battle.FindUnitAt(CellPos{side, action.caster.column, action.caster.row}, true);
    const CBattleUnitSprite* unit = i >= 0 ? &g_battle.Unit(side, i) : nullptr;
    const char* name = CastVoiceFor(stageId, side, unit ? unit->id : -1, unit ? unit->animSet : -1, skill.v[0]);
    if (!name) return;
    voice.SetName(name);
    voice.Play(TRUE);
}

// Also runs after Skip, when no copies were built, so it covers all the slots without asking which
// are in use. The caster pointer is cleared before the variant's Release, where CasterMode
// therefore reports idle.
void CEffectStage::Leave() {
    g_battle.backdropSprite.Show(FALSE);
    for (int i = 0; i < 9; ++i) {
        partyCopies[i].Release();
        enemyCopies[i].Release();
    }
    casterCopy = nullptr;
    Release();
    g_game.viewport.Zoom(1.0f);
    g_game.viewport.MoveTo(200, 200);
    for (CSePlayer& se : g_battle.effectSe) se.Unload();
    g_battle.castVoice.Unload();
    const PresentRequest fade = Crossfade(5);
    g_game.SetPresent(&fade, TRUE);
}
