#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

#include "DemoData.h"

namespace demodata {

std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality,
                                     int serial) {
    std::vector<uint8_t> out;
    if (channels < 1 || channels > 2 || rate <= 0 || samples.size() % static_cast<size_t>(channels) != 0) return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // The headers end on a page of their own, as decoders expect.
    while (ogg_stream_flush(&os, &page)) append(page);

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool end = false;
    while (!end) {
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] =
                        samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    append(page);
                    if (ogg_page_eos(&page)) end = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<int16_t> SynthesizeNotes(const std::vector<double>& notes, double seconds, int channels, int rate,
                                     double amplitude) {
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> out(frames * static_cast<size_t>(channels), 0);
    if (notes.empty() || frames == 0) return out;
    const size_t perNote = std::max<size_t>(1, frames / notes.size());
    const double kTwoPi = 6.283185307179586;
    for (size_t k = 0; k < frames; ++k) {
        const size_t index = std::min(notes.size() - 1, k / perNote);
        const double t = static_cast<double>(k % perNote) / rate;
        const double length = static_cast<double>(perNote) / rate;
        // 10 ms attack, release over the last quarter of the note.
        const double env = std::min({1.0, t / 0.01, (length - t) / (length * 0.25)});
        const double f = notes[index];
        const double v =
            std::sin(kTwoPi * f * t) + 0.35 * std::sin(2 * kTwoPi * f * t) + 0.15 * std::sin(3 * kTwoPi * f * t);
        const double s = std::clamp(amplitude * env * v / 1.5, -1.0, 1.0);
        for (int c = 0; c < channels; ++c) {
            // A little width in stereo: the right side slightly softer.
            const double side = (channels == 2 && c == 1) ? 0.85 : 1.0;
            out[k * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lrint(s * side * 32767));
        }
    }
    return out;
}

}  // namespace demodata

// The demo's sounds: a looping music track longer than one half of the
// streaming ring (1.5 s) and one shorter than half of that, sound effects
// and voices, mono and stereo at two rates. The names are the ones the
// settings screen tests the channels with, and their neighbours.
DEMODATA_GENERATOR(DemoSounds) {
    struct Sound {
        const char* path;
        std::vector<double> notes;
        double seconds;
        int channels;
        int rate;
    };
    const Sound sounds[] = {
        {"data\\audio\\bgm\\B01.ogg", {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 246.94}, 3.2, 2, 44100},
        {"data\\audio\\bgm\\B02.ogg", {220.00, 277.18, 329.63}, 0.6, 2, 22050},
        {"data\\audio\\se\\SES_0000.ogg", {880.00}, 0.25, 1, 22050},
        {"data\\audio\\se\\SES_0001.ogg", {659.25, 987.77}, 0.4, 2, 44100},
        {"data\\audio\\voice\\VSA07_00.ogg", {330.00, 370.00, 311.13, 349.23}, 0.8, 1, 22050},
        {"data\\audio\\voice\\VSA07_01.ogg", {392.00, 440.00}, 0.5, 1, 44100},
        // The evening in town: festival drums looped, a shrine bell waited
        // for, a line's voice and one the story waits on.
        {"data\\audio\\se\\SES_0002.ogg", {130.81, 0.0, 130.81, 196.00}, 1.0, 1, 22050},
        {"data\\audio\\se\\SES_0003.ogg", {1046.50, 783.99}, 1.2, 2, 44100},
        {"data\\audio\\voice\\VSB07_00.ogg", {349.23, 392.00, 440.00}, 0.6, 1, 22050},
        {"data\\audio\\voice\\VSC07_00.ogg", {293.66, 329.63, 261.63}, 0.9, 1, 22050},
    };
    bool ok = true;
    for (const Sound& s : sounds) {
        auto bytes = demodata::EncodeOggVorbis(demodata::SynthesizeNotes(s.notes, s.seconds, s.channels, s.rate),
                                               s.channels, s.rate);
        if (bytes.empty()) {
            sink.Fail(std::string("cannot encode ") + s.path);
            ok = false;
            continue;
        }
        // Ogg Vorbis does not compress further: stored as it is.
        sink.Add(s.path, demodata::kData00, PACK_PLAIN, std::move(bytes));
    }
    return ok;
}
