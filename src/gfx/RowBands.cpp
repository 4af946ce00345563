#include "gfx/RowBands.h"

#include <immintrin.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace gfx_detail {
namespace {

// More threads than this gain nothing on a frame: the large blits are
// copies and blends that the memory bus already limits at three or four.
constexpr int kMaxThreads = 4;
// Rows per band at the least, so that a band is worth a hand-over.
constexpr int64_t kMinBandRows = 16;
// Bands per thread: a frame's rows are seldom equally busy (a battle's
// lower half holds most of its sprites), and a thread done with its own
// rows takes the bands the others have not reached.
constexpr int kBandsPerThread = 3;
static_assert(kMaxThreads * kBandsPerThread <= 32, "a claim holds one bit per band below the tag");
// A worker that has drawn its bands spins this long for the next blit
// before it sleeps: a frame's large blits come in runs, and waking a
// sleeping thread costs tens of microseconds.
constexpr double kSpinUs = 150;

double NowUs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Which worker this thread is (its home band); 0 on any other thread.
thread_local int t_worker = 0;
// Whether this thread is drawing a band: a blit within a band (a sprite of a
// layer drawn in bands) draws its rows itself.
thread_local bool t_inBand = false;
thread_local int64_t t_blitMinPixels = kBandMinBlitPixels;

struct InBand {
    InBand() : was(t_inBand) { t_inBand = true; }
    ~InBand() { t_inBand = was; }
    bool was;
};

struct Job {
    BandFn draw = nullptr;
    void* context = nullptr;
    int64_t rows = 0;
    int bands = 0;
    int threads = 1;
};

class BandPool {
public:
    BandPool() {
        pthread_atfork(nullptr, nullptr, [] { forkedChild_ = true; });
        const int cores = std::max(1, int(std::thread::hardware_concurrency()));
        const int workers = std::min(cores, kMaxThreads) - 1;
        threads_ = workers + 1;
        for (int i = 0; i < workers; ++i) workers_.emplace_back([this, i] { Work(i + 1); });
    }
    // The pool lives until the process ends (see Pool()), so it has no
    // destructor that would stop and join the workers.

    // A child forked from a process with workers has none of them (only the
    // forking thread is copied), so there it draws everything itself.
    int Threads() const { return forkedChild_ ? 1 : threads_.load(); }
    void SetThreads(int n) { threads_ = std::clamp(n, 1, int(workers_.size()) + 1); }

    std::vector<uint32_t>& WorkerScratch(int worker, int slot) { return scratch_[worker][slot]; }

    void Run(int64_t rows, int64_t pixelsPerRow, BandFn draw, void* context, int64_t minBandPixels) {
        const int64_t byPixels = std::max<int64_t>(rows * pixelsPerRow / minBandPixels, 1);
        const int threads = Threads();
        const int bands = int(std::min<int64_t>({threads * kBandsPerThread, rows / kMinBandRows, byPixels}));
        if (threads <= 1 || bands <= 1) {
            draw(context, 0, rows);
            return;
        }
        std::unique_lock<std::mutex> busy(dispatch_, std::try_to_lock);
        if (!busy.owns_lock()) {
            draw(context, 0, rows);
            return;
        }
        Job job{draw, context, rows, bands, threads};
        uint32_t tag;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = job;
            tag = ++generation_;
            done_.store(0);
            claims_.store(uint64_t(tag) << 32, std::memory_order_release);
        }
        if (sleepers_.load() > 0) generation_.notify_all();
        DrawBands(job, tag, 0);
        while (done_.load(std::memory_order_acquire) < bands) _mm_pause();
    }

private:
    // Draws the bands of the job tagged tag that no other thread has taken,
    // its home bands first: thread k of n (the caller is 0) starts k n-ths
    // of the way down the rows, so the rows of one target that a run of
    // blits draws stay in one core's cache. The tag keeps a worker that
    // picked a job up late from taking bands of the next one.
    void DrawBands(const Job& job, uint32_t tag, int home) {
        const int first = home * job.bands / job.threads;
        for (int i = 0; i < job.bands; ++i) {
            const int band = (first + i) % job.bands;
            const uint64_t bit = uint64_t(1) << band;
            uint64_t claim = claims_.load(std::memory_order_acquire);
            for (;;) {
                if (uint32_t(claim >> 32) != tag) return;
                if (claim & bit) break;
                if (claims_.compare_exchange_weak(claim, claim | bit, std::memory_order_acq_rel)) {
                    const InBand inBand;
                    job.draw(job.context, job.rows * band / job.bands, job.rows * (band + 1) / job.bands);
                    done_.fetch_add(1, std::memory_order_release);
                    break;
                }
            }
        }
    }

    void Work(int home) {
        t_worker = home;
        uint32_t seen = 0;
        for (;;) {
            // Spin a while for the next job, then sleep until one comes.
            const double until = NowUs() + kSpinUs;
            for (int i = 1; generation_.load(std::memory_order_acquire) == seen; ++i) {
                _mm_pause();
                if (i % 64 == 0 && NowUs() > until) break;
            }
            // Sleep on the generation word itself: a condition variable's
            // broadcast can wait for sleepers woken by the last one to run
            // again, which held the drawing thread for milliseconds.
            if (generation_.load() == seen) {
                ++sleepers_;
                while (generation_.load() == seen) generation_.wait(seen);
                --sleepers_;
            }
            Job job;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                seen = generation_.load();
                job = job_;
            }
            DrawBands(job, seen, home);
        }
    }

    std::atomic<int> threads_{1};
    std::vector<std::thread> workers_;
    std::mutex dispatch_;  // one blit at a time uses the workers
    std::mutex mutex_;     // guards job_; generation_ changes under it
    Job job_;
    // The workers spin reading generation_; the bands' claims and counts
    // that change while they draw sit on cache lines of their own.
    alignas(64) std::atomic<uint32_t> generation_{0};
    alignas(64) std::atomic<uint64_t> claims_{0};  // the job's tag above one bit per band taken
    alignas(64) std::atomic<int> done_{0};
    std::atomic<int> sleepers_{0};
    std::vector<uint32_t> scratch_[kMaxThreads][kBandScratchSlots];
    static inline std::atomic<bool> forkedChild_{false};
};

// Never destroyed: exit handlers and other threads may still draw while the
// process ends, and a forked child could not join workers it does not have.
BandPool& Pool() {
    static BandPool* pool = new BandPool;
    return *pool;
}

}  // namespace

void RunBands(int64_t rows, int64_t pixelsPerRow, BandFn draw, void* context, int64_t minPixels,
              int64_t minBandPixels) {
    if (rows <= 0) return;
    if (minPixels <= 0) minPixels = t_blitMinPixels;
    if (rows * pixelsPerRow < minPixels || t_inBand) {
        draw(context, 0, rows);
        return;
    }
    Pool().Run(rows, pixelsPerRow, draw, context, std::max<int64_t>(minBandPixels, 1));
}

namespace {
// Only threads outside the pool come here, so a worker never gets
// thread-local buffers of its own (nor their exit-time destructors).
std::vector<uint32_t>& OwnScratch(int slot) {
    thread_local std::vector<uint32_t> own[kBandScratchSlots];
    return own[slot];
}
}  // namespace

uint32_t* BandScratch(int slot, size_t words) {
    std::vector<uint32_t>& buffer = t_worker ? Pool().WorkerScratch(t_worker, slot) : OwnScratch(slot);
    if (buffer.size() < words) buffer.resize(words);
    return buffer.data();
}

BlitBandsFrom::BlitBandsFrom(int64_t minPixels) : saved_(t_blitMinPixels) { t_blitMinPixels = minPixels; }
BlitBandsFrom::~BlitBandsFrom() { t_blitMinPixels = saved_; }

int BandThreads() { return Pool().Threads(); }
void SetBandThreads(int threads) { Pool().SetThreads(threads); }

}  // namespace gfx_detail
