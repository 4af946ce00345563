// Throughput of the blit family at the sizes the game draws, plain and
// vector paths side by side, with pixman's composite of the same pixels and
// memcpy (of an 800x600 frame, in pixels per second) as yardsticks. Each
// benchmark reports Mpix/s; at exit a table of ratios (fast / plain,
// fast / pixman, fast / memcpy) is printed.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchImages.h"
#include "base/CpuProbe.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/TileSet.h"

namespace {

using namespace bench;

// The monotonic clock isn't moved when the system time is set, so a difference of two readings is
// a real duration.
double NowSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Mpix/s of every run by case and variant, for the closing table.
struct Results {
    // The outer key is the case name and the inner one the variant: "plain", "fast", "pixman" or
    // "memcpy". Variants of one case meet in one row because they pass the same name to Measure,
    // so a changed name must be changed in all of them.
    std::map<std::string, std::map<std::string, double>> rates;
    // Runs when the static g_results is destroyed at program exit, after the benchmarks have
    // filled it. With nothing measured, no table is printed.
    ~Results() {
        if (rates.empty()) return;
        // memcpy of an 800x600 frame is the yardstick of every row.
        double mem = 0;
        // find is used so that a run filtered to other cases doesn't gain an empty row here.
        // Without the memcpy figure mem stays 0 and the last column shows 0.00.
        if (auto it = rates.find("copy 800x600"); it != rates.end() && it->second.count("memcpy"))
            mem = it->second["memcpy"];
        std::printf("\n%-22s %10s %10s %10s %10s | %11s %12s %12s\n", "case (Mpix/s)", "plain", "fast", "pixman",
                    "memcpy", "fast/plain", "fast/pixman", "fast/memcpy");
        for (auto& [name, row] : rates) {
            auto& v = row;  // a lambda may not capture a structured binding (clang)
            auto get = [&](const char* k) {
                // A variant that wasn't run, or that the case lacks, reads as 0. The keyed copy,
                // for one, has no pixman version.
                auto it = v.find(k);
                return it == v.end() ? 0.0 : it->second;
            };
            double plain = get("plain"), fast = get("fast"), pix = get("pixman");
            // Gives 0 when either side is missing, which also avoids dividing by zero; 900 against
            // 300 gives 3.00.
            auto ratio = [](double a, double b) { return b > 0 && a > 0 ? a / b : 0.0; };
            std::printf("%-22s %10.1f %10.1f %10.1f %10.1f | %11.2f %12.2f %12.2f\n", name.c_str(), plain, fast, pix,
                        mem, ratio(fast, plain), ratio(fast, pix), ratio(fast, mem));
        }
    }
} g_results;

// Runs body once per iteration and records the rate under (name, variant).
template <class F>
void Measure(benchmark::State& state, const char* name, const char* variant, int64_t pixels, F&& body) {
    // Measure keeps its own wall-clock time and pass count for the closing table, apart from the
    // library's timing. Setup must be done before the call, as the body is all that should run in
    // the loop.
    double start = NowSeconds();
    int64_t n = 0;
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
        ++n;
    }
    double secs = NowSeconds() - start;
    // The library multiplies this per-pass value by the iterations and divides by its own measured
    // time, so it holds the megapixels of one pass, 0.48 for a full screen.
    state.counters["Mpix/s"] = benchmark::Counter(double(pixels) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
    // 480000 pixels drawn 1000 times in 0.5 s give 960 Mpix/s. The library may call a benchmark
    // several times while it looks for an iteration count; each call overwrites the entry, so the
    // last one stays.
    if (secs > 0) g_results.rates[name][variant] = double(pixels) * double(n) / secs * 1e-6;
}

// Selects the code path through the global g_cpuInfo, so it has to be called before the drawing
// that is measured. The setting stays in force until the next call.
void Path(bool fast) {
    // The processor is probed on the first call and the result kept, because the global itself is
    // altered below.
    static const CpuInfo probed = [] {
        DetectCpu();
        return g_cpuInfo;
    }();
    // Restored on every call: an earlier plain run left the vector flags at zero, and a fast run
    // after it would otherwise measure the plain path.
    g_cpuInfo = probed;
    if (!fast) g_cpuInfo.sse = g_cpuInfo.sse2 = g_cpuInfo.mmx = 0;
}

// A plane with a filled ellipse (255 inside, an edge of partial bytes),
// covering about `fill` of the area.
void EllipsePlane(CAlphaPlane& p, int w, int h, double fill) {
    // fill scales both radii, so the covered share goes with its square: 0.8 gives about 0.785 *
    // 0.64, half the plane.
    p.Create(w, h);
    double rx = w / 2.0 * fill, ry = h / 2.0 * fill;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = (x - w / 2.0) / rx, dy = (y - h / 2.0) / ry, d = dx * dx + dy * dy;
            // d is the squared distance from the centre, 1 at the rim. Up to 0.8 the plane is
            // solid, then it falls in a line to 0 at the rim: d = 0.9 gives 0.1 * 5 * 255, cut to
            // 127.
            p.Bytes()[y * w + x] = d < 0.8 ? 255 : (d < 1.0 ? BYTE((1.0 - d) * 5 * 255) : 0);
        }
}

// --- 800x600 background copy -------------------------------------------------

void BackgroundCopy(benchmark::State& state, bool fast) {
    // The path is chosen first, and the images are built before Measure starts its clock. The
    // other plain and fast pairs below follow the same order.
    Path(fast);
    CCellImage src, dst;
    RandomImage(src, 800, 600, 1);
    RandomImage(dst, 800, 600, 2);
    Measure(state, "copy 800x600", fast ? "fast" : "plain", 800 * 600,
            [&] { src.Draw(&dst, 0, 0, nullptr, nullptr, 0xFFFFFFFFu); });
}
void BackgroundCopyPixman(benchmark::State& state) {
    CCellImage src, dst;
    RandomImage(src, 800, 600, 1);
    RandomImage(dst, 800, 600, 2);
    // 3200 is the row length in bytes, 800 pixels of four bytes. The x8 format has pixman ignore
    // the top byte and take the pixels as opaque.
    Pix s(PIXMAN_x8r8g8b8, 800, 600, src.Pixels(), 3200), d(PIXMAN_x8r8g8b8, 800, 600, dst.Pixels(), 3200);
    Measure(state, "copy 800x600", "pixman", 800 * 600,
            [&] { pixman_image_composite32(PIXMAN_OP_SRC, s.img, nullptr, d.img, 0, 0, 0, 0, 0, 0, 800, 600); });
}
void BackgroundCopyMemcpy(benchmark::State& state) {
    // The non-zero size and fill have both buffers written before timing, so the loop copies
    // 1920000 bytes of memory already in use. Its rate becomes the memcpy column of every row in
    // the table.
    std::vector<uint32_t> a(800 * 600, 1), b(800 * 600, 2);
    Measure(state, "copy 800x600", "memcpy", 800 * 600, [&] { std::memcpy(b.data(), a.data(), a.size() * 4); });
}

// --- Keyed copy of a full-screen picture --------------------------------------

void KeyedPicture(benchmark::State& state, bool fast) {
    Path(fast);
    CCellImage src, dst;
    RandomImage(src, 800, 600, 3);
    // One pixel in seven gets the key colour, 68572 in all. As 7 is odd, the keyed pixels fall on
    // each position within a group of four in turn. Pure green is the same number here and in the
    // RGB macro below, since green is the middle byte in either channel order.
    for (int i = 0; i < 800 * 600; i += 7) src.Pixels()[i] = 0x00FF00;
    RandomImage(dst, 800, 600, 4);
    Measure(state, "keyed copy 800x600", fast ? "fast" : "plain", 800 * 600,
            [&] { src.Draw(&dst, 0, 0, nullptr, nullptr, RGB(0, 255, 0)); });
}

// --- Constant-alpha full-screen picture (crossfade) --------------------------

void AlphaPicture(benchmark::State& state, bool fast) {
    Path(fast);
    CCellImage src, dst;
    RandomImage(src, 800, 600, 5);
    RandomImage(dst, 800, 600, 6);
    // The same rectangle serves as target and source, so nothing is scaled.
    RECT r{0, 0, 800, 600};
    Measure(state, "alpha 800x600", fast ? "fast" : "plain", 800 * 600,
            [&] { src.DrawAlpha(&dst, &r, &r, nullptr, 0xFFFFFFFFu, 100); });
}
void AlphaPicturePixman(benchmark::State& state) {
    CCellImage src, dst;
    RandomImage(src, 800, 600, 5);
    RandomImage(dst, 800, 600, 6);
    Pix s(PIXMAN_x8r8g8b8, 800, 600, src.Pixels(), 3200), d(PIXMAN_x8r8g8b8, 800, 600, dst.Pixels(), 3200);
    // pixman colours have 16 bits per channel; multiplying by 257 maps 0..255 exactly onto
    // 0..65535, so the level of 100 used by AlphaPicture becomes 25700. Just the alpha counts, as
    // the colour is used as a mask.
    pixman_color_t c{0, 0, 0, 100 * 257};
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    Measure(state, "alpha 800x600", "pixman", 800 * 600,
            [&] { pixman_image_composite32(PIXMAN_OP_OVER, s.img, mask, d.img, 0, 0, 0, 0, 0, 0, 800, 600); });
    // This image was created directly and not through a Pix, so its reference is dropped by hand.
    pixman_image_unref(mask);
}

// --- Stretched full-screen picture --------------------------------------------

void StretchPicture(benchmark::State& state, bool fast) {
    Path(fast);
    CCellImage src, dst;
    RandomImage(src, 640, 480, 7);
    RandomImage(dst, 800, 600, 8);
    // Both directions grow by 1.25, so four source pixels become five. The rate counts the 480000
    // target pixels, not the 307200 read.
    RECT d{0, 0, 800, 600}, s{0, 0, 640, 480};
    Measure(state, "stretch 640->800", fast ? "fast" : "plain", 800 * 600,
            [&] { src.DrawRect(&dst, &d, &s, nullptr, 0x00FF00); });
}

// --- Pictures drawn through their alpha planes -------------------------------

// A character picture's plane: a filled ellipse (edge of partial bytes) or a
// soft one whose partial band covers most of the figure, as a picture with a
// shadow or a blurred outline has; or a plane of random bytes.
enum PlaneKind { kEllipse, kSoft, kRandom };
// name is also the row key in the results, shared by Masked and MaskedPixman. x is the left edge
// on the 800-pixel target: 200 centres a picture 400 wide.
struct MaskedCase {
    const char* name;
    PlaneKind kind;
    int w, h, x;
};
// The benchmark argument indexes this table, so the DenseRange calls at the end of the file must
// cover exactly its entries.
const MaskedCase kMaskedCases[] = {
    {"character 400x600", kEllipse, 400, 600, 200},
    {"character soft 400x600", kSoft, 400, 600, 200},
    {"random plane 800x600", kRandom, 800, 600, 0},
};

void MakePlane(CAlphaPlane& p, const MaskedCase& c) {
    if (c.kind == kEllipse) return EllipsePlane(p, c.w, c.h, 0.95);
    if (c.kind == kSoft) return SoftPlane(p, c.w, c.h);
    p.Create(c.w, c.h);
    // The fixed seed gives the plain, fast and pixman runs the same plane. The cast keeps the low
    // eight bits, so long runs of 0 or 255 practically don't occur, unlike in the ellipse.
    std::mt19937 r(21);
    for (int i = 0; i < c.w * c.h; ++i) p.Bytes()[i] = BYTE(r());
}

void Masked(benchmark::State& state, bool fast) {
    Path(fast);
    const MaskedCase& c = kMaskedCases[state.range(0)];
    CCellImage src, dst;
    RandomImage(src, c.w, c.h, 9);
    RandomImage(dst, 800, 600, 10);
    CAlphaPlane plane;
    MakePlane(plane, c);
    // The whole rectangle is counted, clear pixels included, 240000 for the 400x600 cases. The
    // pixman variant counts the same way, which keeps the ratios fair.
    Measure(state, c.name, fast ? "fast" : "plain", int64_t(c.w) * c.h,
            [&] { src.DrawMasked(&dst, c.x, 0, nullptr, nullptr, 0, &plane); });
}
void MaskedPixman(benchmark::State& state) {
    const MaskedCase& c = kMaskedCases[state.range(0)];
    CCellImage src, dst;
    RandomImage(src, c.w, c.h, 9);
    RandomImage(dst, 800, 600, 10);
    CAlphaPlane plane;
    MakePlane(plane, c);
    Pix s(PIXMAN_x8r8g8b8, c.w, c.h, src.Pixels(), c.w * 4), d(PIXMAN_x8r8g8b8, 800, 600, dst.Pixels(), 3200);
    // The plane holds one byte per pixel with no gap between rows, so its width is the stride.
    // pixman needs strides that are multiples of four; 400 and 800 both are.
    Pix m(PIXMAN_a8, c.w, c.h, plane.Bytes(), c.w);
    Measure(state, c.name, "pixman", int64_t(c.w) * c.h,
            [&] { pixman_image_composite32(PIXMAN_OP_OVER, s.img, m.img, d.img, 0, 0, 0, 0, c.x, 0, c.w, c.h); });
}

// --- A cut-in's zoom echoes: four full-screen portraits through their plane --
// at level 128, each stretched from 800x600 to between 1.2 and 2 times its
// size and clipped to the screen (the figure covers about half the plane).

void ZoomEchoes(benchmark::State& state, bool fast) {
    Path(fast);
    CCellImage src, dst;
    RandomImage(src, 800, 600, 17);
    RandomImage(dst, 800, 600, 18);
    CAlphaPlane plane;
    EllipsePlane(plane, 800, 600, 0.8);
    // The rectangles are 960x720, 1200x900, 1440x1080 and 1600x1200, scales of 1.2, 1.5, 1.8 and
    // 2, all held to the top right corner. Each one covers the full screen after clipping, hence
    // the count of 4 * 800 * 600 pixels.
    const RECT echoes[] = {{-160, 0, 800, 720}, {-400, 0, 800, 900}, {-640, 0, 800, 1080}, {-800, 0, 800, 1200}};
    Measure(state, "zoom echoes 4x800x600", fast ? "fast" : "plain", 4 * 800 * 600, [&] {
        for (const RECT& r : echoes) src.DrawMaskedAlpha(&dst, &r, nullptr, nullptr, &plane, 128);
    });
}

// --- 100 glyph sprites of 80x80 with mostly empty planes ----------------------

void Glyphs(benchmark::State& state, bool fast) {
    Path(fast);
    CCellImage src, dst;
    RandomImage(src, 80, 80, 11);
    RandomImage(dst, 800, 600, 12);
    CAlphaPlane plane;
    // 0.45 makes the radii 18 pixels, about 1018 of the 6400 pixels or 16 % of the plane.
    EllipsePlane(plane, 80, 80, 0.45);
    Measure(state, "100 glyphs 80x80", fast ? "fast" : "plain", 100 * 80 * 80, [&] {
        // Ten columns 80 apart and ten rows 60 apart: glyph 37 lands at (560, 180). Rows overlap
        // by 20 pixels, and the last one starts at 540 and loses its bottom 20 lines to clipping,
        // though the rate still counts them.
        for (int i = 0; i < 100; ++i) src.DrawMasked(&dst, (i % 10) * 80, (i / 10) * 60, nullptr, nullptr, 0, &plane);
    });
}
void GlyphsPixman(benchmark::State& state) {
    CCellImage src, dst;
    RandomImage(src, 80, 80, 11);
    RandomImage(dst, 800, 600, 12);
    CAlphaPlane plane;
    EllipsePlane(plane, 80, 80, 0.45);
    Pix s(PIXMAN_x8r8g8b8, 80, 80, src.Pixels(), 320), d(PIXMAN_x8r8g8b8, 800, 600, dst.Pixels(), 3200);
    Pix m(PIXMAN_a8, 80, 80, plane.Bytes(), 80);
    Measure(state, "100 glyphs 80x80", "pixman", 100 * 80 * 80, [&] {
        for (int i = 0; i < 100; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, s.img, m.img, d.img, 0, 0, 0, 0, (i % 10) * 80, (i / 10) * 60, 80,
                                     80);
    });
}

// --- Saturating add of a full screen --------------------------------------------

void AddScreen(benchmark::State& state, bool fast) {
    Path(fast);
    CCellImage src, dst;
    RandomImage(src, 800, 600, 13);
    RandomImage(dst, 800, 600, 14);
    RECT r{0, 0, 800, 600};
    // The target isn't refilled between passes, so its channels climb to 255 and stay there after
    // a number of adds. A path whose speed depended on the pixel values would show that state, not
    // the first add.
    Measure(state, "add 800x600", fast ? "fast" : "plain", 800 * 600,
            [&] { src.DrawAdd(&dst, &r, &r, nullptr, 0xFFFFFFFFu); });
}
void AddScreenPixman(benchmark::State& state) {
    CCellImage src, dst;
    RandomImage(src, 800, 600, 13);
    RandomImage(dst, 800, 600, 14);
    Pix s(PIXMAN_x8r8g8b8, 800, 600, src.Pixels(), 3200), d(PIXMAN_x8r8g8b8, 800, 600, dst.Pixels(), 3200);
    Measure(state, "add 800x600", "pixman", 800 * 600,
            [&] { pixman_image_composite32(PIXMAN_OP_ADD, s.img, nullptr, d.img, 0, 0, 0, 0, 0, 0, 800, 600); });
}

// --- Tile blend and add ---------------------------------------------------------

void TileBlend(benchmark::State& state, bool fast) {
    Path(fast);
    EffectTile t;
    CCellImage dst;
    RandomImage(dst, 800, 600, 16);
    // The tile covers 300..555 by 200..455, wholly inside the target, so no clipping takes part.
    Measure(state, "tile blend 256x256", fast ? "fast" : "plain", 256 * 256,
            [&] { t.set.DrawBlend(&dst, 300, 200, 0, nullptr); });
}
void TileAdd(benchmark::State& state, bool fast) {
    Path(fast);
    EffectTile t;
    CCellImage dst;
    RandomImage(dst, 800, 600, 17);
    Measure(state, "tile add 256x256", fast ? "fast" : "plain", 256 * 256,
            [&] { t.set.DrawAdd(&dst, 300, 200, 0, nullptr); });
}
// Serves both tile cases. name must match the string used by TileBlend or TileAdd, or the pixman
// figure would land in a row of its own.
void TilePixman(benchmark::State& state, pixman_op_t op, const char* name) {
    EffectTile t;
    CCellImage dst;
    RandomImage(dst, 800, 600, 16);
    // The tile is read with its alpha channel, unlike the opaque x8 pictures above; 1024 is 256
    // pixels of four bytes.
    Pix s(PIXMAN_a8r8g8b8, 256, 256, t.argb.data(), 1024), d(PIXMAN_x8r8g8b8, 800, 600, dst.Pixels(), 3200);
    Measure(state, name, "pixman", 256 * 256,
            [&] { pixman_image_composite32(op, s.img, nullptr, d.img, 0, 0, 0, 0, 300, 200, 256, 256); });
}

}  // namespace

// The second macro argument becomes the suffix of the reported name and the third is passed on as
// fast. Path sets the flags afresh in every such run, so filtering or reordering these lines is
// harmless.
BENCHMARK_CAPTURE(BackgroundCopy, plain, false);
BENCHMARK_CAPTURE(BackgroundCopy, fast, true);
BENCHMARK(BackgroundCopyPixman);
BENCHMARK(BackgroundCopyMemcpy);
BENCHMARK_CAPTURE(KeyedPicture, plain, false);
BENCHMARK_CAPTURE(KeyedPicture, fast, true);
BENCHMARK_CAPTURE(AlphaPicture, plain, false);
BENCHMARK_CAPTURE(AlphaPicture, fast, true);
BENCHMARK(AlphaPicturePixman);
BENCHMARK_CAPTURE(StretchPicture, plain, false);
BENCHMARK_CAPTURE(StretchPicture, fast, true);
// DenseRange includes both ends, so this runs the three entries 0, 1 and 2 of kMaskedCases.
BENCHMARK_CAPTURE(Masked, plain, false)->DenseRange(0, 2);
BENCHMARK_CAPTURE(Masked, fast, true)->DenseRange(0, 2);
BENCHMARK(MaskedPixman)->DenseRange(0, 2);
BENCHMARK_CAPTURE(ZoomEchoes, plain, false);
BENCHMARK_CAPTURE(ZoomEchoes, fast, true);
BENCHMARK_CAPTURE(Glyphs, plain, false);
BENCHMARK_CAPTURE(Glyphs, fast, true);
BENCHMARK(GlyphsPixman);
BENCHMARK_CAPTURE(AddScreen, plain, false);
BENCHMARK_CAPTURE(AddScreen, fast, true);
BENCHMARK(AddScreenPixman);
BENCHMARK_CAPTURE(TileBlend, plain, false);
BENCHMARK_CAPTURE(TileBlend, fast, true);
BENCHMARK_CAPTURE(TilePixman, blend, PIXMAN_OP_OVER, "tile blend 256x256");
BENCHMARK_CAPTURE(TileAdd, plain, false);
BENCHMARK_CAPTURE(TileAdd, fast, true);
BENCHMARK_CAPTURE(TilePixman, add, PIXMAN_OP_ADD, "tile add 256x256");
