// Whole frames composed through the game's own sprite layers, next to pixman
// composing the same pictures: an ADV frame (background, three characters
// with planes, the message window, a page of glyphs with their outlines) and
// a battle frame (the 1200x800 world with 18 units and effect tiles,
// stretched to the 800x600 view, and the HUD). Each reports its share of a
// 33 ms frame as "frame%"; the "Paired" runs time the layers and pixman in
// turn, frame by frame.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchImages.h"
#include "base/CpuProbe.h"
#include "gfx/RowBands.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteLayer.h"

namespace {

using namespace bench;

constexpr double kFrameMs = 33.0;

// Runs body once per iteration; "frame%" is the mean wall time of one in
// percent of a 33 ms frame.
// (<chrono> does not build with the Shift-JIS literals of the benchmarks.)
double NowUs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) * 1e-3;
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

template <class F>
void MeasureFrames(benchmark::State& state, F&& body) {
    const double start = NowUs();
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    const double ms = (NowUs() - start) / 1e3;
    if (state.iterations() > 0) state.counters["frame%"] = ms / double(state.iterations()) / kFrameMs * 100.0;
}

void UseFastPaths() { DetectCpu(); }

// The layers' figure beside pixman's is drawn on one thread, as pixman draws;
// the "Banded" figure is what the game does, its large blits spread over the
// band workers.
class BandThreadsFor {
public:
    explicit BandThreadsFor(bool banded) : saved_(gfx_detail::BandThreads()) {
        if (!banded) gfx_detail::SetBandThreads(1);
    }
    ~BandThreadsFor() { gfx_detail::SetBandThreads(saved_); }

private:
    int saved_;
};

// A glyph's plane: a few strokes of full and edge bytes in a 24x24 box, the
// rest of its 80x80 plane empty; the outline plane the same strokes widened
// by one pixel in its 83x83.
void GlyphPlanes(CAlphaPlane& glyph, CAlphaPlane& outline, uint32_t seed) {
    glyph.Create(80, 80);
    outline.Create(83, 83);
    std::mt19937 r(seed);
    for (int s = 0; s < 4; ++s) {
        const bool across = r() & 1;
        const int at = 2 + int(r() % 20), from = 2 + int(r() % 8), to = 14 + int(r() % 10);
        for (int k = from; k < to; ++k)
            for (int w = -1; w <= 1; ++w) {
                const int x = across ? k : at + w, y = across ? at + w : k;
                glyph.Bytes()[y * 80 + x] = BYTE(w == 0 ? 255 : 128);
                for (int oy = 0; oy <= 2; ++oy)
                    for (int ox = 0; ox <= 2; ++ox) outline.Bytes()[(y + oy) * 83 + x + ox] = 255;
            }
    }
}

struct AdvFrame {
    static constexpr int kGlyphs = 60;
    CCellImage compose, background, characters[3], window, glyphColour, outlineColour;
    CAlphaPlane characterPlanes[3], glyphPlanes[kGlyphs], outlinePlanes[kGlyphs];
    std::vector<std::unique_ptr<CSpriteImageSV>> sprites;
    RECT windowRect{80, 440, 720, 590};

    AdvFrame() {
        g_screenLayer.Destroy();
        g_screenLayer.Create(800, 600);
        compose.Create(800, 600);
        RandomImage(background, 800, 600, 1);
        RandomImage(window, 640, 150, 2);
        glyphColour.Create(80, 80);
        glyphColour.Fill(RGB(255, 255, 255), nullptr);
        outlineColour.Create(83, 83);
        outlineColour.Fill(RGB(0x4F, 0x36, 0x19), nullptr);
        Add(&background, SpriteStyle{}, RECT{0, 0, 800, 600}, RECT{0, 0, 800, 600});
        for (int i = 0; i < 3; ++i) {
            RandomImage(characters[i], 400, 600, 3 + i);
            SoftPlane(characterPlanes[i], 400, 600);
            Add(&characters[i], SpriteStyle{SPRITE_MASKED, 0, 0, -1, &characterPlanes[i]},
                RECT{i * 200, 0, i * 200 + 400, 600}, RECT{0, 0, 400, 600});
        }
        Add(&window, SpriteStyle{SPRITE_ALPHA, 180, 0, -1, nullptr}, windowRect, RECT{0, 0, 640, 150});
        for (int i = 0; i < kGlyphs; ++i) {
            GlyphPlanes(glyphPlanes[i], outlinePlanes[i], 10 + i);
            const int x = 100 + (i % 30) * 20, y = 460 + (i / 30) * 30;
            Add(&outlineColour, SpriteStyle{SPRITE_MASKED, 0, 0, -1, &outlinePlanes[i]},
                RECT{x - 1, y - 1, x + 82, y + 82}, RECT{0, 0, 83, 83});
            Add(&glyphColour, SpriteStyle{SPRITE_MASKED, 0, 0, -1, &glyphPlanes[i]}, RECT{x, y, x + 24, y + 24},
                RECT{0, 0, 24, 24});
        }
    }
    ~AdvFrame() {
        sprites.clear();
        g_screenLayer.Destroy();
    }
    void Add(CCellImage* image, const SpriteStyle& style, const RECT& dest, const RECT& src) {
        sprites.push_back(std::make_unique<CSpriteImageSV>());
        CSpriteImageSV& s = *sprites.back();
        s.SetImageRect(image, &src);
        s.SetStyle(&style);
        s.SetDestRect(&dest);
        s.PlaceAboveSV(15);
    }
    void Render() {
        RECT drawn;
        g_screenLayer.Invalidate(nullptr);
        g_screenLayer.Render(&compose, &drawn);
    }
};

// A frame through the layers, on one thread or banded as the game draws it.
template <class Frame>
void ComposeFrame(benchmark::State& state, bool banded) {
    UseFastPaths();
    BandThreadsFor threads(banded);
    Frame f;
    MeasureFrames(state, [&] { f.Render(); });
}

// The same frame's pictures composed by pixman.
template <class Frame, class Pixman>
void PixmanFrame(benchmark::State& state) {
    Frame f;
    Pixman p(f);
    MeasureFrames(state, [&] { p.Render(); });
}

void AdvFrameLayers(benchmark::State& state) { ComposeFrame<AdvFrame>(state, false); }
void AdvFrameLayersBanded(benchmark::State& state) { ComposeFrame<AdvFrame>(state, true); }

// pixman composing the pictures of an AdvFrame into its compose buffer.
struct AdvPixman {
    explicit AdvPixman(AdvFrame& f)
        : d(PIXMAN_x8r8g8b8, 800, 600, f.compose.Pixels(), 3200),
          bg(PIXMAN_x8r8g8b8, 800, 600, f.background.Pixels(), 3200),
          win(PIXMAN_x8r8g8b8, 640, 150, f.window.Pixels(), 2560),
          glyph(PIXMAN_x8r8g8b8, 80, 80, f.glyphColour.Pixels(), 320),
          outline(PIXMAN_x8r8g8b8, 83, 83, f.outlineColour.Pixels(), 83 * 4),
          // pixman wants rows of whole words: the 83-byte outline rows padded to 84.
          outlineBytes(AdvFrame::kGlyphs, std::vector<uint8_t>(84 * 83, 0)) {
        for (int i = 0; i < 3; ++i) {
            chars.push_back(std::make_unique<Pix>(PIXMAN_x8r8g8b8, 400, 600, f.characters[i].Pixels(), 1600));
            cmasks.push_back(std::make_unique<Pix>(PIXMAN_a8, 400, 600, f.characterPlanes[i].Bytes(), 400));
        }
        for (int i = 0; i < AdvFrame::kGlyphs; ++i) {
            gmasks.push_back(std::make_unique<Pix>(PIXMAN_a8, 80, 80, f.glyphPlanes[i].Bytes(), 80));
            for (int y = 0; y < 83; ++y)
                std::copy_n(f.outlinePlanes[i].Bytes() + y * 83, 83, outlineBytes[i].data() + y * 84);
            omasks.push_back(std::make_unique<Pix>(PIXMAN_a8, 83, 83, outlineBytes[i].data(), 84));
        }
        pixman_color_t c{0, 0, 0, 180 * 257};
        alpha = pixman_image_create_solid_fill(&c);
    }
    ~AdvPixman() { pixman_image_unref(alpha); }
    void Render() {
        pixman_image_composite32(PIXMAN_OP_SRC, bg.img, nullptr, d.img, 0, 0, 0, 0, 0, 0, 800, 600);
        for (int i = 0; i < 3; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, chars[i]->img, cmasks[i]->img, d.img, 0, 0, 0, 0, i * 200, 0, 400,
                                     600);
        pixman_image_composite32(PIXMAN_OP_OVER, win.img, alpha, d.img, 0, 0, 0, 0, 80, 440, 640, 150);
        for (int i = 0; i < AdvFrame::kGlyphs; ++i) {
            const int x = 100 + (i % 30) * 20, y = 460 + (i / 30) * 30;
            pixman_image_composite32(PIXMAN_OP_OVER, outline.img, omasks[i]->img, d.img, 0, 0, 0, 0, x - 1, y - 1, 83,
                                     83);
            pixman_image_composite32(PIXMAN_OP_OVER, glyph.img, gmasks[i]->img, d.img, 0, 0, 0, 0, x, y, 24, 24);
        }
    }
    Pix d, bg, win, glyph, outline;
    std::vector<std::vector<uint8_t>> outlineBytes;
    std::vector<std::unique_ptr<Pix>> chars, cmasks, gmasks, omasks;
    pixman_image_t* alpha = nullptr;
};

void AdvFramePixman(benchmark::State& state) { PixmanFrame<AdvFrame, AdvPixman>(state); }

struct BattleFrame {
    static constexpr int kUnits = 18, kTiles = 6;
    CCellImage compose, world, field, unit, hud;
    CAlphaPlane unitPlane, hudPlane;
    EffectTile tile;
    std::vector<std::unique_ptr<CSprite>> sprites;
    RECT view{120, 80, 1080, 800};  // 960x720 of the world, stretched to 800x600

    BattleFrame() {
        g_worldLayer.Destroy();
        g_screenLayer.Destroy();
        g_worldLayer.Create(1200, 800);
        g_screenLayer.Create(800, 600);
        compose.Create(800, 600);
        world.Create(1200, 800);
        RandomImage(field, 1200, 800, 20);
        RandomImage(unit, 96, 128, 21);
        SoftPlane(unitPlane, 96, 128);
        RandomImage(hud, 800, 120, 22);
        SoftPlane(hudPlane, 800, 120);
        auto fieldSprite = std::make_unique<CSpriteImageQV>();
        fieldSprite->SetImage(&field, 0);
        fieldSprite->PlaceAboveQV(0);
        sprites.push_back(std::move(fieldSprite));
        for (int i = 0; i < kUnits; ++i) {
            auto s = std::make_unique<CSpriteImageQV>();
            s->SetImage(&unit, 0);
            const SpriteStyle style{SPRITE_MASKED, 0, 0, -1, &unitPlane};
            s->SetStyle(&style);
            s->SetPosXY(150 + (i % 6) * 150, 150 + (i / 6) * 180);
            s->PlaceAboveQV(10);
            sprites.push_back(std::move(s));
        }
        for (int i = 0; i < kTiles; ++i) {
            auto s = std::make_unique<CSpriteTileQV>();
            s->SetTile(&tile.set, 0);
            const SpriteStyle style{i % 2 ? SPRITE_ADD : SPRITE_MASKED, 0, 0, -1, nullptr};
            s->SetStyle(&style);
            s->SetPosXY(200 + i * 130, 250 + (i % 3) * 120);
            s->PlaceAboveQV(20);
            sprites.push_back(std::move(s));
        }
        auto worldSprite = std::make_unique<CSpriteImageSV>();
        worldSprite->SetImageRect(&world, &view);
        const RECT full{0, 0, 800, 600};
        worldSprite->SetDestRect(&full);
        worldSprite->PlaceAboveSV(0);
        sprites.push_back(std::move(worldSprite));
        auto hudSprite = std::make_unique<CSpriteImageSV>();
        const RECT hudRect{0, 0, 800, 120}, hudDest{0, 480, 800, 600};
        hudSprite->SetImageRect(&hud, &hudRect);
        const SpriteStyle hudStyle{SPRITE_MASKED, 0, 0, -1, &hudPlane};
        hudSprite->SetStyle(&hudStyle);
        hudSprite->SetDestRect(&hudDest);
        hudSprite->PlaceAboveSV(10);
        sprites.push_back(std::move(hudSprite));
    }
    ~BattleFrame() {
        sprites.clear();
        g_worldLayer.Destroy();
        g_screenLayer.Destroy();
    }
    // As the main game object composes a frame: the world layer into the
    // world surface, its view into the screen layer.
    void Render() {
        RECT drawn;
        g_worldLayer.Invalidate(nullptr);
        g_worldLayer.Render(&world, &drawn);
        g_screenLayer.Invalidate(nullptr);
        g_screenLayer.Render(&compose, &drawn);
    }
};

void BattleFrameLayers(benchmark::State& state) { ComposeFrame<BattleFrame>(state, false); }
void BattleFrameLayersBanded(benchmark::State& state) { ComposeFrame<BattleFrame>(state, true); }

// pixman composing the pictures of a BattleFrame: the world, then its view
// (960x720 from (120, 80), scaled to 800x600 nearest-neighbour) and the HUD.
struct BattlePixman {
    explicit BattlePixman(BattleFrame& f)
        : w(PIXMAN_x8r8g8b8, 1200, 800, f.world.Pixels(), 4800),
          d(PIXMAN_x8r8g8b8, 800, 600, f.compose.Pixels(), 3200),
          field(PIXMAN_x8r8g8b8, 1200, 800, f.field.Pixels(), 4800),
          unit(PIXMAN_x8r8g8b8, 96, 128, f.unit.Pixels(), 384),
          unitMask(PIXMAN_a8, 96, 128, f.unitPlane.Bytes(), 96),
          tile(PIXMAN_a8r8g8b8, 256, 256, f.tile.argb.data(), 1024),
          hud(PIXMAN_x8r8g8b8, 800, 120, f.hud.Pixels(), 3200),
          hudMask(PIXMAN_a8, 800, 120, f.hudPlane.Bytes(), 800),
          view(PIXMAN_x8r8g8b8, 1200, 800, f.world.Pixels(), 4800) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(960.0 / 800), pixman_double_to_fixed(720.0 / 600));
        pixman_image_set_transform(view.img, &t);
        pixman_image_set_filter(view.img, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    void Render() {
        pixman_image_composite32(PIXMAN_OP_SRC, field.img, nullptr, w.img, 0, 0, 0, 0, 0, 0, 1200, 800);
        for (int i = 0; i < BattleFrame::kUnits; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, unit.img, unitMask.img, w.img, 0, 0, 0, 0, 150 + (i % 6) * 150,
                                     150 + (i / 6) * 180, 96, 128);
        for (int i = 0; i < BattleFrame::kTiles; ++i)
            pixman_image_composite32(i % 2 ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, tile.img, nullptr, w.img, 0, 0, 0, 0,
                                     200 + i * 130, 250 + (i % 3) * 120, 256, 256);
        pixman_image_composite32(PIXMAN_OP_SRC, view.img, nullptr, d.img, 100, 67, 0, 0, 0, 0, 800, 600);
        pixman_image_composite32(PIXMAN_OP_OVER, hud.img, hudMask.img, d.img, 0, 0, 0, 0, 0, 480, 800, 120);
    }
    Pix w, d, field, unit, unitMask, tile, hud, hudMask, view;
};

void BattleFramePixman(benchmark::State& state) { PixmanFrame<BattleFrame, BattlePixman>(state); }

// The layers and pixman frame by frame in turn, on one thread: on a machine
// whose speed drifts (a shared virtual machine), both sides meet the same
// conditions. Reports the median time of each and their ratio.
template <class Frame, class Pixman>
void Paired(benchmark::State& state) {
    UseFastPaths();
    BandThreadsFor threads(false);
    Frame f;
    Pixman p(f);
    std::vector<double> layers, pixman;
    for (auto _ : state) {
        const double t0 = NowUs();
        f.Render();
        benchmark::ClobberMemory();
        const double t1 = NowUs();
        p.Render();
        benchmark::ClobberMemory();
        layers.push_back(t1 - t0);
        pixman.push_back(NowUs() - t1);
    }
    if (layers.empty()) return;
    const double l = Median(layers), x = Median(pixman);
    state.counters["layers_us"] = l;
    state.counters["pixman_us"] = x;
    state.counters["layers/pixman"] = l / x;
}
void BattleFramePaired(benchmark::State& state) { Paired<BattleFrame, BattlePixman>(state); }
void AdvFramePaired(benchmark::State& state) { Paired<AdvFrame, AdvPixman>(state); }

BENCHMARK(AdvFrameLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdvFrameLayersBanded)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdvFramePixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleFrameLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleFrameLayersBanded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleFramePixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdvFramePaired)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleFramePaired)->Unit(benchmark::kMicrosecond);

}  // namespace
