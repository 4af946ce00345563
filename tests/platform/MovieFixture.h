// Small MPEG-1 movies for the movie tests, encoded with libavcodec: every
// frame a flat grey whose level tells the frame number, with an optional
// silent MPEG audio track, in an MPEG program stream.
#pragma once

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
};

// Writes the movie to path; false when any step fails.
inline bool WriteTestMovie(const std::string& path, const MovieSpec& spec) {
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mpeg", path.c_str()) < 0 || !fmt) return false;
    bool ok = true;
    AVCodecContext* v = avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO));
    AVCodecContext* a = spec.audio ? avcodec_alloc_context3(avcodec_find_encoder(AV_CODEC_ID_MP2)) : nullptr;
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
    if (a) {
        a->sample_fmt = AV_SAMPLE_FMT_S16;
        a->sample_rate = 44100;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&a->ch_layout, &stereo);
        a->bit_rate = 128000;
        a->time_base = AVRational{1, 44100};
        ok = ok && avcodec_open2(a, a->codec, nullptr) == 0;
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
    const int64_t totalSamples = a ? int64_t(spec.frames) * 44100 / spec.fps : 0;
    int vi = 0;
    int64_t ai = 0;
    while (ok && (vi < spec.frames || ai < totalSamples)) {
        av_frame_unref(f);
        if (vi < spec.frames && (ai >= totalSamples || int64_t(vi) * 44100 < ai * spec.fps)) {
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
            f->format = AV_SAMPLE_FMT_S16;
            f->sample_rate = 44100;
            av_channel_layout_copy(&f->ch_layout, &a->ch_layout);
            f->nb_samples = a->frame_size;
            ok = av_frame_get_buffer(f, 0) == 0;
            if (ok) std::fill_n(reinterpret_cast<int16_t*>(f->data[0]), a->frame_size * 2, int16_t(0));
            f->pts = ai;
            ai += a->frame_size;
            ok = ok && avcodec_send_frame(a, f) == 0;
            drain(a, as);
        }
    }
    if (ok) {
        avcodec_send_frame(v, nullptr);
        drain(v, vs);
        if (a) {
            avcodec_send_frame(a, nullptr);
            drain(a, as);
        }
        ok = av_write_trailer(fmt) == 0;
    }
    if (fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    av_frame_free(&f);
    av_packet_free(&p);
    avcodec_free_context(&v);
    avcodec_free_context(&a);
    return ok;
}

}  // namespace movie_fixture
