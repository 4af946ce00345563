// The two templates without behaviour. They are drawn disabled: nothing
// handles their controls, so nothing in them reacts.
#include <imgui.h>

#include <functional>
#include <string>

#include "devtools/DialogViews.h"
#include "devtools/DialogWidgets.h"

namespace devtools {

namespace {

constexpr int kSpecialNumbers = 5;

// The contents run before Inert returns, so a lambda may capture its caller's locals by reference.
// BeginDisabled and EndDisabled stay paired inside the branch, while ImGui::End has to run even
// when the window is collapsed.
void Inert(const char* captionUtf8, const ViewPlace& place, const std::function<void()>& contents) {
    if (BeginDialogWindow(captionUtf8, place)) {
        ImGui::BeginDisabled();
        contents();
        ImGui::EndDisabled();
    }
    ImGui::End();
}

void Box(const std::string& label) {
    // Set afresh on each call, so the box is drawn empty every frame.
    bool unchecked = false;
    ImGui::Checkbox(label.c_str(), &unchecked);
}

}  // namespace

void DrawScenarioSelectTemplate(const ViewPlace& place) {
    Inert(U8(u8"シナリオ選択"), place, [] {
        // ImGui allows EndListBox only after BeginListBox returned true. The negative width
        // stretches the list towards the window's right edge.
        if (ImGui::BeginListBox("##scenarios", ImVec2(-1, 90))) ImGui::EndListBox();
        ImGui::Button("OK");
        ImGui::SameLine();
        ImGui::Button(U8(u8"ｷｬﾝｾﾙ"));
    });
}

void DrawSpecialSettingsTemplate(const ViewPlace& place, const std::string (&abbreviations)[kTraineeCount]) {
    Inert(U8(u8"スペシャル設定"), place, [&] {
        for (const std::string& name : abbreviations) {
            // Every row repeats the labels 1 to 5, which are also the boxes' ids; the element's
            // address keeps the rows apart, even for equal names.
            ImGui::PushID(&name);
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(name.c_str());
            for (int n = 1; n <= kSpecialNumbers; ++n) {
                ImGui::SameLine();
                Box(std::to_string(n));
            }
            ImGui::PopID();
        }
        ImGui::Separator();
        for (int n = 1; n <= 4; ++n) {
            if (n % 2 == 0) ImGui::SameLine();  // two rows of two
            Box(U8(u8"触媒") + std::to_string(n));
        }
        Box(U8(u8"画像モード"));
        Box(U8(u8"回想1"));
        ImGui::SameLine();
        Box(U8(u8"回想2"));
    });
}

const char* ViewGlyphs() {
    // Kept by hand: a new non-ASCII character in a view's text has to be added here too.
    return U8(
        u8"キャラクターパラメータ習得魔法素材フラグ設定レジスタ編集閉じる～"
        u8"シナリオ選択ｷｬﾝｾﾙスペシャル設定触媒画像モード回想糸薬飴宝石鉱布");
}

}  // namespace devtools
