#include "gfx/AssetCache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "base/LargeBlocks.h"

namespace gfx_cache {

PageBlock::PageBlock(size_t bytes) {
    if (bytes == 0) return;
    // A large block takes the pages that a freed picture or file left kept,
    // rather than fresh ones that fault in one by one as the copy is
    // written (some 0.6 ns a byte here: 5 ms for a full screen's picture).
    if (bytes >= large_blocks::kOwnPagesFrom) {
        data_ = large_blocks::Take(bytes, false);
        if (data_) size_ = bytes;
        pooled_ = true;
        return;
    }
    // Faulted in as the bytes are written, not made in one call: that call
    // would hold the address space's lock, which every other thread's
    // mapping waits for, through the whole fill.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    data_ = p;
    size_ = bytes;
}

PageBlock::~PageBlock() {
    if (pooled_) large_blocks::Give(static_cast<uint8_t*>(data_));
    else if (data_) munmap(data_, size_);
}

SharedCache<DecodedPicture>& Pictures() {
    static SharedCache<DecodedPicture> cache(kPictureBudget);
    return cache;
}

SharedCache<DecodedPlane>& Planes() {
    static SharedCache<DecodedPlane> cache(kPlaneBudget);
    return cache;
}

SharedCache<ParsedTiles>& Tiles() {
    static SharedCache<ParsedTiles> cache(kTileBudget);
    return cache;
}

namespace {

// One thread that runs the handed-over keeps in turn; at exit it finishes
// what is queued before the caches go.
class Keeper {
public:
    // The thread is made with the first picture a screen loads: a thread
    // made later may wait for a library load on another thread (the movie
    // module's) to end.
    Keeper() {
        Pictures();  // made first, so gone after this thread
        owner_ = getpid();
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            stop_ = true;  // every keep is made at once
        }
    }
    // Finishes what is queued and ends the thread; in a forked child, which
    // has no copy of the thread, does nothing.
    void End() {
        if (!Ours()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    bool Hand(const std::string& key, size_t bytes, std::function<void()> keep) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_ || !Ours() || pendingBytes_ + bytes > kMaxPendingKeepBytes) return false;
        queue_.push_back({key, bytes, std::move(keep)});
        ++pending_[key];
        pendingBytes_ += bytes;
        wake_.notify_all();
        return true;
    }

    void Await(const std::string& key) {
        if (!Ours()) return;  // what was pending in the parent is not coming
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_.find(key) == pending_.end(); });
    }

    void Finish() {
        if (!Ours()) return;
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_.empty(); });
    }

private:
    struct Job {
        std::string key;
        size_t bytes;
        std::function<void()> keep;
    };

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job.keep();
            job.keep = nullptr;  // its buffers go before the waiters wake
            lock.lock();
            pendingBytes_ -= job.bytes;
            if (auto it = pending_.find(job.key); it != pending_.end() && --it->second == 0) pending_.erase(it);
            done_.notify_all();
        }
    }

    // Whether this is the process that made the thread (not a forked child).
    bool Ours() const { return getpid() == owner_; }

    pid_t owner_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> queue_;
    std::unordered_map<std::string, int> pending_;
    size_t pendingBytes_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// Never destroyed: a forked child could not destroy the condition variables
// that its parent's thread waited on. At exit the thread ends before the
// caches go (made after them, the ender goes first).
Keeper& TheKeeper() {
    static Keeper& keeper = *new Keeper();
    static struct Ender {
        ~Ender() { keeper.End(); }
    } ender;
    return keeper;
}

}  // namespace

bool KeepAhead(const std::string& key, size_t bytes, std::function<void()> keep) {
    return bytes >= kKeepAheadFromBytes && TheKeeper().Hand(key, bytes, std::move(keep));
}

void AwaitKeep(const std::string& key) { TheKeeper().Await(key); }

void FinishKeeps() { TheKeeper().Finish(); }

bool KeyOf(const CDataFile& file, std::string* key) {
    if (file.path[0] == '\0' || !g_archiveManager.FindEntry(file.path)) return false;
    *key = std::to_string(g_archiveManager.Generation()) + '|' + file.path;
    return true;
}

}  // namespace gfx_cache
