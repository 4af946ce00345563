/*
 * Exercises the message queue of the platform layer on a headless backend. The tests report input
 * or post messages, then either take them out with PeekMessage and compare the order, or have them
 * dispatched and look at what the window recorded. Taking a message out does not call the window,
 * so the two ways check different things. The fixture creates and shows a window for each test and
 * clears its record, so the tests start after the messages of the first show.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/FrameWindow.h"
#include "platform/Input.h"
#include "platform/ToolWindow.h"
#include "platform/Window.h"
#include "support/HeadlessEnv.h"

namespace {

using platform::MSG;

// A window that records what is dispatched to it and whether a WM_CHAR was
// already queued when a key-down arrived.
class RecordingWindow : public platform::FrameWindow {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        received.push_back(msg);
        if (msg == WM_KEYDOWN) {
            MSG m;
            // PM_NOREMOVE leaves the character in the queue, so it is still dispatched after this
            // key-down.
            charQueuedAtKeyDown.push_back(platform::PeekMessage(&m, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE));
        }
        if (msg == WM_USER + 1) {
            // A re-entrant send from inside a dispatch.
            platform::SendMessage(hwnd_, WM_USER + 2, 0, 0);
        }
        return DefWindowProc(msg, wParam, lParam);
    }
    std::vector<UINT> received;
    std::vector<bool> charQueuedAtKeyDown;
};

// Holds the headless environment, the shown window and its handle for each test. The environment
// is declared before the window, so it is built first and destroyed after it.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Create("t", platform::WS_OVERLAPPEDWINDOW));
        hwnd = window.GetSafeHwnd();
        platform::ShowWindow(hwnd, platform::SW_SHOW);
        // Creating and showing the window may send messages of their own, and the tests compare
        // the record exactly.
        window.received.clear();
    }
    void TearDown() override {
        // A test may have destroyed the window itself, as the one for the first show does.
        if (platform::IsWindow(hwnd)) platform::DestroyWindowHandle(hwnd);
    }
    // Removes what waits and returns the message numbers in the order they came out. Nothing is
    // dispatched, so the window's record stays as it was.
    std::vector<UINT> Drain() {
        std::vector<UINT> out;
        MSG m;
        while (platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m.message);
        return out;
    }
    testing_support::HeadlessEnv env;
    RecordingWindow window;
    HWND hwnd = nullptr;
};

TEST_F(QueueTest, PostedMessagesComeBeforeQueuedInput) {
    platform::ReportMouseButton(platform::MouseButton::Left, true, 1, 1);
    platform::PostMessage(hwnd, WM_APP + 0x103, 0, 0);
    platform::ReportMouseButton(platform::MouseButton::Left, false, 1, 1);
    platform::PostMessage(hwnd, WM_APP + 0x104, 0, 0);
    // The posts were made between the button reports yet come out ahead of them. Within each of
    // the two groups the order of arrival holds.
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_APP + 0x103, WM_APP + 0x104, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(QueueTest, MouseMovesAreCoalescedAndThereAreNoDoubleClicks) {
    // The moves to (1, 1) and (2, 2) become one message that carries the later position, hence the
    // x of 2 below. A button report between moves keeps them apart, so the last two moves merge
    // with each other and not with the first. The second press at the same spot is a plain
    // WM_LBUTTONDOWN.
    platform::ReportMouseMove(1, 1);
    platform::ReportMouseMove(2, 2);
    platform::ReportMouseButton(platform::MouseButton::Left, true, 2, 2);
    platform::ReportMouseButton(platform::MouseButton::Left, false, 2, 2);
    platform::ReportMouseButton(platform::MouseButton::Left, true, 2, 2);
    platform::ReportMouseMove(-3, 4);
    platform::ReportMouseMove(5, 6);
    MSG m;
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(m.lParam), 2);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_MOUSEMOVE}));
}

TEST_F(QueueTest, NegativeCoordinatesSurviveTheLParam) {
    platform::ReportMouseMove(-5, 700);
    MSG m;
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // Each coordinate takes 16 bits of the lParam and must be read back with its sign. Read as
    // unsigned, -5 would come out as 65531.
    EXPECT_EQ(GET_X_LPARAM(m.lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(m.lParam), 700);
}

TEST_F(QueueTest, RangePeeksSeePostedAndInputAlike) {
    platform::ReportMouseMove(1, 1);
    platform::ReportKey('A', true, false, 'a');
    platform::PostMessage(hwnd, WM_LBUTTONUP, 0, 0);
    platform::ReportMouseButton(platform::MouseButton::Right, false, 1, 1);
    MSG m;
    // WM_MOUSEMOVE lies just below this range and the key message far below it, so both are passed
    // over. The posted WM_LBUTTONUP comes out first, then the reported right button, and the
    // skipped two are still queued for Drain in their old order.
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE));
    EXPECT_EQ(m.message, WM_LBUTTONUP);
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE));
    EXPECT_EQ(m.message, WM_RBUTTONUP);
    EXPECT_FALSE(platform::PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE));
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_MOUSEMOVE, WM_KEYDOWN}));
}

TEST_F(QueueTest, KeyStateFollowsRetrievedMessages) {
    platform::ReportKey(VK_CONTROL, true, false, 0);
    // A negative result means the key is down. The state changes when the key message is taken out
    // of the queue, not when the key is reported, so code handling a message sees the keys as they
    // were at that point in the input.
    EXPECT_GE(platform::GetKeyState(VK_CONTROL), 0);  // still queued
    MSG m;
    platform::PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
    EXPECT_LT(platform::GetKeyState(VK_CONTROL), 0);
    platform::ReportKey(VK_CONTROL, false, false, 0);
    platform::PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
    EXPECT_GE(platform::GetKeyState(VK_CONTROL), 0);
}

// The tool window's key is the developer's: no screen of the game sees it,
// and it is not remembered once no key is set.
TEST_F(QueueTest, TheToolWindowKeyNeverReachesTheQueue) {
    platform::SetToolWindowKey(VK_F12);
    platform::ReportKey(VK_F12, true, false, 0);
    platform::ReportKey(VK_F12, true, true, 0);
    platform::ReportKey(VK_F12, false, false, 0);
    platform::ReportKey(VK_F1, true, false, 0);
    // The one WM_KEYDOWN left is that of F1.
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN}));
    // Two downs and an up leave a single press to take, and taking it clears it.
    EXPECT_TRUE(platform::TakeToolWindowKeyPress());
    EXPECT_FALSE(platform::TakeToolWindowKeyPress());
    platform::SetToolWindowKey(0);
    // With the key set to 0, F12 is queued like other keys and leaves no press to take.
    platform::ReportKey(VK_F12, true, false, 0);
    EXPECT_FALSE(platform::TakeToolWindowKeyPress());
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN}));
}

TEST_F(QueueTest, CharIsQueuedBeforeTheKeyDownIsDispatched) {
    // The last argument is the character the key makes. The left arrow passes 0 and so gets no
    // WM_CHAR, which is the false in the list below.
    platform::ReportKey('A', true, false, 'a');
    platform::ReportKey(VK_RETURN, true, false, 13);
    platform::ReportKey(VK_LEFT, true, false, 0);
    env.DispatchWaiting();
    EXPECT_EQ(window.charQueuedAtKeyDown, (std::vector<bool>{true, true, false}));
    // All three keys were reported before dispatching began, yet each character follows its own
    // key-down and comes ahead of the next key.
    EXPECT_EQ(window.received, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYDOWN}));
}

TEST_F(QueueTest, AcceleratorsAreSwallowed) {
    // Modifiers go down before the key and up after it, so the key is retrieved while they are
    // held and they do not leak into the next call.
    auto keyDown = [](int vk, bool ctrl, bool shift) {
        if (ctrl) platform::ReportKey(VK_CONTROL, true, false, 0);
        if (shift) platform::ReportKey(VK_SHIFT, true, false, 0);
        platform::ReportKey(vk, true, false, 0);
        if (shift) platform::ReportKey(VK_SHIFT, false, false, 0);
        if (ctrl) platform::ReportKey(VK_CONTROL, false, false, 0);
    };
    keyDown('C', true, false);
    keyDown(VK_INSERT, false, true);
    keyDown(VK_F6, false, false);
    keyDown('C', false, false);  // a plain C is not an accelerator
    env.DispatchWaiting();
    int keyDowns = 0;
    for (UINT m : window.received) keyDowns += (m == WM_KEYDOWN);
    // Ctrl, Shift and the plain C arrive; C, Insert and F6 with their
    // modifiers do not.
    EXPECT_EQ(keyDowns, 3);
}

TEST_F(QueueTest, TimersAndPaintOnlyWhenNothingElseWaits) {
    platform::SetTimer(hwnd, 7, 100);
    platform::InvalidateRect(hwnd, nullptr);
    platform::AdvanceManualClock(100);
    // The message is posted last, when the timer is already due and the window needs painting, and
    // still comes out first.
    platform::PostMessage(hwnd, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    // Until the window is validated its paint stays pending, and the next peek would find WM_PAINT
    // again instead of the timer.
    platform::DispatchMessage(&m);  // validates
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // next one in 100 ms
    platform::AdvanceManualClock(100);
    EXPECT_TRUE(platform::PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    platform::KillTimer(hwnd, 7);
    platform::AdvanceManualClock(100);
    EXPECT_FALSE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, PostingFromAnotherThread) {
    std::thread t([this] {
        for (int i = 0; i < 1000; ++i) platform::PostMessage(hwnd, WM_USER + 10, static_cast<WPARAM>(i), 0);
    });
    // Joining first puts all the posts in the queue before the loop reads, so an empty queue means
    // the end. The wParam check then proves that none was lost or reordered.
    t.join();
    MSG m;
    int n = 0;
    while (platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(m.wParam, static_cast<WPARAM>(n));
        ++n;
    }
    EXPECT_EQ(n, 1000);
}

TEST_F(QueueTest, SleepPumpsInputWithoutDispatching) {
    env.backend->Schedule(5, [] { platform::ReportMouseButton(platform::MouseButton::Left, false, 3, 3); });
    // Ten sleeps of 1 ms go past the time 5 at which the button is scheduled. The report must then
    // wait in the queue, with the window not yet called.
    for (int i = 0; i < 10; ++i) platform::SleepMs(1);
    EXPECT_TRUE(window.received.empty());
    MSG m;
    EXPECT_TRUE(platform::PeekMessage(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
}

TEST_F(QueueTest, SendIsSynchronousAndReentrant) {
    // Nothing is drained or dispatched here: the window has handled both messages by the time the
    // call returns, the second from inside the first.
    platform::SendMessage(hwnd, WM_USER + 1, 0, 0);
    EXPECT_EQ(window.received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(QueueTest, FirstShowSendsRestoreAndActivateOnce) {
    RecordingWindow other;
    // The fixture's window has had its first show in SetUp, so a new one is needed to see those
    // messages.
    platform::DestroyWindowHandle(hwnd);
    ASSERT_TRUE(other.Create("t", platform::WS_OVERLAPPEDWINDOW));
    HWND h = other.GetSafeHwnd();
    platform::ShowWindow(h, platform::SW_SHOW);
    platform::ShowWindow(h, platform::SW_SHOW);
    platform::ReportFocus(true);
    env.DispatchWaiting();
    int sizes = 0, activations = 0;
    for (UINT m : other.received) {
        sizes += m == WM_SIZE;
        activations += m == WM_ACTIVATEAPP;
    }
    EXPECT_EQ(sizes, 1);
    EXPECT_EQ(activations, 1);
    // TearDown knows only the fixture's handle, and this window object ends with the test.
    platform::DestroyWindowHandle(h);
}

TEST_F(QueueTest, WindowUpdateReachesTheScreen) {
    uint32_t* pixels = platform::WindowPixels(hwnd);
    // Pixels are stored row by row, 800 to a row, so this is column 20 of row 10, index 8020.
    pixels[10 * 800 + 20] = 0x00123456;
    platform::WindowUpdate(hwnd, RECT{0, 0, 800, 600});
    EXPECT_EQ(env.backend->screen[10 * 800 + 20], 0x00123456u);
    EXPECT_EQ(env.backend->presentCount, 1);
}

}  // namespace
