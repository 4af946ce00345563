// The character cut-ins: a party member's portrait with her voice over the
// battle, for a critical hit (stage 124), an element spell (125) and an item
// (126). Pushed by the effect base and the item stage with a CutInRequest;
// a click ends one at once. They play through the battle's own cut-in
// players, which Release unloads (also after a click).
#pragma once

#include <cstdint>

#include "battle/BattleRequests.h"
#include "battlefx/CutInHelpers.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "stage/Stage.h"
#include "stage/StageIds.h"

class CCutInStage : public CStage {
public:
    explicit CCutInStage(int id) { stageId = id; }

    // Takes the request's character and variant; a request without its
    // record ends the stage before anything loads.
    void Enter(const StageArgs* args) override;
    void Leave() override { Release(); }
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    virtual void Setup() {}
    // The first sound-effect player and the voice (126 also the second).
    virtual void Release();
    virtual void Step() {}

    int32_t State = 0;
    int32_t Counter = 0;
    int32_t Character = 0;
    int32_t Variant = 0;
    bool returned = false;

protected:
    // A new state from the next frame, its counter at 0.
    void Go(int state);
    void Return();
    // The opening of 124 and 125: the first sound effect and the voice;
    // then the wait until both have ended.
    static void PlaySoundAndVoice();
    static bool SoundAndVoiceDone();
    // The closing cross-fade of 125 and 126, then the return.
    void FadeOutAndReturn();
    // The row of a table of `rows` for the character: the last row stands
    // for every character past the table and for one below 0.
    int Row(int rows) const { return Character >= 0 && Character < rows ? Character : rows - 1; }

private:
    bool advance_ = true;
};

// The critical hit: the portrait slides in from the left, waits for the
// voice and slides out fading.
class CCutInStage124 : public CCutInStage {
public:
    CCutInStage124() : CCutInStage(kStageCutInFirst) {}
    void Setup() override;
    void Step() override;

    CTileSet portraitTiles;
    CSpriteTileSV portrait;
};

// The element spell: five echoes of the portrait zoom onto the screen from
// the character's side, then a white-out.
class CCutInStage125 : public CCutInStage {
public:
    static constexpr int kEchoes = 5;
    CCutInStage125() : CCutInStage(kStageCutInFirst + 1) {}
    void Setup() override;
    void Step() override;

    // The echo rectangle of zoom frame e (0..10) by the character's anchor.
    static RECT EchoRect(int character, int e);

    CCellImage portraitImage;
    CNamedAlphaPlane portraitMask;
    CSpriteImageSV echoes[kEchoes];
    int32_t echoStart[kEchoes] = {};
    CCellImage whiteImage;
    CSpriteImageSV white;
};

// The item: a picture slides down out of white, then the portrait with
// her emblem and a sparkle, fading back to white.
class CCutInStage126 : public CCutInStage {
public:
    CCutInStage126() : CCutInStage(kStageCutInLast) {}
    void Setup() override;
    void Release() override;
    void Step() override;

    CTileSet slideTiles;
    CSpriteTileSV slide;
    CCellImage backgroundImage;
    CSpriteImageSV background;
    CTileSet portraitTiles;
    CSpriteTileSV portrait;
    CTileSet emblemTiles;
    CSpriteTileSV emblem;
    CTileSet sparkleTiles;
    CSpriteTileSV sparkle;
    CCellImage whiteImage;
    CSpriteImageSV white;
};
