// Full-screen movies: the player over the platform's movie decoder, the
// renderer that keeps the latest decoded frame, and the one movie screen
// that scales that frame to the 800x600 window while a movie plays.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/MoviePlayer.h"
#include "platform/Types.h"

// A 32-bit picture, 0x00RRGGBB, top row first, no row padding.
struct CMovieDib {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    void Create(int w, int h);
    void Free() { *this = CMovieDib{}; }
    void Fill(uint32_t colour);
};

// Receives the decoder's frames (on its thread) and keeps the latest one for
// the window thread.
class CGrabRenderer : public platform::MovieFrameSink {
public:
    // The connected format: the movie's frame size. Frames of another size
    // are not held.
    void SetMediaType(int width, int height);
    void OnMovieFrame(const uint32_t* pixels, int width, int height) override;
    // Copies the held frame into dib when the sizes agree; 1 on copy, else 0.
    int CopyFrame(CMovieDib* dib);
    // Makes dib the size of the connected format (nothing without one).
    void CreateFrameDib(CMovieDib* dib);
    bool HasSample();
    // Counts the frames held since the format was connected (0: none yet).
    uint64_t FramesHeld();

private:
    std::mutex lock_;
    int width_ = 0;
    int height_ = 0;
    bool held_ = false;
    uint64_t framesHeld_ = 0;
    std::vector<uint32_t> sample_;
};

class CMoviePlayer {
public:
    // Always 1: a movie that cannot be rendered simply never runs.
    int Open(HWND window, const char* path);
    void Close();
    void Run();
    void Pause();
    void Stop();
    bool IsRunning() const;
    void SetVolume(LONG volume);
    // The queued events of the movie (WM_USER+0x10).
    void HandleEvents();

    CGrabRenderer renderer;
    platform::Movie* movie() const { return movie_.get(); }

    HWND window = nullptr;
    int open = 0;
    int loop = 0;

private:
    std::unique_ptr<platform::Movie> movie_;
};

// Bilinear scaling of src onto the whole of dst (8-bit fractions). 0 when
// either picture is empty.
int ScaleBilinear(const CMovieDib& src, CMovieDib* dst);

class CMovieScreen {
public:
    // relativePath is a game path below the program folder ("data\\op.mpg").
    int Open(HWND window, const char* relativePath);
    void Close();
    // Key and button releases end a skippable movie; WM_USER+0x10 carries
    // the movie's events.
    void OnMessage(UINT msg, WPARAM wParam);
    // Starts or continues the movie from a black screen.
    void Run();
    void Pause() { player.Pause(); }
    // The latest frame scaled into the screen picture; a frame already
    // scaled there is not scaled again.
    void ScaleFrame();
    // Copies part of the screen picture to the window.
    void PresentRect(HWND window, const RECT& rect);

    CMoviePlayer player;
    CMovieDib frame;
    CMovieDib screen;  // 800x600
    int skippable = 0;

private:
    // The renderer's frame the screen picture holds (0: none, or the picture
    // was cleared since).
    uint64_t scaledFrame_ = 0;
};

extern CMovieScreen g_movieScreen;
