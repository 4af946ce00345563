// The SDL backend's developer tool window: its own SDL window with an OpenGL
// context, Dear ImGui's SDL and OpenGL 2 backends on it. Internal to the SDL
// backend, which hands it the events of its window.
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <cstdint>

#include "platform/ToolWindow.h"

namespace platform {

class SdlToolWindow {
public:
    ~SdlToolWindow();

    // Opens beside `game` (right of it, else left of it, where the desktop
    // has room).
    bool Open(ToolWindowSpec spec, SDL_Window* game);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    bool Owns(const SDL_Event& e) const;
    // An event of the window; a close request closes it.
    void Handle(const SDL_Event& e);
    void Update();

    bool HasKeyboard() const { return window_ && keyboard_; }
    // An ImGui text field has the keyboard: typed text is wanted.
    bool WantsText() const { return HasKeyboard() && wantsText_; }

private:
    void Draw();

    ToolWindowSpec spec_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    ImVector<ImWchar> glyphRanges_;
    Uint32 id_ = 0;
    bool keyboard_ = false;
    bool wantsText_ = false;
    int framesDue_ = 0;
    uint32_t lastDraw_ = 0;
};

}  // namespace platform
