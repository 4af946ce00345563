// The controls of a developer dialog as its handlers see them: edit texts,
// check states and list selections by control id, as the dialog's template
// lays them out. The user's actions (Type, Click, Select) change a control
// and then notify the dialog; the dialog's own fills change a control
// silently, so that a refresh never writes what it shows back into the game
// state. Texts are the game's (Shift-JIS).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

class CDialogControls {
public:
    enum Kind { kEdit, kCheckBox, kButton, kList, kStatic };

    virtual ~CDialogControls() = default;

    // The user typed into an edit: its text becomes `text`, then EN_CHANGE.
    // False (nothing happens) when the dialog has no such edit.
    bool Type(int id, std::string_view text);
    // The user clicked a button or a check box (which toggles first), then
    // BN_CLICKED. False when there is no such control.
    bool Click(int id);
    // The user picked entry `index` of a list, then CBN_SELCHANGE. False
    // (nothing happens) when there is no such list or entry.
    bool Select(int id, int index);

    bool Has(int id, Kind kind) const;
    // "" for a control that holds no text.
    const std::string& Text(int id) const;
    bool Checked(int id) const;
    // The selected entry of a list, -1 when none.
    int Selection(int id) const;
    const std::vector<std::string>& Entries(int id) const;

protected:
    void Add(int id, Kind kind, std::string text = {});
    void AddRange(int first, int count, Kind kind);
    // The dialog's own changes: no notification.
    void Fill(int id, std::string text);
    void SetCheck(int id, bool checked);
    void SetEntries(int id, std::vector<std::string> entries);
    void SetSelection(int id, int index);

    virtual void OnCommand(int id, WORD code) = 0;

private:
    struct Control {
        Kind kind = kStatic;
        std::string text;
        bool checked = false;
        int selection = -1;
        std::vector<std::string> entries;
    };
    Control* Find(int id, Kind kind);
    const Control* Find(int id) const;

    std::map<int, Control> controls_;
};

// The number an edit holds, read as atoi reads it: spaces, a sign, then the
// leading decimal digits ("12abc" is 12, "abc" and "" are 0); beyond int32
// it is INT32_MAX or INT32_MIN.
int32_t FieldNumber(std::string_view text);
