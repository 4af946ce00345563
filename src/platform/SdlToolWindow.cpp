/*
 * Runs a Dear ImGui window beside the game's own, with a separate GL context, drawing its content
 * through the callback in the spec. Open builds the window, the contexts and the font, and Close
 * takes them down in reverse dependency order. Handle feeds events to ImGui and asks for a few
 * frames, which later calls of Update draw one at a time; with no input, Update draws only at the
 * idle interval. Draw also records whether ImGui wants text, which the backend reads to switch
 * text input.
 */
#include "platform/SdlToolWindow.h"

#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include <string>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/SdlEvents.h"
#include "platform/TextRasterizer.h"

namespace platform {
namespace {

// Without input the window still draws now and then (a text cursor blinks).
constexpr uint32_t kIdleFrameMs = 250;
// ImGui settles a change over a few frames.
constexpr int kFramesAfterInput = 3;

// Beside the game's window where the desktop has room, else where SDL puts it.
void PlaceBeside(SDL_Window* game, int w, int h, int* x, int* y) {
    *x = *y = SDL_WINDOWPOS_CENTERED;
    // Usable bounds leave out areas such as task bars. If they cannot be had, the position stays
    // centred.
    SDL_Rect desktop;
    if (!game || SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(game), &desktop) != 0) return;
    int gx = 0, gy = 0, gw = 0, gh = 0;
    SDL_GetWindowPosition(game, &gx, &gy);
    SDL_GetWindowSize(game, &gw, &gh);
    // On a desktop 1920 wide starting at 0, a game at x 600 and 640 wide leaves room for a 500
    // wide tool at 1240, as 1740 fits. With the game at 900 the right edge would be 2040, so the
    // tool goes left, to 400.
    if (gx + gw + w <= desktop.x + desktop.w) *x = gx + gw;
    else if (gx - w >= desktop.x) *x = gx - w;
    else return;
    *y = gy + h <= desktop.y + desktop.h ? gy : desktop.y;
}

}  // namespace

SdlToolWindow::~SdlToolWindow() { Close(); }

bool SdlToolWindow::Open(ToolWindowSpec spec, SDL_Window* game) {
    // Opening again replaces the earlier window. This also leaves gl_ null, so the one check below
    // catches a failed window as well as a failed context.
    Close();
    spec_ = std::move(spec);
    int x = 0, y = 0;
    PlaceBeside(game, spec_.width, spec_.height, &x, &y);
    window_ = SDL_CreateWindow(spec_.titleUtf8.c_str(), x, y, spec_.width, spec_.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        // The SDL error is read before Close, whose own SDL calls could replace it.
        WriteDebugOutput(std::string("tool window: no OpenGL window: ") + SDL_GetError() + "\n");
        Close();
        return false;
    }
    id_ = SDL_GetWindowID(window_);
    SDL_GL_MakeCurrent(window_, gl_);
    SDL_GL_SetSwapInterval(0);  // the game's frames must not wait for this window

    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written into the working folder
    io.LogFilename = nullptr;
    // The pointer's shape is the game's: SDL would change it on every window.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    const std::string font = ResolveFontFile("ＭＳ ゴシック");
    if (!font.empty()) {
        // Only the default ranges and the characters found in glyphTextUtf8 get glyphs, so text
        // drawn later must keep to these. ImGui keeps the pointer to the ranges until it builds
        // the font atlas, which is why they live in a member.
        ImFontGlyphRangesBuilder ranges;
        ranges.AddRanges(io.Fonts->GetGlyphRangesDefault());
        ranges.AddText(spec_.glyphTextUtf8.c_str());
        ranges.BuildRanges(&glyphRanges_);
        if (!io.Fonts->AddFontFromFileTTF(font.c_str(), spec_.fontPixels, nullptr, glyphRanges_.Data))
            WriteDebugOutput("tool window: cannot load " + font + "\n");
    }
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL2_Init();

    SDL_ShowWindow(window_);
    framesDue_ = kFramesAfterInput;
    Draw();
    return true;
}

// May be called at any time, also twice or after a half-finished Open, since each step checks its
// handle. The ImGui backends shut down first, with their GL context current, because they free GL
// objects and keep their state in the ImGui context.
void SdlToolWindow::Close() {
    if (imgui_) {
        ImGui::SetCurrentContext(imgui_);
        if (gl_) SDL_GL_MakeCurrent(window_, gl_);
        ImGui_ImplOpenGL2_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(imgui_);
        imgui_ = nullptr;
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    gl_ = nullptr;
    window_ = nullptr;
    id_ = 0;
    keyboard_ = wantsText_ = false;
    glyphRanges_.clear();
}

// The check of window_ matters: once closed, id_ is 0, which is also the id of events that belong
// to no window.
bool SdlToolWindow::Owns(const SDL_Event& e) const { return window_ && SdlEventWindowId(e) == id_; }

void SdlToolWindow::Handle(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
        // Returns at once, because Close has destroyed the ImGui context used below.
        case SDL_WINDOWEVENT_CLOSE: Close(); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: keyboard_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: keyboard_ = false; break;
        default: break;
        }
    }
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplSDL2_ProcessEvent(&e);
    framesDue_ = kFramesAfterInput;
}

void SdlToolWindow::Update() {
    if (!window_) return;
    // After input the next three calls draw without regard to the time; then a frame is due only
    // once 250 ms have passed since the last.
    if (framesDue_ == 0 && ClockMsUnrecorded() - lastDraw_ < kIdleFrameMs) return;
    if (framesDue_ > 0) --framesDue_;
    Draw();
}

void SdlToolWindow::Draw() {
    // The game's renderer may have a GL context of its own current, so it is remembered here and
    // put back at the end.
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GL_MakeCurrent(window_, gl_);
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (spec_.draw) spec_.draw();
    ImGui::Render();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.2f, 0.2f, 0.22f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window_);
    // Known only once the frame has been built, so it holds until the next Draw.
    wantsText_ = ImGui::GetIO().WantTextInput;
    lastDraw_ = ClockMsUnrecorded();
    if (previous && previous != gl_) SDL_GL_MakeCurrent(previousWindow, previous);
}

}  // namespace platform
