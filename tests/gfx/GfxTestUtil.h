// Helpers of the graphics tests: choosing the plain or the SSE2 paths, small
// images from word lists, and hand-built file images.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "base/CpuProbe.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"

namespace gfx_test {

// Runs the blits on the plain (fast = false) or the vector paths until
// destroyed.
class PathChoice {
public:
    explicit PathChoice(bool fast) : saved_(g_cpuInfo) {
        g_cpuInfo.sse2 = fast ? 1 : 0;
        g_cpuInfo.sse = fast ? 1 : 0;
        g_cpuInfo.mmx = fast ? 1 : 0;
    }
    ~PathChoice() { g_cpuInfo = saved_; }

private:
    CpuInfo saved_;
};

inline void MakeImage(CCellImage& img, int w, int h, uint32_t fill) {
    img.Destroy();
    ASSERT_TRUE(img.Create(w, h));
    for (int i = 0; i < w * h; ++i) img.Pixels()[i] = fill;
}
inline void SetPixels(CCellImage& img, int w, int h, std::initializer_list<uint32_t> words) {
    MakeImage(img, w, h, 0);
    std::memcpy(img.Pixels(), words.begin(), words.size() * 4);
}
inline std::vector<uint32_t> Words(const CImage32& img) {
    return std::vector<uint32_t>(img.Pixels(), img.Pixels() + img.PixelCount());
}
inline uint32_t At(const CImage32& img, int x, int y) { return img.Pixels()[y * img.Width() + x]; }

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace gfx_test
