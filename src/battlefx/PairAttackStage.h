// The pair attacks (stages 83..87): two party members' joint action. A
// picture of the pair fades in out of white while both speak, the actor
// strikes with her line, the pair's own effect plays, the picture fades
// back to white and both recover; the pusher applies the result. The base
// runs that script on unit copies in front of the battle's backdrop; each
// class supplies its effect. A click ends the stage at once.
#pragma once

#include <cstdint>

#include "battle/BattleRequests.h"
#include "battle/BattleUnitSprite.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "battlefx/CutInHelpers.h"
#include "platform/Types.h"
#include "stage/Stage.h"
#include "stage/StageIds.h"

enum PairAttackState : int32_t {
    PAIR_PARTNER_CAST = 0,
    PAIR_CUT_IN = 1,
    PAIR_ACTOR_CAST = 2,
    PAIR_ACTOR_LINE = 3,
    PAIR_EFFECT = 4,
    PAIR_FADE = 5,
    PAIR_RECOVER = 6,
    PAIR_SKIPPED = 7,
};

// Sound effects a class loads onto consecutive channels from `first`.
struct PairSoundRun {
    int first = 0, count = 0;
    const char* name = nullptr;
};

// What tells the five pair attacks apart, besides their effect.
struct PairAttackRow {
    const char* pictureSheet;  // Q, under the effect sheets
    POINT picture;             // Q's top-left corner
    POINT pose;                // P's
    // The first line when the actor is unit 4 or another, the partner's
    // answer, and the actor's line by the same rule.
    const char* firstLine[2];
    const char* secondLine;
    const char* actorLine[2];
    int actorLineFrom;     // the counter the actor's line phase starts at
    int itemPartner;       // the partner's unit in item mode
    PairSoundRun sounds[4];  // after channels 0 and 1
};
constexpr int kPairAttacks = kStagePairAttackLast - kStagePairAttackFirst + 1;
extern const PairAttackRow kPairAttackRows[kPairAttacks];

class CPairAttackStage : public CStage {
public:
    static constexpr int kFadeFrames = 64;
    // The sounds of the picture's fade in (channel 0) and back (channel 1).
    static constexpr const char* kFadeInSound = "SEB_0063";
    static constexpr const char* kFadeOutSound = "SEB_0064";

    explicit CPairAttackStage(int id);

    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    // The common set-up (the partner's cast pose, the pictures, the
    // sounds), then the class's own members, hidden.
    virtual void Setup();
    virtual void Release() {}
    virtual void Step();
    // Frame n of the effect phase; true when it has ended.
    virtual bool Effect(int n) { return true; }

    const PairAttackRow& Row() const { return kPairAttackRows[stageId - kStagePairAttackFirst]; }

    int32_t State = PAIR_SKIPPED;
    int32_t Counter = 0;
    PairAttackAction Action{};
    CBattleUnitSprite PartyCopies[9];
    CBattleUnitSprite EnemyCopies[9];
    int32_t TargetCopyCount = 0;
    int32_t TargetSide = 0;
    CBattleUnitSprite* ActorCopy = nullptr;
    CBattleUnitSprite* PartnerCopy = nullptr;
    int32_t VoiceCount = 0;

    CTileSet poseTiles;
    CSpriteTileQV pose;  // P: the actor's strike, EC003_02
    CTileSet pictureTiles;
    CSpriteTileQV picture;  // Q: the pair

protected:
    // A new phase from the next frame, its counter at `from`.
    void Go(int state, int from = 0);
    void Return();
    // The copies that stand for the targets, in cell order.
    CBattleUnitSprite* TargetCopies() { return TargetSide == 1 ? EnemyCopies : PartyCopies + 2; }
    // A sheet of the effects with its world sprite: tile 0, at a depth
    // (-1: on top), style s, hidden.
    static void LoadEffectSheet(CTileSet& tiles, CSpriteTileQV& sprite, const char* name, int depth, int style);
    // The battle view's corner in the world, which the effects' points are
    // given from.
    static constexpr POINT kViewCorner{200, 200};
    // The centre of cell (column, row) of the target grid.
    POINT TargetCellCentre(int column, int row) const;

private:
    void Skip();
    bool BuildCopies();
    void PlayLine(const char* name);
    bool ActorIsUnit4() const { return ActorCopy && ActorCopy->id == 4; }
    bool advance_ = true;
    bool returned_ = false;
};

// Sprites of one sheet that each run through it once at pace 2, each from
// its own start frame and with its own sound channel.
struct PairBursts {
    static constexpr int kMax = 17;
    CTileSet tiles;
    CSpriteTileQV sprites[kMax];
    int32_t start[kMax] = {};
    bool done[kMax] = {};
    int count = 0;

    // The sheet on `n` sprites with their top-left corners at origin +
    // the points, hidden at depth 49 with style s.
    void Load(const char* sheet, int n, const POINT* points, POINT origin, int style);
    // Start frames step + a random 0..2 each.
    void StaggerRandomly(int step);
    // Frame f of the whole run; true once every burst has ended.
    bool Run(int f, int firstChannel);
};
