// The software mixer's cost: one second of 44.1 kHz stereo output with 40
// buffers playing, mixed in the 1024-frame pieces an audio device asks for.
// "realtime_fraction" is the processor time spent per second of sound, the
// fraction of real time the mixer takes (Google Benchmark prints it as a
// time: "4ms" is 0.004, 0.4 % of one core); a device needs it far below 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/Audio.h"

namespace {

WAVEFORMATEX Format(int channels, int rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(channels);
    f.nSamplesPerSec = static_cast<DWORD>(rate);
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<WORD>(channels * 2);
    f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    return f;
}

void MixOneSecond(benchmark::State& state, bool mixedFormats) {
    platform::Mixer mixer;
    std::vector<std::unique_ptr<platform::AudioBuffer>> buffers;
    for (int i = 0; i < 40; ++i) {
        // Mixed: the game's sound effects and voices are mono and stereo at
        // 22.05 and 44.1 kHz, some resampled; otherwise all at the mix rate.
        const int channels = mixedFormats ? 1 + i % 2 : 2;
        const int rate = mixedFormats ? (i % 3 == 0 ? 22050 : (i % 3 == 1 ? 44100 : 32000)) : 44100;
        const uint32_t frames = static_cast<uint32_t>(rate) * 2 + static_cast<uint32_t>(i) * 37;
        auto b = mixer.CreateBuffer(Format(channels, rate), frames * channels * 2);
        void* p = nullptr;
        uint32_t n = 0;
        b->Lock(0, b->Size(), &p, &n, nullptr, nullptr);
        auto* s = static_cast<int16_t*>(p);
        for (uint32_t k = 0; k < n / 2; ++k) s[k] = static_cast<int16_t>(8000 * std::sin(k * 0.01 * (i + 1)));
        b->SetVolume(-(i * 50));
        b->SetPan((i % 5 - 2) * 1000);
        b->Play(true);
        buffers.push_back(std::move(b));
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (int done = 0; done < platform::AUDIO_MIX_RATE; done += 1024) {
            mixer.Mix(out.data(), std::min(1024, platform::AUDIO_MIX_RATE - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["realtime_fraction"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Mix40BuffersAtMixRate(benchmark::State& state) { MixOneSecond(state, false); }
void BM_Mix40BuffersMixedFormats(benchmark::State& state) { MixOneSecond(state, true); }

}  // namespace

BENCHMARK(BM_Mix40BuffersAtMixRate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix40BuffersMixedFormats)->Unit(benchmark::kMillisecond);
