// The special cut-ins (stages 127..144): the story's scripted set pieces
// over the battle field, pushed by the script's "CE_" commands. They draw
// with the battle sprite and sound pool, whose units, emblems, white screen
// and players outlive the stage, and cannot be cut short.
#pragma once

#include <cstdint>

#include "battle/BattleFxPool.h"
#include "battlefx/CutInHelpers.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/Stage.h"
#include "stage/StageData.h"

// The four heroines of the first transformations, by unit slot: animation
// set and party cell.
struct HeroineCell {
    int set, column, row;
};
constexpr int kFourHeroines = 4;
constexpr HeroineCell kHeroineCells[kFourHeroines] = {{0, 2, 2}, {1, 2, 0}, {2, 0, 0}, {4, 0, 2}};
// Their close-ups slide in from below, the left, the right and the top.
constexpr cutin::Slide kHeroineSlides[kFourHeroines] = {
    {{0, 294}, 0, 1}, {{0, 0}, -1, 0}, {{393, 0}, 1, 0}, {{0, 0}, 0, -1}};

// The request's block: the voice the stage plays, NUL-ended.
struct SpecialCutInParams {
    char voiceName[kSpecialCutInBlockBytes];
};
static_assert(sizeof(SpecialCutInParams) == kSpecialCutInBlockBytes);

class CSpecialCutInStage : public CStage {
public:
    explicit CSpecialCutInStage(int id) { stageId = id; }

    void Enter(const StageArgs* args) override;
    void Leave() override { Release(); }
    // No input ends a special cut-in early.
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override { return 0; }
    void Update() override;

    virtual void Setup() {}
    virtual void Release() {}
    virtual void Step() {}

    int32_t State = 0;
    int32_t Counter = 0;
    SpecialCutInParams Params{};
    bool returned = false;

protected:
    // A new state from the next frame, its counter at 0.
    void Go(int state);
    // A frame that waits: the counter stays.
    void Hold() { advance_ = false; }
    void Return();

    // Unit k placed with its animation set and pattern on the party cell
    // (column, row); the sprite's top-left corner after the placement.
    static POINT PlaceUnit(int k, int set, int pattern, int column, int row);
    static CSprite& Unit(int k) { return g_battleFxPool.units[k].sprite; }
    static CSprite& Overlay(int k) { return g_battleFxPool.overlays[k].sprite; }
    static CSprite& Underlay(int k) { return g_battleFxPool.underlays[k].sprite; }
    static CSprite& Image0() { return g_battleFxPool.images[0].sprite; }
    static CVoicePlayer& Voice(int k) { return g_battleFxPool.voices[k]; }
    static CSePlayer& Sound(int k) { return g_battleFxPool.ses[k]; }
    // Emblems and effect sheets of the pool: loaded, at a world depth and
    // point (the overlay then hidden, as loaded).
    static void LoadOverlay(int k, const char* path, int depth, POINT at, bool shown);
    static void LoadUnderlay(int k, const char* path, int depth, POINT at);
    static void LoadWhiteScreen();
    // Sound effects 0.. named in order.
    template <size_t N>
    static void LoadSounds(const char* const (&names)[N]) {
        for (size_t k = 0; k < N; ++k) Sound(static_cast<int>(k)).Load(names[k]);
    }
    // The finishers' light (style 8 through its mask, level 0), burst and
    // rings (additive), hidden at the cut-in depth.
    static void LoadLight(CCellImage& image, CNamedAlphaPlane& mask, CSpriteImageSV& sprite);
    static void LoadBurst(CCellImage& image, CSpriteImageSV& sprite);
    static void LoadRings(CCellImage (&images)[2], CSpriteImageSV (&sprites)[2]);
    // Frame n (0..15) of an effect layer brightening in: added with the
    // source shifted right by 7 down to 0, shown.
    static void BrightenIn(CSprite& layer, int n) {
        cutin::SetStyle(layer, SPRITE_ADD_SHIFT, 7 - n / 2);
        layer.Show(TRUE);
    }
    // Voice k named by the request (bounded to what a player keeps).
    void NameRequestVoice(int k);

private:
    bool advance_ = true;
};
