#include "XPrivateDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "XScreenshot.h"

namespace {

std::string SocketPath(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }
std::string LockPath(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }

// A display number no server uses: no lock file, and no socket of it bound
// in the file system or in the abstract namespace, where the servers of
// other sandboxes on this machine show (a client would reach theirs first).
// A socket file nobody listens on is what a killed server leaves; a new
// server replaces it.
int FreeDisplayNumber(int from) {
    std::string sockets;
    if (FILE* f = std::fopen("/proc/net/unix", "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) sockets.append(buffer, n);
        std::fclose(f);
    }
    for (int n = from; n < 1000; ++n) {
        const std::string socket = SocketPath(n);
        if (access(LockPath(n).c_str(), F_OK) == 0) continue;
        if (sockets.empty() ? access(socket.c_str(), F_OK) == 0 : sockets.find(socket + "\n") != std::string::npos)
            continue;
        return n;
    }
    return -1;
}

}  // namespace

PrivateDisplay::PrivateDisplay(const char* screen) {
    // Tests run side by side pick their numbers at the same time: when
    // another server took the number first, this one ends at once and the
    // next free number is tried.
    if (const char* old = std::getenv("DISPLAY")) oldDisplay_ = old;
    int from = 100 + getpid() % 400;
    for (int attempt = 0; attempt < 20 && !ready_; ++attempt) {
        const int number = FreeDisplayNumber(from);
        if (number < 0) return;
        from = number + 1;
        Start(number, screen);
    }
}

void PrivateDisplay::Start(int number, const char* screen) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // Appended, not "+": gcc 12 warns of an overlap in the operator.
        std::string display = ":";
        display += std::to_string(number);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen,
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its number once it takes clients.
    std::string written;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') written += c;
    close(fds[0]);
    if (written != std::to_string(number)) {
        End();
        return;
    }
    // Its socket and lock are this server's own from here (before, they may
    // be another's that took the number first).
    number_ = number;
    std::string name = ":";
    name += written;
    setenv("DISPLAY", name.c_str(), 1);
    ready_ = XDisplayAvailable();
    if (!ready_) End();
}

void PrivateDisplay::End() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // Killed, the server leaves its socket and lock behind; runs of the
    // suite would use up the display numbers.
    if (number_ >= 0) {
        unlink(SocketPath(number_).c_str());
        unlink(LockPath(number_).c_str());
        number_ = -1;
    }
}

PrivateDisplay::~PrivateDisplay() {
    End();
    if (oldDisplay_.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", oldDisplay_.c_str(), 1);
}

