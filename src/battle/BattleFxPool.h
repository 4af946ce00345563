// The battle sprite and sound pool: unit pictures, world-layer tile sheets
// (five on top, eight just above built-in world sprite 8), screen-layer
// bitmaps and sixteen sound players that the cut-in stages borrow by slot,
// so what they show outlives a stage, is cleared by the script and the
// scene's reset, and survives a save and load. One global instance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/UnitStats.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "sound/SePlayer.h"
#include "sound/VoicePlayer.h"

constexpr int kFxUnitSlots = 18;
constexpr int kFxOverlaySlots = 5;
constexpr int kFxUnderlaySlots = 8;
constexpr int kFxImageSlots = 8;
constexpr int kFxPlayers = 8;
constexpr size_t kFxNameBytes = 260;

struct FxUnitSlot {
    int32_t used = 0;
    char name[kFxNameBytes] = {};
    CTileSet tiles;
    CSpriteTileQV sprite;
    CellPos cell{0, 0, 0};
    int32_t kind = 0;
    int32_t pattern = 0;
};

struct FxTileSlot {
    int32_t used = 0;
    char name[kFxNameBytes] = {};
    CTileSet tiles;
    CSpriteTileQV sprite;
};

struct FxImageSlot {
    int32_t used = 0;
    char name[kFxNameBytes] = {};
    CCellImage image;
    CSpriteImageSV sprite;
};

// The pool's block of a save file (after the battle's): 18 unit records of
// 48 bytes, 5 overlay records of 300 and 8 image records of 296, int32
// little-endian; a style's auxiliary pointer is written as 0 and rebuilt
// from the live sprite on restore. The underlay slots are not saved.
struct FxSavedUnit {
    int32_t used = 0, kind = 0, pattern = 0;
    CellPos cell{0, 0, 0};
    SpriteStyle style;
    int32_t visible = 0;
};
struct FxSavedOverlay {
    int32_t used = 0;
    char name[kFxNameBytes] = {};
    int32_t depth = -1;  // handed to PlaceAboveQV: -1 keeps the sprite on top
    int32_t left = 0, top = 0;
    SpriteStyle style;
    int32_t visible = 0;
};
struct FxSavedImage {
    int32_t used = 0;
    char name[kFxNameBytes] = {};
    int32_t left = 0, top = 0;
    SpriteStyle style;
    int32_t visible = 0;
};

struct FxPoolState {
    static constexpr size_t kUnitBytes = 48, kOverlayBytes = 300, kImageBytes = 296;
    static constexpr size_t kBytes =
        kFxUnitSlots * kUnitBytes + kFxOverlaySlots * kOverlayBytes + kFxImageSlots * kImageBytes;
    FxSavedUnit units[kFxUnitSlots];
    FxSavedOverlay overlays[kFxOverlaySlots];
    FxSavedImage images[kFxImageSlots];

    std::vector<uint8_t> Write() const;
    // FALSE, and *this unchanged, when the bytes are short or a record
    // holds a flag, a cell, an animation index, a style, a depth or a name
    // that could not be used as it stands.
    bool Read(const uint8_t* data, size_t size);
};
static_assert(FxPoolState::kBytes == 4732);

class CBattleFxPool {
public:
    CBattleFxPool() = default;
    CBattleFxPool(const CBattleFxPool&) = delete;
    CBattleFxPool& operator=(const CBattleFxPool&) = delete;

    BOOL PlaceUnit(int slot, int kind, int pattern);
    BOOL PositionUnit(int slot, const CellPos* cell);
    void ReleaseUnit(int slot);
    BOOL LoadOverlayTile(int slot, const char* name);
    void ReleaseOverlayTile(int slot);
    BOOL LoadUnderlayTile(int slot, const char* name);
    void ReleaseUnderlayTile(int slot);
    BOOL LoadScreenImage(int slot, const char* name);
    void ReleaseScreenImage(int slot);
    void Clear();
    void OnActivate(bool active);

    // Save and load: the block as the pool stands; a read keeps the records
    // (FALSE, nothing changed, for a refused block) until RestoreSprites
    // puts them on screen.
    FxPoolState MakeState() const;
    std::vector<uint8_t> WriteState() const { return MakeState().Write(); }
    bool ReadState(const uint8_t* data, size_t size);
    void RestoreSprites();

    FxUnitSlot units[kFxUnitSlots];
    FxTileSlot overlays[kFxOverlaySlots];
    FxTileSlot underlays[kFxUnderlaySlots];
    FxImageSlot images[kFxImageSlots];
    CVoicePlayer voices[kFxPlayers];
    CSePlayer ses[kFxPlayers];
    FxPoolState saved;

private:
    bool pausedVoices_[kFxPlayers]{};
    bool pausedSes_[kFxPlayers]{};
};

extern CBattleFxPool g_battleFxPool;
