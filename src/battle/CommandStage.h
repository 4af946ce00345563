// A party unit's turn (stage 36): six command buttons on the left (move or
// undo, magic, special, pair attack, item, end), a help picture under them,
// the unit's panel and item icon, and the side indicator that switches the
// unit panels between the sides. Move pushes the move target (37); the
// actions push their selection stages (38..41); a move stays undoable until
// an action is resolved or the turn ends.
#pragma once

#include <cstdint>

#include "battle/BattleTurnHud.h"
#include "battle/CommandGeometry.h"
#include "battle/PairAttackRules.h"
#include "battle/UnitStats.h"
#include "gfx/TileSet.h"
#include "stage/ScreenWidget.h"
#include "stage/UIControl.h"

// The character specials: character id k (0..4) uses skill row 60 + k when
// its Mg and Sp reach these minima and its MP the row's cost.
struct SpecialMinimum {
    int mg, sp;
};
constexpr int kSpecialCharacters = 5;
constexpr int kSpecialFirstRow = 60;
inline constexpr SpecialMinimum kSpecialMinima[kSpecialCharacters] = {
    {255, 236}, {243, 228}, {250, 234}, {260, 242}, {247, 227},
};

// Whether item row `item` (-1 none) has the effect of that keyword.
bool ItemHasKeyword(int item, const char* keyword);
// The skill row an item uses (the item table's second value): -1 none.
int ItemSkillRow(int item);

class CCommandStage : public CBattleUnitsStage {
public:
    static constexpr int kSideCommandId = 1;

    CCommandStage() { stageId = kStageCommand; }
    ~CCommandStage() override;

    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Suspend(int coveringStageId) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void RefreshCommands();
    void DrawMoveRow();
    void ShowHelp(POINT point);
    void HideMenu();
    static bool CanUseSpecial(int unit);
    static bool CanPairAttack(int unit);
    // The commands the unit's id and held item rule out (bit k: command k).
    static uint32_t DisabledByUnit(int unit);
    bool Enabled(int command) const { return rows[command].enabled != 0; }

    int32_t unit = 0;
    int32_t movePending = 0;
    CellPos undoCell{0, 0, 0};
    uint32_t disabled = 0;

    CUIControlList controls;
    CScreenAtlas strip;
    CAtlasButton rows[kCommandRows];
    CUIButton sideButton;
    CScreenWidget unitPanel;
    CTileSet itemIcons;
    CSpriteTileSV itemIcon;
    CScreenWidget help;

private:
    void Return();
    void Undo();
    void ShowSideIndicator(bool show);
    void BuildUnitPanel(CScreenAtlas& sheet);
};
