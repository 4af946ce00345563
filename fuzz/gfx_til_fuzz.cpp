// Fuzz target: the .til reader, then every tile through every renderer at
// positions that clip on each side, and the whole set laid out as an image.
#include <cstddef>
#include <cstdint>

#include "base/CpuProbe.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/TileSet.h"

// Parses the bytes as a tile set and, when that succeeds, draws up to eight of its tiles into one
// 48x40 image that is never cleared, so each blend works on what earlier draws left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTileSet set;
    if (!set.Parse(data, size)) return 0;
    CCellImage target;
    if (!target.Create(48, 40)) return 0;
    const int n = set.TileCount() < 8 ? set.TileCount() : 8;
    // For a tile width of 32 this gives -16, 5 and 32, and y = x / 2 gives -8, 2 and 16.
    const int xs[] = {-set.TileWidth() / 2, 5, 48 - set.TileWidth() / 2};
    for (int t = 0; t < n; ++t)
        for (int x : xs) {
            // The parity flips from tile to tile at the same x, so neighbouring tiles take
            // different paths.
            g_cpuInfo.sse = g_cpuInfo.sse2 = (t + x) & 1;
            int y = x / 2;
            set.Draw(&target, x, y, t, nullptr);
            set.DrawAlpha(&target, x, y, t, nullptr, 100);
            set.DrawMix(&target, x, y, t, nullptr, 50, 0x123456);
            set.DrawAdd(&target, x, y, t, nullptr);
            set.DrawSub(&target, x, y, t, nullptr);
            set.DrawBlend(&target, x, y, t, nullptr);
            set.DrawAddShift(&target, x, y, t, nullptr, 2);
            set.DrawFlat(&target, x, y, t, nullptr, 200, 0xFFFFFF);
            set.DrawWipe(&target, x, y, t, nullptr, 37);
            set.DrawWipe(&target, x, y, t, nullptr, 180);
        }
    // Widened before multiplying, so large dimensions cannot wrap past the limit of 4,194,304
    // pixels.
    if (int64_t(set.TileWidth()) * set.TileCount() * set.TileHeight() <= (int64_t(1) << 22)) {
        CCellImage img;
        CAlphaPlane plane;
        set.ToImage(&img, &plane);
    }
    return 0;
}
