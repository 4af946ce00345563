/*
 * Builds the sounds the tests play and the world they play in. PCM comes from a numbered pattern
 * or a sine; the sine can go through EncodeOgg to become a file in memory, and DecodeAll turns
 * such a file back into the PCM a test compares playback with. SoundEnv sets up and clears the
 * global game state, sound cache, channels and device, so a test creates one before it touches any
 * of them. Time then moves by AdvanceMs.
 */
#include "SoundFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "platform/HeadlessAudio.h"
#include "sound/OggSource.h"
#include "sound/SoundAssets.h"
#include "sound/SoundChannels.h"
#include "sound/SoundDevice.h"

namespace sound_test {

// Values run from -16380 (frame 0) to 16380 (frame 65520), so the negated right channel fits in 16
// bits too. The period is 15 short of 65536 frames, half the streaming ring, so a half that is
// played again does not match the frames expected in its place.
int16_t PatternValue(uint32_t frame) {
    // A period of 65521 frames (prime) over distinct values.
    return static_cast<int16_t>(static_cast<int32_t>(frame % 65521u) / 2 - 16380);
}

std::vector<uint8_t> PatternPcm(uint32_t frames, int channels) {
    std::vector<uint8_t> out(static_cast<size_t>(frames) * channels * 2);
    for (uint32_t k = 0; k < frames; ++k) {
        // v holds two samples, so channels must be 1 or 2. Mono copies just the first, the left
        // one.
        int16_t v[2] = {PatternValue(k), static_cast<int16_t>(-PatternValue(k))};
        std::memcpy(&out[static_cast<size_t>(k) * channels * 2], v, static_cast<size_t>(channels) * 2);
    }
    return out;
}

WAVEFORMATEX PcmFormat(int channels, int rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(channels);
    f.nSamplesPerSec = static_cast<DWORD>(rate);
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<WORD>(channels * 2);
    // Needs nBlockAlign from the line before: stereo at 44100 gives 4 x 44100 = 176400 bytes a
    // second.
    f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
    return f;
}

std::vector<int16_t> Sine(uint32_t frames, int channels, int rate, double hz) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
    for (uint32_t k = 0; k < frames; ++k) {
        // The phase is computed from k each time, so no rounding error builds up over a long
        // sound. The second channel is scaled by 0.8 below, which makes swapped channels show:
        // peaks near 16383 and 13106.
        const double v = 0.5 * std::sin(2.0 * M_PI * hz * k / rate);
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(k) * channels + c] = static_cast<int16_t>(v * 32767 * (c ? 0.8 : 1.0));
    }
    return out;
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate, int serial,
                               bool pagePerPacket) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // A channel count or rate the encoder refuses gives an empty result, which callers have to
    // check for.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // The page points into memory owned by the stream, which the next call may reuse, so its bytes
    // are copied at once.
    auto append = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &page)) append(page);

    const size_t frames = samples.size() / channels;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            // Writing 0 frames tells the encoder that the input is over. It then marks its last
            // packet, the page with that packet carries the end flag, and only this flag ends the
            // outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is asked for here because the bitrate manager takes the block and hands
            // the packets out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // Pageout holds packets back until a page is well filled, while flush closes a
                // page after each packet.
                while (pagePerPacket ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
                    append(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    // Goes last, since the encoder state cleared above still refers to it.
    vorbis_info_clear(&vi);
    return out;
}

std::vector<uint8_t> SineOgg(double seconds, int channels, int rate, double hz, int serial) {
    return EncodeOgg(Sine(static_cast<uint32_t>(seconds * rate), channels, rate, hz), channels, rate, serial);
}

std::vector<uint8_t> DecodeAll(const std::vector<uint8_t>& ogg) {
    COggSource source;
    if (!source.OpenMemory(ogg.data(), static_cast<uint32_t>(ogg.size()))) return {};
    // The 4096 spare bytes let a source that delivers more than its stated length show it; the
    // buffer is then cut to what was read.
    std::vector<uint8_t> pcm(static_cast<size_t>(source.GetLength()) + 4096);
    int32_t got = 0;
    source.Read(static_cast<int32_t>(pcm.size()), pcm.data(), &got);
    pcm.resize(static_cast<size_t>(got));
    return pcm;
}

SoundEnv::SoundEnv() {
    g_game.applicationActive = 1;
    ClearDecodedSoundCache();
    // The env member is built before this body runs, so the device opens in the headless world.
    g_soundDevice.Create(nullptr, nullptr);
}

SoundEnv::~SoundEnv() {
    // Playback stops while the device still exists. The env member, with its folder, goes only
    // after this body.
    g_soundChannels.StopAll();
    // Back to the flags of a fresh program.
    g_soundChannels.bgmA.obeySettings = g_soundChannels.bgmB.obeySettings = g_soundChannels.se.obeySettings = 1;
    g_soundChannels.voiceA.obeyVolume = g_soundChannels.voiceB.obeyVolume = 1;
    g_soundChannels.voiceA.alwaysEnabled = g_soundChannels.voiceB.alwaysEnabled = 0;
    ClearDecodedSoundCache();
    g_soundDevice.Release();
    platform::CaptureHeadlessAudio(false);
}

void SoundEnv::WriteAsset(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const std::string path = env.folder.File(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testing_support::WriteFile(path, bytes);
}

// Nothing moves between calls, so positions are exact: 100 ms at 44100 is 4410 frames.
void AdvanceMs(uint32_t ms) { platform::AdvanceManualClock(ms); }

}  // namespace sound_test
