/*
 * Holds the page number and open state for paged dialogs; derived classes pass their commands to
 * OnPageCommand first and redraw in Refresh.
 */
#include "save/PagedDialog.h"

#include <algorithm>

#include "platform/Messages.h"

// lastPage is an index, not a count: 32 pages pass 31.
CPagedDialog::CPagedDialog(int lastPage) : lastPage_(lastPage) {
    Add(kNext, kButton, ">>");
    Add(kPrevious, kButton, "<<");
    Add(kClose, kButton, "閉じる");
}

bool CPagedDialog::Open(int page) {
    if (page < 0 || page > lastPage_) return false;
    page_ = page;
    open_ = true;
    Refresh();
    return true;
}

bool CPagedDialog::OnPageCommand(int id, WORD code) {
    if (code != BN_CLICKED) return false;
    switch (id) {
    case kNext: page_ = std::min(page_ + 1, lastPage_); break;
    case kPrevious: page_ = std::max(page_ - 1, 0); break;
    case kClose: open_ = false; return true;
    default: return false;
    }
    Refresh();
    return true;
}
