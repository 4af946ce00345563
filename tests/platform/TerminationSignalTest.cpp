// SIGTERM, SIGHUP and SIGINT become a quit message at the next pump, once each.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/Backend.h"
#include "platform/Messages.h"
#include "platform/TerminationSignal.h"
#include "platform/Window.h"
#include "support/HeadlessEnv.h"

namespace {

TEST(TerminationSignal, EachSignalPostsOneQuitWithoutAskingAnything) {
    testing_support::HeadlessEnv env;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        platform::InstallTerminationHandlers();
        ASSERT_EQ(std::raise(sig), 0);  // the handler keeps the process alive
        EXPECT_TRUE(platform::TerminationRequested());
        platform::PumpBackendEvents();
        EXPECT_FALSE(platform::TerminationRequested());
        platform::MSG msg{};
        ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_QUIT);
        EXPECT_EQ(msg.wParam, 0u);
        EXPECT_FALSE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_TRUE(env.backend->messageBoxes.empty());
    }
}

}  // namespace
