// The flag dialog ("フラグ設定"): the 3200 story flags a hundred to a page,
// one check box each, and "Clear". Flags change the way the script's flag
// commands change them: not while a load replays silently.
#pragma once

#include "game/SaveData.h"
#include "save/PagedDialog.h"

class CFlagEditDialog : public CPagedDialog {
public:
    static constexpr int kFirstBox = 1002;
    static constexpr int kClear = 1104;
    static constexpr int kPages = kFlagCount / kPerPage;

    // `loadReplay` is the main game object's load-replay flag.
    CFlagEditDialog(CSaveData& data, const int& loadReplay);
    // Each box gets its flag's number ("%4d") and state.
    void Refresh() override;

protected:
    void OnCommand(int id, WORD code) override;

private:
    CSaveData& data_;
    const int& loadReplay_;
};
