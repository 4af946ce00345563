// Per-pixel arithmetic shared by the image blits and the tile renderers, in a
// plain form and an SSE2 form that handles four pixels at once. Both forms
// compute exactly the same words, the high byte included.
#pragma once

#include <emmintrin.h>
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "base/CpuProbe.h"

namespace gfx_detail {

inline bool UseFastPaths() { return g_cpuInfo.sse2 != 0; }
inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Channel-wise (s x ws + d x wd) >> 8 for B, G, R; high byte 0. The weights
// sum to 255, so no channel can exceed 254.
inline uint32_t Blend(uint32_t s, uint32_t d, uint32_t w) {
    uint32_t iw = 255 - w;
    uint32_t b = ((s & 0xFF) * w + (d & 0xFF) * iw) >> 8;
    uint32_t g = (((s >> 8) & 0xFF) * w + ((d >> 8) & 0xFF) * iw) >> 8;
    uint32_t r = (((s >> 16) & 0xFF) * w + ((d >> 16) & 0xFF) * iw) >> 8;
    return b | (g << 8) | (r << 16);
}
inline uint32_t AddSat(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        uint32_t v = ((s >> sh) & 0xFF) + ((d >> sh) & 0xFF);
        out |= (v > 255 ? 255 : v) << sh;
    }
    return out;
}
inline uint32_t SubSat(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        int v = int((d >> sh) & 0xFF) - int((s >> sh) & 0xFF);
        out |= uint32_t(v < 0 ? 0 : v) << sh;
    }
    return out;
}
// Each colour byte shifted right by 0..8.
inline uint32_t ShiftChannels(uint32_t s, int shift) {
    uint32_t m = (0xFFu >> shift) * 0x010101u;
    return (s >> shift) & m;
}

// --- SSE2, four pixels per register -------------------------------------

inline __m128i Load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {  // mask ? a : b
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline __m128i ColourMask() { return _mm_set1_epi32(0x00FFFFFF); }
inline __m128i Rgb16(int w) { return _mm_set_epi16(0, short(w), short(w), short(w), 0, short(w), short(w), short(w)); }

// Blend with per-lane 16-bit weights for the low two and high two pixels.
inline __m128i Blend4(__m128i s, __m128i d, __m128i wsLo, __m128i wsHi, __m128i wdLo, __m128i wdHi) {
    const __m128i z = _mm_setzero_si128();
    __m128i lo =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), wsLo), _mm_mullo_epi16(_mm_unpacklo_epi8(d, z), wdLo));
    __m128i hi =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), wsHi), _mm_mullo_epi16(_mm_unpackhi_epi8(d, z), wdHi));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}
// Blend with one weight for all four pixels.
inline __m128i BlendConst4(__m128i s, __m128i d, __m128i ws, __m128i wd) { return Blend4(s, d, ws, ws, wd, wd); }
// Blend with one weight per pixel, w32 holding each weight 0..255 in a 32-bit lane.
inline __m128i BlendPerPixel4(__m128i s, __m128i d, __m128i w32) {
    const __m128i z = _mm_setzero_si128();
    __m128i rep = _mm_or_si128(_mm_or_si128(w32, _mm_slli_epi32(w32, 8)), _mm_slli_epi32(w32, 16));
    __m128i wLo = _mm_unpacklo_epi8(rep, z), wHi = _mm_unpackhi_epi8(rep, z);
    const __m128i full = Rgb16(255);
    return Blend4(s, d, wLo, wHi, _mm_xor_si128(wLo, full), _mm_xor_si128(wHi, full));
}
inline __m128i AddSat4(__m128i s, __m128i d) { return _mm_and_si128(_mm_adds_epu8(d, s), ColourMask()); }
inline __m128i SubSat4(__m128i s, __m128i d) { return _mm_and_si128(_mm_subs_epu8(d, s), ColourMask()); }
inline __m128i ShiftChannels4(__m128i s, int shift) {
    return _mm_and_si128(_mm_srl_epi32(s, _mm_cvtsi32_si128(shift)), _mm_set1_epi32(int((0xFFu >> shift) * 0x010101u)));
}
// Four plane bytes as 32-bit lanes.
inline __m128i Bytes4(uint32_t packed) {
    const __m128i z = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(packed)), z), z);
}
inline bool IsZero16(const uint8_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
}
inline uint32_t LoadU32(const void* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// --- AVX2, eight pixels per register, for processors that have it ----------

inline bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Channel-wise (s x w + d x (255 - w)) >> 8 with w already spread over each
// pixel's B, G and R bytes (its high byte 0, so the result's is 0).
__attribute__((target("avx2"))) inline __m256i BlendSpread8(__m256i s, __m256i d, __m256i w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi64x(0x000000FF00FF00FFLL);
    const __m256i wLo = _mm256_unpacklo_epi8(w, zero), wHi = _mm256_unpackhi_epi8(w, zero);
    const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), wLo),
                                        _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_xor_si256(wLo, full)));
    const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), wHi),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_xor_si256(wHi, full)));
    return _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
}

}  // namespace gfx_detail
