// A layer's colour tone: every pixel takes the tone's hue and saturation and
// keeps its value, as the HSV round trip of the whole picture gives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "adv/PictureLayers.h"
#include "gfx/Image32.h"

namespace {

// The round trip itself: HSV cells, the tone written into each, back.
void RecolourThroughCells(CImage32* image, int hue, int saturation) {
    BYTE* cells = nullptr;
    RgbToHsv(image, nullptr, &cells);
    ASSERT_NE(cells, nullptr);
    const int16_t h = static_cast<int16_t>(((hue % 360) + 360) % 360);
    for (int i = 0; i < image->PixelCount(); ++i) {
        std::memcpy(cells + 4 * i, &h, 2);
        cells[4 * i + 2] = static_cast<BYTE>(saturation < 0 ? 0 : saturation > 255 ? 255 : saturation);
    }
    HsvToRgb(image, nullptr, cells);
    std::free(cells);
}

}  // namespace

TEST(Recolour, EveryPixelAsTheHsvRoundTripGivesIt) {
    struct Tone {
        int hue, saturation;
    };
    for (const Tone t : {Tone{0, 0}, Tone{30, 128}, Tone{-90, 300}, Tone{359, 255}, Tone{725, -4}, Tone{200, 77}}) {
        CImage32 fast, reference;
        ASSERT_TRUE(fast.Create(256, 64));
        ASSERT_TRUE(reference.Create(256, 64));
        uint32_t x = 99;
        for (int i = 0; i < fast.PixelCount(); ++i) {
            x = x * 1103515245u + 12345u;
            fast.Pixels()[i] = reference.Pixels()[i] = (i < 256 ? uint32_t(i) * 0x010101u : x) | (x & 0x80000000u);
        }
        RecolourImage(&fast, t.hue, t.saturation);
        RecolourThroughCells(&reference, t.hue, t.saturation);
        ASSERT_EQ(0, std::memcmp(fast.Pixels(), reference.Pixels(), size_t(fast.PixelCount()) * 4))
            << t.hue << "," << t.saturation;
    }
}
