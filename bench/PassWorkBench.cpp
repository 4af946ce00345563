// Two pieces of work that a pass did in line, timed as the pass meets them
// now and as it met them before, in turn in one run:
// - MusicStart: a demo track's stream started from its first byte (the file
//   already read and opened, as Load leaves it). "inline" is the start with
//   the ring's first two halves decoded before it returns, as the pass that
//   started a track used to wait; "thread" is the start alone, the halves
//   decoded on the stream's own thread.
// - SaveWrites: the three files the battle preparation's save writes (the
//   slot, taken as 64 KB, game.dat and latest.dat) in a fresh folder on the
//   disk the demo benchmark keeps the player's files on. "synced" is
//   each one flushed and renamed before the call returns, as before;
//   "deferred" is the bytes written and the flushes left to the writer
//   thread (waited for after the timing, before the next round).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/HeadlessAudio.h"
#include "sound/OggSource.h"
#include "sound/SoundDevice.h"
#include "sound/StreamSoundBuffer.h"
#include "support/HeadlessEnv.h"

namespace {

void MusicStart(benchmark::State& state, bool decodedInline) {
    testing_support::HeadlessEnv env;
    g_soundDevice.Create(nullptr, nullptr);
    std::vector<uint8_t> ogg;
    if (!platform::ReadWholeFile(VELTRANE_BUILD_DIR "/demodata-stage/data00/data/audio/bgm/B01.ogg", &ogg)) {
        state.SkipWithError("no demo track B01.ogg in the build folder");
        g_soundDevice.Release();
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto source = std::make_unique<COggSource>();
        source->OpenMemory(ogg.data(), static_cast<uint32_t>(ogg.size()));
        CStreamSoundBuffer stream;
        stream.Create(&g_soundDevice, std::move(source), kStreamBufferFlags);
        state.ResumeTiming();
        stream.Play();
        // The first mix waits until both halves are in the ring.
        if (decodedInline) platform::MixHeadlessAudio(1);
        state.PauseTiming();
        if (!decodedInline) platform::MixHeadlessAudio(1);
        stream.Stop();
        state.ResumeTiming();
    }
    g_soundDevice.Release();
}

void SaveWrites(benchmark::State& state, bool deferred) {
    testing_support::TempFolder dir;
    const std::vector<uint8_t> slot(64 * 1024, 0x5a), gameDat(4 * 1024, 0x11), latest(32, 'x');
    for (auto _ : state) {
        {
            std::unique_ptr<platform::DeferredFileSyncs> scope;
            if (deferred) scope = std::make_unique<platform::DeferredFileSyncs>();
            platform::WriteFileAtomic(dir.File("battle.sav"), slot.data(), slot.size());
            platform::WriteFileAtomic(dir.File("game.dat"), gameDat.data(), gameDat.size());
            platform::WriteFileAtomic(dir.File("latest.dat"), latest.data(), latest.size());
        }
        state.PauseTiming();
        platform::FinishFileWrites();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK_CAPTURE(MusicStart, inline, true)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(MusicStart, thread, false)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(SaveWrites, synced, false)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(SaveWrites, deferred, true)->Unit(benchmark::kMillisecond)->Iterations(40);
