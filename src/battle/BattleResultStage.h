// The action result (stage 122): applies one action's outcome to the units
// at once, then shows it: the numbers rise over the target cells and fade,
// the hurt voices and hit sounds play, knocked-out units fade away, the
// damage reflected to the attacker is shown, and the stage returns when the
// voices have ended. Leaving it judges the battle.
#pragma once

#include <cstdint>

#include "battle/UnitStats.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/Stage.h"

class CBattleUnitSprite;

class CBattleResultStage : public CStage {
public:
    enum State {
        RESULT_NUMBERS = 0,
        RESULT_KNOCK_OUT = 1,
        RESULT_DECIDE = 2,
        RESULT_REFLECTED = 3,
        RESULT_PAUSE = 4,
        RESULT_WAIT_VOICES = 99,
        RESULT_RETURNED = -1,
    };
    static constexpr int kReflectedSprite = 9;

    CBattleResultStage() { stageId = kStageBattleResult; }
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Update() override;

    // The cell's value becomes amount when it has none, else adds it.
    void AddResult(int cell, int amount);
    void LoadCellHitSe(int side, int cell);
    void LoadHitReaction(int side, int cell, const CBattleUnitSprite& unit);

    CSpriteImageQV numberSprites[10];
    CCellImage numberImages[10];
    CNamedAlphaPlane numberPlanes[10];
    int32_t state = RESULT_RETURNED;
    int32_t counter = 0;
    int32_t numberCount = 0;
    int32_t targetSide = 0;
    int32_t values[9]{};
    int32_t knockOutMarks[9]{};
    int32_t reflectedTotal = 0;
    int32_t attackerKnockOut = 0;
    CellPos attackerCell{0, 0, 0};
    int32_t attackerSide = -1, attackerIndex = 0;

private:
    void Return();
    // A number picture drawn with the digit strip, hidden, centred at (x, y).
    void MakeNumber(int sprite, int value, int width, int advance, int strip, POINT centre);
    // One frame of a number's rise, wait and fade; false once it is over.
    bool AnimateNumber(CSpriteImageQV& sprite, int n);
    void FadeKnockedOut(int n);
    void MarkKnockedOut();
    bool AttackerExists() const;
};
