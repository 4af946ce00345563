// On a real X display: an X protocol error about anything but the game's
// window (a late request for a box already gone) is traced and survived.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "XScreenshot.h"
#include "platform/DebugOutput.h"
#include "platform/X11Display.h"

namespace {

TEST(XvfbXErrors, AnErrorOnAnotherResourceIsTracedAndSurvived) {
    if (!std::getenv("DISPLAY") || !XDisplayAvailable()) GTEST_SKIP() << "no X display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "not the x11 driver";
    }
    SDL_Window* window = SDL_CreateWindow("x errors", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    platform::WatchX11Display(window);
    std::string traced;
    platform::SetDebugOutputSink([&](std::string_view text) { traced += text; });

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    // No window of this id exists: the server answers BadWindow.
    XMapWindow(info.info.x11.display, info.info.x11.window ^ 0x1FFFF);
    XSync(info.info.x11.display, False);
    SDL_PumpEvents();

    platform::SetDebugOutputSink({});
    EXPECT_NE(traced.find("X error survived"), std::string::npos) << traced;
    EXPECT_NE(traced.find("BadWindow"), std::string::npos) << traced;
    platform::StopWatchingX11Window();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
