/*
 * Runs a modal message box as a nested event loop that takes events from SDL itself until there is
 * an answer. The MessageBoxView gives the size, the picture and the answers, while BoxWindow owns
 * the SDL objects and puts the view's pixels on the screen. Mouse moves, left clicks and the
 * mapped keys go to the view, and the picture is then drawn again before the next wait. A nonzero
 * value ends the loop, so 0 means "not answered yet" inside it and "no box" to the caller.
 */
#include "platform/SdlMessageBox.h"

#include <SDL.h>

#include <vector>

#include "platform/MessageBoxView.h"
#include "platform/SdlEvents.h"
#include "platform/Messages.h"
#include "platform/TerminationSignal.h"

namespace platform {
namespace {

// Only the keys listed here reach the view; 0 marks a key that the box ignores.
int BoxKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    default: return 0;
    }
}

// The window, renderer and texture of one box.
struct BoxWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    // The texture depends on the renderer and the renderer on the window, so they are destroyed in
    // that order. Open may stop halfway, so each handle is checked and whatever was made is freed
    // here.
    ~BoxWindow() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    bool Open(SDL_Window* parent, const std::string& caption, int w, int h) {
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        // A visible parent gets the box centred on it: with the parent at x 100 and 640 wide, a
        // box 300 wide goes to 100 + 340 / 2 = 270. With a hidden parent or none, the box is
        // centred on the screen.
        if (parent && !(SDL_GetWindowFlags(parent) & SDL_WINDOW_HIDDEN)) {
            int px = 0, py = 0, pw = 0, ph = 0;
            SDL_GetWindowPosition(parent, &px, &py);
            SDL_GetWindowSize(parent, &pw, &ph);
            x = px + (pw - w) / 2;
            y = py + (ph - h) / 2;
        }
        window = SDL_CreateWindow(caption.c_str(), x, y, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
        if (!window) return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) return false;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture) return false;
        if (parent) SDL_SetWindowModalFor(window, parent);
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        return true;
    }

    // A pixel is one 32-bit value, so a row is w * 4 bytes; `pixels` must cover the whole texture
    // made in Open.
    void Show(const std::vector<uint32_t>& pixels, int w) {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
};

}  // namespace

int RunSdlMessageBox(SDL_Window* parent, const std::function<void()>& repaintParent, const std::string& textUtf8,
                     const std::string& captionUtf8, UINT flags) {
    MessageBoxView view(textUtf8, flags);
    BoxWindow box;
    if (!box.Open(parent, captionUtf8, view.Width(), view.Height())) return 0;
    const Uint32 boxId = SDL_GetWindowID(box.window);
    const Uint32 parentId = parent ? SDL_GetWindowID(parent) : 0;
    std::vector<uint32_t> pixels(static_cast<size_t>(view.Width()) * view.Height());

    int answer = 0;
    bool dirty = true;
    while (answer == 0) {
        if (dirty) {
            view.Draw(pixels.data());
            box.Show(pixels, view.Width());
            dirty = false;
        }
        // The end of the program is asked for: the box goes away unanswered.
        if (TerminationRequested()) return view.CancelAnswer();
        SDL_Event e;
        // The wait is cut off after 50 ms so that a termination request is noticed even when no
        // event comes.
        if (!SDL_WaitEventTimeout(&e, 50)) continue;
        const Uint32 id = SdlEventWindowId(e);
        // The event queue is shared by all the program's SDL windows, so events for other windows,
        // or for none (id 0), turn up here too.
        if (id != boxId) {
            const bool parentExposed =
                id == parentId && e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED);
            if (parentExposed && repaintParent) repaintParent();
            continue;
        }
        switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) answer = view.CancelAnswer();
            dirty = true;
            break;
        case SDL_MOUSEMOTION:
            view.MouseMove(e.motion.x, e.motion.y);
            dirty = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) view.MouseDown(e.button.x, e.button.y);
            dirty = true;
            break;
        case SDL_MOUSEBUTTONUP:
            // A 0 from MouseUp or Key keeps the box open; any other value is the final answer.
            if (e.button.button == SDL_BUTTON_LEFT) answer = view.MouseUp(e.button.x, e.button.y);
            dirty = true;
            break;
        case SDL_KEYDOWN:
            if (int vk = BoxKey(e.key.keysym.sym)) answer = view.Key(vk);
            dirty = true;
            break;
        default: break;
        }
    }
    return answer;
}

}  // namespace platform
