/*
 * Reads regular files into memory, either whole up to a size limit or just their first bytes. Both
 * readers open through OpenPlain, gather the bytes with ReadUpTo, close the descriptor themselves
 * and leave the output empty on failure.
 */
#include "platform/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileSyncQueue.h"

namespace platform {

int OpenPlain(const std::string& path, struct stat* st) {
    WaitForQueuedWritesOf(path);
    // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
    // from hanging on a FIFO with no writer, so the type check below is reached.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return -1;
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        close(fd);
        // Set after close, which may change errno; ReadFileAtMost tells a missing file from a
        // failure by it.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

namespace {

// Reads up to `count` bytes into out; false on a read error.
bool ReadUpTo(int fd, size_t count, std::vector<uint8_t>* out) {
    out->resize(count);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = read(fd, out->data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // End of file before count bytes is no error: the vector is cut to what was read, so
        // ReadFileHead succeeds on a shorter file.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out->resize(got);
    return true;
}

}  // namespace

BoundedRead ReadFileAtMost(const std::string& path, size_t limit, std::vector<uint8_t>* out) {
    out->clear();
    struct stat st;
    const int fd = OpenPlain(path, &st);
    if (fd < 0) return errno == ENOENT ? BoundedRead::kMissing : BoundedRead::kFailed;
    BoundedRead result = BoundedRead::kRead;
    if (static_cast<uint64_t>(st.st_size) > limit) {
        result = BoundedRead::kTooLarge;
    } else if (!ReadUpTo(fd, static_cast<size_t>(st.st_size), out)) {
        result = BoundedRead::kFailed;
    } else {
        // A file that grew since fstat is being written: it is not taken.
        uint8_t extra;
        ssize_t n;
        while ((n = read(fd, &extra, 1)) < 0 && errno == EINTR) {}
        if (n != 0) result = BoundedRead::kFailed;
    }
    close(fd);
    if (result != BoundedRead::kRead) out->clear();
    return result;
}

bool ReadFileHead(const std::string& path, size_t count, std::vector<uint8_t>* out) {
    out->clear();
    struct stat st;
    const int fd = OpenPlain(path, &st);
    if (fd < 0) return false;
    const bool ok = ReadUpTo(fd, count, out);
    close(fd);
    if (!ok) out->clear();
    return ok;
}

}  // namespace platform
