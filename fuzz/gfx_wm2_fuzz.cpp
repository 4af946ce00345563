// Fuzz target: the .wm2 reader, then the plane used for a masked blit and
// combined into another plane.
#include <cstddef>
#include <cstdint>

#include "base/CpuProbe.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CNamedAlphaPlane plane;
    if (!plane.LoadMemory("fuzz.wm2", data, size)) return 0;
    for (int fast = 0; fast < 2; ++fast) {
        g_cpuInfo.sse = g_cpuInfo.sse2 = fast;
        CCellImage src, target;
        if (!src.Create(40, 30) || !target.Create(32, 32)) return 0;
        src.DrawMasked(&target, -4, -4, nullptr, nullptr, 0, &plane);
        RECT d{0, 0, 64, 16};
        src.DrawMaskedAlpha(&target, &d, nullptr, nullptr, &plane, 128);
    }
    CAlphaPlane other;
    if (other.Create(20, 20)) CombinePlanes(1, &other, -3, 5, &plane, nullptr);
    return 0;
}
