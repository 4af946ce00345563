// A movie file player on FFmpeg: the part of the game's movie playback that
// talks to the decoders. The game side (src/sound) wraps it as its player and
// its frame-grabbing renderer.
//
// Contract:
// - Open reads the file's header and opens its first video and first audio
//   stream (either may be missing). A file that cannot be read or has neither
//   stream gives no movie. The movie starts stopped at position 0.
// - Run starts or continues playback, Pause holds it, Stop holds it and goes
//   back to position 0. Seek moves to a position in ms (the next frame shown
//   is the first one at or after it). IsRunning is true while running or
//   paused, as a media graph's state reports it.
// - The movie's time is the game clock: while running, the position advances
//   exactly as platform::ClockMs does. With the real clock a decoder thread
//   does the work; with the manual clock (headless tests) the decoding runs
//   on the thread that advances the clock, inside the advance, so what a
//   test sees after advancing is fixed.
// - Every video frame whose time has come is converted to 32-bit 0x00RRGGBB
//   pixels (top row first, width x height, no padding) and handed to the
//   sink, on the decoding thread, in order. The sink must not call back into
//   the movie.
// - The audio is resampled to 44100 Hz stereo 16-bit and streamed into a
//   looping buffer of the sound mixer (none without an open audio device:
//   the movie then plays silent). SetVolume takes the mixer's hundredths of
//   a dB.
// - When the end has been reached (every frame shown and every sample
//   queued, and the time of the last one passed), one completion event is
//   queued and WM_MOVIE_EVENT is posted to the notify window (thread-safe).
//   The movie keeps its running state until the owner stops it, as a graph
//   does. TakeEvent fetches the queued events without waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Messages.h"
#include "platform/Types.h"

namespace platform {

constexpr UINT WM_MOVIE_EVENT = WM_USER + 0x10;
constexpr int MOVIE_EVENT_COMPLETE = 1;

class MovieFrameSink {
public:
    virtual ~MovieFrameSink() = default;
    virtual void OnMovieFrame(const uint32_t* pixels, int width, int height) = 0;
};

struct MovieImpl;

// Starts loading the movie module (and the libraries it links) on a thread
// of its own, so that the first movie does not wait for it; once only. A
// movie opened meanwhile waits for that load rather than starting another.
void PreloadMovieModule();

class Movie {
public:
    // path is a native path (platform::NativePath). notify may be null.
    static std::unique_ptr<Movie> Open(const std::string& path, HWND notify, MovieFrameSink* sink);
    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    void Run();
    void Pause();
    void Stop();
    void Seek(uint32_t ms);
    bool IsRunning() const;
    bool IsPaused() const;
    uint32_t PositionMs() const;
    void SetVolume(LONG volume);

    int Width() const;  // 0 without a video stream
    int Height() const;
    bool HasAudio() const;
    // Frames handed to the sink since opening.
    uint64_t FramesShown() const;

    // The next queued event code (MOVIE_EVENT_COMPLETE) in *code; false when
    // none is queued.
    bool TakeEvent(int* code);

private:
    explicit Movie(std::shared_ptr<MovieImpl> impl);
    std::shared_ptr<MovieImpl> impl_;
};

}  // namespace platform
