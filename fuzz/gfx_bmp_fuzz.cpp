// Fuzz target: the .bmp reader, then the loaded picture through a copy, a
// stretch and a blend so that whatever the reader accepts is also drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/CpuProbe.h"
#include "gfx/CellImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CCellImage img;
    if (!img.LoadBmpMemory(data, size)) return 0;
    // Both the plain and the vector paths.
    for (int fast = 0; fast < 2; ++fast) {
        g_cpuInfo.sse = g_cpuInfo.sse2 = fast;
        CCellImage target;
        if (!target.Create(64, 48)) return 0;
        img.Draw(&target, -3, -2, nullptr, nullptr, 0x00FF00);
        RECT dst{-5, 3, 70, 40};
        img.DrawAlpha(&target, &dst, nullptr, nullptr, 0xFFFFFFFFu, 100);
    }
    BYTE* cells = nullptr;
    RgbToHsv(&img, nullptr, &cells);
    HsvToRgb(&img, nullptr, cells);
    free(cells);
    return 0;
}
