/*
 * Shows a page of script registers as decimal text and writes an edit back on each change. Both
 * directions use register = kPerPage * page_ + edit index.
 */
#include "save/RegisterEditDialog.h"

#include <cstdio>
#include <string>

#include "platform/Messages.h"

CRegisterEditDialog::CRegisterEditDialog(CSaveData& data) : CPagedDialog(kPages - 1), data_(data) {
    AddRange(kFirstEdit, kPerPage, kEdit);
    Add(kRange, kStatic);
}

void CRegisterEditDialog::Refresh() {
    const int first = kPerPage * page_;
    for (int i = 0; i < kPerPage; ++i) Fill(kFirstEdit + i, std::to_string(data_.GetRegister(first + i)));
    char range[32];
    std::snprintf(range, sizeof(range), "%d～%d", first, first + kPerPage - 1);
    Fill(kRange, range);
}

void CRegisterEditDialog::OnCommand(int id, WORD code) {
    if (OnPageCommand(id, code)) return;
    // On page 2, edit 1112 writes register 200 + 7 = 207; text without leading digits writes 0.
    if (code == EN_CHANGE && id >= kFirstEdit && id < kFirstEdit + kPerPage)
        data_.SetRegister(kPerPage * page_ + (id - kFirstEdit), FieldNumber(Text(id)));
}
