#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/BoundedRead.h"
#include "platform/FileSyncQueue.h"

namespace platform {
namespace {

// Never destroyed: destructors that run at exit may still build paths.
std::string& ProgramFolderOverride() {
    static std::string& folder = *new std::string();
    return folder;
}

void (*g_syncObserver)(const std::string& path) = nullptr;

std::atomic<bool> g_syncWrites{true};

ssize_t (*g_writeStep)(int fd, const void* data, size_t size) = ::write;

bool (*g_refusedWrite)(const std::string& path) = nullptr;

constexpr size_t kTempTagLength = 8;

thread_local int g_deferredSyncs = 0;  // DeferredFileSyncs alive on this thread

// Eight letters or digits no one can foresee (the kernel's random source).
std::string RandomTag() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    std::string tag;
    while (tag.size() < kTempTagLength) tag += kAlphabet[source() % (sizeof(kAlphabet) - 1)];
    return tag;
}

// A new file of a fresh name beside `path`, opened for writing only if no
// file or link had that name; -1 with errno when none could be made.
int CreateTemporaryFile(const std::string& path, std::string* temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = TemporaryNameFor(path, RandomTag());
        const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool Sync(int fd, const std::string& path) {
    if (!g_syncWrites) return true;
    if (g_syncObserver) g_syncObserver(path);
    return fsync(fd) == 0;
}

// The folder that holds `path`, so that a rename in it reaches the disk.
bool SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = Sync(fd, folder);
    close(fd);
    return ok;
}

}  // namespace

void SetFileWritesSynced(bool synced) { g_syncWrites = synced; }
bool FileWritesSynced() { return g_syncWrites; }

std::string ProgramFolder() {
    if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void SetProgramFolder(const std::string& folder) { ProgramFolderOverride() = folder; }

std::string NativePath(std::string_view gamePath) {
    std::string out(gamePath);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

std::string JoinGamePath(const std::string& folder, std::string_view gamePath) {
    std::string rel = NativePath(gamePath);
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    if (folder.empty()) return rel;
    if (folder.back() == '/') return folder + rel;
    return folder + "/" + rel;
}

bool MakeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st;
    return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SetCurrentDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

bool FileExists(const std::string& path) {
    WaitForQueuedWritesOf(path);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFile(const std::string& path) {
    WaitForQueuedWritesOf(path);
    return unlink(path.c_str()) == 0;
}

bool StatOf(const std::string& path, struct stat* out) {
    WaitForQueuedWritesOf(path);
    return lstat(path.c_str(), out) == 0;
}

bool IsLink(const std::string& path) {
    struct stat st;
    return StatOf(path, &st) && S_ISLNK(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    out->clear();
    // Never through a link, and only a plain file: a pipe or a device put
    // in a file's place would wait for ever.
    struct stat st;
    const int fd = OpenPlain(path, &st);
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        return false;
    }
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) out->insert(out->end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::string TemporaryNameFor(const std::string& path, const std::string& tag) { return path + "." + tag + ".tmp"; }

bool IsTemporaryNameOf(const std::string& name, const std::string& file) {
    // "<file>.tmp" is what earlier versions wrote.
    if (name == file + ".tmp") return true;
    const size_t n = file.size() + 1 + kTempTagLength + 4;
    if (name.size() != n || name.compare(0, file.size() + 1, file + ".") != 0 || name.compare(n - 4, 4, ".tmp") != 0)
        return false;
    for (size_t i = file.size() + 1; i < n - 4; ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

DeferredFileSyncs::DeferredFileSyncs() { ++g_deferredSyncs; }
DeferredFileSyncs::~DeferredFileSyncs() { --g_deferredSyncs; }

bool CompleteAtomicWrite(int fd, const std::string& temp, const std::string& path) {
    int reason = 0;
    if (!Sync(fd, temp)) reason = errno;
    if (close(fd) != 0 && !reason) reason = errno;
    if (!reason && rename(temp.c_str(), path.c_str()) != 0) reason = errno;
    if (reason) {
        unlink(temp.c_str());
        errno = reason;
        return false;
    }
    // The file is whole and in place; a folder that cannot be flushed does
    // not undo that.
    SyncFolderOf(path);
    return true;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
    if (g_refusedWrite && g_refusedWrite(path)) {
        errno = EACCES;
        return false;
    }
    // A write of this file still on the writer thread comes first.
    const bool deferred = g_deferredSyncs > 0;
    if (!deferred) WaitForQueuedWritesOf(path);
    // A fixed temporary name could be a link planted by someone else, and
    // the write would go where it points.
    std::string temp;
    int fd = CreateTemporaryFile(path, &temp);
    if (fd < 0) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    int reason = 0;  // errno of the first step that failed
    while (left > 0 && !reason) {
        ssize_t w = g_writeStep(fd, p, left);
        if (w < 0) {
            if (errno != EINTR) reason = errno;
            continue;
        }
        // A step that writes nothing would be tried for ever: the device
        // takes no more.
        if (w == 0) {
            reason = ENOSPC;
            continue;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    if (reason) {
        close(fd);
        unlink(temp.c_str());
        errno = reason;
        return false;
    }
    if (deferred && QueueAtomicWrite(fd, temp, path)) return true;
    return CompleteAtomicWrite(fd, temp, path);
}

void SetFileSyncObserver(void (*observer)(const std::string& path)) { g_syncObserver = observer; }

void SetFileWriteRefusal(bool (*refused)(const std::string& path)) { g_refusedWrite = refused; }

void SetFileWriteStep(ssize_t (*step)(int fd, const void* data, size_t size)) { g_writeStep = step ? step : ::write; }

std::vector<std::string> ListFiles(const std::string& folder) {
    // Temporary files still being made whole are not the caller's to see.
    WaitForQueuedWritesOf(std::string());
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && FileExists(folder + "/" + name)) names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::string FindFileNoCase(const std::string& folder, std::string_view name) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string found;
    std::string wanted(name);
    while (dirent* e = readdir(dir)) {
        if (strcasecmp(e->d_name, wanted.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace platform
