// The character parameter dialog ("キャラクターパラメータ"): one character's
// seven stats, learned and upgraded magic, and the material stock, edited in
// place. Every change takes effect at once.
#pragma once

#include "game/SaveData.h"
#include "save/DialogControls.h"

class CCharacterParamDialog : public CDialogControls {
public:
    static constexpr int kCharacterList = 1316;
    static constexpr int kFirstStatEdit = 1317;  // HP, MP, AP, MG, SP, AR, ST
    static constexpr int kStatEdits = 7;
    static constexpr int kMagicCount = 24;
    static constexpr int kFirstLearnedBox = 1324;
    static constexpr int kFirstUpgradedBox = 1348;
    static constexpr int kFirstStockEdit = 1372;
    static constexpr int kOk = 1;

    // The labels of the stat edits, in their order.
    static const char* const kStatLabels[kStatEdits];
    // The labelled rows of the stock edits, in their order.
    struct StockRow {
        const char* label;
        int first;  // item stock index
        int count;
    };
    static const StockRow kStockRows[6];

    explicit CCharacterParamDialog(CSaveData& data);

    // Lists the characters by name, selects `character` and refreshes;
    // false (nothing changes) outside 0..12.
    bool Open(int character);
    // The current character's stats and magic into the controls; the stock
    // edits are left as they are.
    void Refresh();

    int character() const { return character_; }
    bool open() const { return open_; }

protected:
    void OnCommand(int id, WORD code) override;

private:
    CSaveData& data_;
    int32_t character_ = 0;
    bool open_ = false;
};
