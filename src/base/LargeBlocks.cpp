#include "base/LargeBlocks.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace large_blocks {
namespace {

// Every block starts with this header, one alignment unit before the bytes
// handed out: the mapping's size, or 0 for a block from the heap.
constexpr size_t kHeader = 64;
constexpr std::align_val_t kAlignment{kHeader};

struct Mapping {
    uint8_t* base;
    size_t bytes;
};

// Under AddressSanitizer every block comes from the heap, where an overrun
// is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnPages = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnPages = false;
#else
constexpr bool kOwnPages = true;
#endif
#else
constexpr bool kOwnPages = true;
#endif

class Kept;
Kept& KeptBlocks();

class Kept {
public:
    // Pages for `bytes` (a multiple of the page size) from the smallest kept
    // mapping that holds them, the most recently freed among equals. What a
    // larger one holds beyond them stays kept, as a mapping of its own.
    bool TakeFitting(size_t bytes, Mapping* out) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto best = free_.end();
        for (auto it = free_.begin(); it != free_.end(); ++it)
            if (it->bytes >= bytes && (best == free_.end() || it->bytes < best->bytes)) best = it;
        if (best == free_.end()) return false;
        *out = Mapping{best->base, bytes};
        bytes_ -= bytes;
        if (best->bytes == bytes) {
            free_.erase(best);
        } else {
            best->base += bytes;
            best->bytes -= bytes;
        }
        return true;
    }

    // Keeps a freed mapping, joined with kept neighbours; the smallest go
    // back to the system while the kept ones pass the budget (a large one
    // can be taken in pieces for small blocks, not the other way round).
    void Keep(Mapping m) {
        std::vector<Mapping> unmapHere;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            bytes_ += m.bytes;
            // Pieces of one mapping freed apart join again, so that the next
            // block of the whole size finds its pages.
            for (auto it = free_.begin(); it != free_.end();) {
                if (it->base + it->bytes == m.base) {
                    m.base = it->base;
                    m.bytes += it->bytes;
                } else if (m.base + m.bytes == it->base) {
                    m.bytes += it->bytes;
                } else {
                    ++it;
                    continue;
                }
                it = free_.erase(it);
            }
            free_.push_front(m);
            bool released = false;
            while (bytes_ > kKeptBudget) {
                auto smallest = free_.begin();
                for (auto it = free_.begin(); it != free_.end(); ++it)
                    if (it->bytes < smallest->bytes) smallest = it;
                release_.push_back(*smallest);
                bytes_ -= smallest->bytes;
                free_.erase(smallest);
                released = true;
            }
            if (released && forkedChild_) unmapHere.swap(release_);  // a forked child has no releaser thread
            else if (released) wake_.notify_one();
        }
        for (const Mapping& r : unmapHere) munmap(r.base, r.bytes);
    }

    size_t Bytes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }

    void Detach() { releaser_.detach(); }

    // A fork while another thread holds the lock would leave it held in the
    // child for good: the fork waits for it, and the child, which has no
    // releaser thread, unmaps what it frees past the budget itself.
    void HoldAcrossForks() {
        pthread_atfork([] { KeptBlocks().mutex_.lock(); }, [] { KeptBlocks().mutex_.unlock(); },
                       [] {
                           KeptBlocks().forkedChild_ = true;
                           KeptBlocks().mutex_.unlock();
                       });
    }

private:
    // Unmapping stops every thread of the program for a moment while the
    // processors drop the pages from their tables: it is done here, on a
    // thread of its own, so that the thread that freed the block goes on.
    void Release() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !release_.empty(); });
            std::vector<Mapping> batch;
            batch.swap(release_);
            lock.unlock();
            for (const Mapping& r : batch) munmap(r.base, r.bytes);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::list<Mapping> free_;  // most recently freed first
    size_t bytes_ = 0;
    std::vector<Mapping> release_;
    bool forkedChild_ = false;
    std::thread releaser_{[this] { Release(); }};
};

Kept& KeptBlocks() {
    // Never destroyed: images held by statics are freed after it would be.
    static Kept* kept = [] {
        auto* k = new Kept;
        k->Detach();
        k->HoldAcrossForks();
        return k;
    }();
    return *kept;
}

size_t PageRounded(size_t bytes) {
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

uint8_t* Publish(uint8_t* base, size_t mapped) {
    std::memcpy(base, &mapped, sizeof mapped);
    return base + kHeader;
}

}  // namespace

uint8_t* Take(size_t bytes, bool cleared) {
    if (bytes > SIZE_MAX - kHeader) return nullptr;
    const size_t whole = bytes + kHeader;
    if (!kOwnPages || bytes < kOwnPagesFrom) {
        auto* base =
            cleared ? new (kAlignment, std::nothrow) uint8_t[whole]() : new (kAlignment, std::nothrow) uint8_t[whole];
        return base ? Publish(base, 0) : nullptr;
    }
    const size_t mapped = PageRounded(whole);
    Mapping m;
    if (KeptBlocks().TakeFitting(mapped, &m)) {
        if (cleared) std::memset(m.base + kHeader, 0, bytes);
        return Publish(m.base, m.bytes);
    }
    // A fresh mapping is zeroed. Its pages are faulted in as they are
    // written: made in one call (MAP_POPULATE), they would hold the address
    // space's lock for the whole fill, and every other thread's mapping
    // (a screen's pictures loading beside its loader threads) waited for it.
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    return Publish(static_cast<uint8_t*>(p), mapped);
}

void Give(uint8_t* block) {
    if (!block) return;
    uint8_t* base = block - kHeader;
    size_t mapped;
    std::memcpy(&mapped, base, sizeof mapped);
    if (mapped == 0) {
        ::operator delete[](base, kAlignment);
        return;
    }
    KeptBlocks().Keep(Mapping{base, mapped});
}

size_t KeptBytes() { return KeptBlocks().Bytes(); }

}  // namespace large_blocks
