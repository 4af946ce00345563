#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/DebugOutput.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"

namespace platform {
namespace {

std::string g_runtimeFolder;
int g_lockFd = -1;
int g_listenFd = -1;
std::string g_socketPath;

bool MakeSocketAddress(const std::string& path, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof(*addr));
    addr->sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr->sun_path)) return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether `path` is a folder only this user can change: no link, the
// user's own, writable by no group and no other user. Another user who
// made it first could hold the lock or plant links in it.
bool IsPrivateFolder(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes `path` and the folders on the way that are missing.
bool MakePrivateFolder(const std::string& path) {
    for (size_t p = 1; p <= path.size(); ++p) {
        if (p == path.size() || path[p] == '/') mkdir(path.substr(0, p).c_str(), 0700);
    }
    return IsPrivateFolder(path);
}

void TraceRefused(const std::string& path) {
    WriteDebugOutput("single instance: " + path + " is not a private folder of this user; not used\n");
}

}  // namespace

std::string ChooseRuntimeFolder(const char* xdgRuntime, const std::string& shared, const std::string& fallback) {
    if (xdgRuntime && *xdgRuntime) {
        if (IsPrivateFolder(xdgRuntime)) return xdgRuntime;
        TraceRefused(xdgRuntime);
    }
    if (MakePrivateFolder(shared)) return shared;
    TraceRefused(shared);
    if (MakePrivateFolder(fallback)) {
        WriteDebugOutput("single instance: the lock is kept in " + fallback + "\n");
        return fallback;
    }
    TraceRefused(fallback);
    return {};
}

std::string RuntimeFolder() {
    if (!g_runtimeFolder.empty()) return g_runtimeFolder;
    // The private fallback lies in the settings folder.
    const std::string store = KeyValueStorePath();
    const std::string settings = store.substr(0, store.rfind('/'));
    return ChooseRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), "/tmp/veltrane2-" + std::to_string(geteuid()),
                               settings + "/runtime");
}

void SetRuntimeFolder(const std::string& folder) { g_runtimeFolder = folder; }

MutexResult CreateNamedMutex(const std::string& name) {
    ReleaseNamedMutex();
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return MutexResult::Failed;
    std::string path = folder + "/" + name + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return MutexResult::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? MutexResult::AlreadyExists : MutexResult::Failed;
    }
    g_lockFd = fd;
    return MutexResult::Created;
}

void ReleaseNamedMutex() {
    if (g_lockFd >= 0) close(g_lockFd);
    g_lockFd = -1;
}

bool SetInstanceProperty(const std::string& name) {
    RemoveInstanceProperty();
    std::string path = RuntimeFolder() + "/" + name + ".sock";
    sockaddr_un addr;
    if (!MakeSocketAddress(path, &addr)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Only the holder of the lock gets here, so a socket file left by a copy
    // that crashed can go.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return false;
    }
    g_listenFd = fd;
    g_socketPath = path;
    return true;
}

void RemoveInstanceProperty() {
    if (g_listenFd < 0) return;
    close(g_listenFd);
    unlink(g_socketPath.c_str());
    g_listenFd = -1;
    g_socketPath.clear();
}

bool RaiseInstanceWithProperty(const std::string& name) {
    std::string path = RuntimeFolder() + "/" + name + ".sock";
    sockaddr_un addr;
    if (!MakeSocketAddress(path, &addr)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    if (ok) {
        const char request[] = "raise\n";
        ok = write(fd, request, sizeof(request) - 1) == static_cast<ssize_t>(sizeof(request) - 1);
    }
    close(fd);
    return ok;
}

void PollInstanceRequests() {
    if (g_listenFd < 0) return;
    for (;;) {
        // Asked every frame: a poll costs little, while an accept without a
        // waiting request still makes and frees a socket in the kernel.
        pollfd waiting{g_listenFd, POLLIN, 0};
        if (poll(&waiting, 1, 0) != 1 || !(waiting.revents & POLLIN)) return;
        int client = accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        // The request is one short line; anything else is ignored.
        char buffer[16] = {};
        struct timeval tv {
            0, 200000
        };
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        ssize_t n = read(client, buffer, sizeof(buffer) - 1);
        close(client);
        if (n >= 5 && std::memcmp(buffer, "raise", 5) == 0) ReportRaiseRequest();
    }
}

}  // namespace platform
