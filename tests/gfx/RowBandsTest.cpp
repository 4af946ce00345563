// Large blits drawn in row bands on the workers: every band combination must
// write the words of one walk from the top, every row must be drawn once
// however the jobs follow each other, and a forked child draws alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include "GfxTestUtil.h"
#include "gfx/RowBands.h"

using namespace gfx_test;
using gfx_detail::BandThreads;
using gfx_detail::RunBands;
using gfx_detail::SetBandThreads;

namespace {

class BandThreadsFor {
public:
    explicit BandThreadsFor(int threads) : saved_(BandThreads()) { SetBandThreads(threads); }
    ~BandThreadsFor() { SetBandThreads(saved_); }

private:
    int saved_;
};

void RandomImage(CCellImage& img, int w, int h, std::mt19937& rng) {
    MakeImage(img, w, h, 0);
    for (int i = 0; i < w * h; ++i) img.Pixels()[i] = uint32_t(rng());
}

struct LargeCase {
    const char* name;
    std::function<void(CCellImage& src, CCellImage& dst, CAlphaPlane& plane)> draw;
};

// Full-screen and larger blits, as a zoom echo, a battle view and a
// background draw them; the odd offsets and scales make bands start on rows
// whose source row is shared with the band above.
const LargeCase kLargeCases[] = {
    {"copy", [](CCellImage& s, CCellImage& d, CAlphaPlane&) { s.Draw(&d, -3, 5, nullptr, nullptr, 0xFFFFFFFFu); }},
    {"keyed copy", [](CCellImage& s, CCellImage& d, CAlphaPlane&) { s.Draw(&d, 7, -2, nullptr, nullptr, 0x00123456); }},
    {"stretched view",
     [](CCellImage& s, CCellImage& d, CAlphaPlane&) {
         const RECT view{120, 80, 1080, 800}, to{0, 0, 800, 600};
         s.DrawRect(&d, &to, &view, nullptr, 0xFFFFFFFFu);
     }},
    {"masked zoom echo",
     [](CCellImage& s, CCellImage& d, CAlphaPlane& p) {
         const RECT from{0, 0, 800, 600}, to{-241, -93, 1041, 691};
         s.DrawMasked(&d, &to, &from, nullptr, 0xFFFFFFFFu, &p);
     }},
    {"masked 1:1",
     [](CCellImage& s, CCellImage& d, CAlphaPlane& p) { s.DrawMasked(&d, 0, 0, nullptr, nullptr, 0xFFFFFFFFu, &p); }},
    {"alpha shrunk",
     [](CCellImage& s, CCellImage& d, CAlphaPlane&) {
         const RECT from{0, 0, 1200, 800}, to{3, 1, 797, 599};
         s.DrawAlpha(&d, &to, &from, nullptr, 0xFFFFFFFFu, 140);
     }},
    {"add clipped",
     [](CCellImage& s, CCellImage& d, CAlphaPlane&) {
         const RECT to{0, 0, 900, 700}, clip{10, 33, 790, 577};
         s.DrawAdd(&d, &to, nullptr, &clip, 0xFFFFFFFFu);
     }},
};

}  // namespace

TEST(RowBands, LargeBlitsInBandsWriteTheWordsOfOneWalk) {
    std::mt19937 rng(77);
    CCellImage src, start;
    CAlphaPlane plane;
    RandomImage(src, 1200, 800, rng);
    RandomImage(start, 800, 600, rng);
    ASSERT_TRUE(plane.Create(1200, 800));
    for (int i = 0; i < 1200 * 800; ++i) plane.Bytes()[i] = BYTE(i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : rng());
    for (const LargeCase& c : kLargeCases) {
        SCOPED_TRACE(c.name);
        auto drawn = [&](bool fast, int threads) {
            CCellImage dst;
            MakeImage(dst, 800, 600, 0);
            std::memcpy(dst.Pixels(), start.Pixels(), size_t(start.PixelCount()) * 4);
            PathChoice path(fast);
            BandThreadsFor bands(threads);
            c.draw(src, dst, plane);
            return Words(dst);
        };
        const std::vector<uint32_t> reference = drawn(false, 1);
        EXPECT_NE(reference, Words(start));
        EXPECT_EQ(drawn(true, 1), reference);
        for (int threads = 2; threads <= 4; ++threads) EXPECT_EQ(drawn(true, threads), reference) << threads;
    }
}

TEST(RowBands, EveryRowIsDrawnOnceAcrossManyJobs) {
    // Jobs of changing sizes back to back, so that a worker still finishing
    // one job's band meets the next job; a band drawn twice or missed shows
    // in the counts.
    std::vector<int> counts;
    struct Context {
        std::vector<int>* counts;
    } context{&counts};
    for (int job = 0; job < 3000; ++job) {
        const int64_t rows = 100 + (job * 37) % 900;
        counts.assign(size_t(rows), 0);
        RunBands(
            rows, 800,
            [](void* p, int64_t first, int64_t end) {
                auto& c = *static_cast<Context*>(p)->counts;
                for (int64_t r = first; r < end; ++r) ++c[size_t(r)];
            },
            &context);
        for (int64_t r = 0; r < rows; ++r) ASSERT_EQ(counts[size_t(r)], 1) << "job " << job << " row " << r;
    }
}

TEST(RowBands, SmallBlitsStayOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    struct Context {
        std::thread::id caller;
        bool* elsewhere;
    } context{caller, &elsewhere};
    RunBands(
        100, 100,
        [](void* p, int64_t, int64_t) {
            auto* c = static_cast<Context*>(p);
            if (std::this_thread::get_id() != c->caller) *c->elsewhere = true;
        },
        &context);
    EXPECT_FALSE(elsewhere);
}

// How many bands a run of rows x 800 pixels is drawn in: one below the
// blits' least, which a BlitBandsFrom lowers, and one for a run started
// within a band.
int BandsOf(int64_t rows, int64_t minPixels = 0) {
    std::atomic<int> bands{0};
    RunBands(
        rows, 800, [](void* p, int64_t, int64_t) { ++*static_cast<std::atomic<int>*>(p); }, &bands, minPixels);
    return bands.load();
}

TEST(RowBands, HowManyBandsARunIsDrawnIn) {
    BandThreadsFor all(4);
    if (BandThreads() < 4) GTEST_SKIP() << "fewer than four cores";
    EXPECT_EQ(BandsOf(300), 1);  // 240,000 pixels: fewer than a blit's least
    EXPECT_EQ(BandsOf(800), 6);    // 640,000 pixels at 96 Ki a band: more bands than threads
    EXPECT_EQ(BandsOf(2000), 12);  // three a thread at the most
    {
        const gfx_detail::BlitBandsFrom sooner(100 * 1000);
        EXPECT_EQ(BandsOf(300), 2);  // at least 96 Ki pixels a band
        EXPECT_EQ(BandsOf(100), 1);
    }
    EXPECT_EQ(BandsOf(300), 1);
    EXPECT_EQ(BandsOf(300, 1000 * 1000), 1);
    std::atomic<int> inner{0};
    RunBands(
        800, 800,
        [](void* p, int64_t, int64_t) {
            if (BandsOf(800) != 1) ++*static_cast<std::atomic<int>*>(p);
        },
        &inner);
    EXPECT_EQ(inner.load(), 0);
}

// Fills the band's scratch with its first row, waits for the other bands to
// do the same with theirs, and counts the words that changed meanwhile.
void FillAndCheckScratch(void* context, int64_t first, int64_t) {
    auto* changed = static_cast<std::atomic<int>*>(context);
    constexpr size_t kWords = 4096;
    for (int slot = 0; slot < gfx_detail::kBandScratchSlots; ++slot) {
        uint32_t* words = gfx_detail::BandScratch(slot, kWords);
        std::fill(words, words + kWords, uint32_t(first * 2 + slot));
    }
    usleep(2000);
    for (int slot = 0; slot < gfx_detail::kBandScratchSlots; ++slot) {
        const uint32_t* words = gfx_detail::BandScratch(slot, kWords);
        *changed +=
            int(std::count_if(words, words + kWords, [&](uint32_t w) { return w != uint32_t(first * 2 + slot); }));
    }
}

TEST(RowBands, BandsDrawnAtOnceHaveScratchOfTheirOwn) {
    BandThreadsFor all(4);
    std::atomic<int> changed{0};
    for (int job = 0; job < 20; ++job) RunBands(800, 1200, FillAndCheckScratch, &changed);
    EXPECT_EQ(changed.load(), 0);
}

TEST(RowBands, AForkedChildDrawsEveryBandItself) {
    // The workers are not copied into a child; waiting for them there would
    // never end, so the child gives up after a few seconds. The workers have
    // used their scratch first: the child ends through exit(), where a leak
    // checker (in sanitizer builds) must find every buffer still held.
    std::atomic<int> changed{0};
    RunBands(800, 1200, FillAndCheckScratch, &changed);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(5);
        int64_t drawnRows = 0;
        RunBands(
            600, 800, [](void* p, int64_t first, int64_t end) { *static_cast<int64_t*>(p) += end - first; },
            &drawnRows);
        std::exit(drawnRows == 600 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was stopped by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
