// Unpack throughput of the archive's LZ and LZSS codes on the kinds of data
// the game stores (a placeholder bitmap, a text table), next to a plain copy
// of the same bytes and zlib's inflate of them. Throughput is counted in
// unpacked bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "archive/Pack.h"
#include "archive/Unpack.h"
#include "gfx/Image32.h"

namespace {

// An 800x600 24-bit bitmap like the demo pictures: flat panels, a frame,
// a gradient band and some noisy "text" rows.
std::vector<uint8_t> Bitmap() {
    // The width keeps the file valid without row padding: a row is 800 * 3 = 2400 bytes, already a
    // multiple of the four that BMP rows are aligned to. Another width would need fill bytes after
    // each row.
    const int w = 800, h = 600;
    // The 54 bytes are the space of the two BMP headers. The signature alone is set here; LoadBmp
    // fills in the other fields on its own copy, and the unpack runs treat the whole as plain
    // bytes.
    std::vector<uint8_t> out(54, 0);
    out[0] = 'B';
    out[1] = 'M';
    // A fixed start value makes the noise, and so the packed sizes, the same in every run.
    uint32_t x = 12345;
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < w; ++i) {
            // Integer division gives the panels: r steps through 40, 90, 140, 190 across the width
            // and g through 60, 100, 140, 180 down the height.
            uint8_t r = static_cast<uint8_t>(40 + (i / 200) * 50), g = static_cast<uint8_t>(60 + (y / 150) * 40),
                    b = 120;
            if (y > 250 && y < 300) {
                r = static_cast<uint8_t>(i * 255 / w);
                // The cast wraps: rows 251 to 255 keep their number, row 256 starts again at 0 and
                // row 299 gives 43.
                g = static_cast<uint8_t>(y);
            }
            if (i % 200 < 2 || y % 150 < 2) r = g = b = 255;
            if (y % 150 > 20 && y % 150 < 32 && i % 200 > 10 && i % 200 < 120) {
                // The generator steps just for pixels inside the text rows and wraps modulo 2^32.
                // Bit 16 is tested because the lowest bits of such a generator repeat after very
                // short periods.
                x = x * 1103515245u + 12345u;
                if ((x >> 16) & 1) r = g = b = 0;
            }
            // BMP stores 24-bit pixels as blue, green, red.
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
        }
    }
    return out;
}

std::vector<uint8_t> TextTable() {
    std::ifstream in(std::string(VELTRANE_SOURCE_DIR) + "/demo/tables/bc_animpatt.csv", std::ios::binary);
    std::vector<uint8_t> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable file leaves the vector empty, so rows of a similar kind are made up instead.
    // The result is therefore not empty, which the percentages in the labels need, as they divide
    // by its size. Row 25 reads "25,name,u2,0,1,-2,2,3,-1".
    if (text.empty()) {
        for (int i = 0; i < 636; ++i) {
            std::string line = std::to_string(i) + ",name,u" + std::to_string(i / 12) + ",0,1,-2,2,3,-1\r\n";
            text.insert(text.end(), line.begin(), line.end());
        }
    }
    return text;
}

// Both inputs are built on the first call, whichever is asked for, and live until the program
// ends, so callers can hold the reference. Callers ask for them before their timed loops.
const std::vector<uint8_t>& Data(int which) {
    static const std::vector<uint8_t> bitmap = Bitmap();
    static const std::vector<uint8_t> text = TextTable();
    return which == 0 ? bitmap : text;
}

const char* Label(int which) { return which == 0 ? "bitmap 800x600x24" : "text table"; }

void Memcpy(benchmark::State& state) {
    const std::vector<uint8_t>& in = Data(static_cast<int>(state.range(0)));
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        // These two calls make the compiler treat the output as read, so the copy can't be dropped
        // as dead work.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
    state.SetLabel(Label(static_cast<int>(state.range(0))));
}

template <int kMethod>
void Unpack(benchmark::State& state) {
    // Packing happens once, ahead of the timed loop. kMethod 2 selects LZ and any other value
    // LZSS, settled at compile time for each instantiation.
    const std::vector<uint8_t>& in = Data(static_cast<int>(state.range(0)));
    const std::vector<uint8_t> packed = kMethod == 2 ? PackLz(in.data(), in.size()) : PackLzss(in.data(), in.size());
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        const BOOL ok = kMethod == 2 ? UnpackLz(packed.data(), static_cast<unsigned>(packed.size()), out.data(),
                                                static_cast<unsigned>(out.size()))
                                     : UnpackLzss(packed.data(), static_cast<unsigned>(packed.size()), out.data(),
                                                  static_cast<unsigned>(out.size()));
        if (!ok) state.SkipWithError("unpack failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Compared once after the loop, so the check costs no measured time; it sees the output of the
    // last pass.
    if (out != in) state.SkipWithError("unpacked bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
    // The percentage is cut to a whole number: 300000 packed bytes of the bitmap's 1440054 show as
    // 20%.
    state.SetLabel(std::string(Label(static_cast<int>(state.range(0)))) + ", packed to " +
                   std::to_string(packed.size() * 100 / in.size()) + "%");
}

void Inflate(benchmark::State& state) {
    const std::vector<uint8_t>& in = Data(static_cast<int>(state.range(0)));
    // compressBound gives the worst-case size for the buffer; compress2 then overwrites packedSize
    // with the real length. The vector keeps its larger size, so later code must use packedSize
    // and not packed.size().
    uLongf packedSize = compressBound(static_cast<uLong>(in.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK) {
        state.SkipWithError("deflate failed");
        return;
    }
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        // uncompress reads this as the room available and writes back the length produced, so it
        // is set again before each pass.
        uLongf outSize = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &outSize, packed.data(), packedSize) != Z_OK) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (out != in) state.SkipWithError("inflated bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
    state.SetLabel(std::string(Label(static_cast<int>(state.range(0)))) + ", deflated to " +
                   std::to_string(packedSize * 100 / in.size()) + "%");
}

// The bitmap above as a 24-bit file loaded into a fresh 32-bit image, as a
// screen loads its pictures (the row conversion), next to the Memcpy of its
// bytes; ns_per_pixel is the decode rate.
void LoadBmp(benchmark::State& state) {
    // A copy, since the header is patched below and Data's bytes are shared with the other
    // benchmarks.
    std::vector<uint8_t> file = Data(0);
    // Writes a little-endian 32-bit value, as BMP wants: 800 is 0x320 and is stored as 20 03 00
    // 00.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 800);
    put32(22, 600);
    // One write fills two 16-bit fields, one plane in the low half and 24 bits per pixel in the
    // high half. The compression field at offset 30 stays zero, which means uncompressed.
    put32(26, 1 | (24 << 16));
    put32(34, 800 * 600 * 3);
    for (auto _ : state) {
        // Made inside the loop, so creating and destroying the image is part of the measured time.
        CImage32 image;
        if (!image.LoadBmpMemory(file.data(), file.size())) state.SkipWithError("bitmap not loaded");
        benchmark::DoNotOptimize(image.Pixels());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
    // A rate turned upside down is time per pixel: 100 passes of 0.96 ms are 0.096 s for 48
    // million pixels, or 2 ns. The value is in seconds, so it prints with an "n" suffix.
    state.counters["ns_per_pixel"] = benchmark::Counter(double(state.iterations()) * 800 * 600,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(Memcpy)->Arg(0)->Arg(1);
// The argument is the index given to Data, 0 for the bitmap and 1 for the text. Name replaces the
// template spelling in the report.
BENCHMARK(Unpack<2>)->Name("UnpackLz")->Arg(0)->Arg(1);
BENCHMARK(Unpack<6>)->Name("UnpackLzss")->Arg(0)->Arg(1);
BENCHMARK(Inflate)->Arg(0)->Arg(1);
BENCHMARK(LoadBmp);

}  // namespace
