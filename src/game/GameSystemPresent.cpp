// The presents, input helpers and waits of the main game object.
#include <cstring>

#include "base/DebugTrace.h"
#include "game/GameSystem.h"
#include "gfx/DrawHelpers.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "sound/MovieScreen.h"

// Copies the request, so the caller's struct need not outlive the call. With honourSettings set, a
// switched-off screen effects setting or active skipping turns the transition into a plain copy;
// only the mode changes, and the other fields keep the request's values. The mode lasts until the
// next Present, which puts it back to kPresentCopy.
void CGameSystem::SetPresent(const PresentRequest* request, BOOL honourSettings) {
    presentRequest = *request;
    if (!honourSettings) return;
    if (config[CFG_SCREEN_EFFECTS] == 0) presentRequest.mode = kPresentCopy;
    if (IsSkipping(TRUE)) presentRequest.mode = kPresentCopy;
}

namespace {

// Relies on the numeric order of PresentMode: slide (4) and modes 8 to 15 get copies, while wipe,
// comb, dissolve, both blinds and split do without. A new mode's number therefore decides which
// group it falls in.
bool NeedsFrameCopies(int mode) { return mode == kPresentSlide || mode > kPresentSplit; }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Brings composeBuffer up to date and hands back the area that changed. Nothing reaches the window
// here; the caller presents the result. Without a compose buffer the area stays empty, which
// callers take as nothing to show.
void CGameSystem::Compose(RECT* changed) {
    *changed = RECT{0, 0, 0, 0};
    if (!composeBuffer) return;
    if (composeObserver) composeObserver(true);
    const bool copies = NeedsFrameCopies(presentRequest.mode) && oldFrame && newFrame;
    // Taken before the layers render, while composeBuffer still holds the previous frame; newFrame
    // is taken after the render. Swapping either with the render would leave a transition with two
    // equal pictures.
    if (copies) composeBuffer->Draw(oldFrame.get(), 0, 0, nullptr, nullptr, static_cast<COLORREF>(-1));
    if (!skipWorldCompose && worldSurface && worldSprite) {
        // Only the view of the world reaches the screen, and only when the
        // world drew something in it or the view moved: a battle screen
        // that waits for the player composes nothing.
        RECT drawn;
        g_worldLayer.RenderShown(worldSurface.get(), viewport.view, &drawn);
        // The sprite's source rectangle still holds the view set last time, so comparing it
        // detects a scroll even when the world drew nothing.
        if (!IsRectEmpty(drawn) || !SameRect(worldSprite->src, viewport.view)) {
            worldSprite->SetSrcRect(&viewport.view);
            g_screenLayer.Invalidate(nullptr);
        }
    }
    g_screenLayer.Render(composeBuffer.get(), changed);
    if (copies) composeBuffer->Draw(newFrame.get(), 0, 0, nullptr, nullptr, static_cast<COLORREF>(-1));
    if (composeObserver) composeObserver(false);
}

void CGameSystem::ComposeNow() {
    // Without the frame copies of a pending transition, which belong to the
    // present that shows it.
    const int mode = presentRequest.mode;
    // Copy mode makes NeedsFrameCopies false, so Compose leaves oldFrame and newFrame alone.
    presentRequest.mode = kPresentCopy;
    RECT changed;
    Compose(&changed);
    // Restored so that the transition still runs at the next Present. Whatever was composed here
    // is then already part of that transition's old frame.
    presentRequest.mode = mode;
    if (!IsRectEmpty(changed)) PresentRect(changed);
}

// Returns FALSE when nothing was shown. Each path resets the mode to a plain copy, so a requested
// transition is used up even when a movie is playing or nothing changed.
BOOL CGameSystem::Present() {
    // While a movie plays, the movie screen's latest frame is what is shown.
    if (moviePlaying) {
        g_movieScreen.ScaleFrame();
        g_movieScreen.PresentRect(window, RECT{0, 0, platform::kScreenWidth, platform::kScreenHeight});
        presentRequest.mode = kPresentCopy;
        return TRUE;
    }
    RECT changed;
    Compose(&changed);
    // A quake has to show the whole picture again even when no layer changed, so it overrides an
    // empty area.
    if (quake) changed = RECT{0, 0, width, height};
    if (IsRectEmpty(changed)) {
        presentRequest.mode = kPresentCopy;
        return FALSE;
    }
    PresentTransition(changed);
    presentRequest.mode = kPresentCopy;
    return TRUE;
}

// Clips to the screen and then to the compose buffer before any pointer is formed, so a rectangle
// from -10 to 50 copies columns 0 to 49. Rows are copied one at a time because the two buffers may
// differ in width; a pixel takes four bytes.
void CGameSystem::PresentRect(const RECT& rect) {
    uint32_t* screen = platform::WindowPixels(window);
    if (!screen || !composeBuffer) return;
    RECT r;
    if (!IntersectRects(rect, RECT{0, 0, platform::kScreenWidth, platform::kScreenHeight}, &r)) return;
    if (!IntersectRects(r, RECT{0, 0, composeBuffer->Width(), composeBuffer->Height()}, &r)) return;
    const uint32_t* src = composeBuffer->Pixels();
    const int pitch = composeBuffer->Width();
    for (int y = r.top; y < r.bottom; ++y) {
        std::memcpy(screen + static_cast<size_t>(y) * platform::kScreenWidth + r.left,
                    src + static_cast<size_t>(y) * pitch + r.left, static_cast<size_t>(r.right - r.left) * 4);
    }
    platform::WindowUpdate(window, r);
}

// Repaints from what is already there, without composing: the movie frame first, then
// composeBuffer, else the window's own pixels.
void CGameSystem::PaintRect(const RECT& rect) {
    if (IsRectEmpty(rect)) return;
    if (moviePlaying) g_movieScreen.PresentRect(window, rect);
    else if (composeBuffer) PresentRect(rect);
    else platform::WindowUpdate(window, rect);
}

// Removes at most one mouse and one key message per call. A button counts on release, and its
// press is swallowed without effect. Any key counts on release, but Ctrl already counts when it
// goes down.
BOOL CGameSystem::PollClick() {
    platform::MSG m;
    BOOL click = FALSE;
    if (platform::PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) {
        if (m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP || m.message == WM_MBUTTONUP) click = TRUE;
    }
    if (platform::PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (m.message == WM_KEYDOWN && m.wParam == static_cast<WPARAM>(VK_CONTROL)) click = TRUE;
        if (m.message == WM_KEYUP) click = TRUE;
    }
    return click;
}

// Empties the queue of button and key messages, so input made during a wait doesn't act on
// whatever comes next.
void CGameSystem::FlushInput() {
    platform::MSG m;
    while (platform::PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) {}
    while (platform::PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {}
}

// Waits end early when the program is asked to end, whatever they wait for.
void CGameSystem::WaitMs(unsigned ms) {
    // The loop tests at its end, so even a wait of 0 ms sleeps once before input is flushed.
    const uint32_t start = platform::ClockMs();
    do {
        platform::SleepMs(1);
    } while (!platform::ClockReached(platform::ClockMs(), start + ms) && !platform::QuitAsked());
    FlushInput();
}

// TRUE means a click, FALSE a timeout or a request to quit. Polling comes before the time test, so
// a click already queued on entry counts even with ms at 0.
BOOL CGameSystem::WaitClick(unsigned ms) {
    const uint32_t start = platform::ClockMs();
    for (;;) {
        if (PollClick()) {
            FlushInput();
            return TRUE;
        }
        platform::SleepMs(1);
        if (platform::ClockReached(platform::ClockMs(), start + ms) || platform::QuitAsked()) {
            FlushInput();
            return FALSE;
        }
    }
}

// Posts a mouse move at the cursor's present position, so move handling runs again although the
// mouse stayed still.
void CGameSystem::RefreshHover() {
    POINT p = platform::GetCursorClientPos(window);
    platform::PostMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

void CGameSystem::DrawNumber(CCellImage* target, int x, int y, int value, int digits, int strip) {
    // Checked before the strip indexes the digit arrays; a strip outside 0 to 2 draws nothing.
    if (strip < 0 || strip > 2) return;
    ::DrawNumber(target, x, y, value, digits, 11, &digitStrips[strip], &digitPlanes[strip]);
}

void CGameSystem::DrawNumberWithPlane(CCellImage* target, CAlphaPlane* targetPlane, int x, int y, int value, int digits,
                                      int strip) {
    if (strip < 0 || strip > 2) return;
    DrawNumberToImage(target, targetPlane, &digitStrips[strip], &digitPlanes[strip], x, y, value, digits, 11);
}

// The caller's buffer must hold the whole name and its terminator, as no size is passed.
void CGameSystem::GetDefaultFaceName(char* faceName) { std::strcpy(faceName, "ＭＳ ゴシック"); }
