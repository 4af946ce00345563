// The ImGui controls of the dialog views, each bound to a control of a
// dialog model: what the model holds is drawn, what the user does goes to
// the model as the user's action.
#pragma once

#include <string>
#include <string_view>

#include "save/DialogControls.h"

namespace devtools {

// A UTF-8 literal for ImGui (plain literals are the game's Shift-JIS).
inline const char* U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }
// The game's text as UTF-8.
std::string Utf8(std::string_view gameText);

// Where a view's window first appears in the tool window.
struct ViewPlace {
    float x, y, width, height;
};
// ImGui::Begin of a dialog's window, placed and sized on its first use;
// ImGui::End follows whatever it returns.
bool BeginDialogWindow(const char* captionUtf8, const ViewPlace& place);

void EditField(CDialogControls& dialog, int id, float width);
// `labelUtf8` null: the control's own text.
void CheckBox(CDialogControls& dialog, int id, const char* labelUtf8 = nullptr);
void Button(CDialogControls& dialog, int id);
// A framed group with a caption, as a dialog template's group box.
void BeginGroup(const char* captionUtf8);
void EndGroup();

}  // namespace devtools
