// The magic, special and item skill effects' sheets and sounds. Every sheet
// has the tiles its effect's schedules and sound cues reach (a few more
// where any count will do); each tile is a small framed card naming the first effect that
// shows the sheet, the sheet and the tile, so a frame in the middle of an
// effect shows what is drawn where. Narrow cards of three colours keep the
// archive small.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "DemoData.h"
#include "OggWriter.h"
#include "Placeholders.h"
#include "battlefx/EffectStage111.h"
#include "battlefx/EffectStage119.h"
#include "battlefx/EffectStage91.h"
#include "battlefx/EffectStage98.h"
#include "battlefx/PairAttackStage87.h"
#include "battlefx/EffectTables.h"

namespace {

using namespace demodata;

constexpr int kCardW = 48, kCardH = 44;
// Tiles of a sheet whose length no schedule fixes: 12 cards, 24 frames at
// the slower pace.
constexpr int kPlainTiles = 12;

bool Shows(const fx::Track& t, std::string_view sheet) {
    return (t.sheet && sheet == t.sheet) || (t.altSheet && sheet == t.altSheet);
}
// The first effect that shows the sheet.
int FirstEffectOf(std::string_view sheet) {
    for (const fx::EffectClass& c : fx::EffectClasses())
        for (const fx::Track& t : c.def->tracks)
            if (Shows(t, sheet)) return c.ids[0];
    return sheet == CEffectStage91::kSecondSheet ? 91 : 0;
}

// Tiles a sheet needs for every sound cue of its effects to fall inside the
// runs: a track's echo comes while its sprite still runs, and a frame cue
// while the first sprite of each plain run of the effect still runs (the
// effect ends when all of its sprites have finished).
int RunTiles(const fx::Track& t, int frame) {
    const int start = t.starts.empty() ? 0 : t.starts[0];
    return frame < start ? 1 : (frame - start) / std::max<int>(t.pace, 1) + 1;
}
bool PlainRun(const fx::Track& t) { return t.tiles == fx::Tiles::Run && t.frames == 0 && t.after < 0 && !t.holds; }
int CueTiles(std::string_view sheet) {
    int need = 1;
    for (const fx::EffectClass& c : fx::EffectClasses())
        for (const fx::Track& t : c.def->tracks) {
            if (!Shows(t, sheet) || t.tiles != fx::Tiles::Run) continue;
            if (t.echo >= 0) need = std::max(need, t.echoDelay / std::max<int>(t.pace, 1) + 1);
            if (!PlainRun(t)) continue;
            for (const fx::Cue& cue : c.def->cues) need = std::max(need, RunTiles(t, cue.frame));
        }
    return need;
}

// Where the card sits in its tile. The effects place their large pictures
// from a cell: a sheet whose track places its sprites from a cell gets a
// tile reaching back to that cell from where the track ends (its one or
// last place, the end of its fall or path), with the card over the unit
// standing there (the transparent rest costs a few bytes a row). A sheet
// whose track places sprites above or left of the field's normal view (a
// streak from the sky, bursts over the far corner) gets a tile reaching a
// card's size into it from the highest and leftmost place. Other sheets are
// the bare card. A sheet shown by several tracks takes the first of them
// that places it so (a sweep's only when no other does).
struct Layout {
    int tileW = kCardW, tileH = kCardH, cardX = 0, cardY = 0;
    bool cardAtStart = false;  // a second card at the tile's top-left
    bool Bare() const { return tileW == kCardW && tileH == kCardH; }
};
constexpr int kUnitRise = 80;  // the card's middle above the cell's centre
constexpr int kCornerToCentreX = 92, kCornerToCentreY = 46;
constexpr int kViewLeft = 200, kViewTop = 200;  // the normal view's top-left in the world
// Sprites their stage's own code moves on from the track's place: the
// quake's block drops onto its cell.
struct MovedOn {
    std::string_view sheet;
    fx::Pt by;
};
constexpr MovedOn kMovedByTheirStage[] = {{"EFE07_001", {0, CEffectStage111::kBlockDrop}}};
// Sprites their stage's own code places away from the track's places (world
// points before the normal view's corner): the swarm hovers over the field.
struct PlacedOn {
    std::string_view sheet;
    std::span<const POINT> at;
};
constexpr PlacedOn kPlacedByTheirStage[] = {{"EFE11_000", CEffectStage119::kHover}};
Layout WithCardAt(int x, int y) {
    Layout l;
    l.cardX = x;
    l.cardY = y;
    l.tileW = x + kCardW;
    l.tileH = y + kCardH;
    return l;
}
Layout LayoutOf(std::string_view sheet, const fx::Track* t) {
    if (t->offsets.empty() || t->centred) return {};
    // Where the track's sprites end, from their first place.
    const int moved = t->motion == fx::Motion::Step ? t->moveFrames : 0;
    const fx::Pt along = t->motion == fx::Motion::Path && !t->path.empty() ? t->path.back() : fx::Pt{};
    struct {
        int x, y;
    } shift{moved * t->step.x + along.x, moved * t->step.y + along.y};
    for (const MovedOn& m : kMovedByTheirStage)
        if (m.sheet == sheet) shift = {shift.x + m.by.x, shift.y + m.by.y};
    if (t->anchor == fx::Anchor::World) {
        int left = kViewLeft, top = kViewTop;
        for (const fx::Pt& p : t->offsets) {
            left = std::min(left, p.x + shift.x);
            top = std::min(top, p.y + shift.y);
        }
        for (const PlacedOn& placed : kPlacedByTheirStage)
            if (placed.sheet == sheet)
                for (const POINT& p : placed.at) {
                    left = std::min<int>(left, p.x + kViewLeft);
                    top = std::min<int>(top, p.y + kViewTop);
                }
        if (left >= kViewLeft && top >= kViewTop) return {};
        return WithCardAt(left < kViewLeft ? kViewLeft + kCardW - left : 0, top < kViewTop ? kViewTop + kCardH - top : 0);
    }
    // Sprites strewn around one fixed cell of the grid (a rain of drops
    // about its corner) take the middle of their places: the farthest drop
    // alone would carry every other card as far from the cell as it lies.
    fx::Pt last = t->offsets.back();
    if (t->anchor == fx::Anchor::GridCell && t->motion == fx::Motion::None && t->offsets.size() > 1) {
        int sx = 0, sy = 0;
        for (const fx::Pt& p : t->offsets) sx += p.x, sy += p.y;
        const int n = static_cast<int>(t->offsets.size());
        last = fx::Pt{static_cast<int16_t>(sx / n), static_cast<int16_t>(sy / n)};
    }
    const int ex = last.x + shift.x, ey = last.y + shift.y;
    // The offset from the cell's centre, and the card's middle from the
    // tile's top-left.
    const bool corner = t->ref == fx::Ref::Corner;
    const int dx = ex - (corner ? kCornerToCentreX : 0), dy = ey - (corner ? kCornerToCentreY : 0);
    // Over the unit, or on the ground when the tile ends below it; at the
    // tile's edge when the cell lies on that side of it. A place far left
    // of the cell and below it (a flash swept in from the left along the
    // ground) reaches right to the cell with a card at either end, so the
    // sweep shows where it starts and where it ends.
    const int mx = -dx, my = -dy - kUnitRise >= kCardH / 2 ? -dy - kUnitRise : -dy;
    if (mx < kCardW / 2 && my < kCardH / 2) return {};
    Layout l = WithCardAt(std::max(mx - kCardW / 2, 0), std::max(my - kCardH / 2, 0));
    l.cardAtStart = mx >= kCardW / 2 && my < kCardH / 2;
    return l;
}
Layout SheetLayout(std::string_view sheet) {
    // The beam is a picture cut into tall cells, the card where it meets
    // the unit.
    if (sheet == CEffectStage98::kBeamSheet) {
        Layout l = WithCardAt(0, CEffectStage98::kBeamH - kCardH);
        l.tileW = CEffectStage98::kBeamW;
        return l;
    }
    // A sweep's cards lie a tile's width apart: placed from another track's
    // cell, one of them may stand out of the view. So a sheet that another
    // track places too takes that track's tile.
    Layout sweep;
    for (const fx::EffectClass& c : fx::EffectClasses())
        for (const fx::Track& t : c.def->tracks)
            if (Shows(t, sheet)) {
                const Layout l = LayoutOf(sheet, &t);
                if (l.Bare()) continue;
                if (!l.cardAtStart) return l;
                if (sweep.Bare()) sweep = l;
            }
    return sweep;
}

// The last pair attack's bursts stand above the normal view (they strike
// down into it) on a sheet that a monster skill places from the view's left
// edge: one card that both show, half a card inside the view below the
// highest pair burst and as far right as the rightmost one keeps it in view.
constexpr int kViewRight = kViewLeft + 800;
Layout WithPairBursts(std::string_view sheet, Layout l) {
    if (sheet != CPairAttackStage87::kBurstSheet) return l;
    int top = 0, right = 0;
    for (const POINT& p : CPairAttackStage87::kBurstPoints) {
        top = std::min<int>(top, p.y);
        right = std::max<int>(right, p.x);
    }
    if (top >= 0) return l;
    l.cardX = std::min(l.cardX, kViewRight - kCardW - (kViewLeft + right));
    l.cardY = std::max(l.cardY, kCardH / 2 - top);
    l.tileW = l.cardX + kCardW;
    l.tileH = l.cardY + kCardH;
    return l;
}

uint32_t Hue(int k) {
    static constexpr uint32_t kHues[] = {0x00C04040, 0x0040A040, 0x004060C0, 0x00B08020, 0x008040B0, 0x0030A0A0};
    return kHues[k % 6];
}

std::vector<uint8_t> Sheet(const fx::SheetNeed& need, int k) {
    const int tiles = std::max({need.tiles, kPlainTiles, CueTiles(need.name)});
    const Layout l = WithPairBursts(need.name, SheetLayout(need.name));
    // One row: the sheet's tile count is its width in tiles.
    Picture sheet(l.tileW * tiles, l.tileH, 0);
    Mask m(sheet.width, sheet.height, 0);
    const std::string effect = "fx" + std::to_string(FirstEffectOf(need.name));
    const std::string name = std::string(need.name).substr(2);  // "A14_000"
    for (int t = 0; t < tiles; ++t) {
        for (const bool start : {false, true}) {
            if (start && !l.cardAtStart) continue;
            const int x0 = t * l.tileW + (start ? 0 : l.cardX), y0 = start ? 0 : l.cardY;
            sheet.FillRect(x0 + 1, y0 + 1, kCardW - 2, kCardH - 2, Hue(k));
            sheet.FrameRect(x0, y0, kCardW, kCardH, 0x00FFFFFF);
            for (int y = 0; y < kCardH; ++y)
                for (int x = 0; x < kCardW; ++x) m.At(x0 + x, y0 + y) = 255;
            DrawLabel(sheet, x0 + 3, y0 + 2, 12, effect, 0x00FFFFFF);
            DrawLabel(sheet, x0 + 3, y0 + 15, 10, name, 0x00FFFFFF);
            DrawLabel(sheet, x0 + 3, y0 + 28, 12, "#" + std::to_string(t), 0x00FFFFFF);
        }
    }
    ApplyAlpha(sheet, m);
    return EncodeTil(sheet, l.tileW, l.tileH);
}

}  // namespace

DEMODATA_GENERATOR(BattleEffectAssets) {
    int k = 0;
    // The barrier's forming is its collapse played forward: that sheet
    // comes with the barrier hit's assets.
    for (const fx::SheetNeed& need : fx::EffectSheets())
        if (std::string_view(need.name) != "EFA07_000")
            sink.Add(std::string("data\\btl\\fx\\") + need.name + ".til", kData00, PACK_LZSS, Sheet(need, k++));
    // One short chime per sound name, pitched by its number. The barrier's
    // sound comes with the barrier hit's assets.
    std::vector<std::string> names{"SEB_0029"};
    for (const fx::EffectClass& c : fx::EffectClasses())
        for (const fx::SoundLoad& s : c.def->sounds)
            if (std::find(names.begin(), names.end(), s.name) == names.end()) names.push_back(s.name);
    for (const std::string& name : std::span(names).subspan(1)) {
        const double pitch = 300.0 + 20.0 * std::stoi(name.substr(4));
        auto bytes = EncodeOggVorbis(SynthesizeNotes({pitch, pitch * 1.5}, 0.3, 1, 22050), 1, 22050);
        if (bytes.empty()) sink.Fail("cannot encode " + name);
        else sink.Add("data\\audio\\se\\" + name + ".ogg", kData01, PACK_PLAIN, std::move(bytes));
    }
    return sink.errors.empty();
}
