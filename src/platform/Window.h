// The frame window and its message queue: the calls the game makes on the
// window, with the semantics of the Windows message layer it was written
// for.
//
// Queue rules the game may rely on:
// - Posted messages are retrieved before queued input (mouse, keys,
//   activation, size and close notices); posting is thread-safe.
// - WM_QUIT is retrieved once posted and input messages are exhausted;
//   WM_PAINT (an invalid area) and WM_TIMER only when nothing else matches.
// - PeekMessage with a range sees posted messages and input alike.
// - GetKeyState reflects the key messages retrieved or removed so far.
// - TranslateMessage posts WM_CHAR for a key-down that types a character
//   (from 0x20, and 13), so it is queued before the key-down is dispatched.
// - SendMessage calls the window procedure at once (re-entrantly).
// - The window keeps an 800x600 backing store; WindowUpdate puts a part of it
//   on the screen at once, and an expose is repainted from it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Backend.h"
#include "platform/Messages.h"
#include "platform/Types.h"

namespace platform {

class FrameWindow;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{0, 0};
    int charCode = 0;  // the typed character of a key-down, for TranslateMessage
    // The strings of a WM_IME_COMPOSITION (Shift-JIS), read back through
    // ImmGetCompositionString while it is dispatched.
    std::string imeResult;
    std::string imeComposition;
    std::string imeAttributes;
};

struct CREATESTRUCT {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    const char* titleSjis = "";
};

struct PAINTSTRUCT {
    RECT rcPaint{0, 0, 0, 0};
};

// Window styles the display-mode code adds and removes.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// The client size of the frame window and of its backing store.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Creates the (single) frame window, hidden, and sends it WM_CREATE with the
// CREATESTRUCT as lParam. Null when the backend cannot open a window or a
// frame window already exists.
HWND CreateFrameWindow(FrameWindow* owner, const CREATESTRUCT& cs);
bool IsWindow(HWND hwnd);
// The frame window, or null.
HWND FrameWindowHandle();
// Sends WM_DESTROY, closes the backend's window and forgets the handle.
BOOL DestroyWindowHandle(HWND hwnd);
// The first show sends WM_SIZE (SIZE_RESTORED) and WM_ACTIVATEAPP (TRUE)
// once, so the game starts restored and active under any window manager.
void ShowWindow(HWND hwnd, int command);
bool IsIconic(HWND hwnd);
bool IsWindowActive(HWND hwnd);
void SetWindowTitle(HWND hwnd, const char* titleSjis);
void SetWindowIcon(HWND hwnd, const uint32_t* argb, int width, int height);
DWORD GetWindowStyle(HWND hwnd);
DWORD GetWindowExStyle(HWND hwnd);
void SetWindowStyles(HWND hwnd, DWORD style, DWORD exStyle);
// The window's outer rectangle on the desktop (the client area; the window
// manager draws the frame).
RECT GetWindowRect(HWND hwnd);
void SetWindowRect(HWND hwnd, const RECT& rect);
bool SetFullscreen(HWND hwnd, bool fullscreen);
bool IsFullscreen(HWND hwnd);
// Brings the window to the front, restoring it first when minimised.
void RaiseWindow(HWND hwnd);

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// hwnd may be null (a message for the thread). Thread-safe.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Whether the end of the program waits in the queue: a quit message, the
// close box (or WM_CLOSE) not yet dispatched, or a termination request not
// yet taken. Blocking waits end early on it, so that the request is
// answered promptly.
bool QuitAsked();
// min and max both 0 mean every message.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags);
void TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Negative when the key is down, as the key messages retrieved so far say.
short GetKeyState(int vk);
// Negative when the key or mouse button (VK_LBUTTON, VK_RBUTTON,
// VK_MBUTTON) is down now, as the backend last reported it, whatever
// messages are still queued.
short GetAsyncKeyState(int vk);
// The cursor in client coordinates, as last reported.
POINT GetCursorClientPos(HWND hwnd);
// WM_TIMER with wParam = id every `ms` while the queue is otherwise empty.
void SetTimer(HWND hwnd, uintptr_t id, uint32_t ms);
void KillTimer(HWND hwnd, uintptr_t id);
// Marks an area for WM_PAINT (null: the whole client area).
void InvalidateRect(HWND hwnd, const RECT* rect);
// The invalid area for WM_PAINT, which becomes valid.
void BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
// The message being dispatched, or null.
const MSG* CurrentDispatchedMessage();
// Queues an IME message from the input method (see Ime.h).
void EnqueueImeMessage(UINT message, LPARAM flags, const std::string& result, const std::string& composition,
                       const std::string& attributes);

// Discards every queued message (a test's fresh start).
void ClearMessageQueue();

// The 800x600 backing store, rows top-down, pitch 800 pixels of 0x00RRGGBB.
uint32_t* WindowPixels(HWND hwnd);
// Puts `rect` of the backing store on the screen now.
void WindowUpdate(HWND hwnd, const RECT& rect);
// Number of WindowUpdate calls so far (for tests and benchmarks).
uint64_t WindowUpdateCount();

// The desktop's current mode.
DisplayMode GetDesktopDisplayMode();

// A modal message box with Shift-JIS text. Returns IDOK, IDYES or IDNO.
// Once the end of the program has been asked for (TerminationSignal.h) no
// box waits: its text goes to stderr and it answers IDOK (IDNO for a yes/no
// question).
int MessageBox(HWND hwnd, const char* textSjis, const char* captionSjis, UINT flags);
// Whether an error or warning box went unanswered so (the program then
// ends with a failure status); the tests forget it between cases.
bool FailureLeftUnanswered();
void ForgetUnansweredFailures();

}  // namespace platform
