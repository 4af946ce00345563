/*
 * Runs a cut-in as a small state machine and wraps the shared sprite pool for derived classes.
 * Enter copies the request's block and calls Setup; each Update then calls Step, which works from
 * State and Counter and changes state through Go. Return asks the stage manager to go back, once,
 * after which Update does nothing until the next Enter.
 */
#include "battlefx/SpecialCutInStage.h"

#include <cstring>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battlefx/CutInHelpers.h"
#include "stage/StageManager.h"

void CSpecialCutInStage::Enter(const StageArgs* args) {
    std::memset(&Params, 0, sizeof Params);
    State = 0;
    Counter = 0;
    returned = false;
    const SpecialCutInParams* block = nullptr;
    if (!ReadStageData(args, kStageDataSpecialCutIn, &block)) {
        // Setup is skipped here, and the returned flag keeps Update from calling Step on a stage
        // that was not set up.
        Return();
        return;
    }
    if (block) std::memcpy(&Params, block, sizeof Params);
    // The block is the script's: whatever it holds, the name ends inside it.
    Params.voiceName[sizeof Params.voiceName - 1] = '\0';
    Setup();
}

void CSpecialCutInStage::Update() {
    if (returned) return;
    // Set before Step so that Go, Hold or Return can stop the increment for this frame alone.
    advance_ = true;
    Step();
    if (advance_) ++Counter;
}

void CSpecialCutInStage::Go(int state) {
    State = state;
    Counter = 0;
    // Otherwise Update would raise the fresh counter to 1 and the new state would miss its frame
    // 0, where Step does work such as placing units and starting sounds.
    advance_ = false;
}

void CSpecialCutInStage::Return() {
    if (returned) return;
    returned = true;
    advance_ = false;
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
}

POINT CSpecialCutInStage::PlaceUnit(int k, int set, int pattern, int column, int row) {
    g_battleFxPool.PlaceUnit(k, set, pattern);
    const CellPos cell{0, column, row};
    g_battleFxPool.PositionUnit(k, &cell);
    return POINT{Unit(k).dest.left, Unit(k).dest.top};
}

void CSpecialCutInStage::LoadOverlay(int k, const char* path, int depth, POINT at, bool shown) {
    g_battleFxPool.LoadOverlayTile(k, path);
    CSprite& s = Overlay(k);
    s.PlaceAboveQV(depth);
    s.SetPos(&at);
    s.Show(shown ? TRUE : FALSE);
}

void CSpecialCutInStage::LoadUnderlay(int k, const char* path, int depth, POINT at) {
    g_battleFxPool.LoadUnderlayTile(k, path);
    CSprite& s = Underlay(k);
    s.PlaceAboveQV(depth);
    s.SetPos(&at);
}

void CSpecialCutInStage::LoadWhiteScreen() {
    g_battleFxPool.LoadScreenImage(0, "data\\btl\\fx\\FXWHITE.bmp");
    Image0().PlaceAboveSV(cutin::kCutInDepth);
    Image0().Show(FALSE);
}

void CSpecialCutInStage::NameRequestVoice(int k) {
    const size_t length = strnlen(Params.voiceName, sizeof Params.voiceName);
    // A name exactly as long as the player's field is refused too, since its NUL would not fit.
    if (length >= sizeof Voice(k).name) {
        DebugTrace("CSpecialCutInStage // voice name of %zu bytes not played\n", length);
        Voice(k).SetName("");
        return;
    }
    Voice(k).SetName(Params.voiceName);
}

void CSpecialCutInStage::LoadLight(CCellImage& image, CNamedAlphaPlane& mask, CSpriteImageSV& sprite) {
    image.LoadBmp("data\\btl\\fx\\EFA29_004.bmp");
    mask.Load("data\\btl\\fx\\EFA29_004_mask.wm2");
    cutin::ShowPicture(sprite, image, cutin::Style(SPRITE_MASKED_LEVEL, 0, 0, &mask));
}

void CSpecialCutInStage::LoadBurst(CCellImage& image, CSpriteImageSV& sprite) {
    image.LoadBmp("data\\btl\\fx\\EC008_00.bmp");
    cutin::ShowPicture(sprite, image, cutin::Style(SPRITE_ADD));
}

// Taking the arrays by reference fixes both lengths at two, matching the loop and the list of
// paths.
void CSpecialCutInStage::LoadRings(CCellImage (&images)[2], CSpriteImageSV (&sprites)[2]) {
    static constexpr const char* kRings[2] = {"data\\btl\\fx\\EC008_01.bmp", "data\\btl\\fx\\EC008_02.bmp"};
    for (int k = 0; k < 2; ++k) {
        images[k].LoadBmp(kRings[k]);
        cutin::ShowPicture(sprites[k], images[k], cutin::Style(SPRITE_ADD));
    }
}
