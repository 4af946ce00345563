// An Xvfb server of a test's own, on a display number no other server
// uses; DISPLAY names it while it lives.
#pragma once

#include <sys/types.h>

#include <string>

class PrivateDisplay {
public:
    // `screen` is Xvfb's screen geometry ("WxHxD").
    explicit PrivateDisplay(const char* screen = "3600x1000x24");
    ~PrivateDisplay();
    bool ready() const { return ready_; }
    // Ends the server now, as a crash or a logout would.
    void End();

private:
    void Start(int number, const char* screen);

    pid_t pid_ = -1;
    int number_ = -1;
    bool ready_ = false;
    std::string oldDisplay_;
};
