// What the flag and register dialogs share: a hundred controls per page,
// ">>" and "<<" that turn the page within its limits and refresh it (also
// when the page stays), and the close button.
#pragma once

#include "save/DialogControls.h"

class CPagedDialog : public CDialogControls {
public:
    static constexpr int kPerPage = 100;
    static constexpr int kNext = 1102;
    static constexpr int kPrevious = 1103;
    static constexpr int kClose = 1;

    // Opens on `page` and refreshes; false (nothing changes) outside the
    // dialog's pages.
    bool Open(int page);
    virtual void Refresh() = 0;

    int page() const { return page_; }
    int lastPage() const { return lastPage_; }
    bool open() const { return open_; }

protected:
    explicit CPagedDialog(int lastPage);
    // The page buttons and the close button; false for any other command.
    bool OnPageCommand(int id, WORD code);

    int32_t page_ = 0;

private:
    int lastPage_;
    bool open_ = false;
};
