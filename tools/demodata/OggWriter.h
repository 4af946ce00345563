// Ogg Vorbis files for the demo data set, encoded with libvorbisenc from
// 16-bit PCM. The same input always gives the same bytes (fixed serial
// number, no timestamps), so the archives stay reproducible.
#pragma once

#include <cstdint>
#include <vector>

namespace demodata {

// Interleaved samples of `channels` (1 or 2) at `rate` Hz into one logical
// Ogg Vorbis stream (VBR at `quality`, -0.1..1.0). Empty on bad arguments.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality = 0.3f,
                                     int serial = 1);

// A tone made of harmonics with an attack and release envelope, the stuff
// of the placeholder sounds: `notes` are frequencies in Hz played one after
// the other over `seconds`.
std::vector<int16_t> SynthesizeNotes(const std::vector<double>& notes, double seconds, int channels, int rate,
                                     double amplitude = 0.4);

}  // namespace demodata
