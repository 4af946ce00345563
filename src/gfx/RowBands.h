// Large blits drawn in horizontal bands on a few worker threads at once.
// Every row of a blit is worked out from the blit's own set-up alone (its
// source row and columns come from the same 16.16 steps wherever the walk
// starts), so bands drawn side by side give the same pixels as one walk
// from the top. Blits within one image never come here: they read rows that
// earlier rows wrote.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx_detail {

// Blits of fewer pixels than this (about a full 800x500 screen) are drawn on
// the calling thread: handing their rows to other cores moves the target's
// cache lines there and back, which costs more than it saves.
constexpr int64_t kBandMinBlitPixels = 400 * 1000;
// Pixels per band at the least.
constexpr int64_t kBandMinPixels = 96 * 1024;

// A sprite layer's render is spread over bands from this many pixels: each
// band draws every sprite over its rows, many small blits for one hand-over.
constexpr int64_t kBandMinLayerPixels = 100 * 1000;
constexpr int64_t kBandMinLayerBandPixels = 32 * 1024;

using BandFn = void (*)(void* context, int64_t firstRow, int64_t endRow);

// Runs draw over rows [0, rows) in bands and returns when every band is
// drawn, when rows x pixelsPerRow reaches minPixels (else all on the calling
// thread), with at least minBandPixels a band. The calling thread draws bands
// too; while another thread's blit holds the workers, when the machine has
// one core, or when called from within a band, it draws them all.
// minPixels 0: the blits' least, kBandMinBlitPixels unless a BlitBandsFrom
// on this thread says otherwise.
void RunBands(int64_t rows, int64_t pixelsPerRow, BandFn draw, void* context, int64_t minPixels = 0,
              int64_t minBandPixels = kBandMinPixels);

template <class F>
void ForEachBand(int64_t rows, int64_t pixelsPerRow, const F& draw, int64_t minPixels = 0,
                 int64_t minBandPixels = kBandMinPixels) {
    RunBands(
        rows, pixelsPerRow, [](void* f, int64_t a, int64_t b) { (*static_cast<const F*>(f))(a, b); },
        const_cast<F*>(&draw), minPixels, minBandPixels);
}

// While it lives, blits on this thread are spread over bands from minPixels
// on: a layer drawn in bands has its target's rows in the workers' caches
// already, so the sprites it draws alone between its runs hand theirs over
// from the layer's least.
class BlitBandsFrom {
public:
    explicit BlitBandsFrom(int64_t minPixels);
    ~BlitBandsFrom();
    BlitBandsFrom(const BlitBandsFrom&) = delete;
    BlitBandsFrom& operator=(const BlitBandsFrom&) = delete;

private:
    int64_t saved_;
};

// Scratch words for the thread that draws a band, one buffer per slot, kept
// between blits. A worker's buffers belong to the pool rather than to the
// thread, so that a forked child (which has none of the workers) still holds
// them.
constexpr int kBandScratchSlots = 2;
uint32_t* BandScratch(int slot, size_t words);

// How many threads (the caller included) a large blit is spread over; 1
// draws everything on the calling thread. For benchmarks that set a blit
// beside a single-threaded reference.
int BandThreads();
void SetBandThreads(int threads);

}  // namespace gfx_detail
