// A large render of a sprite layer is drawn in row bands on the band workers,
// each band every sprite over its rows. Scenes of every style, stretched and
// 1:1, keyed, with own clips and partly off the layer, must come out word for
// word as the same render on one thread, and a bad style is still reported
// once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "GfxTestUtil.h"
#include "ImageWriters.h"
#include "gfx/RowBands.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteLayer.h"
#include "gfx/TileSet.h"
#include "support/HeadlessEnv.h"

using namespace gfx_test;

namespace {

// Sets the number of band threads for a scope. The old number is read in the initialiser, before
// the body changes it, and put back on leaving the scope, also after a failed ASSERT.
class BandThreadsFor {
public:
    explicit BandThreadsFor(int threads) : saved_(gfx_detail::BandThreads()) { gfx_detail::SetBandThreads(threads); }
    ~BandThreadsFor() { gfx_detail::SetBandThreads(saved_); }

private:
    int saved_;
};

// Owns its entries and a map that points into them, so the map must be filled in again whenever
// entries is resized.
class Displacement : public CDisplacementSource {
public:
    const DisplacementMap* GetMap() const override { return &map; }
    std::vector<int16_t> entries;
    DisplacementMap map;
};

// Random pictures, planes and tiles with sprites that point to them. sprites is declared last and
// so destroyed first, while what they point to still exists. The choices come from rng, so an
// added or moved draw changes the later ones and with them the scene of a seed.
struct Scene {
    std::mt19937 rng;
    CCellImage pictures[4];
    CAlphaPlane planes[4];
    CTileSet tiles;
    Displacement displacement;
    std::vector<std::unique_ptr<CSprite>> sprites;

    explicit Scene(uint32_t seed) : rng(seed) {
        for (int i = 0; i < 4; ++i) {
            const int w = Between(8, 420), h = Between(8, 320);
            MakeImage(pictures[i], w, h, 0);
            // About one pixel in ten gets the magenta that AddImage uses as colour key, so keyed
            // sprites have holes.
            for (int p = 0; p < w * h; ++p) pictures[i].Pixels()[p] = Between(0, 9) ? uint32_t(rng()) & 0xFFFFFF : 0x00FF00FF;
            planes[i].Create(w, h);
            // About a third of the bytes are exactly 0 or 255, so the two extremes are common
            // beside the values between.
            for (int p = 0; p < w * h; ++p) planes[i].Bytes()[p] = BYTE(Between(0, 2) ? rng() : (rng() & 1) * 255);
        }
        // Two entries a pixel, sized for pictures[0] alone; AddImage therefore gives a displaced
        // sprite that picture.
        displacement.entries.resize(size_t(pictures[0].Width()) * pictures[0].Height() * 2);
        for (auto& e : displacement.entries) e = int16_t(Between(-4, 4));
        displacement.map = DisplacementMap{displacement.entries.data(), pictures[0].Width(), pictures[0].Height()};
        const int tw = Between(16, 200), th = Between(16, 150), count = 3;
        demodata::Picture sheet(tw * count, th);
        for (auto& p : sheet.pixels) p = (uint32_t(Between(0, 2) ? rng() & 0xFF : (rng() & 1) * 255) << 24) | (rng() & 0xFFFFFF);
        const std::vector<uint8_t> bytes = demodata::EncodeTil(sheet, tw, th);
        EXPECT_TRUE(tiles.Parse(bytes.data(), bytes.size()));
    }
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Keeps the centre on the 800x600 layer while the edges may hang over: a width of 400 gives x
    // from -200 to 600, so at least half of it shows across.
    RECT Somewhere(int w, int h) {
        const int x = Between(-w / 2, 800 - w / 2), y = Between(-h / 2, 600 - h / 2);
        return RECT{x, y, x + w, y + h};
    }

    void AddImage() {
        auto s = std::make_unique<CSpriteImageSV>();
        const int n = Between(0, 3);
        CCellImage& picture = pictures[n];
        s->SetImage(&picture, 0);
        SpriteStyle style;
        style.style = Between(0, 12) == 0 ? SPRITE_WIPE : Between(SPRITE_COPY, SPRITE_ADD_SHIFT);  // now and then a bad one
        style.param0 = Between(0, 255);
        style.param1 = int32_t(rng() & 0xFFFFFF);
        style.colourKey = Between(0, 1) ? -1 : int32_t(RGB(0xFF, 0, 0xFF));
        if (style.style == SPRITE_MASKED || style.style == SPRITE_MASKED_LEVEL) style.aux = &planes[n];
        if (style.style == SPRITE_DISPLACED) {
            s->SetImage(&pictures[0], 0);
            style.aux = &displacement;
        }
        if (style.style == SPRITE_ADD_SHIFT) style.param0 = Between(0, 8);
        s->SetStyle(&style);
        // Read only now, since the displaced case may have changed the picture and an unstretched
        // sprite must get the size of its final one.
        const int w = s->src.right - s->src.left, h = s->src.bottom - s->src.top;
        // A third of them stretched, up or down.
        const bool stretch = Between(0, 2) == 0;
        const RECT to = Somewhere(stretch ? Between(4, 900) : w, stretch ? Between(4, 700) : h);
        s->SetDestRect(&to);
        sprites.push_back(std::move(s));
    }
    void AddTile() {
        auto s = std::make_unique<CSpriteTileSV>();
        s->SetTile(&tiles, Between(0, 2));
        SpriteStyle style;
        // Nine entries, picked by Between(0, 8) below; the bound must follow the list.
        const int32_t styles[] = {SPRITE_COPY, SPRITE_ALPHA,     SPRITE_MIX,  SPRITE_ADD, SPRITE_SUB,
                                  SPRITE_MASKED, SPRITE_ADD_SHIFT, SPRITE_WIPE, SPRITE_FLAT};
        style.style = styles[Between(0, 8)];
        style.param0 = style.style == SPRITE_WIPE ? Between(0, 100) : Between(0, 255);
        style.param1 = int32_t(rng() & 0xFFFFFF);
        s->SetStyle(&style);
        const RECT at = Somewhere(tiles.TileWidth(), tiles.TileHeight());
        s->SetPosXY(at.left, at.top);
        sprites.push_back(std::move(s));
    }
    void Build(int count) {
        for (int i = 0; i < count; ++i) {
            if (Between(0, 3) == 0) AddTile();
            else AddImage();
            // Setting clip directly invalidates nothing, which is enough here because RenderOn
            // invalidates its rectangle before each render.
            if (Between(0, 5) == 0) sprites.back()->clip = Somewhere(Between(20, 600), Between(20, 500));
        }
    }
};

class LayerBandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_worldLayer.Create(1200, 800);
        g_screenLayer.Create(800, 600);
    }
    void TearDown() override {
        g_screenLayer.Destroy();
        g_worldLayer.Destroy();
    }
    // The layer's render of rect into a copy of start, on threads threads.
    static std::vector<uint32_t> RenderOn(int threads, const CCellImage& start, const RECT& rect) {
        // Has to be a named object: an unnamed one would restore the thread count before the
        // render.
        const BandThreadsFor using_(threads);
        CCellImage target;
        MakeImage(target, 800, 600, 0);
        // Starting from the same noise makes unpainted words equal on both sides; since the whole
        // target is returned, a stray write outside rect shows too.
        std::copy(start.Pixels(), start.Pixels() + 800 * 600, target.Pixels());
        // A render clears the dirty area, so the second of two calls for one rectangle would draw
        // nothing without this.
        g_screenLayer.Invalidate(&rect);
        RECT drawn;
        g_screenLayer.Render(&target, &drawn);
        return Words(target);
    }
    testing_support::HeadlessEnv env;
    PathChoice fast{true};  // the plain paths draw on one thread
};

TEST_F(LayerBandsTest, ABandedRenderWritesTheWordsOfOneThread) {
    if (gfx_detail::BandThreads() < 2) GTEST_SKIP() << "one core: nothing is drawn in bands";
    const RECT rects[] = {{0, 0, 800, 600}, {13, 7, 611, 377}, {-50, 200, 900, 480}, {300, 0, 640, 599}};
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Starts the seed with an empty layer; the scene's sprites enter it as they are built and
        // leave when scene is destroyed at the end of the pass.
        g_screenLayer.Create(800, 600);
        Scene scene(seed);
        scene.Build(scene.Between(5, 60));
        g_screenLayer.ClearBackground(RGB(scene.Between(0, 255), 40, 90));
        CCellImage start;
        MakeImage(start, 800, 600, 0);
        for (int i = 0; i < 800 * 600; ++i) start.Pixels()[i] = uint32_t(scene.rng()) & 0xFFFFFF;
        for (const RECT& rect : rects) {
            const std::vector<uint32_t> one = RenderOn(1, start, rect), banded = RenderOn(4, start, rect);
            size_t differ = 0;
            for (size_t i = 0; i < one.size(); ++i) differ += one[i] != banded[i];
            ASSERT_EQ(differ, 0u) << "rect " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        }
    }
}

// The sprite covers 700x500 pixels of a fully dirty layer, so several bands can meet its bad
// style; a report from each would make the count more than 1.
TEST_F(LayerBandsTest, ABadStyleIsReportedOnceARender) {
    CCellImage picture;
    MakeImage(picture, 700, 500, 0x00FFFFFF);
    CSpriteImageSV s;
    s.SetImage(&picture, 0);
    const SpriteStyle bad{SPRITE_WIPE, 0, 0, -1, nullptr};
    s.SetStyle(&bad);
    CCellImage target;
    MakeImage(target, 800, 600, 0);
    const BandThreadsFor using_(4);
    g_screenLayer.Invalidate(nullptr);
    RECT drawn;
    g_screenLayer.Render(&target, &drawn);
    EXPECT_EQ(std::count_if(env.traces.begin(), env.traces.end(),
                            [](const std::string& t) { return t.find("BAD STYLE[11]") != std::string::npos; }),
              1);
}

}  // namespace
