// The register dialog ("レジスタ編集"): the 2000 script registers a hundred
// to a page, one edit each, written at once (also while a load replays).
#pragma once

#include "game/SaveData.h"
#include "save/PagedDialog.h"

class CRegisterEditDialog : public CPagedDialog {
public:
    static constexpr int kFirstEdit = 1105;
    static constexpr int kRange = 1205;
    static constexpr int kPages = kRegisterCount / kPerPage;

    explicit CRegisterEditDialog(CSaveData& data);
    // Each edit gets its register's value, the range text the page's first
    // and last register numbers.
    void Refresh() override;

protected:
    void OnCommand(int id, WORD code) override;

private:
    CSaveData& data_;
};
