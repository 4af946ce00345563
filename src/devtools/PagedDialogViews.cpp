/*
 * Draws one page of flags as check boxes or of registers as edit fields, ten to a row, with the
 * paging buttons beneath. The position on the page, added to the dialog's first control id, picks
 * the control, and the model supplies its state. A closed dialog returns before ImGui::Begin; an
 * open one reaches ImGui::End even when Begin returns false.
 */
#include <imgui.h>

#include "devtools/DialogViews.h"
#include "devtools/DialogWidgets.h"

namespace devtools {

namespace {

constexpr int kPerRow = 10;

void PageButtons(CPagedDialog& dialog, std::initializer_list<int> extra) {
    ImGui::Separator();
    Button(dialog, CPagedDialog::kPrevious);
    ImGui::SameLine();
    Button(dialog, CPagedDialog::kNext);
    for (int id : extra) {
        ImGui::SameLine();
        Button(dialog, id);
    }
    ImGui::SameLine(0, 32);
    Button(dialog, CPagedDialog::kClose);
}

}  // namespace

void DrawFlagEditDialog(CFlagEditDialog& dialog, const ViewPlace& place) {
    if (!dialog.open()) return;
    if (BeginDialogWindow(U8(u8"フラグ設定"), place)) {
        const float left = ImGui::GetCursorPosX();
        for (int i = 0; i < CPagedDialog::kPerPage; ++i) {
            // Entry 13 is in column 3, so it stays on the second row at left + 180; column 0 skips
            // SameLine and so starts a new row.
            if (i % kPerRow) ImGui::SameLine(left + (i % kPerRow) * 60.0f);
            CheckBox(dialog, CFlagEditDialog::kFirstBox + i);
        }
        PageButtons(dialog, {CFlagEditDialog::kClear});
    }
    ImGui::End();
}

void DrawRegisterEditDialog(CRegisterEditDialog& dialog, const ViewPlace& place) {
    if (!dialog.open()) return;
    if (BeginDialogWindow(U8(u8"レジスタ編集"), place)) {
        const float left = ImGui::GetCursorPosX();
        for (int i = 0; i < CPagedDialog::kPerPage; ++i) {
            const int column = i % kPerRow;
            if (column == 0) {
                ImGui::AlignTextToFramePadding();
                // The label counts from the top of the page (0, 10 and so on), whichever page is
                // shown.
                ImGui::Text("%d", i);
            }
            ImGui::SameLine(left + 28.0f + column * 54.0f);
            EditField(dialog, CRegisterEditDialog::kFirstEdit + i, 50);
        }
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(Utf8(dialog.Text(CRegisterEditDialog::kRange)).c_str());
        PageButtons(dialog, {});
    }
    ImGui::End();
}

}  // namespace devtools
