// The platform core: the one frame window, its message queue and the rules
// of message order (see Window.h and Input.h).
#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/FrameWindow.h"
#include "platform/Input.h"
#include "platform/Recorder.h"
#include "platform/SingleInstance.h"
#include "platform/Sjis.h"
#include "platform/TerminationSignal.h"
#include "platform/ToolWindow.h"

namespace platform {

// The object behind an HWND. Its flags hold what the game's calls and the backend's reports last
// set, which can run ahead of messages still in the queue.
class Window {
public:
    FrameWindow* owner = nullptr;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kScreenWidth * kScreenHeight, 0);
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{0, 0, kScreenWidth, kScreenHeight};
    bool shown = false;
    bool minimized = false;
    bool active = false;
    bool fullscreen = false;
};

namespace {

// Times in milliseconds of ClockMs: due is the next moment at which PeekMessage may report the
// timer.
struct Timer {
    uint32_t interval;
    uint32_t due;
};

// The state shared by the window, the queue and the input reports. The mutex is recursive because
// functions that hold it call others that take it again, as ReportMouseMove does with
// EnqueueInput.
struct Core {
    std::recursive_mutex mutex;
    std::unique_ptr<Window> window;
    // Two queues instead of one, because PeekMessage searches posted in full before it looks at
    // input.
    std::deque<MSG> posted;
    std::deque<MSG> input;
    // A quit is a flag and not a queue entry, so it can wait behind both queues and several
    // requests yield one WM_QUIT.
    bool quitPending = false;
    int quitCode = 0;
    std::map<uintptr_t, Timer> timers;
    // A single bounding rectangle; empty means that no WM_PAINT is due.
    RECT invalid{0, 0, 0, 0};
    // The two key tables differ while key messages wait: after a press is reported, physDown is
    // set at once, but keyDown follows only when PeekMessage removes the message.
    bool keyDown[256] = {};   // as retrieved from the queue
    bool physDown[256] = {};  // as reported by the backend
    bool buttons[3] = {};
    POINT cursor{0, 0};
    uint64_t updates = 0;
    int toolKey = 0;
    bool toolKeyPressed = false;
};

// Built on the first call, so it is ready whenever another function first needs it.
Core& C() {
    static Core core;
    return core;
}

std::unique_ptr<Backend>& BackendSlot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

// Both bounds are inclusive; the pair 0, 0 matches every message.
bool InRange(UINT msg, UINT min, UINT max) {
    if (min == 0 && max == 0) return true;
    return msg >= min && msg <= max;
}

// Updates the table behind GetKeyState. PeekMessage calls it only for messages it removes, so
// merely looking at a key message changes no key state.
void NoteKeyRetrieved(const MSG& m) {
    if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) return;
    // Character messages lie within the key range but carry a character in wParam, not a key code:
    // an 'a' (0x61) would otherwise be taken for the numeric keypad's 1 and mark it released.
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR || m.message == WM_DEADCHAR || m.message == WM_SYSDEADCHAR)
        return;
    bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    C().keyDown[m.wParam & 0xFF] = down;
}

// Stamps an input message with the time and the cursor and appends it. Callers set c.cursor first,
// since pt is copied from it here. Without a window the message is dropped.
void EnqueueInput(UINT message, WPARAM wParam, LPARAM lParam, int charCode = 0) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (!c.window) return;
    MSG m;
    m.hwnd = c.window.get();
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = ClockMsUnrecorded();  // no game reads it
    m.pt = c.cursor;
    m.charCode = charCode;
    // Only a move directly behind another move replaces it. In move, button, move all three stay,
    // so a click keeps its place between the positions around it.
    if (message == WM_MOUSEMOVE && !c.input.empty() && c.input.back().message == WM_MOUSEMOVE) {
        c.input.back() = m;  // coalesce
        return;
    }
    c.input.push_back(m);
}

// Takes no lock itself; the mouse reports call it with the mutex held. It reads the reported state
// and not the retrieved one, so the flags fit the moment of the event.
WPARAM MouseKeyFlags() {
    Core& c = C();
    WPARAM w = 0;
    if (c.buttons[0]) w |= MK_LBUTTON;
    if (c.buttons[1]) w |= MK_RBUTTON;
    if (c.buttons[2]) w |= MK_MBUTTON;
    if (c.physDown[VK_SHIFT]) w |= MK_SHIFT;
    if (c.physDown[VK_CONTROL]) w |= MK_CONTROL;
    return w;
}

// A rectangle wholly outside comes back inverted, not zeroed: left 810, right 820 gives left 810,
// right 800. Callers therefore test the result with IsRectEmpty.
RECT ClipToScreen(const RECT& r) {
    RECT o{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, kScreenWidth),
           std::min<LONG>(r.bottom, kScreenHeight)};
    return o;
}

}  // namespace

// ---------------------------------------------------------------- backend

void SetBackend(std::unique_ptr<Backend> backend) { BackendSlot() = std::move(backend); }
// The slot keeps ownership: the pointer is good only until SetBackend replaces the backend, so
// callers here fetch it anew each time and check it for null.
Backend* GetBackend() { return BackendSlot().get(); }
// Collects outside events between the recorder's begin and end marks. A termination request ends
// up as a quit message, which the game retrieves after whatever is already queued.
void PumpBackendEvents() {
    recorder::BeginPump();
    if (Backend* b = GetBackend()) b->PumpEvents();
    PollInstanceRequests();
    if (TakeTerminationRequest() && recorder::AcceptInput(InputKind::Quit)) PostQuitMessage(0);
    recorder::EndPump();
}

// ----------------------------------------------------------------- window

HWND CreateFrameWindow(FrameWindow* owner, const CREATESTRUCT& cs) {
    Core& c = C();
    {
        // The lock ends with this block, so this function does not hold it while the game's
        // WM_CREATE handler runs.
        std::lock_guard<std::recursive_mutex> lock(c.mutex);
        if (c.window) return nullptr;
        Backend* b = GetBackend();
        if (!b || !b->OpenWindow(SjisToUtf8(cs.titleSjis ? cs.titleSjis : ""), kScreenWidth, kScreenHeight))
            return nullptr;
        c.window = std::make_unique<Window>();
        c.window->owner = owner;
        c.window->style = cs.style;
        c.window->exStyle = cs.exStyle;
        // The size always comes from the screen constants; cs.cx and cs.cy are not used.
        c.window->rect = RECT{cs.x, cs.y, cs.x + kScreenWidth, cs.y + kScreenHeight};
        // Leftovers from an earlier window must not reach the new one; a pending quit would
        // otherwise end it as soon as the queue ran empty.
        c.posted.clear();
        c.input.clear();
        c.quitPending = false;
        c.timers.clear();
        c.invalid = RECT{0, 0, 0, 0};
        std::fill(std::begin(c.keyDown), std::end(c.keyDown), false);
    }
    HWND hwnd = c.window.get();
    // Set before WM_CREATE, so that the handler can already use its own handle.
    owner->hwnd_ = hwnd;
    // The handler gets a writable pointer to this copy, valid only during the call; its changes
    // reach neither the caller's structure nor the window made above.
    CREATESTRUCT copy = cs;
    // An answer of -1 refuses the window. It is then taken down in the usual way, so the owner
    // also receives WM_DESTROY.
    if (owner->WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&copy)) == -1) {
        DestroyWindowHandle(hwnd);
        return nullptr;
    }
    return hwnd;
}

// Compares addresses without reading through hwnd, so a handle kept after the window was destroyed
// can be passed here.
bool IsWindow(HWND hwnd) { return hwnd && hwnd == C().window.get(); }
HWND FrameWindowHandle() { return C().window.get(); }

BOOL DestroyWindowHandle(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    FrameWindow* owner = hwnd->owner;
    // Sent while the window still exists, so the handler can use the handle and the pixels.
    owner->WindowProc(WM_DESTROY, 0, 0);
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (Backend* b = GetBackend()) b->CloseWindow();
    c.window.reset();
    // Input and timers end with the window, but posted messages and a pending quit stay: a
    // PostQuitMessage made in the WM_DESTROY handler must still end the message loop.
    c.input.clear();
    c.timers.clear();
    owner->hwnd_ = nullptr;
    return TRUE;
}

// Hiding is ignored. Minimising and restoring are only asked of the backend; after the first show,
// the minimized flag and WM_SIZE follow from ReportMinimized.
void ShowWindow(HWND hwnd, int command) {
    if (!IsWindow(hwnd)) return;
    Backend* b = GetBackend();
    switch (command) {
    case SW_HIDE: return;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        if (b) b->Minimize();
        return;
    default: break;
    }
    bool first = !hwnd->shown;
    // ReportFocus and ReportMinimized drop whatever arrives before this is set.
    hwnd->shown = true;
    if (b) b->ShowWindow();
    if (command == SW_RESTORE && hwnd->minimized && b) b->Restore();
    if (first) {
        // The first show counts as restored and active, once, whatever the
        // window manager reports later.
        hwnd->minimized = false;
        // With active already true, a later ReportFocus(true) changes nothing and the game gets no
        // second activation message.
        hwnd->active = true;
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(kScreenWidth, kScreenHeight));
        SendMessage(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    }
}

bool IsIconic(HWND hwnd) { return IsWindow(hwnd) && hwnd->minimized; }
bool IsWindowActive(HWND hwnd) { return IsWindow(hwnd) && hwnd->active; }

void SetWindowTitle(HWND hwnd, const char* titleSjis) {
    if (IsWindow(hwnd) && GetBackend()) GetBackend()->SetTitle(SjisToUtf8(titleSjis));
}

void SetWindowIcon(HWND hwnd, const uint32_t* argb, int width, int height) {
    if (IsWindow(hwnd) && GetBackend()) GetBackend()->SetIcon(argb, width, height);
}

DWORD GetWindowStyle(HWND hwnd) { return IsWindow(hwnd) ? hwnd->style : 0; }
DWORD GetWindowExStyle(HWND hwnd) { return IsWindow(hwnd) ? hwnd->exStyle : 0; }
// The styles are only stored for the game to read back; the backend is not told.
void SetWindowStyles(HWND hwnd, DWORD style, DWORD exStyle) {
    if (!IsWindow(hwnd)) return;
    hwnd->style = style;
    hwnd->exStyle = exStyle;
}

RECT GetWindowRect(HWND hwnd) { return IsWindow(hwnd) ? hwnd->rect : RECT{0, 0, 0, 0}; }
// Changes only the stored rectangle; the backend's window does not move.
void SetWindowRect(HWND hwnd, const RECT& rect) {
    if (IsWindow(hwnd)) hwnd->rect = rect;
}

// The flag changes only once the backend has agreed, so after a failure IsFullscreen still tells
// the former mode.
bool SetFullscreen(HWND hwnd, bool fullscreen) {
    if (!IsWindow(hwnd)) return false;
    Backend* b = GetBackend();
    if (!b || !b->SetFullscreen(fullscreen)) return false;
    hwnd->fullscreen = fullscreen;
    return true;
}

bool IsFullscreen(HWND hwnd) { return IsWindow(hwnd) && hwnd->fullscreen; }

void RaiseWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    Backend* b = GetBackend();
    if (!b) return;
    if (hwnd->minimized) b->Restore();
    b->Raise();
}

// ------------------------------------------------------------------ queue

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd)) return 0;
    return hwnd->owner->WindowProc(msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    // Null is let through as a message for the thread. DispatchMessage ignores such a message, so
    // the loop that retrieves it has to handle it itself.
    if (hwnd && hwnd != c.window.get()) return FALSE;
    // A post the recorder does not accept is not queued, yet the caller is told TRUE as if it had
    // been.
    if (!recorder::AcceptPost(hwnd != nullptr, msg, wParam, lParam)) return TRUE;
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = ClockMsUnrecorded();  // no game reads it
    m.pt = c.cursor;
    c.posted.push_back(m);
    return TRUE;
}

// A second call before the quit is retrieved replaces the exit code.
void PostQuitMessage(int exitCode) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.quitPending = true;
    c.quitCode = exitCode;
}

// Only looks and removes nothing, so the request is still there for the message loop.
bool QuitAsked() {
    if (TerminationRequested()) return true;
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (c.quitPending) return true;
    for (const std::deque<MSG>* q : {&c.posted, &c.input}) {
        for (const MSG& m : *q) {
            // The low four bits of a WM_SYSCOMMAND's wParam are not part of the command, so
            // SC_CLOSE + 2 counts as SC_CLOSE too.
            if (m.message == WM_CLOSE || (m.message == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_CLOSE)) return true;
        }
    }
    return false;
}

// Tries the sources in a fixed order: posted messages, input, quit, paint, timers. The first that
// matches the range wins, and the later ones wait until the earlier ones have nothing to give.
BOOL PeekMessage(MSG* out, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    for (std::deque<MSG>* q : {&c.posted, &c.input}) {
        for (auto it = q->begin(); it != q->end(); ++it) {
            if (!InRange(it->message, min, max)) continue;
            *out = *it;
            if (remove) {
                // The message was copied to out first, since erasing destroys the entry and makes
                // the iterator invalid; the function returns before the loop could use it again.
                q->erase(it);
                NoteKeyRetrieved(*out);
            }
            return TRUE;
        }
    }
    // If the range leaves out WM_QUIT, the quit stays pending and the search goes on to paint and
    // timers.
    if (c.quitPending && InRange(WM_QUIT, min, max)) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(c.quitCode);
        if (remove) c.quitPending = false;
        return TRUE;
    }
    Window* w = c.window.get();
    if (w && !IsRectEmpty(c.invalid) && InRange(WM_PAINT, min, max)) {
        *out = MSG{};
        out->hwnd = w;
        out->message = WM_PAINT;
        // PM_REMOVE makes no difference here. A handler that never calls BeginPaint gets WM_PAINT
        // again and again, and an unrestricted loop then never reaches the timers.
        return TRUE;  // stays until BeginPaint validates the area
    }
    if (w && InRange(WM_TIMER, min, max)) {
        uint32_t now = ClockMs();
        // The map is walked in ascending id order, so of several due timers the lowest id comes
        // first.
        for (auto& [id, t] : c.timers) {
            if (!ClockReached(now, t.due)) continue;
            *out = MSG{};
            out->hwnd = w;
            out->message = WM_TIMER;
            out->wParam = id;
            out->time = now;
            // Counted from now and not from the missed moment, so late timers do not pile up: with
            // interval 50 and due 100, a retrieval at 180 sets 230, not 150.
            if (remove) t.due = now + t.interval;
            return TRUE;
        }
    }
    return FALSE;
}

void TranslateMessage(const MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return;
    int ch = msg->charCode;
    // Enter is the only control character passed on: Escape (27) and Backspace (8) reach the game
    // as key messages alone. Keys that type nothing carry 0 and stop here as well.
    if (ch == 13 || ch >= 0x20) {
        PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch), msg->lParam);
    }
}

namespace {
// Points at the caller's message, one per thread, which must stay alive until its dispatch
// returns.
thread_local const MSG* g_dispatching = nullptr;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!IsWindow(msg->hwnd)) return 0;
    // A window procedure may run a message loop of its own. Keeping the outer message and putting
    // it back lets CurrentDispatchedMessage be right again after the nested dispatch.
    const MSG* outer = g_dispatching;
    g_dispatching = msg;
    LRESULT r = msg->hwnd->owner->WindowProc(msg->message, msg->wParam, msg->lParam);
    g_dispatching = outer;
    return r;
}

const MSG* CurrentDispatchedMessage() { return g_dispatching; }

void EnqueueImeMessage(UINT message, LPARAM flags, const std::string& result, const std::string& composition,
                       const std::string& attributes) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (!c.window) return;
    MSG m;
    m.hwnd = c.window.get();
    m.message = message;
    m.lParam = flags;
    m.time = ClockMsUnrecorded();  // no game reads it
    m.pt = c.cursor;
    m.imeResult = result;
    m.imeComposition = composition;
    m.imeAttributes = attributes;
    // Appended to the input queue, so it keeps its order relative to the keys around it. Unlike
    // mouse moves, these messages are never merged.
    c.input.push_back(m);
}

short GetKeyState(int vk) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    // -128 is 0xFF80 as a 16-bit value: the high bit that marks a key as down is set, and the
    // toggle bit (bit 0) stays clear.
    return c.keyDown[vk & 0xFF] ? static_cast<short>(-128) : 0;
}

short GetAsyncKeyState(int vk) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    bool down = false;
    // Mouse buttons have key codes as well, but their state is kept in buttons, so they are looked
    // up there.
    switch (vk) {
    case VK_LBUTTON: down = c.buttons[0]; break;
    case VK_RBUTTON: down = c.buttons[1]; break;
    case VK_MBUTTON: down = c.buttons[2]; break;
    default: down = c.physDown[vk & 0xFF]; break;
    }
    // -32768 is 0x8000, the high bit alone.
    return down ? static_cast<short>(-32768) : 0;
}

POINT GetCursorClientPos(HWND) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    return c.cursor;
}

void SetTimer(HWND hwnd, uintptr_t id, uint32_t ms) {
    if (!IsWindow(hwnd)) return;
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    // Setting an id that already exists replaces its interval and starts the wait afresh.
    c.timers[id] = Timer{ms, ClockMs() + ms};
}

void KillTimer(HWND, uintptr_t id) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.timers.erase(id);
}

void InvalidateRect(HWND hwnd, const RECT* rect) {
    if (!IsWindow(hwnd)) return;
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    RECT r = rect ? ClipToScreen(*rect) : RECT{0, 0, kScreenWidth, kScreenHeight};
    if (IsRectEmpty(r)) return;
    if (IsRectEmpty(c.invalid)) {
        c.invalid = r;
    } else {
        // Grows to the box around both areas, which may cover much that neither did: the corners
        // (0,0)-(10,10) and (790,590)-(800,600) together invalidate the whole screen.
        c.invalid = RECT{std::min(c.invalid.left, r.left), std::min(c.invalid.top, r.top),
                         std::max(c.invalid.right, r.right), std::max(c.invalid.bottom, r.bottom)};
    }
}

void BeginPaint(HWND, PAINTSTRUCT* paint) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    paint->rcPaint = c.invalid;
    // Cleared before the game paints, so an InvalidateRect made while painting brings another
    // WM_PAINT.
    c.invalid = RECT{0, 0, 0, 0};
}

// Releases all keys and buttons too, but keeps the window, its timers, the cursor and the tool
// window key.
void ClearMessageQueue() {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.posted.clear();
    c.input.clear();
    c.quitPending = false;
    c.invalid = RECT{0, 0, 0, 0};
    std::fill(std::begin(c.keyDown), std::end(c.keyDown), false);
    std::fill(std::begin(c.physDown), std::end(c.physDown), false);
    std::fill(std::begin(c.buttons), std::end(c.buttons), false);
}

// ---------------------------------------------------------------- drawing

uint32_t* WindowPixels(HWND hwnd) { return IsWindow(hwnd) ? hwnd->pixels.data() : nullptr; }

void WindowUpdate(HWND hwnd, const RECT& rect) {
    if (!IsWindow(hwnd)) return;
    // Present receives the start of the whole buffer plus this rectangle, so the rectangle has to
    // lie inside the 800x600 pixels.
    RECT r = ClipToScreen(rect);
    if (IsRectEmpty(r)) return;
    // Calls with nothing to show have returned by now and are not counted.
    ++C().updates;
    if (Backend* b = GetBackend()) b->Present(hwnd->pixels.data(), r);
    recorder::AfterPresent(hwnd->pixels.data(), hwnd->pixels.size());
}

uint64_t WindowUpdateCount() { return C().updates; }

DisplayMode GetDesktopDisplayMode() {
    Backend* b = GetBackend();
    DisplayMode m = b ? b->DesktopMode() : DisplayMode{};
    // Passed through an array of plain numbers, and the result is rebuilt from it after Observe,
    // so any value written there is what the caller gets.
    uint32_t v[4] = {static_cast<uint32_t>(m.width), static_cast<uint32_t>(m.height),
                     static_cast<uint32_t>(m.bitsPerPixel), static_cast<uint32_t>(m.refreshRate)};
    recorder::Observe(RecordChannel::Desktop, v);
    return DisplayMode{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
}

namespace {
std::atomic<bool> g_failureLeftUnanswered{false};
}  // namespace

int MessageBox(HWND, const char* textSjis, const char* captionSjis, UINT flags) {
    Backend* b = GetBackend();
    // The button set is in the low four bits of flags, the icon in the next four. This is also the
    // answer when there is no backend.
    const uint32_t cancel = (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
    uint32_t answer = cancel;
    // Once the end is asked for from outside, nobody may be there to answer:
    // the box is not shown (or goes away unanswered) and its text goes to
    // stderr instead.
    const bool ending = TerminationWasRequested();
    if (b && !ending) answer = static_cast<uint32_t>(
        b->ShowMessageBox(SjisToUtf8(textSjis ? textSjis : ""), SjisToUtf8(captionSjis ? captionSjis : ""), flags));
    // Asked again, since the request may have come while the box was open; whatever answer the box
    // returned is then replaced.
    if (TerminationWasRequested()) {
        answer = cancel;
        WriteConsoleLine(textSjis ? textSjis : "");
        const UINT icon = flags & 0xF0;
        // Questions and plain information leave the mark unset; only errors and warnings count as
        // failures.
        if (icon == MB_ICONERROR || icon == MB_ICONWARNING) g_failureLeftUnanswered = true;
    }
    recorder::Observe(RecordChannel::MessageBox, &answer);
    return static_cast<int>(answer);
}

bool FailureLeftUnanswered() { return g_failureLeftUnanswered; }
void ForgetUnansweredFailures() { g_failureLeftUnanswered = false; }

// ------------------------------------------------------------------ input

void ReportMouseMove(int x, int y) {
    // The recorder decides before anything changes, here and in the other reports, so a refused
    // event leaves neither state nor message.
    if (!recorder::AcceptInput(InputKind::Move, {x, y})) return;
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.cursor = POINT{x, y};
    EnqueueInput(WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(x, y));
}

void ReportMouseButton(MouseButton button, bool down, int x, int y) {
    if (!recorder::AcceptInput(InputKind::Button, {static_cast<int>(button), down, x, y})) return;
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.cursor = POINT{x, y};
    int i = static_cast<int>(button);
    // Set before the flags are computed: a left press already carries MK_LBUTTON, and its release
    // no longer does.
    c.buttons[i] = down;
    static constexpr UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    EnqueueInput(down ? kDown[i] : kUp[i], MouseKeyFlags(), MAKELPARAM(x, y));
}

void ReportMouseWheel(int delta, int x, int y) {
    if (!recorder::AcceptInput(InputKind::Wheel, {delta, x, y})) return;
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.cursor = POINT{x, y};
    // The cast to 16 bits keeps a negative delta within its own word: -120 becomes 0xFF88 in the
    // high word, which GET_WHEEL_DELTA_WPARAM turns back into -120.
    WPARAM w = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | (MouseKeyFlags() & 0xFFFF);
    EnqueueInput(WM_MOUSEWHEEL, w, MAKELPARAM(x, y));
}

void ReportKey(int vk, bool down, bool repeat, int charCode) {
    if (!recorder::AcceptInput(InputKind::Key, {vk, down, repeat, charCode})) return;
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    vk &= 0xFF;
    // Handled before physDown is touched, so GetAsyncKeyState does not see this key either.
    // Auto-repeat is swallowed but is not a new press.
    if (c.toolKey != 0 && vk == c.toolKey) {
        if (down && !repeat) c.toolKeyPressed = true;
        return;
    }
    c.physDown[vk] = down;
    // The second test is for the release of Alt itself: physDown is already false by then, yet it
    // must go out as WM_SYSKEYUP.
    const bool alt = c.physDown[VK_MENU] || vk == VK_MENU;
    // Repeat count 1; bit 29 Alt held; bit 30 the key was down before; bit
    // 31 released.
    uint32_t l = 1u;
    if (alt) l |= 1u << 29;
    if (repeat || !down) l |= 1u << 30;
    if (!down) l |= 1u << 31;
    UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // A first press gives 0x00000001, a repeat 0x40000001, a press with Alt 0x20000001 and a plain
    // release 0xC0000001. Going through int32_t makes a release negative in a 64-bit LPARAM too,
    // as bit 31 is the sign.
    EnqueueInput(msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(static_cast<int32_t>(l)), down ? charCode : 0);
}

void SetToolWindowKey(int vk) {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    // Masked like the code in ReportKey, so that the two compare equal. A press of the former key
    // that nobody took is forgotten.
    c.toolKey = vk & 0xFF;
    c.toolKeyPressed = false;
}

bool TakeToolWindowKeyPress() {
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    // Reading and clearing happen under one lock; several presses between two calls count as one.
    const bool pressed = c.toolKeyPressed;
    c.toolKeyPressed = false;
    return pressed;
}

void ReportFocus(bool active) {
    if (!recorder::AcceptInput(InputKind::Focus, {active})) return;
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    // Only a real change on a shown window is passed on, so repeated reports give a single
    // message.
    if (!c.window || !c.window->shown || c.window->active == active) return;
    // Takes effect at once, so IsWindowActive can already differ while WM_ACTIVATEAPP still waits
    // in the queue.
    c.window->active = active;
    EnqueueInput(WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

void ReportMinimized(bool minimized) {
    if (!recorder::AcceptInput(InputKind::Minimize, {minimized})) return;
    Core& c = C();
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    if (!c.window || !c.window->shown || c.window->minimized == minimized) return;
    c.window->minimized = minimized;
    // Sent with the fixed client size on restoring, because the backing store never changes size.
    EnqueueInput(WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                 minimized ? 0 : MAKELPARAM(kScreenWidth, kScreenHeight));
}

void ReportCloseRequest() {
    // Closes nothing by itself: the request waits as input, where QuitAsked can see it, and the
    // game's handler decides what follows.
    if (recorder::AcceptInput(InputKind::Close)) EnqueueInput(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ReportRaiseRequest() {
    if (!recorder::AcceptInput(InputKind::Raise)) return;
    Core& c = C();
    // Acts at once and queues nothing.
    if (c.window) RaiseWindow(c.window.get());
}

}  // namespace platform
