#include "platform/FileSyncQueue.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/DebugOutput.h"
#include "platform/Files.h"

namespace platform {
namespace {

struct QueuedWrite {
    int fd;
    std::string temp;
    std::string path;
    std::string name;  // the last part of path, what readers wait on
};

std::string LastPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Never destroyed: the thread may still be finishing a write while the
// program's static objects go.
struct Writer {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QueuedWrite> queue;  // the front one is being done once taken
    bool taken = false;
    bool running = false;
    int failures = 0;  // since the last FinishFileWrites
    std::atomic<int> pending{0};
    Writer* parent = nullptr;  // the forking process's, kept (see MakeWriter)
};

Writer* MakeWriter();

Writer*& WriterSlot() {
    static Writer* writer = MakeWriter();
    return writer;
}

Writer& TheWriter() { return *WriterSlot(); }

// A child made by fork has no writer thread, and the writes it would see
// queued are its parent's to finish: it starts with a writer of its own,
// fresh (the parent's lock and condition are left as fork copied them, a
// waiter that is not there among them).
Writer* MakeWriter() {
    Writer* writer = new Writer;
    pthread_atfork([] { TheWriter().mutex.lock(); }, [] { TheWriter().mutex.unlock(); },
                   [] {
                       Writer* fresh = new Writer;
                       fresh->parent = WriterSlot();
                       WriterSlot() = fresh;
                   });
    return writer;
}

void Run() {
    Writer& w = TheWriter();
    std::unique_lock<std::mutex> lock(w.mutex);
    for (;;) {
        w.changed.wait(lock, [&] { return !w.queue.empty(); });
        w.taken = true;
        const QueuedWrite job = w.queue.front();
        lock.unlock();
        const bool ok = CompleteAtomicWrite(job.fd, job.temp, job.path);
        const int reason = errno;
        if (!ok)
            WriteDebugOutput("file write: " + job.path + " could not be made whole (" + std::strerror(reason) +
                             "); the old file stays\n");
        lock.lock();
        if (!ok) ++w.failures;
        w.queue.pop_front();
        w.taken = false;
        w.pending.fetch_sub(1);
        w.changed.notify_all();
    }
}

// A quit through exit() waits for what was handed over.
void FinishAtExit() { FinishFileWrites(); }

}  // namespace

bool QueueAtomicWrite(int fd, const std::string& temp, const std::string& path) {
    Writer& w = TheWriter();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.running) {
        try {
            std::thread(Run).detach();
        } catch (const std::system_error&) {
            return false;
        }
        w.running = true;
        std::atexit(FinishAtExit);
    }
    w.queue.push_back({fd, temp, path, LastPart(path)});
    w.pending.fetch_add(1);
    w.changed.notify_all();
    return true;
}

void WaitForQueuedWritesOf(const std::string& path) {
    Writer& w = TheWriter();
    if (w.pending.load() == 0) return;
    const std::string name = path.empty() ? std::string() : LastPart(path);
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&] {
        for (const QueuedWrite& q : w.queue) {
            if (name.empty() || q.name == name) return false;
        }
        return true;
    });
}

bool FinishFileWrites() {
    WaitForQueuedWritesOf(std::string());
    Writer& w = TheWriter();
    std::lock_guard<std::mutex> lock(w.mutex);
    const bool ok = w.failures == 0;
    w.failures = 0;
    return ok;
}

}  // namespace platform
