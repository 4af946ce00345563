/*
 * Plays the display without a screen: the window is a pixel array with flags and counters that can
 * be read back. Schedule queues actions by clock time, and each clock notification goes through
 * PumpEvents, which runs those that are due. Message boxes return at once, with a prepared answer
 * or a default. OpenWindow must come before Present, as it sizes the array and sets the row width.
 */
#include "platform/HeadlessBackend.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Messages.h"

namespace platform {

HeadlessBackend::HeadlessBackend() {
    clockListener_ = AddClockListener([this](uint32_t) { PumpEvents(); });
}

HeadlessBackend::~HeadlessBackend() { RemoveClockListener(clockListener_); }

HeadlessBackend* InstallHeadlessBackend() {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend* raw = backend.get();
    SetBackend(std::move(backend));
    return raw;
}

bool HeadlessBackend::OpenWindow(const std::string& titleUtf8, int width, int height) {
    title = titleUtf8;
    width_ = width;
    height_ = height;
    screen.assign(static_cast<size_t>(width) * height, 0);
    windowOpen = true;
    return true;
}

void HeadlessBackend::CloseWindow() { windowOpen = false; }

void HeadlessBackend::ShowWindow() { shown = true; }

void HeadlessBackend::SetIcon(const uint32_t*, int width, int) { iconWidth = width; }

void HeadlessBackend::Present(const uint32_t* backingStore, const RECT& rect) {
    // The right and bottom edges are excluded, and the rectangle must lie inside the window. Both
    // sides share one row width: at width 640, row 2 and left 10 start at 1290.
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::copy(backingStore + static_cast<size_t>(y) * width_ + rect.left,
                  backingStore + static_cast<size_t>(y) * width_ + rect.right,
                  screen.begin() + static_cast<ptrdiff_t>(y) * width_ + rect.left);
    }
    ++presentCount;
    if (onPresent) onPresent(rect);
}

bool HeadlessBackend::SetFullscreen(bool on) {
    // Only entering can be made to fail; leaving fullscreen succeeds regardless.
    if (on && fullscreenFails) return false;
    fullscreen = on;
    return true;
}

void HeadlessBackend::Minimize() {
    ReportFocus(false);
    ReportMinimized(true);
}

void HeadlessBackend::Restore() {
    ReportMinimized(false);
    ReportFocus(true);
}

void HeadlessBackend::Raise() { ++raiseCount; }

void HeadlessBackend::PumpEvents() {
    uint32_t now = ClockMsUnrecorded();
    // Actions may schedule more; take the due ones first.
    std::vector<Scheduled> due;
    // Due actions move to the back with their order kept, so they run as they were scheduled, not
    // by time: at 50, entries for 60, 40 and 30 leave 60 queued and run 40, then 30.
    auto it = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                    [now](const Scheduled& s) { return !ClockReached(now, s.at); });
    std::move(it, scheduled_.end(), std::back_inserter(due));
    // Removed before any action runs, so a nested PumpEvents cannot run one twice.
    scheduled_.erase(it, scheduled_.end());
    for (Scheduled& s : due) s.action();
}

void HeadlessBackend::Schedule(uint32_t at, std::function<void()> action) {
    scheduled_.push_back(Scheduled{at, std::move(action)});
}

int HeadlessBackend::ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8, UINT flags) {
    messageBoxes.push_back(MessageBoxCall{textUtf8, captionUtf8, flags});
    // Runs before the answers are looked at, so it can still supply the one for this box.
    if (whileBoxShown) whileBoxShown();
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    bool yesNo = (flags & 0xF) == MB_YESNO;
    if (!yesNo) return IDOK;
    // With no answer queued, a yes/no box returns its default button: No when the second is
    // marked, otherwise Yes.
    return (flags & MB_DEFBUTTON2) ? IDNO : IDYES;
}

}  // namespace platform
