// The headless backend: no window, no device. Tests drive it: they inject
// input (at once or at a time of the manual clock), answer message boxes,
// set the desktop mode, and read back what reached the "screen".
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace platform {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    bool IsHeadless() const override { return true; }
    bool OpenWindow(const std::string& titleUtf8, int width, int height) override;
    void CloseWindow() override;
    void ShowWindow() override;
    void SetTitle(const std::string& titleUtf8) override { title = titleUtf8; }
    void SetIcon(const uint32_t* argb, int width, int height) override;
    void Present(const uint32_t* backingStore, const RECT& rect) override;
    bool SetFullscreen(bool fullscreen) override;
    void Minimize() override;
    void Restore() override;
    void Raise() override;
    void PumpEvents() override;
    void WaitForEvents(uint32_t) override {}
    void SetTextInput(bool on) override { textInput = on; }
    DisplayMode DesktopMode() override { return desktop; }
    int ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8, UINT flags) override;

    // Runs `action` (typically a Report* call) once the clock reaches `at`;
    // actions whose time has come run at the next pump.
    void Schedule(uint32_t at, std::function<void()> action);
    // Answers for the next message boxes, in order; without one a box gets
    // its default button.
    void QueueMessageBoxAnswer(int answer) { answers.push_back(answer); }

    struct MessageBoxCall {
        std::string text, caption;
        UINT flags;
    };
    std::vector<MessageBoxCall> messageBoxes;
    std::deque<int> answers;
    // Runs while a box is up, before it is answered (a test's signal).
    std::function<void()> whileBoxShown;

    DisplayMode desktop{1024, 768, 32, 60};
    bool fullscreenFails = false;
    std::string title;
    bool windowOpen = false;
    bool shown = false;
    bool fullscreen = false;
    bool textInput = false;
    int raiseCount = 0;
    int iconWidth = 0;
    // The screen as presented (a copy of what reached it), width x height.
    std::vector<uint32_t> screen;
    int presentCount = 0;
    std::function<void(const RECT&)> onPresent;

private:
    struct Scheduled {
        uint32_t at;
        std::function<void()> action;
    };
    std::vector<Scheduled> scheduled_;
    int clockListener_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform
