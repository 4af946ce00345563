// The battle object: the two diamond grids, the 18 units (slots 0..8 the
// party, 9..17 the enemies), what the enemy table gave each enemy, the turn
// order, the statuses, the rewards and scores, the battle's pictures and its
// sound players. One global instance; the script's battle commands set it
// up, the battle stages read and change it, the save file carries its block.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/BattleGeometry.h"
#include "battle/BattleRecords.h"
#include "battle/BattleUnitSprite.h"
#include "battle/DiamondGrid.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "sound/SePlayer.h"
#include "sound/VoicePlayer.h"

struct EnemyLine;

// The battle's part of a save file: 4,468 bytes, int32 little-endian.
struct BattleBlock {
    static constexpr size_t kBytes = 4468;
    int32_t open, map, variant;
    DropTable dropTables[kSideSlots];
    GrowthWeights growth[kSideSlots];
    MvpScore scores[kScoredCharacters];
    int32_t drops[kMaxDrops];
    int32_t dropCount;
    int32_t personalities[kSideSlots];
    EnemyAiRow actionA[kSideSlots], actionB[kSideSlots];
    int32_t partyCount, enemyCount;
    SavedUnit units[kUnitSlots];

    std::vector<uint8_t> Write() const;
    // FALSE, and *this unchanged, when the bytes are short or a field would
    // index outside its table (side, cell, unit id, animation set, drops,
    // action tables).
    bool Read(const uint8_t* data, size_t size);
};

class CBattle {
public:
    CBattle();
    CBattle(const CBattle&) = delete;
    CBattle& operator=(const CBattle&) = delete;

    // Set-up and tear-down. LoadGraphics is DecodeGraphics then
    // PlaceGraphics: the decode touches only the battle's own pictures and
    // tile sets (no sprite, no layer), so it may run on another thread
    // while nothing else uses them; the sprites are placed on the thread
    // that draws.
    void LoadGraphics();
    void DecodeGraphics();
    void PlaceGraphics();
    void Open();
    void Close();
    void SetMap(int map, int variant);
    void SetFriend();
    void SetEnemy(int n);
    void SetMockBattleEnemy(int choice) {
        (void)choice;
        SetEnemy(1);
    }
    // The enemies of a table's lines (exposed for the tests and the fuzzer).
    void PlaceEnemies(const std::vector<EnemyLine>& enemies);
    void Start(int argument, int retry);
    void End();
    void StoreResults();
    void RemoveUnits();
    void ResetRewards();
    void Refresh();

    // Queries.
    POINT GetCellPos(int side, int column, int row, bool centre) const;
    POINT GetCellCenter(const CellPos& pos, bool centre) const {
        return GetCellPos(pos.side, pos.column, pos.row, centre);
    }
    BOOL HitTestCell(POINT screenPoint, int* side, int* column, int* row) const;
    bool PointToCell(POINT screenPoint, CellPos* out) const;
    int FindUnitAt(const CellPos& pos, bool exact) const;
    void UpdateUnits();
    void RefreshUnitSprites();

    CBattleUnitSprite& Unit(int side, int index) { return units[side * kSideSlots + index]; }
    const CBattleUnitSprite& Unit(int side, int index) const { return units[side * kSideSlots + index]; }
    UnitStatus& Status(int side, int index) { return statuses[side * kSideSlots + index]; }
    int Count(int side) const { return side == 0 ? partyCount : enemyCount; }
    bool SingleLargeEnemy() const { return variant != 0; }

    // Save and load.
    BattleBlock MakeBlock() const;
    std::vector<uint8_t> WriteState() const { return MakeBlock().Write(); }
    // FALSE (nothing changed) for a block that is short or out of range.
    bool ReadState(const uint8_t* data, size_t size);
    void ResumeFromSave();

    void OnActivate(bool active);
    void ReleaseSounds();

    // The HUD: status panels, unit panels, turn icons, turn counter.
    void SetUpHud();
    void ShowAllyPanel(int slot);
    void ShowEnemyPanel(int slot);
    void DrawHud();
    void ShowGauges(bool show);
    void ShowTurnOrder(bool show);
    void HighlightTurnIcon(int side, int index);
    void DrawTurnCount();
    void ShowTurnCount(bool show);
    void HideHud();
    void ReleaseHud();
    void ReleaseUnitPanel(int slot);

    // The turn order (rules in BattleRules.cpp).
    void BuildTurnOrder();
    bool NextActor();
    // Whether any entry of the turn order still stands (none: the battle
    // cannot go on).
    bool HasActors() const;
    void AdvanceTurn();
    void PredictTurns();
    void PruneTurnOrder();
    void Regenerate();
    int NewWait(const TurnEntry& entry);
    void RollCritical(int side, int index);
    int Judge();

    // Drops the roll of the marked drop tables gives (at the end of a battle).
    void RollDrops();

    int32_t argument = -1;
    int32_t open = 0;
    int32_t result = 0;
    int32_t map = 0;
    int32_t variant = 0;
    int32_t retry = 0;
    int32_t noFloor = 0;
    int32_t speedBase = 0, speedCap = 0;

    CCellImage mapImage;
    CSpriteImageQV mapSprite;
    CCellImage backdropImage;
    CSpriteImageQV backdropSprite;
    DiamondGrid grids[2];
    CSpriteImageQV moveCursorSprite;
    BattleGraphics gfx;

    std::vector<TurnEntry> turnOrder;
    std::vector<TurnEntry> prediction;
    TurnEntry actor{};
    int32_t actorIndex = -1;
    int32_t hudSide = 0;
    int32_t turnCount = 0;

    CSePlayer cutInSe[2];
    CVoicePlayer cutInVoice;
    CVoicePlayer castVoice;
    CVoicePlayer hurtVoices[kUnitSlots];
    CVoicePlayer knockOutVoices[kUnitSlots];
    CSePlayer effectSe[40];
    CSePlayer hitSe[kUnitSlots];
    CSePlayer knockOutSe[kUnitSlots];

    CBattleUnitSprite units[kUnitSlots];
    SavedUnit savedUnits[kUnitSlots]{};
    int32_t personalities[kSideSlots]{};
    EnemyAiRow actionA[kSideSlots]{}, actionB[kSideSlots]{};
    int32_t drops[kMaxDrops]{};
    int32_t dropCount = 0;
    DropTable dropTables[kSideSlots]{};
    GrowthWeights growth[kSideSlots]{};
    MvpScore scores[kScoredCharacters]{};
    int32_t critical[kUnitSlots]{};
    UnitStatus statuses[kUnitSlots]{};
    int32_t partyCount = 0, enemyCount = 0;
    int32_t partyBarrier = 0;
    int32_t timeStop = 0;
    CTileSet barrierTiles;
    CSpriteTileQV barrierSprite;

private:
    bool CellTaken(int side, int column, int row) const;
    bool pausedVoices_[2 + 2 * kUnitSlots]{};
};

extern CBattle g_battle;
