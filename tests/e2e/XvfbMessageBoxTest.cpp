// On a real X display: the close box's question is drawn by the program in
// a window of its own, so its Japanese text shows exactly as the message
// box view draws it, and a press and release sent back to back answer it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <atomic>
#include <chrono>
#include <thread>

#include "XScreenshot.h"
#include "app/MainFrame.h"
#include "game/GameSystem.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/MessageBoxView.h"
#include "platform/Messages.h"
#include "platform/TerminationSignal.h"
#include "platform/Window.h"
#include "support/HeadlessEnv.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Utf8;

TEST(Xvfb, TheQuitQuestionShowsItsJapaneseTextAndTakesAQuickClick) {
    if (!std::getenv("DISPLAY") || !XDisplayAvailable()) GTEST_SKIP() << "no X display";

    testing_support::HeadlessEnv env;
    platform::SetBackend(platform::CreateSdlBackend());
    platform::UseManualClock(false);
    CMainFrame frame;
    ASSERT_TRUE(frame.Create("quit question", platform::WS_OVERLAPPEDWINDOW));
    HWND hwnd = frame.GetSafeHwnd();
    platform::ShowWindow(hwnd, platform::SW_SHOW);
    // Should the click not be taken, a termination request closes the box.
    platform::InstallTerminationHandlers();

    platform::MessageBoxView expected(Utf8(u8"ゲームを終了します。\nよろしいですか？"), MB_YESNO | MB_ICONQUESTION);
    std::vector<uint32_t> picture(static_cast<size_t>(expected.Width()) * expected.Height());
    expected.Draw(picture.data());

    std::atomic<bool> shown{false}, same{false}, clickTaken{false};
    std::thread user([&] {
        XWindowBox box;
        for (int i = 0; i < 200 && !FindOtherTopLevelWindow(800, 600, &box); ++i) std::this_thread::sleep_for(50ms);
        shown = box.id != 0;
        if (shown) {
            for (int i = 0; i < 100 && !same; ++i) {
                same = box.width == expected.Width() && box.height == expected.Height() && GrabWindow(box) == picture;
                if (!same) std::this_thread::sleep_for(50ms);
            }
            const RECT no = expected.Buttons()[1].rect;
            QuickClick(box, (no.left + no.right) / 2, (no.top + no.bottom) / 2);
            XWindowBox still;
            for (int i = 0; i < 100; ++i) {
                if (!FindOtherTopLevelWindow(800, 600, &still)) {
                    clickTaken = true;
                    break;
                }
                std::this_thread::sleep_for(50ms);
            }
        }
        if (!clickTaken) std::raise(SIGTERM);
    });
    const int result = g_game.OnWindowMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    user.join();
    platform::TakeTerminationRequest();

    EXPECT_TRUE(shown);
    EXPECT_TRUE(same) << "the box on screen differs from the view's picture";
    EXPECT_TRUE(clickTaken);
    EXPECT_EQ(result, 1);  // No: the window stays
    EXPECT_TRUE(platform::IsWindow(hwnd));
    frame.DestroyWindow();
    platform::SetBackend(nullptr);
}

}  // namespace
