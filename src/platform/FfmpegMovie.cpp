// The movie player on libavformat/libavcodec, with libswscale for the frames
// and libswresample for the sound (see MoviePlayer.h).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/MoviePlayer.h"
#include "platform/Window.h"

namespace platform {

namespace {

constexpr int kAudioRate = 44100;
constexpr uint32_t kAudioFrameBytes = 4;                        // stereo 16-bit
// That is 176400 bytes; the quarter kept ahead is 44100 bytes, 250 ms or 11025 whole sample
// frames.
constexpr uint32_t kRingBytes = kAudioRate * kAudioFrameBytes;  // one second
// How far ahead of the play cursor the ring is filled.
constexpr uint32_t kAheadBytes = kRingBytes / 4;
// Largest frame accepted (a corrupt header must not exhaust memory).
constexpr int kMaxDimension = 4096;
// How long past its container's duration a movie may run (the last frame's
// time and the resampler's tail may lie a little beyond it).
constexpr int64_t kEndMarginMs = 1000;

enum class PlayState { Stopped, Paused, Running };

// One converted picture: width * height pixels as 0x00RRGGBB without row padding, due at movie
// time `ms`.
struct VideoFrame {
    int64_t ms = 0;
    std::vector<uint32_t> pixels;
};

}  // namespace

// The decoders, play position and sound ring of one movie. Pump drives it: it reads packets until
// a future frame and a quarter second of sound are at hand, gives the latest due frame to the sink
// and tops up the ring. It is called by the movie's own thread under the real clock, by a clock
// listener under the manual one, and by Run and Seek directly. Pump, SeekTo and what they call
// expect the mutex to be held already.
struct MovieImpl {
    mutable std::mutex mutex;
    std::condition_variable wake;
    HWND notify = nullptr;
    // Not owned. It is called with the mutex held, so it must not call Movie methods that lock.
    MovieFrameSink* sink = nullptr;

    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // The input the resampler was set up for; a frame that differs (a
    // stream whose sound turns from stereo to mono) sets it up again.
    AVChannelLayout resamplerLayout{};
    int resamplerFormat = -1;
    int resamplerRate = 0;
    // Converted frames: rows padded to whole 16-pixel blocks and a spare row,
    // since the converter writes whole blocks past the row's last pixel.
    uint8_t* convert = nullptr;
    int convertStride = 0;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int width = 0;
    int height = 0;

    PlayState state = PlayState::Stopped;
    int64_t baseMs = 0;      // movie time at markClock
    uint32_t markClock = 0;  // ClockMs when running began
    // Where play resumes after a seek. Decoding starts at an earlier key frame, so pictures and
    // samples before this time are thrown away.
    int64_t seekTargetMs = 0;
    int64_t nextVideoMs = -1;  // when the next frame is due, -1 unknown
    // Set once the input has ended and the decoders were flushed; only SeekTo clears it.
    bool readEnd = false;
    bool completed = false;
    int64_t endMs = 0;              // time of the last frame's end or the last sample
    // The container's duration and a margin (-1 unknown): a movie never
    // plays longer, and a frame claiming a later time is taken as untimed.
    int64_t limitMs = -1;
    std::deque<VideoFrame> frames;  // decoded, waiting for their time
    std::vector<uint8_t> pcm;       // resampled, waiting for the ring
    // Counted in stereo sample frames, not bytes. Added to seekTargetMs it gives the time of the
    // next sample: 22050 after a seek to 1000 means 1500 ms.
    int64_t samplesQueued = 0;      // since the last seek
    uint64_t framesShown = 0;
    std::deque<int> events;

    std::unique_ptr<AudioBuffer> ring;
    uint32_t ringWrite = 0;  // next byte written
    uint32_t ringAhead = 0;  // bytes written and not yet played
    // The play cursor as FeedRing last saw it, from which the next call works out how much was
    // played.
    uint32_t ringLastPlay = 0;

    bool quit = false;
    std::thread thread;
    int clockListener = 0;

    ~MovieImpl() {
        // The FFmpeg free functions accept null, so this also releases a movie whose opening
        // stopped halfway.
        sws_freeContext(scaler);
        FreeResampler();
        av_free(convert);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    int64_t NowMs() const {
        if (state != PlayState::Running) return baseMs;
        // The unsigned difference survives a wrap of the clock: markClock 0xFFFFFF00 and a reading
        // of 0x100 give 512 ms.
        return baseMs + static_cast<int64_t>(static_cast<uint32_t>(ClockMs() - markClock));
    }

    // The frame's time in ms from the start of its stream, or -1 when it carries none. With a time
    // base of 1/90000, a timestamp of 270000 and a start of 90000 give 2000 ms.
    int64_t FrameMs(const AVFrame* f, int stream) const {
        int64_t ts = f->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) ts = f->pts;
        if (ts == AV_NOPTS_VALUE) return -1;
        const AVStream* s = format->streams[stream];
        if (s->start_time != AV_NOPTS_VALUE) ts -= s->start_time;
        return av_rescale_q(ts, s->time_base, AVRational{1, 1000});
    }

    void TakeVideoFrames() {
        while (avcodec_receive_frame(video, frame) == 0) {
            int64_t ms = FrameMs(frame, videoStream);
            // A frame without a time (the last one out of the decoder, in
            // some streams) follows the one before it.
            if (ms < 0 || (limitMs >= 0 && ms > limitMs)) ms = nextVideoMs >= 0 ? nextVideoMs : seekTargetMs;
            int64_t duration = 0;
            const AVStream* s = format->streams[videoStream];
            AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
            // At 30000/1001 frames a second this is 33 ms; it stays 0 when the stream names no
            // rate.
            if (rate.num > 0 && rate.den > 0) duration = av_rescale(1000, rate.den, rate.num);
            endMs = std::max(endMs, ms + duration);
            nextVideoMs = ms + duration;
            // Drops a picture that is over by the seek target but keeps the one spanning it. At 25
            // frames a second and a target of 1010, the frame at 960 goes and the one at 1000
            // stays. Without a known duration the end cannot be judged, so the frame is kept.
            if (ms + duration <= seekTargetMs && duration > 0) {
                av_frame_unref(frame);
                continue;
            }
            // A frame of another size than the header gave is not shown, because the buffers and
            // the sink use the fixed size; its time has still moved nextVideoMs and endMs on.
            if (frame->width == width && frame->height == height) {
                // The scaler is reused while its parameters stay the same and rebuilt when the
                // frame's pixel format changes.
                scaler = sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(frame->format), width,
                                              height, AV_PIX_FMT_0RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (scaler && ConvertBuffer()) {
                    uint8_t* dst[4] = {convert, nullptr, nullptr, nullptr};
                    int dstStride[4] = {convertStride, 0, 0, 0};
                    if (sws_scale(scaler, frame->data, frame->linesize, 0, height, dst, dstStride) == height) {
                        VideoFrame v;
                        v.ms = ms;
                        v.pixels.resize(static_cast<size_t>(width) * height);
                        // The converter leaves the unused top byte at 0xFF.
                        for (int y = 0; y < height; ++y) {
                            const auto* row =
                                reinterpret_cast<const uint32_t*>(convert + static_cast<size_t>(y) * convertStride);
                            uint32_t* out = v.pixels.data() + static_cast<size_t>(y) * width;
                            for (int x = 0; x < width; ++x) out[x] = row[x] & 0x00FFFFFFu;
                        }
                        frames.push_back(std::move(v));
                    }
                }
            }
            av_frame_unref(frame);
        }
    }

    bool ConvertBuffer() {
        if (convert) return true;
        // A width of 642 is rounded up to 656 pixels, a stride of 2624 bytes. The buffer is made
        // once, since width and height do not change after opening.
        convertStride = (width + 15) / 16 * 16 * 4;
        convert = static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(convertStride) * (height + 1)));
        return convert != nullptr;
    }

    void FreeResampler() {
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        resamplerFormat = -1;
        resamplerRate = 0;
    }

    // Sets the resampler up for the frame's input unless it already is.
    bool ResamplerFor(AVFrame* f) {
        if (f->sample_rate <= 0 || f->ch_layout.nb_channels <= 0) return false;
        if (resampler && f->format == resamplerFormat && f->sample_rate == resamplerRate &&
            av_channel_layout_compare(&f->ch_layout, &resamplerLayout) == 0)
            return true;
        // The old resampler's last samples must be queued before it is freed, so that they come
        // ahead of the new input's sound.
        if (resampler) DrainResampler();
        FreeResampler();
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &f->ch_layout,
                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0 || av_channel_layout_copy(&resamplerLayout, &f->ch_layout) < 0) {
            // Clears a half-made setup, so that the next frame tries again from nothing.
            FreeResampler();
            return false;
        }
        resamplerFormat = f->format;
        resamplerRate = f->sample_rate;
        return true;
    }

    // Converts a frame's samples (none: what the resampler still holds) and
    // queues them, less those before the seek target.
    void Resample(const uint8_t** in, int count, int64_t ms) {
        // This is an upper bound used to size the buffer; `got` below is the real number.
        const int out = swr_get_out_samples(resampler, count);
        if (out <= 0) return;
        std::vector<uint8_t> buf(static_cast<size_t>(out) * kAudioFrameBytes);
        uint8_t* dst = buf.data();
        const int got = swr_convert(resampler, &dst, out, in, count);
        if (got <= 0) return;
        // For a target of 1000 and a frame at 990, 10 ms or 441 samples are skipped. The clamp to
        // `got` drops a frame that lies wholly before the target.
        int64_t skip = std::max<int64_t>(0, seekTargetMs - ms) * kAudioRate / 1000;
        skip = std::min<int64_t>(skip, got);
        pcm.insert(pcm.end(), buf.begin() + skip * kAudioFrameBytes, buf.begin() + got * kAudioFrameBytes);
        samplesQueued += got - skip;
        endMs = std::max(endMs, seekTargetMs + samplesQueued * 1000 / kAudioRate);
    }

    // The last samples held back by the resampler's filter, at the end of
    // the stream or before it is set up for another input.
    void DrainResampler() {
        // The time passed in continues the queued samples and is never below the seek target, so
        // nothing of this tail is skipped.
        if (resampler) Resample(nullptr, 0, seekTargetMs + samplesQueued * 1000 / kAudioRate);
    }

    void TakeAudioFrames() {
        while (avcodec_receive_frame(audio, frame) == 0) {
            int64_t ms = FrameMs(frame, audioStream);
            // A sound frame without a time is taken to follow directly on the samples queued so
            // far.
            if (ms < 0) ms = seekTargetMs + samplesQueued * 1000 / kAudioRate;
            if (ResamplerFor(frame)) Resample(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, ms);
            av_frame_unref(frame);
        }
    }

    // Reads one packet (or, at the end, flushes the decoders once).
    void ReadOne() {
        if (readEnd) return;
        const int r = av_read_frame(format, packet);
        if (r < 0) {
            // A read error counts as the end too, so play finishes with what was decoded until
            // then.
            readEnd = true;
            if (video) {
                // A null packet makes the decoder give out the frames it still holds. It accepts
                // no more packets after that until SeekTo flushes it.
                avcodec_send_packet(video, nullptr);
                TakeVideoFrames();
            }
            if (audio) {
                avcodec_send_packet(audio, nullptr);
                TakeAudioFrames();
                DrainResampler();
            }
            return;
        }
        if (packet->stream_index == videoStream && video) {
            avcodec_send_packet(video, packet);
            TakeVideoFrames();
        } else if (packet->stream_index == audioStream && audio) {
            avcodec_send_packet(audio, packet);
            TakeAudioFrames();
        }
        av_packet_unref(packet);
    }

    void FeedRing() {
        if (!ring) {
            pcm.clear();
            return;
        }
        uint32_t play = 0, write = 0;
        ring->GetPosition(&play, &write);
        // The cursor wraps, so the distance is taken modulo the ring: from 170000 to 3600 is 10000
        // bytes. It is right while calls come less than one ring, a second, apart.
        const uint32_t played = (play + kRingBytes - ringLastPlay) % kRingBytes;
        ringLastPlay = play;
        ringAhead = played >= ringAhead ? 0 : ringAhead - played;
        if (ringAhead == 0) ringWrite = play;  // ran dry: start again at the cursor
        // With 30000 bytes still ahead there is room for 14100. The amount is then cut to whole
        // sample frames, since a split one would swap the bytes and channels of all that follows.
        uint32_t room = ringAhead < kAheadBytes ? kAheadBytes - ringAhead : 0;
        uint32_t n = std::min<uint32_t>(room, static_cast<uint32_t>(pcm.size()));
        n -= n % kAudioFrameBytes;
        Write(pcm.data(), n);
        pcm.erase(pcm.begin(), pcm.begin() + n);
        ringAhead += n;
        // Silence beyond what is queued, so a late decoder is heard as a gap
        // rather than as the ring's last second again.
        const uint32_t keep = ringAhead;
        // The next real sound has to overwrite this silence, so the write position is put back
        // after it. At most 44100 bytes of sound and 44100 of silence lie past the cursor, half
        // the ring, so the silence does not run round into it.
        const uint32_t saveWrite = ringWrite;
        static const std::vector<uint8_t> zeros(kAheadBytes, 0);
        Write(zeros.data(), kAheadBytes);
        ringWrite = saveWrite;
        ringAhead = keep;
    }

    void Write(const uint8_t* data, uint32_t n) {
        if (n == 0) return;
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        // A range that crosses the ring's end comes in two pieces: 1000 bytes at 176000 are 400
        // there and 600 at the start.
        if (ring->Lock(ringWrite, n, &p1, &n1, &p2, &n2)) {
            std::memcpy(p1, data, n1);
            if (p2) std::memcpy(p2, data + n1, n2);
        }
        // Moves on even if the lock failed, because FeedRing counts these bytes as written either
        // way.
        ringWrite = (ringWrite + n) % kRingBytes;
    }

    void Pump() {
        if (state != PlayState::Running) return;
        const int64_t now = NowMs();
        for (;;) {
            // Keep the sound a little ahead of the picture.
            const bool wantAudio =
                audio && !readEnd && static_cast<int64_t>(pcm.size()) + ringAhead < static_cast<int64_t>(kAheadBytes);
            if (!frames.empty() && frames.front().ms <= now) {
                VideoFrame v = std::move(frames.front());
                frames.pop_front();
                // Only the latest due frame is worth converting for the sink.
                if (frames.empty() || frames.front().ms > now) {
                    // The pixels belong to `v` and are gone after this pass, so a sink that needs
                    // them later must copy them.
                    if (sink) sink->OnMovieFrame(v.pixels.data(), width, height);
                }
                // Counts due frames taken off the queue, including those passed over for a later
                // one and those with no sink to take them.
                ++framesShown;
                continue;
            }
            if (readEnd) break;
            // Video alone asks for packets only while no frame waits. Frames met while reading
            // ahead for sound queue up behind it.
            const bool wantVideo = video && frames.empty();
            if (!wantVideo && !wantAudio) break;
            ReadOne();
        }
        FeedRing();
        // Ends a movie at its limit even if the input is not used up or a frame is still waiting.
        const bool pastLimit = limitMs >= 0 && now >= limitMs;
        if (!completed && ((readEnd && frames.empty() && now >= endMs) || pastLimit)) {
            completed = true;
            // The window message only says that something happened; the code itself is fetched
            // with TakeEvent, and is queued even without a window. `completed` keeps it to one
            // event until the next seek.
            events.push_back(MOVIE_EVENT_COMPLETE);
            if (notify) PostMessage(notify, WM_MOVIE_EVENT, 0, 0);
        }
    }

    void ResetRing() {
        if (!ring) return;
        ring->Stop();
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        if (ring->Lock(0, kRingBytes, &p1, &n1, &p2, &n2)) std::memset(p1, 0, n1);
        ring->SetPosition(0);
        // These must go back together with the cursor: an old ringLastPlay would make FeedRing
        // take the jump to 0 for sound played.
        ringWrite = ringAhead = ringLastPlay = 0;
    }

    void SeekTo(int64_t ms) {
        // Lands on a key frame at or before the target, from which the decoders can start; what
        // they give before seekTargetMs is dropped later.
        av_seek_frame(format, -1, av_rescale(ms, AV_TIME_BASE, 1000), AVSEEK_FLAG_BACKWARD);
        if (video) avcodec_flush_buffers(video);
        if (audio) avcodec_flush_buffers(audio);
        // Freed without draining, as the samples it holds belong to the old position.
        FreeResampler();
        frames.clear();
        pcm.clear();
        samplesQueued = 0;
        seekTargetMs = ms;
        nextVideoMs = -1;
        endMs = ms;
        readEnd = false;
        completed = false;
        baseMs = ms;
        markClock = ClockMs();
        const bool wasRunning = state == PlayState::Running;
        ResetRing();
        // The play state is left as it was, so a paused or stopped movie stays silent at its new
        // position.
        if (wasRunning && ring) ring->Play(true);
    }

    void ThreadMain() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!quit) {
            Pump();
            // Waiting releases the mutex, which lets the Movie methods in between two pumps. Run
            // and the destructor cut the 5 ms short.
            wake.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
};

namespace {

// Returns an opened decoder that the caller must free, or null when the codec is unknown or does
// not open.
AVCodecContext* OpenDecoder(AVFormatContext* format, int stream) {
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    if (avcodec_parameters_to_context(ctx, par) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

}  // namespace

std::unique_ptr<Movie> Movie::Open(const std::string& path, HWND notify, MovieFrameSink* sink) {
    auto impl = std::make_shared<MovieImpl>();
    impl->notify = notify;
    impl->sink = sink;
    av_log_set_level(AV_LOG_ERROR);
    if (avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    if (avformat_find_stream_info(impl->format, nullptr) < 0) return nullptr;
    const int v = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0) {
        const AVCodecParameters* par = impl->format->streams[v]->codecpar;
        // A picture size outside the limits leaves the video out, and the movie may still play as
        // sound alone.
        if (par->width > 0 && par->height > 0 && par->width <= kMaxDimension && par->height <= kMaxDimension) {
            impl->video = OpenDecoder(impl->format, v);
            if (impl->video) {
                impl->videoStream = v;
                impl->width = par->width;
                impl->height = par->height;
            }
        }
    }
    const int a = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (a >= 0) {
        impl->audio = OpenDecoder(impl->format, a);
        if (impl->audio) impl->audioStream = a;
    }
    // One working stream is enough; opening fails only when neither can be decoded.
    if (!impl->video && !impl->audio) return nullptr;
    // A container of 90 s gives a limit of 91000 ms.
    if (impl->format->duration != AV_NOPTS_VALUE && impl->format->duration > 0)
        impl->limitMs = av_rescale(impl->format->duration, 1000, AV_TIME_BASE) + kEndMarginMs;
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->packet || !impl->frame) return nullptr;
    if (impl->audio) {
        WAVEFORMATEX wf{};
        wf.wFormatTag = WAVE_FORMAT_PCM;
        wf.nChannels = 2;
        wf.nSamplesPerSec = kAudioRate;
        wf.wBitsPerSample = 16;
        wf.nBlockAlign = 4;
        wf.nAvgBytesPerSec = kAudioRate * 4;
        impl->ring = CreateAudioBuffer(wf, kRingBytes);
    }
    std::unique_ptr<Movie> movie(new Movie(impl));
    // The clock's mode at this moment decides for good how the movie is driven; a later switch of
    // clocks does not change it.
    if (IsManualClock()) {
        // The clock may still call a listener after its removal. The weak pointer then finds the
        // movie gone, or keeps it alive for that call.
        std::weak_ptr<MovieImpl> weak = impl;
        impl->clockListener = AddClockListener([weak](uint32_t) {
            if (auto m = weak.lock()) {
                std::lock_guard<std::mutex> lock(m->mutex);
                m->Pump();
            }
        });
    } else {
        // A raw pointer is enough, because the destructor joins the thread before it lets go of
        // impl_.
        impl->thread = std::thread([raw = impl.get()] { raw->ThreadMain(); });
    }
    return movie;
}

Movie::Movie(std::shared_ptr<MovieImpl> impl) : impl_(std::move(impl)) {}

Movie::~Movie() {
    // The driver goes first, then the state. The thread is joined with the mutex released, since
    // ThreadMain needs it to see `quit`.
    if (impl_->clockListener) RemoveClockListener(impl_->clockListener);
    if (impl_->thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            impl_->quit = true;
        }
        impl_->wake.notify_all();
        impl_->thread.join();
    }
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // A listener call that was already under way takes the mutex after this, sees Stopped and does
    // nothing.
    impl_->state = PlayState::Stopped;
    impl_->sink = nullptr;
    impl_->notify = nullptr;
    impl_->ring.reset();
}

void Movie::Run() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // When already running, markClock must stay: baseMs does not yet include the time since then,
    // and a new mark would throw the position back.
    if (impl_->state != PlayState::Running) {
        impl_->state = PlayState::Running;
        impl_->markClock = ClockMs();
        if (impl_->ring) impl_->ring->Play(true);
    }
    impl_->Pump();
    impl_->wake.notify_all();
}

void Movie::Pause() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Must come before the state changes, as NowMs adds the elapsed time only while Running.
    if (impl_->state == PlayState::Running) impl_->baseMs = impl_->NowMs();
    impl_->state = PlayState::Paused;
    if (impl_->ring) impl_->ring->Stop();
}

void Movie::Stop() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Set before SeekTo, which would start the ring again for a running movie.
    impl_->state = PlayState::Stopped;
    impl_->SeekTo(0);
}

void Movie::Seek(uint32_t ms) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->SeekTo(ms);
    // Does nothing unless the movie is running, so after a seek while paused the new picture comes
    // with Run.
    impl_->Pump();
}

bool Movie::IsRunning() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // A paused movie counts as running here; only Stopped does not.
    return impl_->state != PlayState::Stopped;
}

bool Movie::IsPaused() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->state == PlayState::Paused;
}

uint32_t Movie::PositionMs() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return static_cast<uint32_t>(impl_->NowMs());
}

void Movie::SetVolume(LONG volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->ring) impl_->ring->SetVolume(volume);
}

// Width, height and the audio decoder are settled in Open before the movie is handed out, so these
// three read them without the lock.
int Movie::Width() const { return impl_->width; }
int Movie::Height() const { return impl_->height; }
bool Movie::HasAudio() const { return impl_->audio != nullptr; }

uint64_t Movie::FramesShown() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->framesShown;
}

bool Movie::TakeEvent(int* code) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->events.empty()) return false;
    // Events come out oldest first; a null `code` discards one unread.
    if (code) *code = impl_->events.front();
    impl_->events.pop_front();
    return true;
}

}  // namespace platform
