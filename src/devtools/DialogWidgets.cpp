/*
 * Draws dialog controls in ImGui with the dialog model as the source of what they show. Each frame
 * the text and check marks are read afresh from the model, and a user's change goes back through
 * Type or Click, so the model decides what is drawn next.
 */
#include "devtools/DialogWidgets.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "platform/Sjis.h"

namespace devtools {

std::string Utf8(std::string_view gameText) {
    // One byte with the high bit set sends the whole string through the Shift-JIS conversion; pure
    // ASCII is copied as it is.
    const bool ascii = std::all_of(gameText.begin(), gameText.end(), [](char c) { return (c & 0x80) == 0; });
    return ascii ? std::string(gameText) : platform::SjisToUtf8(gameText);
}

bool BeginDialogWindow(const char* captionUtf8, const ViewPlace& place) {
    ImGui::SetNextWindowPos(ImVec2(place.x, place.y), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(place.width, place.height), ImGuiCond_Once);
    return ImGui::Begin(captionUtf8);
}

void EditField(CDialogControls& dialog, int id, float width) {
    char text[64];
    std::snprintf(text, sizeof(text), "%s", Utf8(dialog.Text(id)).c_str());
    // The edit fields share the label "##edit", so the pushed id tells them apart.
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(width);
    if (ImGui::InputText("##edit", text, sizeof(text))) dialog.Type(id, platform::Utf8ToSjis(text));
    ImGui::PopID();
}

void CheckBox(CDialogControls& dialog, int id, const char* labelUtf8) {
    bool checked = dialog.Checked(id);
    // ImGui hides what follows "##" but counts it in the widget's id, so controls with equal text
    // stay separate.
    const std::string label = (labelUtf8 ? std::string(labelUtf8) : Utf8(dialog.Text(id))) + "##" + std::to_string(id);
    if (ImGui::Checkbox(label.c_str(), &checked)) dialog.Click(id);
}

void Button(CDialogControls& dialog, int id) {
    const std::string label = Utf8(dialog.Text(id)) + "##" + std::to_string(id);
    if (ImGui::Button(label.c_str())) dialog.Click(id);
}

void BeginGroup(const char* captionUtf8) {
    ImGui::Separator();
    ImGui::TextUnformatted(captionUtf8);
    ImGui::Indent();
}

void EndGroup() { ImGui::Unindent(); }

}  // namespace devtools
