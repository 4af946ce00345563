// The magic slot screen: each battle member carries up to six of the magic
// kinds she has learned. The list on the right offers her learned magic
// not yet slotted; clicking moves a magic between the list and the slots.
// One of the three tabs of the battle preparation.
#pragma once

#include <cstdint>

#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "stage/PartyListStage.h"
#include "training/SetMagicGeometry.h"

// Slots as they are kept: the filled ones first in their order, then -1.
void CompactSlots(int32_t slots[kMagicSlotCount]);
// The filled slots ordered by kind (an upgrade sorts as its kind), by
// neighbour swaps up to the first empty slot.
void SortSlots(int32_t slots[kMagicSlotCount]);
// Puts `id` into the first empty slot, then compacts and sorts; false (and
// nothing changed) when all six are full.
bool AssignToSlots(int32_t slots[kMagicSlotCount], int32_t id);

class CSetMagicStage : public CPartyListStage {
public:
    CSetMagicStage();
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Resume(int closedStageId, const StageArgs* args) override;

    void BuildMagicList();
    void ShowMagicList();
    void ShowSlots();
    void AssignMagic(int index);
    void RemoveMagic(int slot);
    // Every battle member who has learned magic carries some; the first who
    // does not is named for the message.
    bool AllMembersHaveMagic();
    void ShowNoMagicMessage();

    int32_t noMagicMember = -1;
    CScreenAtlas rowSheet, icons;
    bool hasRowSheet = false, hasIcons = false;
    CScreenWidget slotPanel;
    CAtlasButton slots[kMagicSlotCount];

protected:
    void ShowList() override { ShowMagicList(); }
    void ShowHovered(POINT p) override;
    void OnRightClick() override;
    void OnCommand(int id, int value) override;
    void OnTab(int tab) override;

private:
    CharacterRecord& Record() { return g_game.saveData.characters[member]; }
    void AfterSlotsChanged();
    void ChangeMember(int direction);
    void DrawCosts();
    bool BattleOpen() const;
};
