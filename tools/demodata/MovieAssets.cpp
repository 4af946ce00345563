// The demo's opening movie, "data\op.mpg": three seconds of MPEG-1 video
// (320x240, 25 frames a second: colour bands with a bar sweeping across and
// a frame counter of blocks) with an MPEG audio layer II tone, in an MPEG
// program stream. Movies are read from disk, not from the archives, so the
// file is staged loose (see kLoose). The encoders run bit-exact, so the same
// build always makes the same bytes.
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "DemoData.h"
#include "OggWriter.h"

namespace demodata {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFps = 25;
constexpr int kSeconds = 3;
constexpr int kRate = 44100;

// Owns all the FFmpeg objects of one encoding, so that EncodeDemoMovie can return at any step. The
// streams are the exception: they belong to the format context and go with it.
struct Encoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    ~Encoder() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            // A buffer still set here means an early return. avformat_free_context does not
            // release it, so it is closed and its bytes freed first.
            if (format->pb) {
                uint8_t* dummy = nullptr;
                avio_close_dyn_buf(format->pb, &dummy);
                av_free(dummy);
            }
            avformat_free_context(format);
        }
    }

    // Moves the packets the encoder has ready into the muxer; to be called after each frame sent,
    // and after the flush.
    bool Drain(AVCodecContext* ctx, AVStream* stream) {
        for (;;) {
            const int r = avcodec_receive_packet(ctx, packet);
            // EAGAIN means the encoder wants more input, EOF that it is fully flushed; both end
            // the drain normally.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // Packets are stamped in the encoder's time base, while the muxer may have set another
            // for the stream in avformat_write_header. With a stream base of 1/90000, video frame
            // 1 becomes 3600.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

void PaintFrame(AVFrame* f, int index) {
    // Dividing by the last index makes the bar travel the full width: 0 for frame 0, 152 for frame
    // 37 and 304 for frame 74, where its 16 pixels end at the right edge.
    const int bar = index * (kWidth - 16) / (kFps * kSeconds - 1);
    for (int y = 0; y < kHeight; ++y) {
        // Rows are stepped by linesize, which may be larger than the width because of alignment.
        uint8_t* row = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        for (int x = 0; x < kWidth; ++x) {
            // Four bands of 60 rows get luma 40, 90, 140 and 190. The bar overrides the band and
            // the counter blocks override both. The lowest bit is leftmost: index 5 lights the
            // blocks at x = 0 and x = 32. Eight blocks hold numbers up to 255, enough for 75
            // frames.
            int luma = 40 + (y * 4 / kHeight) * 50;
            if (x >= bar && x < bar + 16) luma = 235;
            // The frame number in binary as blocks along the top.
            if (y < 12 && x < 8 * 16 && ((index >> (x / 16)) & 1)) luma = 200;
            row[x] = static_cast<uint8_t>(luma);
        }
    }
    // In 4:2:0 the chroma planes have half the width and height. Their bands run across x, so they
    // cross the luma bands: u rises 64, 104, 144, 184 while v falls 192, 152, 112, 72.
    for (int y = 0; y < kHeight / 2; ++y) {
        uint8_t* u = f->data[1] + static_cast<ptrdiff_t>(y) * f->linesize[1];
        uint8_t* v = f->data[2] + static_cast<ptrdiff_t>(y) * f->linesize[2];
        for (int x = 0; x < kWidth / 2; ++x) {
            const int band = x * 4 / (kWidth / 2);
            u[x] = static_cast<uint8_t>(64 + band * 40);
            v[x] = static_cast<uint8_t>(192 - band * 40);
        }
    }
}

// Everything in setup and the flags must be in place before avcodec_open2. Returns null on
// failure; the caller owns the context.
AVCodecContext* OpenEncoder(AVCodecID id, void (*setup)(AVCodecContext*), bool globalHeader) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    setup(ctx);
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    if (globalHeader) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ctx->thread_count = 1;
    // avcodec_free_context also sets ctx to null, so a failed open returns null below.
    if (avcodec_open2(ctx, codec, nullptr) < 0) avcodec_free_context(&ctx);
    return ctx;
}

}  // namespace

std::vector<uint8_t> EncodeDemoMovie() {
    av_log_set_level(AV_LOG_ERROR);
    Encoder e;
    if (avformat_alloc_output_context2(&e.format, nullptr, "mpeg", nullptr) < 0 || !e.format) return {};
    e.format->flags |= AVFMT_FLAG_BITEXACT;
    // Has to be known before the encoders open, as it decides whether they put their headers in
    // extradata.
    const bool global = (e.format->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    e.video = OpenEncoder(
        AV_CODEC_ID_MPEG1VIDEO,
        [](AVCodecContext* c) {
            c->width = kWidth;
            c->height = kHeight;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = AVRational{1, kFps};
            c->framerate = AVRational{kFps, 1};
            c->bit_rate = 600000;
            c->gop_size = 12;
            c->max_b_frames = 0;
        },
        global);
    e.audio = OpenEncoder(
        AV_CODEC_ID_MP2,
        [](AVCodecContext* c) {
            c->sample_fmt = AV_SAMPLE_FMT_S16;
            c->sample_rate = kRate;
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            av_channel_layout_copy(&c->ch_layout, &stereo);
            c->bit_rate = 128000;
            c->time_base = AVRational{1, kRate};
        },
        global);
    // Checked only once both results are stored in e, so the one that did open is still freed.
    if (!e.video || !e.audio) return {};
    e.videoStream = avformat_new_stream(e.format, nullptr);
    e.audioStream = avformat_new_stream(e.format, nullptr);
    if (!e.videoStream || !e.audioStream) return {};
    avcodec_parameters_from_context(e.videoStream->codecpar, e.video);
    avcodec_parameters_from_context(e.audioStream->codecpar, e.audio);
    e.videoStream->time_base = e.video->time_base;
    e.audioStream->time_base = e.audio->time_base;
    // The file is built in memory; the buffer must exist before the header is written.
    if (avio_open_dyn_buf(&e.format->pb) < 0) return {};
    if (avformat_write_header(e.format, nullptr) < 0) return {};
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.frame || !e.packet) return {};

    const std::vector<int16_t> tone = SynthesizeNotes({392.0, 523.25, 659.25}, kSeconds, 2, kRate, 0.3);
    // The encoder sets its frame size when it opens: 1152 samples per channel for layer II.
    const int audioFrame = e.audio->frame_size;
    const int totalVideo = kFps * kSeconds;
    const int totalAudio = static_cast<int>(tone.size() / 2);
    int v = 0, a = 0;
    // Interleave by time: whichever stream is behind gets the next frame.
    while (v < totalVideo || a < totalAudio) {
        // Compares v / 25 with a / 44100 by cross-multiplying, which avoids rounding. A tie goes
        // to audio, so it starts: audio to 1152, video 0, audio to 2304, then video 1, since 44100
        // < 57600. Once one stream is finished the other takes every turn.
        const bool videoNext =
            v < totalVideo && (a >= totalAudio || static_cast<int64_t>(v) * kRate < static_cast<int64_t>(a) * kFps);
        // Drops the previous picture or samples, so one AVFrame serves both streams.
        av_frame_unref(e.frame);
        if (videoNext) {
            e.frame->format = AV_PIX_FMT_YUV420P;
            e.frame->width = kWidth;
            e.frame->height = kHeight;
            if (av_frame_get_buffer(e.frame, 0) < 0) return {};
            PaintFrame(e.frame, v);
            e.frame->pts = v++;
            if (avcodec_send_frame(e.video, e.frame) < 0 || !e.Drain(e.video, e.videoStream)) return {};
        } else {
            e.frame->format = AV_SAMPLE_FMT_S16;
            e.frame->sample_rate = kRate;
            av_channel_layout_copy(&e.frame->ch_layout, &e.audio->ch_layout);
            e.frame->nb_samples = audioFrame;
            if (av_frame_get_buffer(e.frame, 0) < 0) return {};
            int16_t* out = reinterpret_cast<int16_t*>(e.frame->data[0]);
            for (int i = 0; i < audioFrame * 2; ++i) {
                // The tone's 132300 sample pairs do not fill whole frames: the 115th runs 180
                // pairs past the end, and those are written as silence.
                const size_t at = static_cast<size_t>(a) * 2 + i;
                out[i] = at < tone.size() ? tone[at] : 0;
            }
            // The audio time base is one sample, so the position itself is the timestamp.
            e.frame->pts = a;
            a += audioFrame;
            if (avcodec_send_frame(e.audio, e.frame) < 0 || !e.Drain(e.audio, e.audioStream)) return {};
        }
    }
    // A null frame ends the input and releases what the encoder still holds. Both encoders must be
    // flushed before the trailer closes the stream.
    if (avcodec_send_frame(e.video, nullptr) < 0 || !e.Drain(e.video, e.videoStream)) return {};
    if (avcodec_send_frame(e.audio, nullptr) < 0 || !e.Drain(e.audio, e.audioStream)) return {};
    if (av_write_trailer(e.format) < 0) return {};
    uint8_t* bytes = nullptr;
    const int size = avio_close_dyn_buf(e.format->pb, &bytes);
    // The buffer is closed by now; clearing the pointer keeps the destructor from closing it
    // again.
    e.format->pb = nullptr;
    std::vector<uint8_t> out(bytes, bytes + (size > 0 ? size : 0));
    av_free(bytes);
    return out;
}

// An empty result stands for any failed step, so no partial movie is added.
DEMODATA_GENERATOR(DemoMovies) {
    std::vector<uint8_t> movie = EncodeDemoMovie();
    if (movie.empty()) {
        sink.Fail("the opening movie could not be encoded");
        return false;
    }
    sink.Add("data\\op.mpg", kLoose, PACK_PLAIN, std::move(movie));
    return true;
}

}  // namespace demodata
