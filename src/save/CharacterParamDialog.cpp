/*
 * Shows one character's base stats and magic masks in controls and writes each user change
 * straight into the CSaveData it holds by reference. Open picks the character and Refresh copies
 * its record into the controls without notifications; user actions come back through OnCommand,
 * which writes to the record character_ selects. Subtracting the first id of a range from a
 * control's id gives its stat row, mask bit or stock index.
 */
#include "save/CharacterParamDialog.h"

#include <cstring>
#include <string>

#include "platform/Messages.h"

namespace {

// Which base stats each stat edit writes: HP and MP set the maximum too.
struct StatTarget {
    Stat shown;
    Stat alsoSet;
};
// Indexed by edit id minus kFirstStatEdit, so the row order must match kStatLabels.
constexpr StatTarget kStatTargets[CCharacterParamDialog::kStatEdits] = {
    {STAT_HP_MAX, STAT_HP}, {STAT_MP_MAX, STAT_MP}, {STAT_AP, STAT_AP}, {STAT_MG, STAT_MG},
    {STAT_SP, STAT_SP},     {STAT_AR, STAT_AR},     {STAT_ST, STAT_ST},
};

// The two rows of magic boxes and the masks they stand for.
struct MagicBoxes {
    int first;
    uint32_t CharacterRecord::*mask;
};
constexpr MagicBoxes kMagicBoxes[] = {
    {CCharacterParamDialog::kFirstLearnedBox, &CharacterRecord::learnedMask},
    {CCharacterParamDialog::kFirstUpgradedBox, &CharacterRecord::upgradedMask},
};

bool Within(int id, int first, int count) { return id >= first && id < first + count; }

}  // namespace

const char* const CCharacterParamDialog::kStatLabels[kStatEdits] = {"HP", "MP", "AP", "MG", "SP", "AR", "ST"};

// The rows cover the stock without a gap: the last starts at 24 and holds 4, ending at
// kItemStockCount, 28.
const CCharacterParamDialog::StockRow CCharacterParamDialog::kStockRows[6] = {
    {"糸", 0, 5}, {"薬", 5, 6}, {"飴", 11, 5}, {"宝石", 16, 4}, {"鉱石", 20, 4}, {"布", 24, 4},
};

CCharacterParamDialog::CCharacterParamDialog(CSaveData& data) : data_(data) {
    Add(kCharacterList, kList);
    AddRange(kFirstStatEdit, kStatEdits, kEdit);
    AddRange(kFirstLearnedBox, kMagicCount, kCheckBox);
    AddRange(kFirstUpgradedBox, kMagicCount, kCheckBox);
    AddRange(kFirstStockEdit, kItemStockCount, kEdit);
    Add(kOk, kButton, "OK");
}

bool CCharacterParamDialog::Open(int character) {
    if (character < 0 || character >= kCharacterCount) return false;
    std::vector<std::string> names;
    // strnlen stops at the field's 32 bytes, so a name that fills them without a terminator is not
    // read past its end.
    for (const CharacterRecord& c : data_.characters) names.emplace_back(c.name, strnlen(c.name, sizeof(c.name)));
    SetEntries(kCharacterList, std::move(names));
    SetSelection(kCharacterList, character);
    // SetSelection sends no notification, so character_ is set here, before Refresh reads it.
    character_ = character;
    open_ = true;
    Refresh();
    return true;
}

void CCharacterParamDialog::Refresh() {
    const CharacterRecord& c = data_.characters[character_];
    for (int i = 0; i < kStatEdits; ++i) Fill(kFirstStatEdit + i, std::to_string(c.baseStats[kStatTargets[i].shown]));
    for (const MagicBoxes& boxes : kMagicBoxes) {
        for (int k = 0; k < kMagicCount; ++k) SetCheck(boxes.first + k, (c.*boxes.mask >> k) & 1);
    }
}

void CCharacterParamDialog::OnCommand(int id, WORD code) {
    CharacterRecord& c = data_.characters[character_];
    if (id == kCharacterList && code == CBN_SELCHANGE) {
        const int picked = Selection(kCharacterList);
        if (picked < 0 || picked >= kCharacterCount) return;
        character_ = picked;
        Refresh();
    } else if (Within(id, kFirstStatEdit, kStatEdits) && code == EN_CHANGE) {
        const StatTarget& t = kStatTargets[id - kFirstStatEdit];
        // Typing "250" into the first edit sets both STAT_HP_MAX and STAT_HP to 250.
        c.baseStats[t.shown] = c.baseStats[t.alsoSet] = FieldNumber(Text(id));
    } else if (Within(id, kFirstStockEdit, kItemStockCount) && code == EN_CHANGE) {
        data_.itemStock[id - kFirstStockEdit] = FieldNumber(Text(id));
    } else if (id == kOk && code == BN_CLICKED) {
        // Closing has nothing to commit, since earlier changes are already in the save data.
        open_ = false;
    } else if (code == BN_CLICKED) {
        for (const MagicBoxes& boxes : kMagicBoxes) {
            if (!Within(id, boxes.first, kMagicCount)) continue;
            // Box 1350 lies in the upgraded row: 1350 - 1348 = 2, so the bit is 4.
            const uint32_t bit = 1u << (id - boxes.first);
            c.*boxes.mask = Checked(id) ? c.*boxes.mask | bit : c.*boxes.mask & ~bit;
        }
    }
}
