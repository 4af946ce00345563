// Small MPEG-1 movies for the movie tests, encoded with libavcodec: every
// frame a flat grey whose level tells the frame number, with an optional
// MPEG audio track (silence or a tone; stereo, or stereo that turns mono
// partway as in a damaged file), in an MPEG program stream.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace movie_fixture {

// The luma of frame i (limited range, so the RGB grey is about
// (luma - 16) * 255 / 219).
inline int FrameLuma(int i) { return 40 + (i * 16) % 192; }
inline int FrameGrey(int i) { return (FrameLuma(i) - 16) * 255 / 219; }

struct MovieSpec {
    int width = 64;
    int height = 48;
    int fps = 25;  // an MPEG-1 rate: 40 ms a frame
    int frames = 10;
    bool audio = true;
    int audioRate = 44100;
    bool tone = false;       // a loud 1 kHz tone instead of silence
    int monoFromFrame = -1;  // the sound turns mono from this audio frame on
};

// Writes the movie to path; false when any step fails.
inline bool WriteTestMovie(const std::string& path, const MovieSpec& spec) {
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mpeg", path.c_str()) < 0 || !fmt) return false;
    bool ok = true;
    AVCodecContext* v = avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO));
    AVCodecContext* a = spec.audio ? avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_MP2)) : nullptr;
    AVCodecContext* mono =
        spec.monoFromFrame >= 0 ? avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_MP2)) : nullptr;
    AVFrame* f = av_frame_alloc();
    AVPacket* p = av_packet_alloc();
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    auto drain = [&](AVCodecContext* c, AVStream* s) {
        while (avcodec_receive_packet(c, p) == 0) {
            av_packet_rescale_ts(p, c->time_base, s->time_base);
            p->stream_index = s->index;
            if (av_interleaved_write_frame(fmt, p) < 0) ok = false;
        }
    };
    v->width = spec.width;
    v->height = spec.height;
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    v->time_base = AVRational{1, spec.fps};
    v->framerate = AVRational{spec.fps, 1};
    v->bit_rate = 400000;
    v->gop_size = 5;
    v->max_b_frames = 0;
    ok = ok && avcodec_open2(v, v->codec, nullptr) == 0;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    const AVChannelLayout monoLayout = AV_CHANNEL_LAYOUT_MONO;
    for (AVCodecContext* c : {a, mono}) {
        if (!c) continue;
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        c->sample_rate = spec.audioRate;
        av_channel_layout_copy(&c->ch_layout, c == mono ? &monoLayout : &stereo);
        c->bit_rate = c == mono ? 64000 : 128000;
        c->time_base = AVRational{1, spec.audioRate};
        ok = ok && avcodec_open2(c, c->codec, nullptr) == 0;
    }
    if (ok) {
        vs = avformat_new_stream(fmt, nullptr);
        avcodec_parameters_from_context(vs->codecpar, v);
        vs->time_base = v->time_base;
        if (a) {
            as = avformat_new_stream(fmt, nullptr);
            avcodec_parameters_from_context(as->codecpar, a);
            as->time_base = a->time_base;
        }
        ok = avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(fmt, nullptr) >= 0;
    }
    const int rate = spec.audioRate;
    const int64_t totalSamples = a ? int64_t(spec.frames) * rate / spec.fps : 0;
    int vi = 0;
    int64_t ai = 0;
    int audioFrames = 0;
    while (ok && (vi < spec.frames || ai < totalSamples)) {
        av_frame_unref(f);
        if (vi < spec.frames && (ai >= totalSamples || int64_t(vi) * rate < ai * spec.fps)) {
            f->format = AV_PIX_FMT_YUV420P;
            f->width = spec.width;
            f->height = spec.height;
            ok = av_frame_get_buffer(f, 0) == 0;
            for (int y = 0; ok && y < spec.height; ++y)
                std::fill(f->data[0] + y * f->linesize[0], f->data[0] + y * f->linesize[0] + spec.width,
                          uint8_t(FrameLuma(vi)));
            for (int plane = 1; ok && plane < 3; ++plane)
                for (int y = 0; y < spec.height / 2; ++y)
                    std::fill(f->data[plane] + y * f->linesize[plane],
                              f->data[plane] + y * f->linesize[plane] + spec.width / 2, uint8_t(128));
            f->pts = vi++;
            ok = ok && avcodec_send_frame(v, f) == 0;
            drain(v, vs);
        } else {
            // Both encoders write into the one stream, as a damaged file has it.
            AVCodecContext* c = mono && audioFrames >= spec.monoFromFrame ? mono : a;
            const int channels = c->ch_layout.nb_channels;
            f->format = AV_SAMPLE_FMT_S16;
            f->sample_rate = rate;
            av_channel_layout_copy(&f->ch_layout, &c->ch_layout);
            f->nb_samples = c->frame_size;
            ok = av_frame_get_buffer(f, 0) == 0;
            auto* out = reinterpret_cast<int16_t*>(f->data[0]);
            for (int i = 0; ok && i < c->frame_size; ++i) {
                const double t = double(ai + i) / rate;
                const auto level = int16_t(spec.tone ? 20000 * std::sin(2 * M_PI * 1000 * t) : 0);
                for (int ch = 0; ch < channels; ++ch) out[i * channels + ch] = level;
            }
            f->pts = ai;
            ai += c->frame_size;
            ++audioFrames;
            ok = ok && avcodec_send_frame(c, f) == 0;
            drain(c, as);
        }
    }
    if (ok) {
        avcodec_send_frame(v, nullptr);
        drain(v, vs);
        for (AVCodecContext* c : {a, mono}) {
            if (!c) continue;
            avcodec_send_frame(c, nullptr);
            drain(c, as);
        }
        ok = av_write_trailer(fmt) == 0;
    }
    if (fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    av_frame_free(&f);
    av_packet_free(&p);
    avcodec_free_context(&v);
    avcodec_free_context(&a);
    avcodec_free_context(&mono);
    return ok;
}

}  // namespace movie_fixture
