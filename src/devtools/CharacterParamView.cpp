/*
 * Draws the character parameter dialog anew each frame, with the dialog object holding all of its
 * state. The window function walks a table of groups, and each group's function passes control ids
 * to shared widgets or hands a new selection back to the dialog.
 */
#include <imgui.h>

#include "devtools/DialogViews.h"
#include "devtools/DialogWidgets.h"

namespace devtools {

namespace {

using Dialog = CCharacterParamDialog;
constexpr int kMagicPerRow = 6;

void CharacterList(Dialog& dialog) {
    const std::vector<std::string>& names = dialog.Entries(Dialog::kCharacterList);
    const int selected = dialog.Selection(Dialog::kCharacterList);
    // A selection outside the list gives an empty preview instead of reading past the names.
    const std::string shown = selected >= 0 && selected < static_cast<int>(names.size()) ? Utf8(names[selected]) : "";
    ImGui::SetNextItemWidth(200);
    // EndCombo may be called only when BeginCombo returned true, so a closed list leaves here.
    if (!ImGui::BeginCombo("##characters", shown.c_str())) return;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        // The index serves as the id, so equal names remain separate entries.
        ImGui::PushID(i);
        if (ImGui::Selectable(Utf8(names[i]).c_str(), i == selected)) dialog.Select(Dialog::kCharacterList, i);
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void StatFields(Dialog& dialog) {
    for (int i = 0; i < Dialog::kStatEdits; ++i) {
        // Four label and field pairs share a row; every fourth index starts a new one.
        if (i % 4 != 0) ImGui::SameLine(0, 16);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(Dialog::kStatLabels[i]);
        ImGui::SameLine();
        EditField(dialog, Dialog::kFirstStatEdit + i, 56);
    }
}

// Four rows of six learned boxes (labelled with the magic's number), each
// with its upgraded row below.
void MagicBoxes(Dialog& dialog) {
    const float left = ImGui::GetCursorPosX();
    for (int row = 0; row < Dialog::kMagicCount / kMagicPerRow; ++row) {
        for (int first : {Dialog::kFirstLearnedBox, Dialog::kFirstUpgradedBox}) {
            for (int i = 0; i < kMagicPerRow; ++i) {
                // Row 2, column 3 is magic 15, and the same number is added to the first learned
                // and the first upgraded id, so both id ranges must keep the same order.
                const int k = row * kMagicPerRow + i;
                // Columns are set from the left edge at a fixed pitch, so the width of a label
                // cannot shift the boxes.
                if (i) ImGui::SameLine(left + i * 56.0f);
                const std::string label = first == Dialog::kFirstLearnedBox ? std::to_string(k) : "";
                CheckBox(dialog, first + k, label.c_str());
            }
        }
    }
}

void StockFields(Dialog& dialog) {
    for (const Dialog::StockRow& row : Dialog::kStockRows) {
        const float left = ImGui::GetCursorPosX();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(Utf8(row.label).c_str());
        for (int i = 0; i < row.count; ++i) {
            ImGui::SameLine(left + 40.0f + i * 58.0f);
            // Each row's first is its offset into one continuous range of edit ids, so the rows
            // must not overlap.
            EditField(dialog, Dialog::kFirstStockEdit + row.first + i, 52);
        }
    }
}

// The template's groups, top to bottom.
struct Group {
    const char8_t* caption;
    void (*draw)(Dialog&);
};
// The order here is the order on screen.
constexpr Group kGroups[] = {
    {u8"キャラクタ", CharacterList},
    {u8"パラメータ", StatFields},
    {u8"習得魔法", MagicBoxes},
    {u8"素材", StockFields},
};

}  // namespace

void DrawCharacterParamDialog(Dialog& dialog, const ViewPlace& place) {
    if (!dialog.open()) return;
    if (BeginDialogWindow(U8(u8"キャラクターパラメータ"), place)) {
        for (const Group& group : kGroups) {
            BeginGroup(U8(group.caption));
            group.draw(dialog);
            EndGroup();
        }
        ImGui::Separator();
        Button(dialog, Dialog::kOk);
    }
    // ImGui needs End even when the window is collapsed and its contents were skipped, so this
    // stays outside the condition.
    ImGui::End();
}

}  // namespace devtools
