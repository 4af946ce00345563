// A second top-level window for developer tools, drawn with Dear ImGui on
// OpenGL beside the game's window. Its input goes to it alone: the game's
// window never sees its mouse, keys or text, and moving the keyboard between
// the two is not the application losing or gaining the focus. Closing it
// closes only it. The headless backend has none (Open gives false).
#pragma once

#include <functional>
#include <string>

namespace platform {

struct ToolWindowSpec {
    std::string titleUtf8;
    int width = 640;
    int height = 480;
    // Every character the views draw besides ASCII (UTF-8): the font, IPA
    // Gothic as the game's Gothic face, is loaded with just these glyphs.
    std::string glyphTextUtf8;
    float fontPixels = 14.0f;
    // The frame's contents, built with ImGui between the window's new frame
    // and its render (ImGui's current context is the window's).
    std::function<void()> draw;
};

// Opens the window (closing an earlier one); false when none can be made.
bool OpenToolWindow(ToolWindowSpec spec);
void CloseToolWindow();
bool IsToolWindowOpen();
// Draws a frame when the window had input or was exposed since the last
// one, or when the last one is more than a moment old. The application calls
// it when idle.
void UpdateToolWindow();

// The key (a VK code; 0 none) that asks for the tool window. Its presses
// and releases never reach the game's queue, so no screen takes it for a
// click; TakeToolWindowKeyPress tells whether it was pressed since the last
// call.
void SetToolWindowKey(int vk);
bool TakeToolWindowKeyPress();

}  // namespace platform
