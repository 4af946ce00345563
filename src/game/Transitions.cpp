// The present modes: a plain copy of the changed area, the screen shake and
// the fifteen blocking transitions from the old frame to the new one. Each
// step draws onto the window's backing store, puts what changed on the
// screen, and waits out the rest of its time.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/DebugTrace.h"
#include "game/GameSystem.h"
#include "gfx/AlphaPlane.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Window.h"

namespace {

constexpr double kPi = 3.1415926535;

// Drawing onto the window: copies and stretches of frame images, the area
// they touched collected until the step is put on the screen.
class WindowPainter {
public:
    // Screen() keeps every draw inside w by h, and the area drawn is gathered in touched_ until
    // Flush. pixels_ is taken from the window once, here, so PresentTransition checks for null
    // pixels before any painter is built.
    WindowPainter(HWND window, int w, int h) : window_(window), pixels_(platform::WindowPixels(window)), w_(w), h_(h) {}

    bool Ready() const { return pixels_ != nullptr; }

    // The rectangle src of img drawn with its top-left at (dx, dy).
    void Copy(const CImage32& img, RECT src, int dx, int dy) {
        // Cut to the image, then to the screen.
        RECT r;
        if (!IntersectRects(src, RECT{0, 0, img.Width(), img.Height()}, &r)) return;
        // Whatever was cut off the left or top of src moves the destination by the same amount. A
        // src starting at -5 and drawn at dx 0 becomes a src at 0 drawn at 5, so the pixels stay
        // where the caller meant them.
        dx += r.left - src.left;
        dy += r.top - src.top;
        RECT dst{dx, dy, dx + (r.right - r.left), dy + (r.bottom - r.top)};
        RECT clipped;
        if (!IntersectRects(dst, Screen(), &clipped)) return;
        // Where the screen cuts the destination, the source start skips as many pixels. With
        // dst.left at -8, sx begins 8 columns into the cut source.
        const int sx = r.left + (clipped.left - dst.left), sy = r.top + (clipped.top - dst.top);
        const int n = clipped.right - clipped.left;
        for (int y = clipped.top; y < clipped.bottom; ++y) {
            // The two strides differ: a window row is kScreenWidth pixels, an image row is
            // img.Width(). A row is n pixels of four bytes.
            std::memcpy(pixels_ + static_cast<size_t>(y) * platform::kScreenWidth + clipped.left,
                        img.Pixels() + static_cast<size_t>(sy + y - clipped.top) * img.Width() + sx,
                        static_cast<size_t>(n) * 4);
        }
        Touch(clipped);
    }
    // The same rectangle of img at the same place.
    void CopySame(const CImage32& img, const RECT& r) { Copy(img, r, r.left, r.top); }

    // src of img stretched over dst, nearest pixel, 16.16 steps in 64 bits.
    void Stretch(const CImage32& img, const RECT& src, const RECT& dst) {
        const int sw = src.right - src.left, sh = src.bottom - src.top;
        const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
        // Empty or reversed rectangles draw nothing. This also keeps dw and dh from being zero in
        // the divisions below, which happens when a squeeze reaches a band of length 0.
        if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
        RECT clipped;
        if (!IntersectRects(dst, Screen(), &clipped)) return;
        // Source pixels per destination pixel, with 16 fraction bits. Stretching 640 columns over
        // 320 gives 131072, so destination offset 10 reads source offset 20.
        const int64_t stepX = (int64_t(sw) << 16) / dw, stepY = (int64_t(sh) << 16) / dh;
        for (int y = clipped.top; y < clipped.bottom; ++y) {
            // The offset is measured from dst, not from clipped, so a destination partly off the
            // screen shows the right part of the image instead of starting over at the screen
            // edge.
            const int sy = src.top + static_cast<int>(((y - dst.top) * stepY) >> 16);
            if (sy < 0 || sy >= img.Height()) continue;
            uint32_t* out = pixels_ + static_cast<size_t>(y) * platform::kScreenWidth;
            const uint32_t* in = img.Pixels() + static_cast<size_t>(sy) * img.Width();
            for (int x = clipped.left; x < clipped.right; ++x) {
                const int sx = src.left + static_cast<int>(((x - dst.left) * stepX) >> 16);
                if (sx >= 0 && sx < img.Width()) out[x] = in[sx];
            }
        }
        Touch(clipped);
    }

    void FillRect(const RECT& r, uint32_t pixel) {
        RECT c;
        if (!IntersectRects(r, Screen(), &c)) return;
        for (int y = c.top; y < c.bottom; ++y)
            std::fill(pixels_ + static_cast<size_t>(y) * platform::kScreenWidth + c.left,
                      pixels_ + static_cast<size_t>(y) * platform::kScreenWidth + c.right, pixel);
        Touch(c);
    }

    // Puts what was drawn since the last flush on the screen.
    void Flush() {
        if (!IsRectEmpty(touched_)) platform::WindowUpdate(window_, touched_);
        // Emptied so that the next step sends its own area, not the areas of earlier steps as
        // well.
        touched_ = RECT{0, 0, 0, 0};
    }

    // The smaller of the game's size and the window's backing store. A draw cut to this can't run
    // past a row of kScreenWidth pixels or past the last row.
    RECT Screen() const {
        return RECT{0, 0, std::min(w_, platform::kScreenWidth), std::min(h_, platform::kScreenHeight)};
    }

private:
    void Touch(const RECT& r) { touched_ = UnionRects(touched_, r); }

    HWND window_;
    uint32_t* pixels_;
    int w_, h_;
    RECT touched_{0, 0, 0, 0};
};

}  // namespace

// One row of the table of present modes.
struct CGameSystem::TransitionRow {
    int mode;
    // Returns false when the request's values are unusable. A handler does so before it draws or
    // changes composeBuffer, because PresentTransition then falls back to PresentRect.
    bool (CGameSystem::*run)(const RECT& changed);
};

// PresentTransition searches this by mode. Both blinds modes share one handler, which reads the
// mode again to tell them apart. kPresentCopy has no row because it is handled before the search.
const CGameSystem::TransitionRow CGameSystem::kTransitions[] = {
    {kPresentWipe, &CGameSystem::TransWipe},           {kPresentComb, &CGameSystem::TransComb},
    {kPresentDissolve, &CGameSystem::TransDissolve},   {kPresentSlide, &CGameSystem::TransSlide},
    {kPresentBlinds, &CGameSystem::TransBlinds},       {kPresentBlindsStaggered, &CGameSystem::TransBlinds},
    {kPresentSplit, &CGameSystem::TransSplit},         {kPresentSqueeze, &CGameSystem::TransSqueeze},
    {kPresentZoomBox, &CGameSystem::TransZoomBox},     {kPresentFlip, &CGameSystem::TransFlip},
    {kPresentMosaic, &CGameSystem::TransMosaic},       {kPresentIris, &CGameSystem::TransIris},
    {kPresentRowJitter, &CGameSystem::TransRowJitter}, {kPresentCrossfade, &CGameSystem::TransCrossfade},
    {kPresentRuleFade, &CGameSystem::TransRuleFade},
};

// Sleeps in steps of 1 ms until the clock reaches time or a quit is asked. The test comes after
// the sleep, so even a time already past costs one sleep. transitionWaits counts the calls.
int CGameSystem::WaitUntil(uint32_t time) {
    ++transitionWaits;
    do {
        platform::SleepMs(1);
    } while (!platform::ClockReached(platform::ClockMs(), time) && !platform::QuitAsked());
    return 0;
}

// Chooses how the composed screen reaches the window. An active shake comes first and ignores the
// requested mode; then the plain copy, then the table. When a handler refuses or the mode is
// unknown, the changed rectangle is copied, so the change is still shown.
void CGameSystem::PresentTransition(const RECT& rect) {
    if (!composeBuffer || !platform::WindowPixels(window)) return;
    // quake 1 shakes up and down, quake 2 sideways. For a non-negative Rand the offset lies
    // between -10 and 9. The strip that the shifted image leaves uncovered isn't drawn and keeps
    // its earlier pixels.
    if (quake == 1 || quake == 2) {
        const int offset = platform::Rand() % 20 - 10;
        WindowPainter p(window, width, height);
        const RECT all{0, 0, width, height};
        p.Copy(*composeBuffer, all, quake == 2 ? offset : 0, quake == 1 ? offset : 0);
        p.Flush();
        return;
    }
    const int mode = presentRequest.mode;
    if (mode == kPresentCopy) {
        PresentRect(rect);
        return;
    }
    for (const TransitionRow& row : kTransitions) {
        if (row.mode != mode) continue;
        if (!(this->*row.run)(rect)) {
            DebugTrace("CGameSystem::PresentTransition // mode %d cannot run with these values; copied\n", mode);
            PresentRect(rect);
        }
        return;
    }
    // A mode the game does not have: the change still reaches the window.
    DebugTrace("CGameSystem::PresentTransition // no mode %d; copied\n", mode);
    PresentRect(rect);
}

// Puts the whole of composeBuffer on the screen, so the buffer must hold the new frame by now. The
// transitions end here to fill what rounded step sizes left over and to finish the picture after
// an early quit.
void CGameSystem::FinalCopy() {
    WindowPainter p(window, width, height);
    p.CopySame(*composeBuffer, RECT{0, 0, width, height});
    p.Flush();
}

// Whether the next step may run: a quit request ends every transition
// at once, the new frame then put on the screen whole.
static bool Going() { return !platform::QuitAsked(); }

// Runs one step: draw, put it on the screen, wait out the step's time.
template <class Draw>
static void Step(CGameSystem* game, WindowPainter& painter, Draw draw) {
    // Taken before drawing, so the time spent drawing counts towards the step. With stepMs at 30
    // and 12 ms of drawing, about 18 ms of waiting remain.
    const uint32_t t = platform::ClockMs();
    draw();
    painter.Flush();
    // A negative stepMs counts as 0; cast to unsigned as it stands it would become a huge delay.
    game->WaitUntil(t + static_cast<uint32_t>(std::max(game->presentRequest.stepMs, 0)));
}

// Uncovers the new screen strip by strip, s pixels at a time. Direction 1 runs from the left, 2
// from the right, 4 from the top and 8 from the bottom; another value shows the new screen at
// once.
bool CGameSystem::TransWipe(const RECT&) {
    const int s = presentRequest.stepPixels, W = width, H = height;
    if (s <= 0) return false;
    RECT strip;
    int dx = 0, dy = 0;
    switch (presentRequest.direction) {
    case 1:
        strip = RECT{0, 0, s, H};
        dx = s;
        break;
    case 2:
        strip = RECT{W - s, 0, W, H};
        dx = -s;
        break;
    case 4:
        strip = RECT{0, 0, W, s};
        dy = s;
        break;
    case 8:
        strip = RECT{0, H - s, W, H};
        dy = -s;
        break;
    default: FinalCopy(); return true;
    }
    WindowPainter p(window, W, H);
    RECT visible;
    // The loop ends when the strip has left the screen. With W at 640 and s at 100, the strips
    // start at 0, 100 and so on up to 600; the seventh is cut to 40 columns and the next, at 700,
    // stops the loop.
    while (Going() && IntersectRects(strip, p.Screen(), &visible)) {
        Step(this, p, [&] { p.CopySame(*composeBuffer, visible); });
        strip.left += dx;
        strip.right += dx;
        strip.top += dy;
        strip.bottom += dy;
    }
    FinalCopy();
    return true;
}

// Draws one-pixel lines from both ends towards and past each other. Direction 1 uses columns,
// other values use rows.
bool CGameSystem::TransComb(const RECT&) {
    const bool columns = presentRequest.direction == 1;
    const int extent = columns ? width : height;
    WindowPainter p(window, width, height);
    auto line = [&](int at) { return columns ? RECT{at, 0, at + 1, height} : RECT{0, at, width, at + 1}; };
    for (int pass = 0; pass < 2 && Going(); ++pass) {
        int a = pass, b = extent - 2 + pass;
        while (a < extent && Going()) {
            Step(this, p, [&] {
                p.CopySame(*composeBuffer, line(a));
                p.CopySame(*composeBuffer, line(b));
            });
            a += 4;
            b -= 4;
        }
    }
    FinalCopy();
    return true;
}

bool CGameSystem::TransDissolve(const RECT&) {
    const int bw = presentRequest.blockWidthOrCentreX, bh = presentRequest.blockHeightOrCentreY;
    const int n = presentRequest.steps;
    if (bw <= 0 || bh <= 0 || n <= 0) return false;
    // One extra column and row take in the partial blocks at the right and bottom edges. When the
    // size divides evenly the extra blocks lie off the screen and Copy drops them.
    const int cols = width / bw + 1, rows = height / bh + 1;
    std::vector<int> counters(static_cast<size_t>(cols) * rows);
    // The number of the step in which the block appears, from 1 to n for a non-negative Rand.
    for (int& c : counters) c = platform::Rand() % n + 1;
    WindowPainter p(window, width, height);
    for (int step = 0; step < n && Going(); ++step) {
        Step(this, p, [&] {
            for (int i = 0; i < cols * rows; ++i) {
                // A counter passes zero once: a block given 3 is drawn in the third step and then
                // counts on below zero without being drawn again. After n steps every counter has
                // reached zero.
                if (--counters[i] != 0) continue;
                const int x = (i % cols) * bw, y = (i / cols) * bh;
                p.CopySame(*composeBuffer, RECT{x, y, x + bw, y + bh});
            }
        });
    }
    FinalCopy();
    return true;
}

// The new frame pushes the old one off the screen. Direction 1 enters from the left, 2 from the
// right, 4 from the top and 8 from the bottom; other values go straight to the final copy.
bool CGameSystem::TransSlide(const RECT&) {
    const int n = presentRequest.steps, W = width, H = height, dir = presentRequest.direction;
    if (n <= 0) return false;
    if (dir == 1 || dir == 2 || dir == 4 || dir == 8) {
        // The division drops the remainder: 640 columns in 7 steps move 91 at a time and stop at
        // 637. FinalCopy closes the last 3.
        const int px = (dir == 1 || dir == 2) ? W / n : H / n;
        WindowPainter p(window, W, H);
        for (int k = 1; k <= n && Going(); ++k) {
            const int d = k * px;
            Step(this, p, [&] {
                switch (dir) {
                case 1:
                    p.Copy(*newFrame, RECT{W - d, 0, W, H}, 0, 0);
                    p.Copy(*oldFrame, RECT{0, 0, W - d, H}, d, 0);
                    break;
                case 2:
                    p.Copy(*newFrame, RECT{0, 0, d, H}, W - d, 0);
                    p.Copy(*oldFrame, RECT{d, 0, W, H}, 0, 0);
                    break;
                case 4:
                    p.Copy(*newFrame, RECT{0, H - d, W, H}, 0, 0);
                    p.Copy(*oldFrame, RECT{0, 0, W, H - d}, 0, d);
                    break;
                default:
                    p.Copy(*newFrame, RECT{0, 0, W, d}, 0, H - d);
                    p.Copy(*oldFrame, RECT{0, d, W, H}, 0, 0);
                    break;
                }
            });
        }
    }
    FinalCopy();
    return true;
}

// Here steps is the width of a slat in pixels, and also the number of steps a slat takes to open,
// since it opens by one pixel a step. Directions 1 and 2 give upright slats, 4 and 8 level ones.
bool CGameSystem::TransBlinds(const RECT&) {
    const int w = presentRequest.steps, dir = presentRequest.direction;
    if (w <= 0) return false;
    const bool staggered = presentRequest.mode == kPresentBlindsStaggered;
    const bool vertical = dir == 1 || dir == 2;
    if (!(vertical || dir == 4 || dir == 8)) {
        FinalCopy();
        return true;
    }
    const int count = (vertical ? width : height) / w + 1;
    std::vector<int> counters(static_cast<size_t>(count), 0);
    if (staggered) {
        // A negative counter is a delay in steps. For directions 1 and 4 the first slat starts at
        // once and its neighbours follow one step apart; for 2 and 8 the last slat leads.
        for (int i = 0; i < count; ++i) counters[i] = (dir == 1 || dir == 4) ? -i : -(count - 1 - i);
    }
    // Long enough for the slat that starts last. At 640 columns and w = 20 there are 33 slats; the
    // last starts in step 32 and is fully open in step 51, within the 53 steps run.
    const int total = staggered ? count + w : w;
    const bool fromLeading = dir == 1 || dir == 4;
    WindowPainter p(window, width, height);
    auto span = [&](int a, int b) { return vertical ? RECT{a, 0, b, height} : RECT{0, a, width, b}; };
    for (int step = 0; step < total && Going(); ++step) {
        Step(this, p, [&] {
            for (int i = 0; i < count; ++i) {
                // Skips slats that are still waiting or already fully open.
                if (counters[i] < 0 || counters[i] >= w) continue;
                const int a = i * w, g = counters[i] + 1;
                // The new screen's trailing part of the slat slides into its
                // leading part (or the other way round).
                const RECT src = fromLeading ? span(a + w - g, a + w) : span(a, a + g);
                const int to = fromLeading ? a : a + w - g;
                p.Copy(*composeBuffer, src, vertical ? to : 0, vertical ? 0 : to);
            }
            for (int& c : counters) ++c;
        });
    }
    FinalCopy();
    return true;
}

// Two bands reveal the new screen, a moving up and c moving down. Direction 1 starts both at the
// middle line and parts them; other values start them at the bottom and top edges and let them
// meet.
bool CGameSystem::TransSplit(const RECT&) {
    const int n = presentRequest.steps, W = width, H = height;
    if (n <= 0) return false;
    // The height of a band, as each covers half the screen in n steps. For H = 480 and n = 50 it
    // is 4, so the bands cover 200 lines each and FinalCopy adds the rest. With n = 300 it would
    // be 0 and nothing would move, so the mode is refused.
    const int b = H / n / 2;
    if (b <= 0) return false;
    const int mid = H / 2;
    RECT a, c;
    int da, dc;
    if (presentRequest.direction == 1) {
        a = RECT{0, mid - b, W, mid};
        c = RECT{0, mid, W, mid + b};
        da = -b;
        dc = b;
    } else {
        c = RECT{0, 0, W, b};
        a = RECT{0, H - b, W, H};
        dc = b;
        da = -b;
    }
    WindowPainter p(window, W, H);
    for (int k = 0; k < n && Going(); ++k) {
        Step(this, p, [&] {
            p.CopySame(*composeBuffer, a);
            p.CopySame(*composeBuffer, c);
        });
        a.top += da;
        a.bottom += da;
        c.top += dc;
        c.bottom += dc;
    }
    FinalCopy();
    return true;
}

bool CGameSystem::TransSqueeze(const RECT&) {
    // Made even, so that the two halves get the same number of steps. Below 2 there is nothing to
    // animate and the final copy runs alone.
    const int n = presentRequest.steps & ~1;
    const bool horizontal = presentRequest.direction == 1;
    const int L = horizontal ? width : height;
    WindowPainter p(window, width, height);
    if (n > 1) {
        // The angle goes from 0 to pi over n steps and its cosine sets the length of the band. The
        // old frame shrinks to nothing by pi/2, then the new one grows from there.
        const double inc = kPi / n;
        double a = 0;
        auto band = [&](int start, int len) {
            return horizontal ? RECT{start, 0, start + len, height} : RECT{0, start, width, start + len};
        };
        int prevStart = 0, prevLen = L;
        for (int k = 0; k < n / 2 && Going(); ++k) {
            a += inc;
            // With L = 640 and n = 8, the first step gives cos(pi/8) * 640, cut to 591, and start
            // is 24.
            const int len = std::max(0, static_cast<int>(std::cos(a) * L));
            const int start = (L - len) >> 1;
            Step(this, p, [&] {
                p.Stretch(*oldFrame, RECT{0, 0, width, height}, band(start, len));
                // The shrinking image no longer covers the two strips between the previous band
                // and this one, so they are set to 0. Otherwise the edges of the larger image
                // would stay visible.
                p.FillRect(band(prevStart, start - prevStart), 0);
                p.FillRect(band(start + len, prevStart + prevLen - (start + len)), 0);
            });
            prevStart = start;
            prevLen = len;
        }
        for (int k = 0; k < n / 2 && Going(); ++k) {
            a += inc;
            // The cosine is negative past pi/2, hence the absolute value. The band now grows over
            // the one before, so there are no strips to clear.
            const int len = std::abs(static_cast<int>(std::cos(a) * L));
            const int start = (L - len) >> 1;
            Step(this, p, [&] { p.Stretch(*newFrame, RECT{0, 0, width, height}, band(start, len)); });
        }
    }
    FinalCopy();
    return true;
}

// Direction 1 grows a box of the new screen from the point (cx, cy). Other values shrink a box of
// the old frame towards that point, with the new frame appearing around it.
bool CGameSystem::TransZoomBox(const RECT&) {
    const int n = presentRequest.steps, W = width, H = height;
    const int cx = presentRequest.blockWidthOrCentreX, cy = presentRequest.blockHeightOrCentreY;
    if (n <= 0) return false;
    // Distance per step for each side, with 8 fraction bits so that all four sides arrive
    // together. For cx = 320 and n = 7 the left side ends at 319; whole pixels, 45 a step, would
    // end at 315.
    const int64_t l = (int64_t(cx) << 8) / n, r = (int64_t(W - cx) << 8) / n;
    const int64_t t = (int64_t(cy) << 8) / n, b = (int64_t(H - cy) << 8) / n;
    int64_t L = 0, R = 0, T = 0, B = 0;
    WindowPainter p(window, W, H);
    RECT previous{0, 0, W, H};
    for (int k = 0; k < n && Going(); ++k) {
        L += l;
        R += r;
        T += t;
        B += b;
        Step(this, p, [&] {
            if (presentRequest.direction == 1) {
                const RECT box{cx - int(L >> 8), cy - int(T >> 8), cx + int(R >> 8), cy + int(B >> 8)};
                p.CopySame(*composeBuffer, box);
            } else {
                const RECT box{int(L >> 8), int(T >> 8), W - int(R >> 8), H - int(B >> 8)};
                p.CopySame(*oldFrame, box);
                // These four pieces are the ring between the previous box and this one: left,
                // right, top and bottom. The area outside the previous box already shows the new
                // frame.
                p.CopySame(*newFrame, RECT{previous.left, previous.top, box.left, previous.bottom});
                p.CopySame(*newFrame, RECT{box.right, previous.top, previous.right, previous.bottom});
                p.CopySame(*newFrame, RECT{box.left, previous.top, box.right, box.top});
                p.CopySame(*newFrame, RECT{box.left, box.bottom, box.right, previous.bottom});
                previous = box;
            }
        });
    }
    FinalCopy();
    return true;
}

// Turns the screen like a page about its centre line. In the first half of the steps the old
// frame's moving half folds onto the line; in the second half the new frame's opposite half
// unfolds from it.
bool CGameSystem::TransFlip(const RECT&) {
    const int n = presentRequest.steps & ~1, dir = presentRequest.direction, W = width, H = height;
    const bool horizontal = dir == 1 || dir == 2;
    if (n > 1 && (horizontal || dir == 4 || dir == 8)) {
        const int f = horizontal ? W / 2 : H / 2;
        const int full = horizontal ? W : H;
        const bool movingFirst = dir == 1 || dir == 4;  // the moving half is the left or top one
        const double inc = kPi / n;
        double a = 0;
        auto band = [&](int from, int to) {
            if (to < from) std::swap(from, to);
            return horizontal ? RECT{from, 0, to, H} : RECT{0, from, W, to};
        };
        const RECT movingHalf = movingFirst ? band(0, f) : band(f, full);
        const RECT oppositeHalf = movingFirst ? band(f, full) : band(0, f);
        WindowPainter p(window, W, H);
        int prevE = f;
        for (int k = 0; k < n / 2 && Going(); ++k) {
            a += inc;
            // Length of the page as seen in this step. With W = 640 and n = 8, f is 320 and the
            // first e is 295, so for direction 1 columns 0 to 24 are uncovered.
            const int e = std::abs(static_cast<int>(std::cos(a) * f));
            Step(this, p, [&] {
                // The folding half, squeezed against the centre line.
                p.Stretch(*oldFrame, movingHalf, movingFirst ? band(f - e, f) : band(f, f + e));
                // What it uncovered shows the new screen.
                const RECT uncovered = movingFirst ? band(f - prevE, f - e) : band(f + e, f + prevE);
                p.CopySame(*newFrame, uncovered);
            });
            prevE = e;
        }
        for (int k = 0; k < n / 2 && Going(); ++k) {
            a += inc;
            const int e = std::abs(static_cast<int>(std::cos(a) * f));
            Step(this, p, [&] { p.Stretch(*newFrame, oppositeHalf, movingFirst ? band(f, f + e) : band(f - e, f)); });
        }
    }
    FinalCopy();
    return true;
}

bool CGameSystem::TransMosaic(const RECT&) {
    const int n = presentRequest.steps, s = presentRequest.stepPixels, W = width, H = height;
    if (n > 1 && s <= 0) return false;
    WindowPainter p(window, W, H);
    auto cover = [&](const CImage32& frame, int size) {
        // A size of at least 1 keeps both loops moving forward.
        size = std::max(size, 1);
        for (int y = 0; y < H; y += size) {
            for (int x = 0; x < W; x += size) {
                // The block takes the colour of its centre pixel, held inside the frame for blocks
                // cut by the edge. With size 12, the block at x = 636 would sample 642 and uses
                // 639 instead.
                const int px = std::min(x + size / 2, W - 1), py = std::min(y + size / 2, H - 1);
                p.FillRect(RECT{x, y, x + size, y + size},
                           frame.Pixels()[static_cast<size_t>(py) * frame.Width() + px]);
            }
        }
    };
    if (n > 1) {
        const int h = n / 2;
        int size = 0;
        for (int k = 0; k < h && Going(); ++k) {
            size += s;
            Step(this, p, [&] { cover(*oldFrame, size); });
        }
        for (int k = 0; k < h && Going(); ++k) {
            // Draws before shrinking, so the new frame starts at the size the old one ended with.
            // For n = 10 and s = 4 the sizes run 4, 8, 12, 16, 20 and then 20, 16, 12, 8, 4.
            Step(this, p, [&] { cover(*newFrame, size); });
            size -= s;
        }
    }
    FinalCopy();
    return true;
}

bool CGameSystem::TransIris(const RECT&) {
    const int n = presentRequest.steps, W = width, H = height;
    const int cx = presentRequest.blockWidthOrCentreX, cy = presentRequest.blockHeightOrCentreY;
    if (n > 0) {
        // Twice the distance to the farther side. The larger of gx and gy times the root of two
        // gives a diameter D whose circle reaches the farthest corner: 640 by 480 about its middle
        // gives 905.
        const int gx = cx < W / 2 ? 2 * (W - cx) : 2 * cx;
        const int gy = cy < H / 2 ? 2 * (H - cy) : 2 * cy;
        const int D = static_cast<int>(std::max(gx, gy) * 1.41421256);
        const int t = D / n;
        // More steps than pixels: the fallback copies the compose buffer,
        // which must still hold the new frame.
        if (t <= 0) return false;
        // composeBuffer starts as the old frame, because each step adds just one ring of new
        // pixels to what is already there. Rows are addressed with W as the stride, so the frames
        // must be W pixels wide.
        std::memcpy(composeBuffer->Pixels(), oldFrame->Pixels(), static_cast<size_t>(W) * H * 4);
        const bool opening = presentRequest.direction == 1;
        int64_t previous = opening ? 0 : int64_t(D) * D / 4;
        int d = opening ? t : D - t;
        WindowPainter p(window, W, H);
        for (int k = 0; k < n && Going(); ++k) {
            // The squared radius, d/2 times d/2, compared with squared distances so that no root
            // is needed. For d = 18 it is 81, a radius of 9 pixels.
            const int64_t edge = int64_t(d) * d / 4;
            // Opening takes the ring just outside the last circle, closing the ring just inside
            // it. The range leaves out hi, so neighbouring rings don't overlap.
            const int64_t lo = opening ? previous : edge, hi = opening ? edge : previous;
            Step(this, p, [&] {
                for (int y = 0; y < H; ++y) {
                    const int64_t dy = y - cy;
                    uint32_t* out = composeBuffer->Pixels() + static_cast<size_t>(y) * W;
                    const uint32_t* in = newFrame->Pixels() + static_cast<size_t>(y) * W;
                    for (int x = 0; x < W; ++x) {
                        const int64_t dx = x - cx, q = dx * dx + dy * dy;
                        if (q >= lo && q < hi) out[x] = in[x];
                    }
                }
                p.CopySame(*composeBuffer, RECT{0, 0, W, H});
            });
            previous = edge;
            d += opening ? t : -t;
        }
    }
    // The rings may not have covered everything, and after a quit much of the old frame is left.
    // FinalCopy reads this buffer, so it must be the new frame again.
    std::memcpy(composeBuffer->Pixels(), newFrame->Pixels(), static_cast<size_t>(W) * H * 4);
    FinalCopy();
    return true;
}

bool CGameSystem::TransRowJitter(const RECT&) {
    const int n = presentRequest.steps, W = width, H = height;
    if (n > 1) {
        // The jitter grows by c a step, reaching about the screen's width at the halfway point.
        // With W = 640 and n = 20, c is 64 and the first offsets lie between -32 and 31.
        const int h = n / 2, c = W / h;
        if (c <= 0) return false;
        int e = c;
        WindowPainter p(window, W, H);
        auto scatter = [&](const CImage32& frame) {
            // Clears the previous step's rows; the end that a shifted row leaves open shows 0.
            std::memset(composeBuffer->Pixels(), 0, static_cast<size_t>(W) * H * 4);
            for (int y = 0; y < H; ++y) {
                const int offset = e > 0 ? platform::Rand() % e - e / 2 : 0;
                const uint32_t* in = frame.Pixels() + static_cast<size_t>(y) * W;
                uint32_t* out = composeBuffer->Pixels() + static_cast<size_t>(y) * W;
                // The part of the row still on the screen. Offset 5 fills from column 5 with the
                // row's start; offset -5 fills up to W - 5, reading from column 5.
                const int from = std::max(0, offset), to = std::min(W, W + offset);
                if (to > from) std::memcpy(out + from, in + (from - offset), static_cast<size_t>(to - from) * 4);
            }
            p.CopySame(*composeBuffer, RECT{0, 0, W, H});
        };
        for (int k = 0; k < h && Going(); ++k) {
            Step(this, p, [&] { scatter(*oldFrame); });
            e += c;
        }
        for (int k = 0; k < h && Going(); ++k) {
            Step(this, p, [&] { scatter(*newFrame); });
            e -= c;
        }
    }
    std::memcpy(composeBuffer->Pixels(), newFrame->Pixels(), static_cast<size_t>(W) * H * 4);
    FinalCopy();
    return true;
}

bool CGameSystem::TransCrossfade(const RECT&) {
    const int n = presentRequest.steps;
    if (n <= 0) return false;
    WindowPainter p(window, width, height);
    double sum = 0;
    for (int k = 1; k <= n && Going(); ++k) {
        // Kept as a fraction so that rounding doesn't pile up: n = 10 gives 25, 51, 76, where
        // whole steps of 25 would lag behind.
        sum += 256.0 / n;
        const int a = static_cast<int>(sum);
        Step(this, p, [&] {
            BlendImages(oldFrame.get(), newFrame.get(), composeBuffer.get(), width, height, a);
            p.CopySame(*composeBuffer, RECT{0, 0, width, height});
        });
    }
    // The buffer holds a blend, and after a quit an unfinished one, so the new frame goes back
    // before FinalCopy shows it.
    std::memcpy(composeBuffer->Pixels(), newFrame->Pixels(), static_cast<size_t>(width) * height * 4);
    FinalCopy();
    return true;
}

bool CGameSystem::TransRuleFade(const RECT&) {
    const int n = presentRequest.steps;
    const CAlphaPlane* rule = presentRequest.rule;
    // The rule may be larger than the screen, in which case its top-left part is used. A smaller
    // one is refused, as the row copies below would read past its end.
    if (n <= 0 || !rule || !rule->Bytes() || rule->Width() < width || rule->Height() < height) return false;
    // The rule is read row by row at the screen's width.
    std::vector<BYTE> bytes(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&bytes[static_cast<size_t>(y) * width], rule->Bytes() + static_cast<size_t>(y) * rule->Width(),
                    static_cast<size_t>(width));
    WindowPainter p(window, width, height);
    double sum = 0;
    for (int k = 1; k <= n && Going(); ++k) {
        // The level climbs in equal parts to 272: with n = 16 it is 17, then 34, and so on.
        sum += 272.0 / n;
        const int level = static_cast<int>(sum);
        Step(this, p, [&] {
            BlendImagesRule(oldFrame.get(), newFrame.get(), composeBuffer.get(), width, height, bytes.data(),
                            bytes.size(), level);
            p.CopySame(*composeBuffer, RECT{0, 0, width, height});
        });
    }
    std::memcpy(composeBuffer->Pixels(), newFrame->Pixels(), static_cast<size_t>(width) * height * 4);
    FinalCopy();
    return true;
}
