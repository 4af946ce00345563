/*
 * Runs a battle unit's picture from a row of the animation table. Init() fills in the stats and
 * calls SetAction(), which loads the row and its tile sheet; NextFrame() then steps through the
 * row's frame values and chooses the following action when the script ends. frameIndex holds the
 * position to be read next, and negative values are marks rather than tiles. Placing a unit
 * depends on the loaded sheet, so SetCell() comes after Init().
 */
#include "battle/BattleUnitSprite.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "game/GameSystem.h"
#include "gfx/SpriteLayer.h"

namespace {

// How far a sprite's top-left corner lies from the corner of its cell, by sheet width. A 268-wide
// sheet on a cell corner at (400, 300) is placed at (357, 177).
struct SheetAnchor {
    int32_t tileWidth;
    int32_t dx, dy;
};
constexpr SheetAnchor kSheetAnchors[] = {{268, -43, -123}, {350, -108, -256}, {580, -257, -224}};

}  // namespace

POINT UnitSpriteOffset(int tileWidth, POINT corner) {
    for (const SheetAnchor& a : kSheetAnchors)
        if (a.tileWidth == tileWidth) return POINT{corner.x + a.dx, corner.y + a.dy};
    // An unlisted width, including that of a unit with no sheet, gives this fixed point whatever
    // the cell.
    return POINT{200, 200};
}

// The row starts zeroed, and 0 is a real tile number, so without the end mark an unused unit would
// have a script full of tile 0.
CBattleUnitSprite::CBattleUnitSprite() { actionRow.frames[0] = kFrameEnd; }

CBattleUnitSprite::~CBattleUnitSprite() {
    sprite.Remove();
    tiles.Release();
}

BOOL CBattleUnitSprite::Init(int unitId, int set, int layerPosition, const UnitStats* given) {
    id = unitId;
    animSet = set;
    state = UNIT_STANDING;
    acted = moved = 0;
    // The stats are cleared before the given ones are copied, so the pointer must not refer to
    // this unit's own stats. Without given stats the unit has 1 of 1 HP.
    std::memset(&stats, 0, sizeof stats);
    stats.Hp() = 1;
    stats.HpMax() = 1;
    if (given) stats = *given;
    stats.name[sizeof stats.name - 1] = '\0';
    HoldBattleStats(stats.stats);
    SetAction(ACTION_IDLE, 0);
    sprite.SetTile(&tiles, 0);
    sprite.PlaceAboveQV(layerPosition);
    SpriteStyle style;
    style.style = SPRITE_MASKED;
    sprite.SetStyle(&style);
    OnInit();
    return TRUE;
}

BOOL CBattleUnitSprite::InitFromRecord(int unitId, int set, int layerPosition, const CharacterRecord* record) {
    UnitStats s{};
    // The record's name may fill its field without a closing zero, so its length is measured
    // within the field.
    CopyUnitName(s.name, record->name, strnlen(record->name, sizeof record->name));
    BattleStatsOf(*record, s.stats);
    s.heldItem = record->equippedItem;
    std::memcpy(s.magicSlots, record->magicSlots, sizeof s.magicSlots);
    s.learnedMask = record->learnedMask;
    s.upgradedMask = record->upgradedMask;
    return Init(unitId, set, layerPosition, &s);
}

// Starts a script from its first frame and swaps the tile sheet. It returns TRUE even when the row
// is missing, so callers cannot detect that from the result.
BOOL CBattleUnitSprite::SetAction(int mode, int newPattern) {
    actionMode = mode;
    pattern = newPattern;
    // A set or pattern outside the table gives an empty script (it ends at
    // once) and no sheet; so does a set whose row number is past any int.
    const BattleAnimRow* row = nullptr;
    if (animSet >= 0 && animSet < INT_MAX / kAnimPatterns && pattern >= 0 && pattern < kAnimPatterns)
        row = g_game.tables.Animation(animSet * kAnimPatterns + pattern);
    if (row) {
        actionRow = *row;
        actionRow.name[sizeof actionRow.name - 1] = '\0';
    } else {
        if (animSet != 0 || pattern != 0)
            DebugTrace("CBattleUnitSprite::SetAction // no row %d/%d\n", animSet, pattern);
        std::memset(&actionRow, 0, sizeof actionRow);
        actionRow.frames[0] = kFrameEnd;
    }
    frameIndex = 0;
    tiles.Release();
    if (row) {
        char path[96];
        std::snprintf(path, sizeof path, "data\\btl\\unit\\%s.til", actionRow.name);
        tiles.Load(path);
    }
    // The sprite keeps its place; its size follows the new sheet.
    sprite.Invalidate();
    sprite.dest.right = sprite.dest.left + tiles.TileWidth();
    sprite.dest.bottom = sprite.dest.top + tiles.TileHeight();
    ShowTile(FrameValue(0));
    return TRUE;
}

int32_t CBattleUnitSprite::FrameValue(int index) const {
    // A script that runs off its row ends there.
    constexpr int kFrames = static_cast<int>(sizeof actionRow.frames / sizeof actionRow.frames[0]);
    return index >= 0 && index < kFrames ? actionRow.frames[index] : kFrameEnd;
}

void CBattleUnitSprite::ShowTile(int32_t value) {
    // The end and loop marks are negative and have no tile, so tile 0 stands in for them.
    sprite.tileIndex = value < 0 ? 0 : value;
    sprite.Invalidate();
}

void CBattleUnitSprite::Release() {
    // Makes a second call harmless: OnRelease() runs once per Init(), while the id is still set.
    if (state == UNIT_FREE) return;
    OnRelease();
    sprite.Remove();
    tiles.Release();
    id = -1;
    state = UNIT_FREE;
}

void CBattleUnitSprite::SetCell(int side, int column, int row) {
    cell = CellPos{side, column, row};
    POINT corner = g_battle.GetCellPos(side, column, row, false);
    POINT at = UnitSpriteOffset(tiles.TileWidth(), corner);
    sprite.SetPosXY(at.x, at.y);
}

bool CBattleUnitSprite::NextFrame() {
    int32_t v = FrameValue(frameIndex);
    bool started = false;
    if (v == kFrameEnd) {
        switch (actionMode) {
        // Restarts behind the loop mark, or at 0 if there is none. The script 3, 4, -2, 5, 6, -1
        // plays 3 and 4 once, then repeats 5 and 6 from index 3.
        case ACTION_IDLE: {
            int loop = 0;
            for (int i = 0; FrameValue(i) != kFrameEnd; ++i)
                if (FrameValue(i) == kFrameLoop) {
                    loop = i + 1;
                    break;
                }
            frameIndex = loop;
            break;
        }
        case ACTION_CAST:
            if (g_battle.castVoice.IsPlaying()) {
                // Steps back to show the last frame again; the increment below returns to the end
                // mark, so the voice is tested on every call. An empty script goes to index -1,
                // which FrameValue() reads as an end.
                --frameIndex;
            } else {
                // Each stage of a cast uses the next pattern: a cast on pattern 4 continues with 5
                // and then idles on 6.
                SetAction(ACTION_AFTER_CAST, pattern + 1);
                started = true;
            }
            break;
        case ACTION_AFTER_CAST:
            SetAction(ACTION_IDLE, pattern + 1);
            started = true;
            break;
        case ACTION_ONCE: break;
        default:
            SetAction(ACTION_IDLE, 0);
            started = true;
            break;
        }
        // A mode-5 script stays on its end mark and shows tile 0.
        ShowTile(FrameValue(frameIndex));
        ++frameIndex;
        if (actionMode == ACTION_ONCE && FrameValue(frameIndex - 1) == kFrameEnd) --frameIndex;
        return started;
    }
    // The loop mark takes no frame of its own: the tile behind it is shown in the same call.
    if (v == kFrameLoop) {
        ++frameIndex;
        v = FrameValue(frameIndex);
        if (v < 0) {
            ++frameIndex;
            return false;
        }
    }
    ShowTile(v);
    ++frameIndex;
    return false;
}
