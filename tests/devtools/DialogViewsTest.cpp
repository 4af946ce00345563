// The dialog views without a window: ImGui frames built headless with its
// own font, the pointer and keys fed to it as the tool window's backend
// would, and what the views hand to the models checked on the game state.
#include <gtest/gtest.h>

#include <imgui.h>

#include "devtools/DeveloperTools.h"
#include "game/GameSystem.h"
#include "support/HeadlessEnv.h"

namespace {

class DialogViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_game.saveData = CSaveData();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1340, 740);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // No tool window headless: the dialogs open all the same.
        EXPECT_FALSE(tools.Open());
        Frame();
    }
    void TearDown() override { ImGui::DestroyContext(); }

    void Frame() {
        ImGui::GetIO().DeltaTime = 1.0f / 30;
        ImGui::NewFrame();
        tools.Draw();
        ImGui::Render();
    }
    void Click(float x, float y) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        Frame();
        io.MouseDown[0] = true;
        Frame();
        io.MouseDown[0] = false;
        Frame();
    }
    // The centre of the first control of a view placed at (x, y): below the
    // title bar and the window padding, one frame-height square.
    static ImVec2 FirstControl(float x, float y) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float frame = ImGui::GetFontSize() + 2 * style.FramePadding.y;
        return ImVec2(x + style.WindowPadding.x + frame / 2, y + frame + style.WindowPadding.y + frame / 2);
    }

    testing_support::HeadlessEnv env;
    CDeveloperTools tools;
};

TEST_F(DialogViewsTest, AClickOnAFlagBoxSetsTheFlagAndDrawsItChecked) {
    const ImVec2 box = FirstControl(456, 8);
    Click(box.x, box.y);
    EXPECT_EQ(g_game.saveData.TestFlag(0), 1);
    EXPECT_TRUE(tools.flags.Checked(CFlagEditDialog::kFirstBox));
    Click(box.x, box.y);
    EXPECT_EQ(g_game.saveData.TestFlag(0), 0);
}

TEST_F(DialogViewsTest, TypingIntoARegisterFieldWritesTheRegisterAtOnce) {
    const ImVec2 first = FirstControl(456, 346);
    Click(first.x + 28 + 20, first.y);  // the field right of the row label "0"
    ImGui::GetIO().AddInputCharactersUTF8("42");
    Frame();
    EXPECT_EQ(g_game.saveData.GetRegister(0), 42);
    EXPECT_EQ(tools.registers.Text(CRegisterEditDialog::kFirstEdit), "042");
}

TEST_F(DialogViewsTest, TheCloseButtonHidesItsDialogAndOpenBringsItBack) {
    EXPECT_TRUE(tools.flags.open());
    tools.flags.Click(CPagedDialog::kClose);
    Frame();
    EXPECT_FALSE(tools.flags.open());
    EXPECT_FALSE(tools.Open());
    EXPECT_TRUE(tools.flags.open());
}

}  // namespace
