// One battle unit: who it is, where it stands, its battle stats and its
// animated picture in the world layer, driven by a frame script of the
// battle animation table.
#pragma once

#include <cstdint>

#include "archive/GameData.h"
#include "battle/UnitStats.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "platform/Types.h"

enum UnitState { UNIT_FREE = 0, UNIT_STANDING = 1, UNIT_KNOCKED_OUT = 2 };

// What happens when a frame script ends.
enum UnitActionMode {
    ACTION_IDLE = 0,        // loops
    ACTION_HURT = 1,        // once, then idle
    ACTION_CAST = 2,        // once, holds the last frame while the cast voice plays, then after-cast
    ACTION_AFTER_CAST = 3,  // once, then idle with the next pattern
    ACTION_RECOVER = 4,     // once, then idle
    ACTION_ONCE = 5,        // once and stays
};

constexpr int kAnimPatterns = 12;
// Frame values below 0: the loop mark and the end of a script.
constexpr int32_t kFrameLoop = -2;
constexpr int32_t kFrameEnd = -1;

class CBattleUnitSprite {
public:
    CBattleUnitSprite();
    virtual ~CBattleUnitSprite();
    CBattleUnitSprite(const CBattleUnitSprite&) = delete;
    CBattleUnitSprite& operator=(const CBattleUnitSprite&) = delete;

    virtual void OnInit() {}
    virtual void OnRelease() {}
    // One frame of the script; true when it started a new action.
    virtual bool NextFrame();

    BOOL Init(int id, int animSet, int layerPosition, const UnitStats* stats);
    BOOL InitFromRecord(int id, int animSet, int layerPosition, const CharacterRecord* record);
    BOOL SetAction(int mode, int pattern);
    void Release();
    void SetCell(int side, int column, int row);
    void SetCellXY(const CellPos* pos) { SetCell(pos->side, pos->column, pos->row); }

    bool Standing() const { return state == UNIT_STANDING; }

    int32_t id = -1;
    int32_t state = UNIT_FREE;
    CTileSet tiles;
    CSpriteTileQV sprite;
    CellPos cell{0, 0, 0};
    UnitStats stats{};
    int32_t animSet = 0;
    int32_t actionMode = ACTION_IDLE;
    int32_t pattern = 0;
    BattleAnimRow actionRow{};
    int32_t frameIndex = 0;
    int32_t acted = 0;
    int32_t moved = 0;

private:
    int32_t FrameValue(int index) const;
    void ShowTile(int32_t value);
};

// The world position of a unit sprite on a cell's top-left corner by its
// sheet's tile width.
POINT UnitSpriteOffset(int tileWidth, POINT cellCorner);
// The tile widths the unit sheets come in.
constexpr int kUnitTileWidths[] = {268, 350, 580};
