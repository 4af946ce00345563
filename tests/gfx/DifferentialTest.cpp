// The SSE2 paths against the plain paths: every operation on seeded random
// images, rectangles (1:1, stretched, clipped, partly outside the source),
// keys and parameters must write the same words.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

#include "GfxTestUtil.h"
#include "ImageWriters.h"
#include "gfx/TileSet.h"

using namespace gfx_test;

namespace {

// Random inputs for one trial, shared by both runs of an operation. Fill replaces all of them
// between trials, while the generator carries on, so a fixed seed repeats the same series of
// trials. Operations must not draw from rng: the second run would then see other values than the
// first.
struct World {
    std::mt19937 rng;
    CCellImage src, dst;
    CAlphaPlane plane;
    std::vector<int16_t> map;
    CTileSet tiles;
    COLORREF key = 0;

    explicit World(uint32_t seed) : rng(seed) {}
    // Both ends are included, and lo must not exceed hi.
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Three of the six outcomes are fixed words, so half of the pixels are extremes on average.
    uint32_t Word() {
        // Extremes often, so that saturation and the 0 / 255 cases come up.
        switch (Between(0, 5)) {
        case 0: return 0;
        case 1: return 0xFFFFFFFFu;
        case 2: return 0x00FFFFFFu;
        default: return uint32_t(rng());
        }
    }
    BYTE PlaneByte() {
        int k = Between(0, 3);
        return k == 0 ? 0 : (k == 1 ? 255 : BYTE(rng()));
    }
    // The rectangle is never empty but may stick out on any side. For w = 9 the left edge lies
    // between -5 and 6 and the width between 1 and 13.
    RECT Rect(int w, int h) {
        int l = Between(-w / 3 - 2, w * 2 / 3), t = Between(-h / 3 - 2, h * 2 / 3);
        return RECT{l, t, l + Between(1, w + 4), t + Between(1, h + 4)};
    }
    // Draws new sizes as well as new contents. Starting from 1 pixel and using odd widths also
    // reaches the leftover pixels that do not fill a whole SSE2 register. It returns void because
    // ASSERT_TRUE requires that.
    void Fill() {
        int sw = Between(1, 37), sh = Between(1, 29);
        MakeImage(src, sw, sh, 0);
        for (int i = 0; i < sw * sh; ++i) src.Pixels()[i] = Word();
        // Some source pixels equal the key.
        uint32_t keyPixel = src.Pixels()[Between(0, sw * sh - 1)];
        // One trial in four uses the "no key" value. Otherwise red and blue are swapped to turn
        // the pixel into a COLORREF: pixel 0x112233 becomes key 0x332211.
        key = Between(0, 3) == 0 ? 0xFFFFFFFFu
                                 : ((keyPixel & 0xFF) << 16) | (keyPixel & 0xFF00) | ((keyPixel >> 16) & 0xFF);
        // Writes the key colour over up to a fifth of the pixels, fewer when a position comes up
        // twice, and none in images below 5 pixels.
        for (int i = 0; i < sw * sh / 5; ++i) src.Pixels()[Between(0, sw * sh - 1)] = ColorToPixel(key);
        int dw = Between(1, 41), dh = Between(1, 31);
        MakeImage(dst, dw, dh, 0);
        for (int i = 0; i < dw * dh; ++i) dst.Pixels()[i] = Word();
        // The plane and the map may be smaller or larger than the image.
        int pw = Between(0, 2) ? sw : Between(1, 40), ph = Between(0, 2) ? sh : Between(1, 30);
        // Width and height are chosen separately, each matching the source two times in three, so
        // the plane can be short in one direction and long in the other.
        plane.Create(pw, ph);
        for (int i = 0; i < pw * ph; ++i) plane.Bytes()[i] = PlaneByte();
        // Two values for each source pixel. Three quarters are zero and the rest stay within 3
        // either way.
        map.assign(size_t(sw) * sh * 2, 0);
        for (auto& v : map) v = int16_t(Between(0, 3) ? 0 : Between(-3, 3));
        // A tile set with runs of random length and alphas.
        int tw = Between(1, 19), th = Between(1, 13), count = Between(1, 3);
        // The tiles lie side by side in one sheet, with alpha in the high byte. The frequent 0 and
        // 255 from PlaneByte give transparent and opaque stretches next to partial ones.
        demodata::Picture sheet(tw * count, th);
        for (auto& p : sheet.pixels) p = (uint32_t(PlaneByte()) << 24) | (Word() & 0xFFFFFF);
        auto f = demodata::EncodeTil(sheet, tw, th);
        ASSERT_TRUE(tiles.Parse(f.data(), f.size()));
    }
};

using Operation = std::function<void(World&, CCellImage& target, uint32_t draw)>;

// The name labels failures and the printed count of each operation.
struct Named {
    const char* name;
    Operation op;
};

// Each operation draws with parameters derived from `draw`, a random word
// chosen once per trial so both paths see the same call.
std::vector<Named> Operations() {
    auto rects = [](World& w, uint32_t seed, RECT* d, RECT* s, RECT* c, bool* useClip) {
        // A throwaway World, used only for its generator and Rect. Seeding it with the trial's
        // word gives both runs identical rectangles without touching the shared generator.
        World tmp(seed);
        *d = tmp.Rect(w.dst.Width(), w.dst.Height());
        *s = tmp.Rect(w.src.Width(), w.src.Height());
        // The source rectangle has to be final before the next step, which in half of the trials
        // gives the target the same size and so makes a 1:1 draw.
        if (tmp.Between(0, 2) == 0) *s = RECT{0, 0, w.src.Width(), w.src.Height()};
        if (tmp.Between(0, 1) == 0)
            *d = RECT{d->left, d->top, d->left + s->right - s->left, d->top + s->bottom - s->top};
        *c = tmp.Rect(w.dst.Width(), w.dst.Height());
        *useClip = tmp.Between(0, 3) == 0;
    };
    // Depends only on the seed and the bounds, so both runs get the same value. The changed seed
    // keeps it from repeating the numbers that shaped the rectangles. The bounds passed below
    // often reach past the normal range, such as -20 to 280, to cover out-of-range arguments.
    auto param = [](uint32_t seed, int lo, int hi) {
        std::mt19937 r(seed ^ 0x9E3779B9u);
        return std::uniform_int_distribution<int>(lo, hi)(r);
    };
// Expects w and k in the surrounding lambda and leaves d, s and clip for the call. clip points at
// the local c, so it is valid only inside that lambda body.
#define RECTS                     \
    RECT d, s, c;                 \
    bool uc;                      \
    rects(w, k, &d, &s, &c, &uc); \
    const RECT* clip = uc ? &c : nullptr
    // The lambdas capture by value because they outlive this function, and rects and param are
    // locals. The tile entries move the corner up and left by a third of a tile, so tiles also
    // cross the target's edges, and pick the tile as k modulo the tile count.
    return {
        {"Draw",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             // Only the corner of d is used, so this draw is always unstretched.
             w.src.Draw(&t, d.left, d.top, &s, clip, w.key);
         }},
        {"DrawRect",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawRect(&t, &d, &s, clip, w.key);
         }},
        {"DrawRect no key",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             // Fixes the key to "no key", which w.key holds in only a quarter of the trials on
             // average.
             w.src.DrawRect(&t, &d, &s, clip, 0xFFFFFFFFu);
         }},
        {"DrawAlpha",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawAlpha(&t, &d, &s, clip, w.key, param(k, -20, 280));
         }},
        {"DrawMix",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             // The trial word also serves as the colour, with whatever high byte it has.
             w.src.DrawMix(&t, &d, &s, clip, w.key, COLORREF(k), param(k, -20, 280));
         }},
        {"DrawAdd",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawAdd(&t, &d, &s, clip, w.key);
         }},
        {"DrawAdd point",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawAdd(&t, d.left, d.top, &s, clip, w.key);
         }},
        {"DrawSub",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawSub(&t, &d, &s, clip, w.key);
         }},
        {"DrawXor",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawXor(&t, &d, &s, clip, w.key, COLORREF(k));
         }},
        {"DrawMasked",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawMasked(&t, &d, &s, clip, w.key, &w.plane);
         }},
        {"DrawMasked point",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawMasked(&t, d.left, d.top, &s, clip, w.key, &w.plane);
         }},
        {"DrawMaskedAlpha",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawMaskedAlpha(&t, &d, &s, clip, &w.plane, param(k, -20, 280));
         }},
        {"DrawAddShift",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             w.src.DrawAddShift(&t, &d, &s, clip, w.key, param(k, -2, 10));
         }},
        {"DrawDisplaced",
         [=](World& w, CCellImage& t, uint32_t k) {
             RECTS;
             // Borrows the map's storage for the duration of the call, with one entry for each
             // source pixel.
             DisplacementMap m{w.map.data(), w.src.Width(), w.src.Height()};
             w.src.DrawDisplaced(&t, &d, &s, clip, w.key, &m);
         }},
        {"BlendImages",
         [=](World& w, CCellImage& t, uint32_t k) {
             CCellImage other;
             // The copy only provides the right size; the loop replaces its contents. They derive
             // from w.dst and k, not from the target, so both runs blend the same old image.
             other.CopyFrom(&t);
             for (int i = 0; i < other.PixelCount(); ++i) other.Pixels()[i] = w.dst.Pixels()[i] ^ k;
             BlendImages(&other, &w.dst, &t, t.Width(), t.Height(), param(k, -20, 280));
         }},
        {"BlendImagesRule",
         [=](World& w, CCellImage& t, uint32_t k) {
             CCellImage other;
             other.CopyFrom(&t);
             for (int i = 0; i < other.PixelCount(); ++i) other.Pixels()[i] = w.dst.Pixels()[i] * 2654435761u;
             std::vector<BYTE> rule(size_t(t.PixelCount()));
             // A generator of its own, seeded with k, makes the same rule bytes in both runs.
             std::mt19937 r(k);
             for (auto& b : rule) b = BYTE(r());
             BlendImagesRule(&other, &w.dst, &t, t.Width(), t.Height(), rule.data(), rule.size(), param(k, -10, 300));
         }},
#define TILE(name, call)                                                                    \
    {                                                                                       \
        name, [=](World& w, CCellImage& t, uint32_t k) {                                    \
            RECTS;                                                                          \
            (void)s;                                                                        \
            int x = d.left - w.tiles.TileWidth() / 3, y = d.top - w.tiles.TileHeight() / 3; \
            int tile = int(k % uint32_t(w.tiles.TileCount()));                              \
            w.tiles.call;                                                                   \
        }                                                                                   \
    }
        TILE("Tile Draw", Draw(&t, x, y, tile, clip)),
        TILE("Tile DrawAlpha", DrawAlpha(&t, x, y, tile, clip, param(k, -20, 280))),
        TILE("Tile DrawMix", DrawMix(&t, x, y, tile, clip, param(k, -20, 280), COLORREF(k))),
        TILE("Tile DrawAdd", DrawAdd(&t, x, y, tile, clip)),
        TILE("Tile DrawSub", DrawSub(&t, x, y, tile, clip)),
        TILE("Tile DrawBlend", DrawBlend(&t, x, y, tile, clip)),
        TILE("Tile DrawAddShift", DrawAddShift(&t, x, y, tile, clip, param(k, -2, 10))),
        TILE("Tile DrawFlat", DrawFlat(&t, x, y, tile, clip, param(k, -20, 280), k & 0xFFFFFF)),
        TILE("Tile DrawWipe", DrawWipe(&t, x, y, tile, clip, param(k, -10, 250))),
    };
#undef TILE
#undef RECTS
}

}  // namespace

// Runs each operation twice from equal targets, once on each path, and compares whole words
// including the high bytes. The World is created anew with the same seed for every operation, so
// all of them meet the same 400 trials, and adding or reordering operations does not disturb the
// others.
TEST(Differential, FastPathsWriteThePlainPathsWords) {
    const std::vector<Named> ops = Operations();
    for (const Named& op : ops) {
        SCOPED_TRACE(op.name);
        World w(12345);
        int changed = 0;
        for (int trial = 0; trial < 400; ++trial) {
            w.Fill();
            uint32_t k = uint32_t(w.rng());
            CCellImage plain, fast;
            ASSERT_TRUE(plain.CopyFrom(&w.dst));
            ASSERT_TRUE(fast.CopyFrom(&w.dst));
            // CopyFrom clears the high bytes; put them back so both start equal to dst.
            std::memcpy(plain.Pixels(), w.dst.Pixels(), size_t(w.dst.PixelCount()) * 4);
            std::memcpy(fast.Pixels(), w.dst.Pixels(), size_t(w.dst.PixelCount()) * 4);
            {
                // The braces end this choice before the next one is made, so the two never
                // overlap.
                PathChoice p(false);
                op.op(w, plain, k);
            }
            {
                PathChoice p(true);
                op.op(w, fast, k);
            }
            // Stops the test at the first difference; the operation name and trial number then
            // identify the case, which the fixed seed reproduces.
            ASSERT_EQ(Words(plain), Words(fast)) << "trial " << trial;
            // Counts trials in which the plain path altered the target. Two paths that both draw
            // nothing would agree as well, so agreement alone proves little.
            changed += Words(plain) != Words(w.dst);
        }
        // The random rectangles must reach the target often enough to mean something.
        EXPECT_GT(changed, 150);
        std::printf("%-20s %d of 400 trials drew\n", op.name, changed);
    }
}
