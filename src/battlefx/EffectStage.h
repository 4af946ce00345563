// The base of every animated battle action shown as a stage of its own (the
// magic, special, item and monster effects and the normal attack). It plays
// the action on copies of the units involved in front of the battle's
// backdrop and changes no battle state: the pusher applies the outcome
// afterwards. The base runs the camera (a zoom onto the caster, then a pan
// toward the targets), the cast voice, the character cut-ins, the click
// skip and the clean-up; a variant supplies Setup, Step and Release.
#pragma once

#include <cstdint>

#include "archive/GameData.h"
#include "battle/BattleRequests.h"
#include "battle/BattleUnitSprite.h"
#include "platform/Types.h"
#include "stage/Stage.h"

enum EffectState : int32_t {
    EFFECT_ZOOM_IN = 0,
    EFFECT_CAST = 1,
    EFFECT_IMPACT = 2,
    EFFECT_PAN = 3,
    EFFECT_ELEMENT_CUT_IN = 4,
    EFFECT_CRITICAL_CUT_IN = 5,
    EFFECT_RECOVER = 6,
    EFFECT_IDLE = 7,
};

// Frames the zoom onto the caster and the pan toward the targets take.
constexpr int kEffectCameraFrames = 10;

// A left or right mouse-button release asks the stage to return at once;
// the message goes on (0). The effects, pair attacks and cut-ins skip so.
int ReturnOnButtonRelease(int stageId, UINT msg);

// A unit's copy for an effect: on its cell, drawn at the layer position of
// that cell (the party's above the enemies').
int EffectCopyLayer(int side, int cell);
void InitEffectCopy(CBattleUnitSprite& copy, const CBattleUnitSprite& unit, const CellPos& cell);

struct EffectPanStep {
    float x = 0.0f, y = 0.0f;
};

class CEffectStage : public CStage {
public:
    explicit CEffectStage(int id) { stageId = id; }

    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Resume(int closedStageId, const StageArgs* args) override;
    // A mouse-button release ends the effect wherever it stands; the
    // message goes on.
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    // Once from Enter, after the unit copies exist: the caster's cast pose,
    // the variant's sheets, sprites (hidden) and sounds.
    virtual void Setup() {}
    // Every frame of Cast, Impact and Recover, after the copies advanced:
    // leaves Cast once the caster is in its after-cast mode, runs the
    // impact, starts the recover pose and asks to return once the caster
    // idles again.
    virtual void Step() {}
    // From Leave, after the copies are released.
    virtual void Release() {}

    void RequestReturn();
    // The common poses of the caster's copy by the request's pose variant.
    void StartCastPose();
    void StartRecoverPose();
    int CasterMode() const { return casterCopy ? casterCopy->actionMode : ACTION_IDLE; }
    int CameraMode() const { return skill.v[MV_CAMERA]; }
    bool HasCamera() const { return CameraMode() >= 0 && CameraMode() <= 2; }

    void PlayCastVoice();
    void ZoomIn();
    void PanToTarget();
    void RequestElementCutIn();
    void RequestCriticalCutIn();

    int32_t state = EFFECT_IDLE;
    int32_t counter = 0;
    BattleAction action{};
    CBattleUnitSprite partyCopies[9];
    CBattleUnitSprite enemyCopies[9];
    CBattleUnitSprite* casterCopy = nullptr;
    int32_t targetCopyCount = 0;
    int32_t targetSide = 0;
    MagicRow skill{};
    POINT casterPoint{0, 0};
    POINT cameraTarget{0, 0};
    EffectPanStep panStep;

private:
    // Ends the effect before it starts: nothing shown, Leave runs as usual.
    void Skip();
    int CasterSide() const { return action.sides <= 1 ? 0 : 1; }
    // The party unit standing on the caster's cell, or -1.
    int CasterCharacter() const;
    void BuildCopies();
    void SetUpCamera();
    void AdvanceCopies();
    void PushCutIn(int id, int variant);
};
