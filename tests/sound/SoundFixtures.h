// Test sounds: PCM patterns that tell every frame apart, Ogg Vorbis files
// encoded from them with libvorbisenc, and a headless world with the sound
// device open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "support/HeadlessEnv.h"

namespace sound_test {

// Frame k of the pattern: left = Value(k), right = -Value(k) (stereo).
int16_t PatternValue(uint32_t frame);
std::vector<uint8_t> PatternPcm(uint32_t frames, int channels);
WAVEFORMATEX PcmFormat(int channels, int rate);

// A sine of `hz` at amplitude 0.5, `frames` long.
std::vector<int16_t> Sine(uint32_t frames, int channels, int rate, double hz);
// Ogg Vorbis of interleaved samples (one logical stream, serial `serial`);
// with pagePerPacket every audio packet gets a page of its own.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate, int serial = 1,
                               bool pagePerPacket = false);
std::vector<uint8_t> SineOgg(double seconds, int channels, int rate, double hz = 440.0, int serial = 1);

// Decodes a whole Ogg file with COggSource in one read.
std::vector<uint8_t> DecodeAll(const std::vector<uint8_t>& ogg);

// A headless world with the sound device open on the headless output, the
// application active and the sound caches empty. Torn down in reverse.
class SoundEnv {
public:
    SoundEnv();
    ~SoundEnv();
    testing_support::HeadlessEnv env;
    // Writes an asset under the program folder ("data/audio/se/x.ogg").
    void WriteAsset(const std::string& relative, const std::vector<uint8_t>& bytes);
};

// Mixes `ms` of output through the manual clock.
void AdvanceMs(uint32_t ms);

}  // namespace sound_test
