// What the magic, special, pair-attack and item stages share: the acting
// unit, the target cursor and the area the action was aimed at, the hover
// targeting, the effect push (refused outside the effect's family), the
// result request, and the refresh and return once the result is shown.
// The magic and pair-attack stages also share their list of rows.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/GameData.h"
#include "battle/BattleRequests.h"
#include "battle/BattleSelectGeometry.h"
#include "battle/BattleTurnHud.h"
#include "battle/TargetCursor.h"
#include "platform/Messages.h"
#include "stage/ScreenWidget.h"
#include "stage/StageIds.h"
#include "stage/UIControl.h"

class CBattleUnitSprite;

// The stage ids of one kind of effect: first + the row's effect index.
struct EffectFamily {
    int first, last;
};
constexpr EffectFamily kMagicEffects{kStageMagicEffectFirst, kStageMagicEffectLast};
constexpr EffectFamily kPairEffects{kStagePairAttackFirst, kStagePairAttackLast};
constexpr EffectFamily kSpecialEffects{kStageCharacterSkillFirst, kStageCharacterSkillLast};
constexpr EffectFamily kItemSkillEffects{kStageItemSkillFirst, kStageItemSkillLast};
constexpr EffectFamily kMonsterEffects{kStageMonsterSkillFirst, kStageMonsterSkillLast};
inline bool InFamily(const EffectFamily& f, int stageId) { return stageId >= f.first && stageId <= f.last; }

// A magic row's offensive flag: the party acts on the enemies.
inline bool Offensive(const MagicRow& row) { return row.v[MV_OFFENSIVE] == 1; }

class CActionSelectStage : public CBattleUnitsStage {
public:
    // The HUD and the markers make way for the effect or result above.
    void Suspend(int coveringStageId) override;

protected:
    // unit = the request's argument; false (and the stage returns) for a
    // slot that holds no party unit.
    bool TakeUnit(const StageArgs* args);
    CBattleUnitSprite& Actor();
    // The markers, or the one large cursor against a single large enemy.
    void SetUpCursor();
    // The cursor on the row's side with its range pattern, marker picture 1.
    void PlaceCursor(const MagicRow& row);
    // The area under the point (markers only on the cursor's side); the
    // panels and turn icons follow the point.
    void HoverTargets(POINT p);
    // A point on a cell of the cursor's side: the area computed there.
    bool PickCell(POINT p);
    bool AreaHasStandingUnit() const;
    // The cursor's area becomes the action's.
    void KeepArea();
    // Every target cell of a special action by the special's index: 0..2
    // the unit's own cell, 3 one standing enemy at random (none when no
    // enemy stands), 4 all nine; each 100.
    void SpecialTargets(int index);

    // Pushes stage family.first + effectIndex with the record. An index
    // outside the family is refused and the stage goes on as after the
    // effect (EffectEnded), so it never waits for a return that never comes.
    void PushEffect(const EffectFamily& family, int effectIndex, const BattleAction& action);
    void PushEffect(const EffectFamily& family, int effectIndex, const PairAttackAction& action);
    BattleAction MakeAction(const MagicRow& row, int critical) const;
    virtual void EffectEnded() = 0;
    // The result of the action aimed at the area with magic row `skill`.
    void RequestResult(int skill, int noMpCost);
    // After the result: the HUD back while the battle goes on, the unit has
    // acted, the stage returns.
    void FinishAction();
    void Return();

    int32_t unit = 0;
    CTargetCursor cursor;
    int32_t area[9]{};

private:
    void PushEffectBlock(const EffectFamily& family, int effectIndex, StageDataType type, const void* record,
                         size_t size);
};

// The list of the magic and pair-attack stages: up to six rows cut from a
// sheet, each with its button (id 0, value = the row), and an info panel
// cut into cells with the MP cost drawn on each.
class CSkillList {
public:
    ~CSkillList() { Release(); }
    bool LoadSheet(const char* path) { return atlas.Load(path) != FALSE; }
    // The next row: `source` of the sheet, hidden at its place in the list,
    // `value` kept as the row's listed index.
    void AddRow(const RECT& source, int value);
    // The panel from `piece` of `path`, cut in cells, costs[cell] drawn at
    // costAt in each cell (none when below 0), hidden at `at`.
    void LoadInfo(const char* path, const RECT& piece, int cellWidth, int cellHeight, POINT at,
                  const std::vector<int>& costs, POINT costAt);
    // Shows that cell of the panel; -1 hides it.
    void ShowInfo(int cell);
    // Hidden rows also take no clicks.
    void ShowRows(bool show);
    void EnableRow(int row, bool on) { rows[row].SetEnabled(on); }
    // The row under the point, or -1.
    int RowAt(POINT p);
    void Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) { controls.Dispatch(msg, wParam, lParam); }
    void Release();

    CScreenAtlas atlas;
    CAtlasButton rows[battle_select::kMaxListRows];
    int32_t listed[battle_select::kMaxListRows]{};
    int32_t count = 0;
    CUIControlList controls;
    CScreenWidget info;
};

// A stage that picks a row of its list first, then a target.
class CListSelectStage : public CActionSelectStage {
public:
    enum Mode { MODE_LIST = 0, MODE_TARGET = 1 };

    CSkillList list;
    int32_t mode = MODE_LIST;

protected:
    // The info panel's cell of a listed value.
    virtual int InfoCell(int listed) const { return listed; }
    // In the list the hovered row's info shows, when targeting the area
    // under the point; the panels follow the point in both.
    void OnMouseMove(POINT p);
};

// The point of a mouse message.
inline POINT MessagePoint(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
