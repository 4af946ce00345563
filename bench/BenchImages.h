// Pictures, planes and tiles shared by the benchmarks, and pixman images over
// the same pixels.
#pragma once

#include <pixman.h>

#include <algorithm>
#include <random>
#include <vector>

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/TileSet.h"

namespace bench {

inline void RandomImage(CCellImage& img, int w, int h, uint32_t seed) {
    img.Destroy();
    img.Create(w, h);
    std::mt19937 r(seed);
    for (int i = 0; i < w * h; ++i) img.Pixels()[i] = r() & 0x00FFFFFF;
}

// A figure's plane with a soft edge: opaque inside, a wide band of partial
// bytes (a shadow or a blurred outline), transparent margins.
inline void SoftPlane(CAlphaPlane& p, int w, int h) {
    p.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = (x - w / 2.0) / (w * 0.45), dy = (y - h / 2.0) / (h * 0.48), d = dx * dx + dy * dy;
            p.Bytes()[y * w + x] = d < 0.3 ? 255 : (d < 1.0 ? BYTE((1.0 - d) / 0.7 * 255) : 0);
        }
}

struct Pix {
    pixman_image_t* img = nullptr;
    Pix(pixman_format_code_t f, int w, int h, void* bits, int stride)
        : img(pixman_image_create_bits(f, w, h, static_cast<uint32_t*>(bits), stride)) {}
    ~Pix() { pixman_image_unref(img); }
};

// One 256x256 effect tile: a disc with a soft edge, rows trimmed to it; the
// same pixels as an a8r8g8b8 image (premultiplied) for pixman.
struct EffectTile {
    CTileSet set;
    std::vector<uint32_t> argb;
    EffectTile() {
        const int n = 256;
        std::vector<uint8_t> f;
        auto put = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i)));
        };
        for (uint32_t v : {0u, uint32_t(n), uint32_t(n), uint32_t(n), uint32_t(n)}) put(v);
        argb.assign(n * n, 0);
        std::mt19937 r(15);
        for (int y = 0; y < n; ++y) {
            std::vector<uint32_t> row(n, 0);
            int first = n, last = -1;
            for (int x = 0; x < n; ++x) {
                double dx = (x - n / 2.0) / (n / 2.0), dy = (y - n / 2.0) / (n / 2.0), d = dx * dx + dy * dy;
                uint32_t a = d < 0.7 ? 255 : (d < 1.0 ? uint32_t((1.0 - d) / 0.3 * 255) : 0);
                if (!a) continue;
                row[x] = (a << 24) | (r() & 0xFFFFFF);
                first = std::min(first, x);
                last = x;
                uint32_t c = row[x];
                auto pm = [&](int sh) { return (((c >> sh) & 0xFF) * a / 255) << sh; };
                argb[y * n + x] = (a << 24) | pm(16) | pm(8) | pm(0);
            }
            if (last < 0) {
                for (uint32_t v : {16u, 0u, 0u, 0u}) put(v);
                continue;
            }
            int count = last - first + 1;
            for (uint32_t v : {uint32_t(16 + 4 * count), 1u, uint32_t(first), uint32_t(count)}) put(v);
            for (int x = first; x <= last; ++x) put(row[x]);
        }
        set.Parse(f.data(), f.size());
    }
};

}  // namespace bench
