// The SDL2 backend: the real window and its input; message boxes are drawn
// by SdlMessageBox.cpp.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Backend.h"
#include "platform/Ime.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/SdlEvents.h"
#include "platform/SdlMessageBox.h"
#include "platform/SdlToolWindow.h"
#include "platform/X11Display.h"

namespace platform {
namespace {

struct KeyMapping {
    SDL_Keycode key;
    int vk;
};

constexpr KeyMapping kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},           {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},    {SDLK_ESCAPE, VK_ESCAPE},     {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},       {SDLK_PAGEDOWN, VK_NEXT},     {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},          {SDLK_LEFT, VK_LEFT},         {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},        {SDLK_DOWN, VK_DOWN},         {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},      {SDLK_LSHIFT, VK_SHIFT},      {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},      {SDLK_RCTRL, VK_CONTROL},     {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},          {SDLK_PAUSE, VK_PAUSE},       {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},   {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},       {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},        {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
};

int ToVirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0) return VK_NUMPAD0;
    for (const KeyMapping& m : kKeys) {
        if (m.key == key) return m.vk;
    }
    return 0;
}

// The character a key types on a US layout, as the key-down's WM_CHAR.
int ToCharCode(SDL_Keycode key, Uint16 mod) {
    if (mod & (KMOD_CTRL | KMOD_ALT)) return 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return 13;
    if (key >= SDLK_a && key <= SDLK_z) {
        bool upper = shift != ((mod & KMOD_CAPS) != 0);
        return (upper ? 'A' : 'a') + (key - SDLK_a);
    }
    if (key < 0x20 || key > 0x7E) return 0;
    if (!shift) return static_cast<int>(key);
    static const char kFrom[] = "1234567890-=[]\\;',./`";
    static const char kTo[] = "!@#$%^&*()_+{}|:\"<>?~";
    const char* p = std::strchr(kFrom, static_cast<int>(key));
    return p ? kTo[p - kFrom] : static_cast<int>(key);
}

// SDL's video drivers that show nothing to anyone ("evdev" is "dummy" with
// evdev input).
constexpr const char* kUnseenVideoDrivers[] = {"offscreen", "dummy", "evdev"};

bool UnseenVideoDriver(const char* driver) {
    for (const char* unseen : kUnseenVideoDrivers) {
        if (SDL_strcasecmp(driver, unseen) == 0) return true;
    }
    return false;
}

// Wayland finds its compositor's socket only under XDG_RUNTIME_DIR; without
// it the client library cannot connect and says so on stderr itself, which
// would stand beside our own single line.
bool DriverCannotConnect(const char* driver) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return SDL_strcasecmp(driver, "wayland") == 0 && (!runtime || !*runtime);
}

// SDL's video subsystem on a driver that shows the window to someone. SDL
// itself falls back on the unseen drivers, on which the game would play
// unseen and never end; they are used only when SDL_VIDEODRIVER names them
// (as a test may).
bool InitVideoOnADisplay() {
    if (const char* named = std::getenv("SDL_VIDEODRIVER"); named && *named)
        return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!driver || UnseenVideoDriver(driver) || DriverCannotConnect(driver)) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return false;
}

class SdlBackend : public Backend {
public:
    ~SdlBackend() override {
        tool_.Close();
        CloseWindow();
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool IsHeadless() const override { return false; }

    bool OpenWindow(const std::string& titleUtf8, int width, int height) override {
        if (!InitVideo()) return false;
        width_ = width;
        height_ = height;
        window_ = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_HIDDEN);
        if (!window_) return false;
        WatchDisplay();
        // The window shows the picture 1:1 through its own surface, which
        // needs no GL (a renderer costs a lot to create on a software-GL
        // desktop) and puts just the changed rectangles on the screen. The
        // renderer, which can scale, is made when full screen needs it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!WindowSurface() && !MakeRenderer()) {
            CloseWindow();
            return false;
        }
        SDL_StopTextInput();
        return true;
    }

    void CloseWindow() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) {
            StopWatchingX11Window();
            SDL_DestroyWindow(window_);
        }
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        store_ = nullptr;
    }

    void ShowWindow() override {
        if (window_) SDL_ShowWindow(window_);
    }

    void SetTitle(const std::string& titleUtf8) override {
        if (window_) SDL_SetWindowTitle(window_, titleUtf8.c_str());
    }

    void SetIcon(const uint32_t* argb, int width, int height) override {
        if (!window_) return;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }

    void Present(const uint32_t* backingStore, const RECT& rect) override {
        store_ = backingStore;
        SDL_Rect r{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
        if (!texture_) {
            CopyToSurface(r);
            return;
        }
        SDL_UpdateTexture(texture_, &r, backingStore + static_cast<size_t>(rect.top) * width_ + rect.left, width_ * 4);
        Redraw();
    }

    bool SetFullscreen(bool fullscreen) override {
        if (!window_) return false;
        // Once made, the renderer stays: the window cannot go back to its
        // surface after GL has used it.
        if (fullscreen && !renderer_ && !MakeRenderer()) return false;
        if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        if (!fullscreen) {
            SDL_SetWindowSize(window_, width_, height_);
            SetX11FixedFrame(window_);
        }
        Redraw();
        return true;
    }

    void Minimize() override {
        if (window_) SDL_MinimizeWindow(window_);
    }
    void Restore() override {
        if (window_) SDL_RestoreWindow(window_);
    }
    void Raise() override {
        if (window_) SDL_RaiseWindow(window_);
    }

    void PumpEvents() override {
        if (!initialised_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
        ReportApplicationFocus();
    }

    void WaitForEvents(uint32_t ms) override {
        SDL_Event e;
        if (initialised_ && SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
            Handle(e);
            ReportApplicationFocus();
        }
    }

    void SetTextInput(bool on) override {
        textInput_ = on;
        ApplyTextInput();
    }

    bool OpenToolWindow(ToolWindowSpec spec) override {
        return InitVideo() && tool_.Open(std::move(spec), window_);
    }
    void CloseToolWindow() override {
        tool_.Close();
        ApplyTextInput();
    }
    bool IsToolWindowOpen() const override { return tool_.IsOpen(); }
    void UpdateToolWindow() override {
        tool_.Update();
        ApplyTextInput();
    }

    DisplayMode DesktopMode() override {
        InitVideo();
        DisplayMode mode;
        SDL_DisplayMode m;
        int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &m) != 0) return mode;
        mode.width = m.w;
        mode.height = m.h;
        // Windows reports the bytes of a pixel (32 for an 8-8-8 desktop).
        int bytes = SDL_BYTESPERPIXEL(m.format);
        mode.bitsPerPixel = bytes >= 3 ? 32 : SDL_BITSPERPIXEL(m.format);
        if (bytes == 2) mode.bitsPerPixel = 16;
        mode.refreshRate = m.refresh_rate;
        return mode;
    }

    int ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8, UINT flags) override {
        if (InitVideo()) {
            int answer = RunSdlMessageBox(
                window_, [this] { Redraw(); }, textUtf8, captionUtf8, flags);
            if (answer != 0) return answer;
        }
        // No box could be shown: the default answer.
        const bool yesNo = (flags & 0xF) == MB_YESNO;
        return yesNo ? ((flags & MB_DEFBUTTON2) ? IDNO : IDYES) : IDOK;
    }

private:
    // The window's display lost ends the program (DisplayLoss.h); its frame
    // offers no resize and no maximise, as the window keeps its size.
    void WatchDisplay() {
        WatchX11Display(window_);
        SDL_SetWindowResizable(window_, SDL_FALSE);
        SetX11FixedFrame(window_);
    }

    bool InitVideo() {
        if (initialised_) return true;
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // SIGTERM and SIGINT are the program's (TerminationSignal.h), not a
        // close request that would ask the quit question.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        initialised_ = InitVideoOnADisplay();
        return initialised_;
    }

    // The window's own surface when it takes our pixels as they are (32-bit
    // xRGB, the window's size), else none.
    SDL_Surface* WindowSurface() {
        if (renderer_ || !window_) return nullptr;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || surface->format->format != SDL_PIXELFORMAT_RGB888 || surface->w != width_ ||
            surface->h != height_) {
            return nullptr;
        }
        return surface;
    }

    bool MakeRenderer() {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!texture_) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            return false;
        }
        if (store_) SDL_UpdateTexture(texture_, nullptr, store_, width_ * 4);
        return true;
    }

    // Puts one rectangle of the backing store on the screen through the
    // window surface.
    void CopyToSurface(const SDL_Rect& r) {
        SDL_Surface* surface = WindowSurface();
        if (!surface || !store_ || r.w <= 0 || r.h <= 0) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch + r.x * 4,
                        store_ + static_cast<size_t>(y) * width_ + r.x, static_cast<size_t>(r.w) * 4);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }

    void Redraw() {
        if (!texture_) {
            CopyToSurface(SDL_Rect{0, 0, width_, height_});
            return;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    // Text input runs while the game asks for it or a field of the tool
    // window has the keyboard.
    void ApplyTextInput() {
        if (!initialised_) return;
        const bool on = textInput_ || tool_.WantsText();
        if (on == (SDL_IsTextInputActive() == SDL_TRUE)) return;
        if (on) SDL_StartTextInput();
        else SDL_StopTextInput();
    }

    // The keyboard moving between the game's window and the tool window is
    // no change of the application's focus: it is reported once the events
    // of a pump are handled, and only when it changed.
    void ReportApplicationFocus() {
        const bool active = gameFocus_ || tool_.HasKeyboard();
        if (active == reportedFocus_) return;
        reportedFocus_ = active;
        ReportFocus(active);
    }

    void Handle(const SDL_Event& e) {
        if (tool_.Owns(e)) {
            tool_.Handle(e);
            ApplyTextInput();
            return;
        }
        // Late events of a window already closed are no one's.
        const Uint32 id = SdlEventWindowId(e);
        if (id != 0 && window_ && id != SDL_GetWindowID(window_)) return;
        switch (e.type) {
        // SDL_QUIT is not a close request: it follows the window's own close
        // event (which would ask the quit question twice), and signals are
        // the program's own.
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: ReportCloseRequest(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: gameFocus_ = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: gameFocus_ = false; break;
            case SDL_WINDOWEVENT_MINIMIZED: ReportMinimized(true); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED: ReportMinimized(false); break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Repaint from the backing store (the texture holds it).
                Redraw();
                break;
            default: break;
            }
            break;
        case SDL_MOUSEMOTION: ReportMouseMove(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseButton b;
            if (e.button.button == SDL_BUTTON_LEFT) b = MouseButton::Left;
            else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseButton::Right;
            else if (e.button.button == SDL_BUTTON_MIDDLE) b = MouseButton::Middle;
            else break;
            ReportMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            if (renderer_) {
                float lx = 0, ly = 0;
                SDL_RenderWindowToLogical(renderer_, x, y, &lx, &ly);
                x = static_cast<int>(lx);
                y = static_cast<int>(ly);
            }
            int delta = e.wheel.y * WHEEL_DELTA;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            if (delta != 0) ReportMouseWheel(delta, x, y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = ToVirtualKey(e.key.keysym.sym);
            if (vk == 0) break;
            bool down = e.type == SDL_KEYDOWN;
            int ch = down ? ToCharCode(e.key.keysym.sym, e.key.keysym.mod) : 0;
            // With text input on, typed text comes from the input method.
            if (textInput_ && ch != 13) ch = 0;
            ReportKey(vk, down, e.key.repeat != 0, ch);
            break;
        }
        case SDL_TEXTEDITING: ReportImeComposition(e.edit.text, e.edit.start, e.edit.length); break;
        case SDL_TEXTINPUT: ReportImeResult(e.text.text); break;
        default: break;
        }
    }

    bool initialised_ = false;
    bool textInput_ = false;
    bool gameFocus_ = false;
    bool reportedFocus_ = false;
    SdlToolWindow tool_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    const uint32_t* store_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace platform
