#include "gfx/SpriteLayer.h"

#include "gfx/PixelOps.h"
#include "gfx/RowBands.h"
#include "gfx/Sprite.h"

#include <algorithm>
#include <iterator>
#include <optional>

CSpriteLayerQV g_worldLayer;
CSpriteLayerSV g_screenLayer;

CSpriteLayer::~CSpriteLayer() = default;

void CSpriteLayer::DrawBackground(CCellImage* target, const RECT* rect) { target->Fill(RGB(0, 0, 0), rect); }

BOOL CSpriteLayer::Create(int width, int height) {
    Destroy();
    bounds = RECT{0, 0, width, height};
    dirty = bounds;
    created_ = true;
    shownKept_ = false;
    hidden_ = lastShown_ = RECT{0, 0, 0, 0};
    Init();
    return TRUE;
}

void CSpriteLayer::Destroy() {
    if (!created_) return;
    // Sprites of screens that are still alive must not point into the list.
    while (LinkNode* n = list.Head()) {
        list.Unlink(n);
        n->Owner<CSprite>()->inList_ = false;
    }
    created_ = false;
    shown_.clear();
    shownKept_ = false;
    Release();
    dirty = RECT{0, 0, 0, 0};
}

BOOL CSpriteLayer::Invalidate(const RECT* rect) {
    RECT r = rect ? *rect : bounds;
    dirty = UnionRects(dirty, r);
    IntersectRects(dirty, bounds, &dirty);
    return !IsRectEmpty(dirty);
}

namespace {

// The bounds of the part of a outside b.
RECT OutsideBounds(const RECT& a, const RECT& b) {
    RECT in;
    if (!IntersectRects(a, b, &in)) return a;
    RECT out{0, 0, 0, 0};
    if (a.top < in.top) out = UnionRects(out, RECT{a.left, a.top, a.right, in.top});
    if (in.bottom < a.bottom) out = UnionRects(out, RECT{a.left, in.bottom, a.right, a.bottom});
    if (a.left < in.left) out = UnionRects(out, RECT{a.left, in.top, in.left, in.bottom});
    if (in.right < a.right) out = UnionRects(out, RECT{in.right, in.top, a.right, in.bottom});
    return out;
}

// Pieces of a minus b, appended to out.
void Subtract(const RECT& a, const RECT& b, std::vector<RECT>* out) {
    RECT in;
    if (!IntersectRects(a, b, &in)) {
        out->push_back(a);
        return;
    }
    if (a.top < in.top) out->push_back(RECT{a.left, a.top, a.right, in.top});
    if (in.bottom < a.bottom) out->push_back(RECT{a.left, in.bottom, a.right, a.bottom});
    if (a.left < in.left) out->push_back(RECT{a.left, in.top, in.left, in.bottom});
    if (in.right < a.right) out->push_back(RECT{in.right, in.top, a.right, in.bottom});
}

}  // namespace

// Where a stretched blit starts reading depends on where its clip cuts it, so
// a stretched sprite's pixels are drawn only in the render of a dirty
// rectangle over them, clipped to all of it, as a render of the whole layer
// every frame draws them. A change under one is never left for later, and so
// what is left for later never lies under one: redrawing it leaves out the
// stretched sprites' rectangles, which are up to date.
bool CSpriteLayer::UnderStretched(const RECT& r) {
    if (IsRectEmpty(r)) return false;
    RECT in;
    for (const CSprite* s : ShownSprites())
        if (s->Stretched() && IntersectRects(s->dest, r, &in)) return true;
    return false;
}

void CSpriteLayer::RedrawLeft(CCellImage* target, const RECT& left, RECT* drawn) {
    if (IsRectEmpty(left)) return;
    std::vector<RECT> pieces{left}, next;
    for (const CSprite* s : ShownSprites()) {
        if (!s->Stretched()) continue;
        next.clear();
        for (const RECT& p : pieces) Subtract(p, s->dest, &next);
        pieces.swap(next);
    }
    for (const RECT& p : pieces) {
        RECT d;
        Redraw(target, p, p, &d);
        *drawn = UnionRects(*drawn, d);
    }
}

void CSpriteLayer::Render(CCellImage* target, RECT* drawn) {
    const RECT r = dirty, left = hidden_;
    hidden_ = RECT{0, 0, 0, 0};
    RECT d{0, 0, 0, 0};
    RedrawLeft(target, left, &d);
    dirty = r;
    Redraw(target, r, r, drawn);
    if (drawn) *drawn = UnionRects(*drawn, d);
}

void CSpriteLayer::RenderShown(CCellImage* target, const RECT& shown, RECT* drawn) {
    RECT s;
    IntersectRects(shown, bounds, &s);
    const RECT r = dirty;
    // A shown rectangle that moved or grew takes in what was left undrawn
    // outside the last one.
    const RECT exposed = OutsideBounds(s, lastShown_);
    RECT taken{0, 0, 0, 0};
    IntersectRects(exposed, hidden_, &taken);
    lastShown_ = s;
    const RECT outside = OutsideBounds(r, s);
    const bool all = UnderStretched(outside);
    if (!all) hidden_ = UnionRects(hidden_, outside);
    RECT d{0, 0, 0, 0};
    RedrawLeft(target, taken, &d);
    RECT inside;
    if (all) inside = r;
    else IntersectRects(r, s, &inside);
    dirty = r;
    Redraw(target, inside, r, drawn);
    if (drawn) *drawn = UnionRects(*drawn, d);
}

void CSpriteLayer::Redraw(CCellImage* target, const RECT& r, const RECT& whole, RECT* drawn) {
    if (IsRectEmpty(r)) {
        dirty = RECT{0, 0, 0, 0};
        if (drawn) *drawn = RECT{0, 0, 0, 0};
        return;
    }
    const std::vector<CSprite*>& shown = ShownSprites();
    // Drawing starts at the topmost sprite that paints the whole rectangle
    // opaquely: nothing under it (the background included) can show.
    size_t first = shown.size();
    while (first > 0 && !shown[first - 1]->PaintsOver(r)) --first;
    bool background = first == 0;
    if (!background) --first;
    // A large render goes to the band workers in runs of sprites that may be
    // drawn in bands, each band all of the run over its rows; the other
    // sprites are drawn between the runs on this thread, their own large
    // blits spread over the workers from the layer's least size on.
    const int64_t width = r.right - r.left, height = r.bottom - r.top;
    const bool banded = gfx_detail::UseFastPaths() && gfx_detail::BandThreads() > 1 &&
                        width * height >= gfx_detail::kBandMinLayerPixels;
    std::optional<gfx_detail::BlitBandsFrom> sooner;
    if (banded) sooner.emplace(gfx_detail::kBandMinLayerPixels);
    const auto inBands = [&](const CSprite* s) { return banded && s->DrawsInBands(target); };
    size_t i = first;
    while (background || i < shown.size()) {
        if (i < shown.size() && !inBands(shown[i])) {
            if (background) DrawBackground(target, &r);
            background = false;
            CSprite* s = shown[i++];
            s->Render(target, s->Stretched() ? &whole : &r);
            continue;
        }
        size_t end = i;
        while (end < shown.size() && inBands(shown[end])) ++end;
        const auto run = [&](const RECT& clip) {
            if (background) DrawBackground(target, &clip);
            for (size_t k = i; k < end; ++k) shown[k]->Render(target, &clip);
        };
        if (!banded) run(r);
        else
            gfx_detail::ForEachBand(
                height, width,
                [&](int64_t a, int64_t b) {
                    run(RECT{r.left, LONG(r.top + a), r.right, LONG(r.top + b)});
                },
                gfx_detail::kBandMinLayerPixels, gfx_detail::kBandMinLayerBandPixels);
        background = false;
        i = end;
    }
    dirty = RECT{0, 0, 0, 0};
    if (drawn) *drawn = r;
}

const std::vector<CSprite*>& CSpriteLayer::ShownSprites() {
    if (!shownKept_) {
        shown_.clear();
        for (LinkNode* n = list.Head(); n; n = n->next)
            if (CSprite* s = n->Owner<CSprite>(); s->visible) shown_.push_back(s);
        shownKept_ = true;
    }
    return shown_;
}

void CSpriteLayer::SpriteJoins(CSprite* s) {
    if (!shownKept_) return;
    // It goes after the nearest visible sprite below it. Past a long run of
    // hidden ones the next render walks the list instead.
    constexpr int kMostSteps = 1024;
    int steps = 0;
    LinkNode* below = s->node.prev;
    while (below && !below->Owner<CSprite>()->visible) {
        below = below->prev;
        if (++steps > kMostSteps) {
            shownKept_ = false;
            return;
        }
    }
    auto at = shown_.begin();
    if (below) {
        const auto found = std::find(shown_.rbegin(), shown_.rend(), below->Owner<CSprite>());
        if (found == shown_.rend()) {
            shownKept_ = false;
            return;
        }
        at = found.base();
    }
    shown_.insert(at, s);
}

void CSpriteLayer::SpriteLeaves(CSprite* s) {
    if (!shownKept_) return;
    const auto found = std::find(shown_.rbegin(), shown_.rend(), s);
    if (found == shown_.rend()) shownKept_ = false;
    else shown_.erase(std::next(found).base());
}

CSprite* CSpriteLayer::Anchor(int n) const {
    if (!created_ || n < 0 || n >= anchorCount_) return nullptr;
    return anchors_[n];
}

CSpriteLayerQV::CSpriteLayerQV() {
    anchors_ = anchorTable_;
    anchorCount_ = 0;
}

CSpriteLayerQV::~CSpriteLayerQV() { Destroy(); }

void CSpriteLayerQV::Init() {
    anchorImage_.Create(8, 8);
    anchorSprites_ = std::make_unique<CSpriteImageQV[]>(CSprite::kWorldAnchors);
    for (int i = 0; i < CSprite::kWorldAnchors; ++i) {
        anchorTable_[i] = &anchorSprites_[i];
        anchorSprites_[i].SetImage(&anchorImage_, 0);
        anchorSprites_[i].Show(FALSE);
    }
    anchorCount_ = CSprite::kWorldAnchors;
}

void CSpriteLayerQV::Release() {
    anchorCount_ = 0;
    anchorSprites_.reset();
    anchorImage_.Destroy();
}

void CSpriteLayerQV::DrawBackground(CCellImage* target, const RECT* rect) { target->Fill(RGB(0, 0, 0), rect); }

CSpriteLayerSV::CSpriteLayerSV() {
    anchors_ = anchorTable_;
    anchorCount_ = 0;
}

CSpriteLayerSV::~CSpriteLayerSV() { Destroy(); }

void CSpriteLayerSV::Init() {
    anchorImage_.Create(8, 8);
    anchorSprites_ = std::make_unique<CSpriteImageSV[]>(CSprite::kScreenAnchors);
    for (int i = 0; i < CSprite::kScreenAnchors; ++i) {
        anchorTable_[i] = &anchorSprites_[i];
        anchorSprites_[i].SetImage(&anchorImage_, 0);
        anchorSprites_[i].Show(FALSE);
    }
    anchorCount_ = CSprite::kScreenAnchors;
    background_ = std::make_unique<CCellImage>();
    background_->Create(bounds.right - bounds.left, bounds.bottom - bounds.top);
}

void CSpriteLayerSV::Release() {
    anchorCount_ = 0;
    anchorSprites_.reset();
    anchorImage_.Destroy();
    background_.reset();
}

void CSpriteLayerSV::DrawBackground(CCellImage* target, const RECT* rect) {
    if (!background_) {
        target->Fill(RGB(0, 0, 0), rect);
        return;
    }
    background_->Draw(target, 0, 0, nullptr, rect, static_cast<COLORREF>(-1));
}

void CSpriteLayerSV::ClearBackground(COLORREF colour) {
    if (background_) background_->Fill(colour, nullptr);
}
