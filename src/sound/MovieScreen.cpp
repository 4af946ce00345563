// The movie player, its frame grabber and the movie screen.
#include "sound/MovieScreen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/DebugTrace.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "sound/SoundSettings.h"
#include "sound/SoundVolume.h"

CMovieScreen g_movieScreen;

// Leaves a zeroed, black picture of w by h pixels, or an empty one when either side is not
// positive.
void CMovieDib::Create(int w, int h) {
    if (w <= 0 || h <= 0) {
        Free();
        return;
    }
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * h, 0);
}

void CMovieDib::Fill(uint32_t colour) { std::fill(pixels.begin(), pixels.end(), colour); }

// Starts a new count at 0 and drops the old frame, so a picture from the previous movie cannot be
// copied out under the new format.
void CGrabRenderer::SetMediaType(int width, int height) {
    std::lock_guard<std::mutex> lock(lock_);
    width_ = width;
    height_ = height;
    held_ = false;
    framesHeld_ = 0;
    sample_.clear();
}

void CGrabRenderer::OnMovieFrame(const uint32_t* pixels, int width, int height) {
    std::lock_guard<std::mutex> lock(lock_);
    // With no format connected the stored size is 0 by 0, which a 0 by 0 frame would match; the
    // tests for positive sizes refuse it.
    if (width != width_ || height != height_ || width <= 0 || height <= 0) return;
    // The pixels are copied under the lock, so CopyFrame on the window thread sees a whole frame
    // and the decoder's buffer is not needed after the return.
    sample_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    held_ = true;
    ++framesHeld_;
}

int CGrabRenderer::CopyFrame(CMovieDib* dib) {
    std::lock_guard<std::mutex> lock(lock_);
    // Only the pixel counts are compared, so dib should come from CreateFrameDib for its rows to
    // line up with the sample's.
    if (!held_ || sample_.size() != dib->pixels.size()) return 0;
    std::memcpy(dib->pixels.data(), sample_.data(), sample_.size() * 4);
    return 1;
}

void CGrabRenderer::CreateFrameDib(CMovieDib* dib) {
    std::lock_guard<std::mutex> lock(lock_);
    dib->Create(width_, height_);
}

bool CGrabRenderer::HasSample() {
    std::lock_guard<std::mutex> lock(lock_);
    return held_;
}

uint64_t CGrabRenderer::FramesHeld() {
    std::lock_guard<std::mutex> lock(lock_);
    return framesHeld_;
}

int CMoviePlayer::Open(HWND hwnd, const char* path) {
    Close();
    window = hwnd;
    // The movie receives a pointer to the renderer. The renderer is declared before movie_, so on
    // destruction the movie goes first.
    movie_ = platform::Movie::Open(platform::NativePath(path ? path : ""), hwnd, &renderer);
    if (movie_) renderer.SetMediaType(movie_->Width(), movie_->Height());
    else {
        // A 0 by 0 format makes CreateFrameDib produce an empty picture, which ScaleBilinear
        // refuses, so the screen picture keeps its content.
        renderer.SetMediaType(0, 0);
        DebugTrace("CMoviePlayer // cannot render %s\n", path ? path : "");
    }
    // Set even when the movie could not be opened; movie_ tells whether there is one.
    open = 1;
    return 1;
}

void CMoviePlayer::Close() {
    movie_.reset();
    open = 0;
    // Open calls Close first, so loop has to be set after Open to take effect.
    loop = 0;
}

void CMoviePlayer::Run() {
    if (movie_) movie_->Run();
}
void CMoviePlayer::Pause() {
    if (movie_) movie_->Pause();
}
void CMoviePlayer::Stop() {
    if (movie_) movie_->Stop();
}
bool CMoviePlayer::IsRunning() const { return movie_ && movie_->IsRunning(); }
void CMoviePlayer::SetVolume(LONG volume) {
    if (movie_) movie_->SetVolume(volume);
}

void CMoviePlayer::HandleEvents() {
    if (!movie_) return;
    int code = 0;
    // Empties the queue, so several events waiting behind one window message are all handled.
    while (movie_->TakeEvent(&code)) {
        if (code == platform::MOVIE_EVENT_COMPLETE) {
            Stop();
            if (loop) Run();
        }
    }
}

int ScaleBilinear(const CMovieDib& src, CMovieDib* dst) {
    if (src.width <= 0 || src.height <= 0 || dst->width <= 0 || dst->height <= 0) return 0;
    if (src.pixels.size() != static_cast<size_t>(src.width) * src.height) return 0;
    // Source pixels per target pixel in 1/256 units, rounded down. From 640 to 800 wide the step
    // is 163840 / 800 = 204; target column 799 lies at 162996, which is source column 636 with
    // fraction 180.
    const uint32_t stepX = static_cast<uint32_t>(src.width) * 256 / dst->width;
    const uint32_t stepY = static_cast<uint32_t>(src.height) * 256 / dst->height;
    uint32_t* out = dst->pixels.data();
    for (int y = 0; y < dst->height; ++y) {
        const uint32_t fyFixed = static_cast<uint32_t>(y) * stepY;
        const int sy = std::min<int>(fyFixed >> 8, src.height - 1);
        const int fy = fyFixed & 0xFF;
        // The last row has none below it and is blended with itself; sx1 does the same for the
        // last column.
        const int sy1 = sy + 1 < src.height ? sy + 1 : sy;
        const uint32_t* row0 = src.pixels.data() + static_cast<size_t>(sy) * src.width;
        const uint32_t* row1 = src.pixels.data() + static_cast<size_t>(sy1) * src.width;
        for (int x = 0; x < dst->width; ++x) {
            const uint32_t fxFixed = static_cast<uint32_t>(x) * stepX;
            const int sx = std::min<int>(fxFixed >> 8, src.width - 1);
            const int fx = fxFixed & 0xFF;
            const int sx1 = sx + 1 < src.width ? sx + 1 : sx;
            uint32_t pixel = 0;
            // Blue, green and red are blended separately at shifts 0, 8 and 16; the top byte stays
            // 0.
            for (int shift = 0; shift <= 16; shift += 8) {
                const int p = (row0[sx] >> shift) & 0xFF, r = (row0[sx1] >> shift) & 0xFF;
                const int q = (row1[sx] >> shift) & 0xFF, s = (row1[sx1] >> shift) & 0xFF;
                // With p = 100, r = 200 and fx = 180 this gives 100 + 18000 / 256 = 170. The ints
                // are signed, so a falling edge works as well: 200 to 100 gives 130.
                const int top = p + (r - p) * fx / 256;
                const int bottom = q + (s - q) * fx / 256;
                const int value = top + (bottom - top) * fy / 256;
                pixel |= static_cast<uint32_t>(value & 0xFF) << shift;
            }
            *out++ = pixel;
        }
    }
    return 1;
}

int CMovieScreen::Open(HWND window, const char* relativePath) {
    const std::string path = platform::ProgramFolder() + "\\" + (relativePath ? relativePath : "");
    const int result = player.Open(window, path.c_str());
    frame.Free();
    screen.Free();
    // Has to follow player.Open, which sets the renderer's format that gives this picture its
    // size.
    player.renderer.CreateFrameDib(&frame);
    screen.Create(platform::kScreenWidth, platform::kScreenHeight);
    scaledFrame_ = 0;
    // Has to follow player.Open too, since a volume set without a movie is dropped.
    player.SetVolume(SoundVolumeFromIndex(sound::Setting(sound::kMusicVolume)));
    return result;
}

void CMovieScreen::Close() { player.Close(); }

void CMovieScreen::OnMessage(UINT msg, WPARAM wParam) {
    bool end = false;
    if (msg == WM_KEYUP) {
        end = wParam == static_cast<WPARAM>(VK_BACK) || wParam == static_cast<WPARAM>(VK_RETURN) ||
              wParam == static_cast<WPARAM>(VK_CONTROL) || wParam == static_cast<WPARAM>(VK_ESCAPE) ||
              wParam == static_cast<WPARAM>(VK_SPACE);
    } else if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) {
        end = true;
    } else if (msg == platform::WM_MOVIE_EVENT) {
        player.HandleEvents();
    }
    if (end && skippable) player.Stop();
}

void CMovieScreen::Run() {
    frame.Fill(0);
    screen.Fill(0);
    // The screen picture has just been cleared, so the frame last scaled must count as not shown,
    // or ScaleFrame would skip it and leave the screen black.
    scaledFrame_ = 0;
    g_screenLayer.Invalidate(nullptr);
    player.Run();
}

void CMovieScreen::ScaleFrame() {
    // The clock is read (and the time traced) as for every scale: a run's
    // recording replays the clock's reads in order.
    const uint32_t start = platform::ClockMs();
    // The game draws faster than a movie's frame rate: most presents show
    // the frame the last one scaled.
    const uint64_t held = player.renderer.FramesHeld();
    // With no frame yet both counts are 0, and the first test still has the cleared picture
    // scaled. Later, held 7 against scaled 7 does nothing, while held 8 copies and scales.
    if (held == 0 || held != scaledFrame_) {
        // The count was read before the copy, under a separate lock. A frame arriving in between
        // is copied under the older number, so the next call scales once more instead of missing a
        // frame.
        if (player.renderer.CopyFrame(&frame)) scaledFrame_ = held;
        ScaleBilinear(frame, &screen);
    }
    DebugTrace("biliner = %d\n", static_cast<int>(platform::ClockMs() - start));
}

void CMovieScreen::PresentRect(HWND window, const RECT& rect) {
    uint32_t* pixels = platform::WindowPixels(window);
    // Both pictures are addressed with the same row length below, so the screen picture must have
    // the window's size; before Open it is empty and nothing is drawn.
    if (!pixels || screen.width != platform::kScreenWidth || screen.height != platform::kScreenHeight) return;
    const int left = std::max<int>(rect.left, 0), top = std::max<int>(rect.top, 0);
    const int right = std::min<int>(rect.right, screen.width), bottom = std::min<int>(rect.bottom, screen.height);
    // A rectangle wholly outside the screen ends up empty or reversed here; a negative width would
    // turn into a huge byte count in the copy.
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) {
        std::memcpy(pixels + static_cast<size_t>(y) * platform::kScreenWidth + left,
                    screen.pixels.data() + static_cast<size_t>(y) * screen.width + left,
                    static_cast<size_t>(right - left) * 4);
    }
    platform::WindowUpdate(window, RECT{left, top, right, bottom});
}
