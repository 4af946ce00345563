// The equipment item screen: each member holds one equipment item, whose
// effects give her a bonus to her stats. The list offers the items owned
// and not in use that she may hold; clicking a row equips it, clicking the
// held item takes it off. The items tab of the battle preparation, or on
// its own from the training setup (the present girls, no tabs).
#pragma once

#include <cstdint>

#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "stage/PartyListStage.h"
#include "training/SetItemGeometry.h"

// The equipment bonus of an item with these two effects (item effect
// indexes, -1 none): {HP, HP, MP, MP, 0, Mg, Sp, Ar, 0}.
void EquipmentBonus(int effect1, int effect2, int32_t out[kStatCount]);
// The items the character may take: each item she may hold (its holder is
// -1 or she) once per unit owned beyond those in use.
void ListAvailableItems(const CGameData& tables, const CSaveData& save, int character, std::vector<int32_t>* out);

class CSetItemStage : public CPartyListStage {
public:
    CSetItemStage();
    void Enter(const StageArgs* args) override;
    void Leave() override;

    void BuildItemList();
    void ShowItemList();
    void ShowEquipped();
    // Takes the held item off, then equips list entry `index` (-1: none).
    void EquipItem(int index);

    bool preparation = false;  // the items tab of the battle preparation
    CScreenAtlas rowSheet, heldSheet;
    bool hasRowSheet = false;
    CAtlasButton held;

protected:
    void ShowList() override { ShowItemList(); }
    void ShowHovered(POINT p) override;
    void OnRightClick() override;
    void OnCommand(int id, int value) override;
    void OnTab(int tab) override;

private:
    CharacterRecord& Record() { return g_game.saveData.characters[member]; }
    int MemberCount() const;
    MemberTest Test() const;
    void Refresh();
};
