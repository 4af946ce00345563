/*
 * Keeps a dialog's controls in a map by id and turns user actions into OnCommand calls. Type,
 * Click and Select store the new state first and notify second, because handlers read it back
 * through Text, Checked and Selection. The protected setters change the same state without a call,
 * and the getters answer unknown ids with a default.
 */
#include "save/DialogControls.h"

#include <algorithm>
#include <cstdint>

#include "platform/Messages.h"

namespace {

const std::string kNoText;
const std::vector<std::string> kNoEntries;

// Compares directly because isspace is undefined for negative values, which Shift-JIS bytes have
// where char is signed.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int32_t FieldNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    // Takes one sign at most: "+-5" stops at the second sign and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The leading digits as atoi reads them, the rest ignored; a number
    // beyond int32 stops at its limit instead of wrapping.
    int64_t value = 0;
    // The cap is one above INT32_MAX so that "-2147483648" still reaches INT32_MIN exactly; the
    // clamp below brings a positive 2147483648 down to 2147483647. Capping at every digit also
    // keeps value * 10 far inside int64.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Adding an id again replaces its kind and text but keeps its check state, selection and entries.
void CDialogControls::Add(int id, Kind kind, std::string text) {
    Control& c = controls_[id];
    c.kind = kind;
    c.text = std::move(text);
}

void CDialogControls::AddRange(int first, int count, Kind kind) {
    for (int i = 0; i < count; ++i) Add(first + i, kind);
}

CDialogControls::Control* CDialogControls::Find(int id, Kind kind) {
    auto it = controls_.find(id);
    return it != controls_.end() && it->second.kind == kind ? &it->second : nullptr;
}

const CDialogControls::Control* CDialogControls::Find(int id) const {
    auto it = controls_.find(id);
    return it != controls_.end() ? &it->second : nullptr;
}

bool CDialogControls::Has(int id, Kind kind) const {
    const Control* c = Find(id);
    return c && c->kind == kind;
}

const std::string& CDialogControls::Text(int id) const {
    const Control* c = Find(id);
    return c ? c->text : kNoText;
}

bool CDialogControls::Checked(int id) const {
    const Control* c = Find(id);
    return c && c->checked;
}

int CDialogControls::Selection(int id) const {
    const Control* c = Find(id);
    return c ? c->selection : -1;
}

const std::vector<std::string>& CDialogControls::Entries(int id) const {
    const Control* c = Find(id);
    return c ? c->entries : kNoEntries;
}

bool CDialogControls::Type(int id, std::string_view text) {
    Control* c = Find(id, kEdit);
    if (!c) return false;
    c->text = text;
    OnCommand(id, EN_CHANGE);
    return true;
}

bool CDialogControls::Click(int id) {
    // A check box toggles before the notification; a button has no state to change and only
    // notifies.
    Control* c = Find(id, kCheckBox);
    if (c) c->checked = !c->checked;
    else if (!(c = Find(id, kButton))) return false;
    OnCommand(id, BN_CLICKED);
    return true;
}

bool CDialogControls::Select(int id, int index) {
    Control* c = Find(id, kList);
    if (!c || index < 0 || index >= static_cast<int>(c->entries.size())) return false;
    c->selection = index;
    OnCommand(id, CBN_SELCHANGE);
    return true;
}

// Accepts a control of any kind, unlike the setters below: check box captions and static texts are
// filled here too.
void CDialogControls::Fill(int id, std::string text) {
    auto it = controls_.find(id);
    if (it != controls_.end()) it->second.text = std::move(text);
}

void CDialogControls::SetCheck(int id, bool checked) {
    if (Control* c = Find(id, kCheckBox)) c->checked = checked;
}

// The selection stays as it was, so a caller that changes the list sets the selection afterwards.
void CDialogControls::SetEntries(int id, std::vector<std::string> entries) {
    if (Control* c = Find(id, kList)) c->entries = std::move(entries);
}

void CDialogControls::SetSelection(int id, int index) {
    if (Control* c = Find(id, kList)) c->selection = index;
}
