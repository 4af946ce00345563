/*
 * A signal handler sets two lock-free flags that ordinary code polls; one is cleared when the
 * request is taken, the other stays until requests are forgotten.
 */
#include "platform/TerminationSignal.h"

#include <csignal>

#include <atomic>

namespace platform {
namespace {

std::atomic<int> g_requested{0};
std::atomic<int> g_everRequested{0};
static_assert(std::atomic<int>::is_always_lock_free, "the flag is set from a signal handler");

void OnSignal(int) {
    g_requested.store(1);
    g_everRequested.store(1);
}

}  // namespace

void ForgetTerminationRequests() {
    g_requested.store(0);
    g_everRequested.store(0);
}

void InstallTerminationHandlers() {
    // Cleared before the handlers go in, so a signal arriving right after installation is not
    // wiped out.
    ForgetTerminationRequests();
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool TerminationRequested() { return g_requested.load() != 0; }

// One exchange, so a signal cannot slip between reading and clearing.
bool TakeTerminationRequest() { return g_requested.exchange(0) != 0; }

bool TerminationWasRequested() { return g_everRequested.load() != 0; }

}  // namespace platform
