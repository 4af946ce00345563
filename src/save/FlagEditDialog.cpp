/*
 * Maps a page of check boxes onto story flags: flag number = kPerPage * page_ + box index. Refresh
 * reads the flags into the boxes, and OnCommand writes a clicked box back.
 */
#include "save/FlagEditDialog.h"

#include <cstdio>

#include "platform/Messages.h"

CFlagEditDialog::CFlagEditDialog(CSaveData& data, const int& loadReplay)
    : CPagedDialog(kPages - 1), data_(data), loadReplay_(loadReplay) {
    AddRange(kFirstBox, kPerPage, kCheckBox);
    Add(kClear, kButton, "Clear");
}

void CFlagEditDialog::Refresh() {
    for (int i = 0; i < kPerPage; ++i) {
        const int n = kPerPage * page_ + i;
        char text[16];
        std::snprintf(text, sizeof(text), "%4d", n);
        Fill(kFirstBox + i, text);
        SetCheck(kFirstBox + i, data_.TestFlag(n) != 0);
    }
}

void CFlagEditDialog::OnCommand(int id, WORD code) {
    if (OnPageCommand(id, code) || code != BN_CLICKED) return;
    if (id == kClear) {
        if (!loadReplay_) {
            // Clears the flags of all pages, not just the one shown.
            for (int n = 0; n < kFlagCount; ++n) data_.SetFlag(n, FALSE);
        }
        Refresh();
    } else if (id >= kFirstBox && id < kFirstBox + kPerPage && !loadReplay_) {
        // On page 3, box 1007 is flag 300 + 5 = 305.
        data_.SetFlag(kPerPage * page_ + (id - kFirstBox), Checked(id) ? TRUE : FALSE);
    }
}
