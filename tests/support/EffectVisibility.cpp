/*
 * Proves by drawing again that the sprites shown during the checked stages change pixels on the
 * screen. OnEntering records the sprites both layers already hold, AfterFrame gives each newer
 * visible sprite to an open stage and tests it, and Close sorts what stays unproven into the two
 * result lists. A test has two halves: MostlyInView draws the sprite alone to count its pixels,
 * and ReachesTheScreen composes its rectangle with and without it and compares. Results build up
 * in open_ from frame to frame, so Finish has to come last to judge the stages still open.
 */
#include "support/EffectVisibility.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "game/GameSystem.h"
#include "gfx/SpriteLayer.h"
#include "gfx/TileSet.h"
#include "stage/Stage.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

namespace testing_support {

namespace {

// The part of the layer a sprite can draw on.
RECT DrawnArea(const CSprite& s) {
    RECT r = s.dest;
    // An empty clip means no clipping, so it is skipped here; intersecting with it would leave
    // nothing of any sprite.
    if (!IsRectEmpty(s.clip) && !IntersectRects(r, s.clip, &r)) return RECT{0, 0, 0, 0};
    if (!s.Layer() || !IntersectRects(r, s.Layer()->bounds, &r)) return RECT{0, 0, 0, 0};
    return r;
}

// Rows are found by a's width in both images, so the two must be equally wide and r must lie
// inside them. All 32 bits of a pixel count, and the all-zero rectangle has no rows and so
// compares as the same.
bool SameIn(const CCellImage& a, const CCellImage& b, const RECT& r) {
    const size_t width = static_cast<size_t>(r.right - r.left) * sizeof(uint32_t);
    for (int y = r.top; y < r.bottom; ++y) {
        const size_t at = static_cast<size_t>(y) * a.Width() + r.left;
        if (std::memcmp(a.Pixels() + at, b.Pixels() + at, width) != 0) return false;
    }
    return true;
}

// The screen pixels that show world pixels of w through the world picture's
// sprite (its source is the viewport, stretched over its destination).
RECT OnScreen(const RECT& w, const CSprite& world) {
    const RECT& s = world.src;
    const RECT& d = world.dest;
    const long long sw = s.right - s.left, sh = s.bottom - s.top;
    const long long dw = d.right - d.left, dh = d.bottom - d.top;
    if (sw <= 0 || sh <= 0) return RECT{0, 0, 0, 0};
    // Division that rounds down for negative v too, where C++ rounds toward zero: down(-1, 2) is
    // -1, not 0. up rounds up by negating twice, so up(1, 2) is 1. Both need a positive n, which
    // the test above ensures for sw and sh.
    auto down = [](long long v, long long n) { return static_cast<int>(v >= 0 ? v / n : -((-v + n - 1) / n)); };
    auto up = [&](long long v, long long n) { return -down(-v, n); };
    // Rounded outward, so a screen pixel the area covers in part is kept. A source 800 wide shown
    // 600 wide puts world columns 1 to 2 at 0.75 to 1.5, which gives 0 to 2.
    RECT r{d.left + down((w.left - s.left) * dw, sw), d.top + down((w.top - s.top) * dh, sh),
           d.left + up((w.right - s.left) * dw, sw), d.top + up((w.bottom - s.top) * dh, sh)};
    if (!IntersectRects(r, d, &r)) return RECT{0, 0, 0, 0};
    return r;
}

// The part of the sprite's layer that the screen shows: for the world, the
// camera's view (the world picture's source, as far as its destination lies
// on the screen); for the screen layer, the screen. Empty when the world is
// not shown. *full is the area of the whole view, in the layer's pixels.
RECT InView(const CSprite& s, long long* full) {
    *full = 0;
    if (s.Layer() == &g_screenLayer) {
        const RECT& b = g_screenLayer.bounds;
        *full = static_cast<long long>(b.right - b.left) * (b.bottom - b.top);
        return b;
    }
    const CSprite* world = g_game.worldSprite.get();
    // World sprites show through this one picture. When it is not composed, hidden or off its
    // list, the view and *full both stay empty.
    if (g_game.skipWorldCompose || !world || !world->visible || !world->InList()) return RECT{0, 0, 0, 0};
    const RECT& src = world->src;
    const RECT& d = world->dest;
    const long long sw = src.right - src.left, sh = src.bottom - src.top;
    const long long dw = d.right - d.left, dh = d.bottom - d.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return RECT{0, 0, 0, 0};
    *full = sw * sh;
    // *full keeps the whole source area even where the picture is clipped or partly off the
    // screen; the returned rectangle alone shrinks.
    RECT shown = d;
    if (!IsRectEmpty(world->clip) && !IntersectRects(shown, world->clip, &shown)) return RECT{0, 0, 0, 0};
    if (!IntersectRects(shown, g_screenLayer.bounds, &shown)) return RECT{0, 0, 0, 0};
    // Back from screen to world pixels, the reverse of OnScreen. With a source 400 wide starting
    // at 100 and a destination from 0 to 800 of which 0 to 600 shows, the view runs from 100 to
    // 100 + 600 * 400 / 800 = 400.
    RECT r{static_cast<int>(src.left + (shown.left - d.left) * sw / dw),
           static_cast<int>(src.top + (shown.top - d.top) * sh / dh),
           static_cast<int>(src.left + (shown.right - d.left) * sw / dw),
           static_cast<int>(src.top + (shown.bottom - d.top) * sh / dh)};
    if (!IntersectRects(r, g_worldLayer.bounds, &r)) return RECT{0, 0, 0, 0};
    return r;
}

bool Inside(int x, int y, const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

// One inclusive range of ids with a hole in it, so a stage whose id falls inside the range is
// checked without a change here.
bool EffectVisibility::Checked(int id) {
    return id >= kStageMagicEffectFirst && id <= kStageSpecialCutInLast && id != kStageBattleResult;
}

std::string EffectVisibility::Describe(const CSprite& s) {
    std::string out = s.Layer() == &g_worldLayer ? "world " : "screen ";
    char size[64];
    if (s.kind == CSprite::KIND_TILE) {
        out += "tiles ";
        if (!s.tileSet) return out + "(none)";
        if (!s.tileSet->SourceName().empty()) return out + s.tileSet->SourceName();
        std::snprintf(size, sizeof size, "%dx%d", s.tileSet->TileWidth(), s.tileSet->TileHeight());
        return out + size;
    }
    out += "image ";
    const CCellImage* image = s.image;
    if (!image || !image->HasPixels()) return out + "(none)";
    if (!image->SourceName().empty()) return out + image->SourceName();
    std::snprintf(size, sizeof size, "%dx%d", image->Width(), image->Height());
    out += size;
    const uint32_t* p = image->Pixels();
    const size_t n = static_cast<size_t>(image->Width()) * image->Height();
    // A size alone fits many pictures, so one colour throughout is named as well. The top byte
    // takes part in the comparison but is masked off in the text: 0xFF00FF00 prints as #00FF00.
    if (std::all_of(p, p + n, [first = p[0]](uint32_t v) { return v == first; })) {
        std::snprintf(size, sizeof size, " plain #%06X", p[0] & 0xFFFFFFu);
        out += size;
    }
    return out;
}

// Closing comes first because the new stage may sit at the address of one still in open_. It also
// comes before the id test, so the entry of an unchecked stage still gets ended stages judged.
void EffectVisibility::OnEntering(const CStage& stage) {
    CloseLeft(&stage);
    if (!Checked(stage.stageId)) return;
    ++stagesChecked;
    Open open{&stage, stage.stageId, {}, {}};
    for (const CSpriteLayer* layer : {static_cast<const CSpriteLayer*>(&g_worldLayer),
                                      static_cast<const CSpriteLayer*>(&g_screenLayer)})
        for (LinkNode* n = layer->list.Head(); n; n = n->next) open.before.insert(n->Owner<CSprite>());
    open_.push_back(std::move(open));
}

// A stage is still there when its pointer is on the stack with the id it entered with; the pointer
// alone would also match another stage built at the same address. The pointer is compared first,
// so the stage is read only once it is known to be on the stack.
void EffectVisibility::CloseLeft(const CStage* reused) {
    std::vector<Open> still;
    for (Open& open : open_) {
        bool onStack = false;
        for (int i = 0; i < g_stageManager.StageCount() && !onStack; ++i)
            onStack = g_stageManager.StageAt(i) == open.stage && open.stage->stageId == open.id;
        // Appending keeps the order of entry, which OwnerOf relies on to find the latest stage.
        if (onStack && open.stage != reused) still.push_back(std::move(open));
        else Close(open);
    }
    open_ = std::move(still);
}

// Works from the stored name and flags and leaves the sprite pointer unread, since the sprite may
// be gone by now. Each unproven sprite lands in one list, and the caller drops the entry from
// open_.
void EffectVisibility::Close(const Open& open) {
    for (const auto& [sprite, shown] : open.shown) {
        if (!shown.reached) unseen.push_back({open.id, shown.name, 0});
        else if (!shown.proven) mostlyOutOfView.push_back({open.id, shown.name, shown.mostInView});
    }
}

void EffectVisibility::Finish() {
    for (const Open& open : open_) Close(open);
    open_.clear();
}

// With stage A open and B entered later, a sprite added after B is in neither set and goes to B.
// One added between the two entries is in B's set, so the search falls through to A. Null means
// every open stage found it already there.
EffectVisibility::Open* EffectVisibility::OwnerOf(const CSprite* sprite) {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (!it->before.count(sprite)) return &*it;
    return nullptr;
}

void EffectVisibility::AfterFrame() {
    if (open_.empty()) return;
    const std::clock_t start = std::clock();
    // Before the sprites are looked at, so that a stage that has ended is not given new ones.
    CloseLeft();
    for (CSpriteLayer* layer : {static_cast<CSpriteLayer*>(&g_worldLayer), static_cast<CSpriteLayer*>(&g_screenLayer)}) {
        for (LinkNode* n = layer->list.Head(); n; n = n->next) {
            CSprite* sprite = n->Owner<CSprite>();
            if (!sprite->visible || IsRectEmpty(sprite->dest)) continue;
            Open* owner = OwnerOf(sprite);
            if (!owner) continue;
            // An existing entry is left as it is, so a sprite is described once, at first sight,
            // and its flags last across frames.
            auto [it, fresh] = owner->shown.try_emplace(sprite);
            if (fresh) it->second.name = Describe(*sprite);
            // One placed wholly off its layer (or its clip) is shown too, and
            // draws nothing.
            Shown& shown = it->second;
            if (shown.proven || IsRectEmpty(DrawnArea(*sprite))) continue;
            int percent = 0;
            const bool inView = MostlyInView(*sprite, &percent);
            // Once it has reached the screen, a frame without most of it in view can prove nothing
            // more, so the compositions are saved and the percentage alone is kept.
            if (shown.reached && !inView) {
                shown.mostInView = std::max(shown.mostInView, percent);
                continue;
            }
            if (!ReachesTheScreen(*sprite)) continue;
            shown.reached = true;
            shown.mostInView = std::max(shown.mostInView, percent);
            // Both conditions must hold on the same frame. A sprite that reached the screen at 30
            // percent and is later 60 percent in view is composed again on that later frame before
            // it counts as proven.
            if (!inView) continue;
            shown.proven = true;
            ++spritesProven;
        }
    }
    checkSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// Sized by the right and bottom edges, not by width and height, so layer coordinates index the
// scratch images without an offset. They are made once, so the layers need their final bounds by
// the first check.
void EffectVisibility::MakeScratch() {
    if (screenWith_.HasPixels()) return;
    const RECT& screen = g_screenLayer.bounds;
    const RECT& world = g_worldLayer.bounds;
    screenWith_.Create(screen.right, screen.bottom);
    screenWithout_.Create(screen.right, screen.bottom);
    worldWith_.Create(world.right, world.bottom);
    worldWithout_.Create(world.right, world.bottom);
}

// Background first, then the visible sprites in list order, as overlap depends on it. The work is
// limited to r, so callers compare inside r. A null leftOut keeps every sprite, and a null world
// keeps the world sprite's own image.
void EffectVisibility::ComposeScreen(CCellImage* target, const RECT& r, const CSprite* leftOut, CCellImage* world) {
    ++rectsComposed;
    CSprite* worldSprite = g_game.worldSprite.get();
    g_screenLayer.DrawBackground(target, &r);
    for (LinkNode* n = g_screenLayer.list.Head(); n; n = n->next) {
        CSprite* s = n->Owner<CSprite>();
        if (!s->visible || s == leftOut) continue;
        if (world && s == worldSprite) {
            // The world picture as composed for this try; the field alone is
            // swapped, so nothing is invalidated.
            CCellImage* kept = s->image;
            s->image = world;
            s->Render(target, &r);
            // Put back at once, since this is the game's live sprite and not a copy.
            s->image = kept;
        } else {
            s->Render(target, &r);
        }
    }
}

void EffectVisibility::ComposeWorld(CCellImage* target, const RECT& r, const CSprite* leftOut) {
    ++rectsComposed;
    g_worldLayer.DrawBackground(target, &r);
    for (LinkNode* n = g_worldLayer.list.Head(); n; n = n->next) {
        CSprite* s = n->Owner<CSprite>();
        if (s->visible && s != leftOut) s->Render(target, &r);
    }
}

// A screen sprite is left out of the second picture directly. For a world sprite leftOut is null,
// and the difference comes in through the two world pictures.
bool EffectVisibility::ScreenDiffers(const RECT& r, CSprite* leftOut, CCellImage* worldWith, CCellImage* worldWithout) {
    ComposeScreen(&screenWith_, r, nullptr, worldWith);
    ComposeScreen(&screenWithout_, r, leftOut, worldWithout);
    return !SameIn(screenWith_, screenWithout_, r);
}

bool EffectVisibility::MostlyInView(CSprite& sprite, int* percent) {
    *percent = 0;
    long long full = 0;
    const RECT view = InView(sprite, &full);
    if (IsRectEmpty(view)) return false;
    // Everything it draws, also off its layer; one far larger than the
    // screen is measured on its layer only (half the screen decides then).
    RECT area = sprite.dest;
    if (!IsRectEmpty(sprite.clip) && !IntersectRects(area, sprite.clip, &area)) return false;
    // A world layer ending at 1000 by 1000 puts the limit at 4,000,000 pixels. Cutting a larger
    // area to its layer also bounds the size of the scratch images.
    const long long most = 4LL * g_worldLayer.bounds.right * g_worldLayer.bounds.bottom;
    if (static_cast<long long>(area.right - area.left) * (area.bottom - area.top) > most &&
        !IntersectRects(area, sprite.Layer()->bounds, &area))
        return false;
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return false;
    if (onBlack_.Width() < w || onBlack_.Height() < h) {
        // Each side grows on its own: a 100x300 scratch and a 200x50 sprite give 200x300. Later,
        // smaller sprites then reuse it.
        const int cw = std::max(w, onBlack_.Width()), ch = std::max(h, onBlack_.Height());
        // An image is made once: the smaller one goes first.
        onBlack_.Destroy();
        onWhite_.Destroy();
        if (!onBlack_.Create(cw, ch) || !onWhite_.Create(cw, ch)) return false;
    }
    // Drawn alone, moved to the scratch's corner, over black and over white:
    // a pixel it changes on either is one it draws.
    const RECT r{0, 0, w, h};
    onBlack_.Fill(0x000000, &r);
    onWhite_.Fill(0xFFFFFF, &r);
    // The sprite itself is moved for the two draws, so both rectangles have to be restored before
    // any return, or the game would go on with it displaced.
    const RECT keptDest = sprite.dest, keptClip = sprite.clip;
    sprite.dest = Moved(keptDest, -area.left, -area.top);
    if (!IsRectEmpty(keptClip)) sprite.clip = Moved(keptClip, -area.left, -area.top);
    sprite.Render(&onBlack_, &r);
    sprite.Render(&onWhite_, &r);
    sprite.dest = keptDest;
    sprite.clip = keptClip;
    long long drawn = 0, inView = 0;
    for (int y = 0; y < h; ++y) {
        // Rows step by the scratch's width, which can exceed w after a wider sprite.
        const uint32_t* black = onBlack_.Pixels() + static_cast<size_t>(y) * onBlack_.Width();
        const uint32_t* white = onWhite_.Pixels() + static_cast<size_t>(y) * onWhite_.Width();
        for (int x = 0; x < w; ++x) {
            // Two backgrounds are needed because an opaque black pixel leaves no trace on black,
            // nor a white one on white.
            if ((black[x] & 0xFFFFFFu) == 0 && (white[x] & 0xFFFFFFu) == 0xFFFFFFu) continue;
            ++drawn;
            if (Inside(area.left + x, area.top + y, view)) ++inView;
        }
    }
    const long long counts = std::min(drawn, full);
    if (counts <= 0) return false;
    *percent = static_cast<int>(std::min(100LL, 100 * inView / counts));
    // With a full view of 480,000 pixels and 1,000,000 drawn, 300,000 of them in view, counts is
    // 480,000, the percentage 62, and 600,000 > 480,000 passes. Exactly half is not enough: 50 of
    // 100 fails.
    return 2 * inView > counts;
}

bool EffectVisibility::ReachesTheScreen(CSprite& sprite) {
    MakeScratch();
    const RECT area = DrawnArea(sprite);
    if (sprite.Layer() == &g_screenLayer) return ScreenDiffers(area, &sprite, nullptr, nullptr);
    const CSprite* worldSprite = g_game.worldSprite.get();
    if (g_game.skipWorldCompose || !worldSprite || !worldSprite->visible || !worldSprite->InList()) return false;
    // Off the camera's view it cannot show.
    RECT onScreen = OnScreen(area, *worldSprite);
    if (!IsRectEmpty(worldSprite->clip)) IntersectRects(onScreen, worldSprite->clip, &onScreen);
    if (!IntersectRects(onScreen, g_screenLayer.bounds, &onScreen)) return false;
    // The world around the sprite, wide enough for every pixel the stretch
    // to the screen samples.
    RECT around{area.left - 4, area.top - 4, area.right + 4, area.bottom + 4};
    IntersectRects(around, g_worldLayer.bounds, &around);
    ComposeWorld(&worldWith_, around, nullptr);
    ComposeWorld(&worldWithout_, around, &sprite);
    // No difference within the sprite's own area means it is covered or changes nothing there, and
    // the screen need not be composed. The margin in around serves the sampling alone.
    if (SameIn(worldWith_, worldWithout_, area)) return false;
    return ScreenDiffers(onScreen, nullptr, &worldWith_, &worldWithout_);
}

}  // namespace testing_support
