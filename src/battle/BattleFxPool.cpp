/*
 * Fills numbered slots with pictures, places them in the drawing order, and writes them to and
 * rebuilds them from a save block. A slot stores its file name before loading, and that name is
 * what a save keeps of an overlay or a screen image; a unit picture is kept as its animation
 * indices and cell. Loading a block only fills the saved records, and RestoreSprites later replays
 * them through the ordinary load functions, then puts back position and look. The used flag
 * decides what is released and what is saved.
 */
#include "battle/BattleFxPool.h"

#include <cstdio>
#include <cstring>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battle/BattleRecords.h"
#include "battle/BlockBytes.h"
#include "game/GameSystem.h"

CBattleFxPool g_battleFxPool;

namespace {

using block_bytes::Reader;
using block_bytes::Writer;

// The built-in world sprite a unit of a cell (column + 3 x row) stands on:
// the party's above the enemies', each row in front of the one behind.
int UnitAnchor(const CellPos& cell) { return (cell.side == 0 ? 27 : 8) + 2 * (cell.column + 3 * cell.row); }

// A unit sheet's top-left from its cell's top-left corner, by tile width.
struct PoolSheetOffset {
    int32_t tileWidth;
    int32_t dx, dy;
};
// Matched by exact tile width; a sheet of a width not listed takes kOtherSheetOffset, whose own
// width of 0 is not compared.
constexpr PoolSheetOffset kPoolSheetOffsets[] = {{268, 43, 123}, {350, 108, 256}};
constexpr PoolSheetOffset kOtherSheetOffset{0, 273, 120};

constexpr int kUnderlayAnchor = 8;
constexpr int kImageAnchor = 8;

// The whole field is written to the save block: nothing of an earlier,
// longer name stays behind the terminator.
bool StoreName(char (&out)[kFxNameBytes], const char* name) {
    // The terminator must fit too, so the longest name accepted has 259 characters. A refused name
    // leaves the slot's old name as it was.
    if (!name || std::strlen(name) >= kFxNameBytes) return false;
    std::strncpy(out, name, kFxNameBytes);
    return true;
}

template <class Slot>
void ReleaseTiles(Slot& s) {
    // An unused slot returns at once, so releasing twice does nothing the second time.
    if (!s.used) return;
    s.used = 0;
    s.name[0] = '\0';
    // The sprite goes first because it was given a pointer to these tiles.
    s.sprite.Remove();
    s.tiles.Release();
}

// The slot's sheet (by its stored name) on tile 0, through its own alpha;
// setting the tile puts the sprite on top of the world layer.
template <class Slot>
void ShowSheet(Slot& s, BOOL shown) {
    s.tiles.Load(s.name);
    s.sprite.SetTile(&s.tiles, 0);
    SpriteStyle style;
    style.style = SPRITE_MASKED;
    s.sprite.SetStyle(&style);
    s.sprite.Show(shown);
    s.used = 1;
}

// The sheet is loaded hidden, and whoever borrows the slot shows it when ready. A refused name
// changes neither the slot's name nor its picture.
BOOL LoadTileSlot(FxTileSlot& s, const char* name) {
    if (!StoreName(s.name, name)) return FALSE;
    ShowSheet(s, FALSE);
    return TRUE;
}

// The saved style with the live sprite's auxiliary pointer, then the saved
// visibility.
void ApplyLook(CSprite& sprite, const SpriteStyle& saved, int32_t visible) {
    SpriteStyle style = saved;
    // A style read from a save has a null auxiliary pointer, so the one set up by the load must be
    // carried over. This is why the picture has to be loaded before its look is applied.
    style.aux = sprite.style.aux;
    sprite.SetStyle(&style);
    sprite.Show(visible ? TRUE : FALSE);
}

// Five int32, 20 bytes in all; ReadStyle must take them in the same order.
void WriteStyle(Writer& w, const SpriteStyle& s) {
    w.Int(s.style);
    w.Int(s.param0);
    w.Int(s.param1);
    w.Int(s.colourKey);
    w.Int(0);  // the auxiliary pointer: rebuilt on restore
}

SpriteStyle ReadStyle(Reader& r) {
    SpriteStyle s;
    s.style = r.Int();
    s.param0 = r.Int();
    s.param1 = r.Int();
    s.colourKey = r.Int();
    // Steps over the auxiliary pointer's place, so that the next field is read from the right
    // offset.
    r.Int();
    s.aux = nullptr;
    return s;
}

// The records of the named slots: used, name, the overlay's depth, the
// sprite's left and top, style and visibility.
template <class Record>
void WriteNamed(Writer& w, const Record& rec) {
    w.Int(rec.used);
    w.Bytes(rec.name, kFxNameBytes);
    // One template serves both record types: an overlay has a depth and an image does not, which
    // is the 4 bytes between their sizes of 300 and 296. ReadNamed needs the same test at the same
    // place.
    if constexpr (requires { rec.depth; }) w.Int(rec.depth);
    w.Int(rec.left);
    w.Int(rec.top);
    WriteStyle(w, rec.style);
    w.Int(rec.visible);
}

template <class Record>
void ReadNamed(Reader& r, Record& rec) {
    rec.used = r.Int();
    r.Bytes(rec.name, kFxNameBytes);
    if constexpr (requires { rec.depth; }) rec.depth = r.Int();
    rec.left = r.Int();
    rec.top = r.Int();
    rec.style = ReadStyle(r);
    rec.visible = r.Int();
}

// A record's depth is not set here, so it keeps its default.
template <class Record, class Slot>
void TakeNamed(Record& out, const Slot& slot) {
    out.used = slot.used;
    std::memcpy(out.name, slot.name, kFxNameBytes);
    out.left = slot.sprite.dest.left;
    out.top = slot.sprite.dest.top;
    out.style = slot.sprite.style;
    out.visible = slot.sprite.visible ? 1 : 0;
}

// Both ends are included.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool FlagOk(int32_t v) { return InRange(v, 0, 1); }
bool StyleOk(const SpriteStyle& s) { return InRange(s.style, SPRITE_COPY, SPRITE_WIPE); }
// The name is later handled as a C string, so it must be non-empty and have its terminator within
// the field.
bool NameOk(const char (&name)[kFxNameBytes]) { return name[0] && std::memchr(name, 0, kFxNameBytes); }

// Returns the reason for the first refusal, or null when the whole state can be used. Beyond its
// flag, an unused record is not examined, so its other fields may hold anything.
const char* FirstBadRecord(const FxPoolState& s) {
    for (const FxSavedUnit& u : s.units) {
        if (!FlagOk(u.used)) return "unit used flag";
        if (!u.used) continue;
        if (!InRange(u.kind, 0, kAttributeSets - 1) || !InRange(u.pattern, 0, kAnimPatterns - 1))
            return "unit animation";
        if (!FlagOk(u.cell.side) || !InRange(u.cell.column, 0, 2) || !InRange(u.cell.row, 0, 2)) return "unit cell";
        if (!StyleOk(u.style) || !FlagOk(u.visible)) return "unit look";
    }
    for (const FxSavedOverlay& o : s.overlays) {
        if (!FlagOk(o.used)) return "overlay used flag";
        if (!o.used) continue;
        if (!NameOk(o.name)) return "overlay name";
        if (!InRange(o.depth, -1, CSprite::kWorldAnchors - 2)) return "overlay depth";
        if (!StyleOk(o.style) || !FlagOk(o.visible)) return "overlay look";
    }
    for (const FxSavedImage& i : s.images) {
        if (!FlagOk(i.used)) return "image used flag";
        if (!i.used) continue;
        if (!NameOk(i.name)) return "image name";
        if (!StyleOk(i.style) || !FlagOk(i.visible)) return "image look";
    }
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ slots

BOOL CBattleFxPool::PlaceUnit(int slot, int kind, int pattern) {
    // The pattern must stay below kAnimPatterns, or the row number would run into the next kind's
    // rows. The kind has no upper limit here; the table lookup settles that.
    if (!InRange(slot, 0, kFxUnitSlots - 1) || !InRange(pattern, 0, kAnimPatterns - 1) || kind < 0) return FALSE;
    const BattleAnimRow* row = g_game.tables.Animation(kind * kAnimPatterns + pattern);
    if (!row) {
        DebugTrace("CBattleFxPool::PlaceUnit // no animation row %d\n", kind * kAnimPatterns + pattern);
        return FALSE;
    }
    FxUnitSlot& s = units[slot];
    // The name in the row may fill its field with no terminator, so its length is measured within
    // the field and passed as the precision.
    std::snprintf(s.name, sizeof s.name, "data\\btl\\unit\\%.*s.til",
                  static_cast<int>(strnlen(row->name, sizeof row->name)), row->name);
    // A unit picture is visible at once, unlike the other sheets, which load hidden.
    ShowSheet(s, TRUE);
    s.kind = kind;
    s.pattern = pattern;
    return TRUE;
}

// Call this after PlaceUnit: the loaded sheet's tile width selects the offset, and loading puts
// the sprite back on top of the layer, which would undo the depth set here.
BOOL CBattleFxPool::PositionUnit(int slot, const CellPos* cell) {
    if (!InRange(slot, 0, kFxUnitSlots - 1) || !cell || !FlagOk(cell->side) || !InRange(cell->column, 0, 2) ||
        !InRange(cell->row, 0, 2))
        return FALSE;
    FxUnitSlot& s = units[slot];
    s.cell = *cell;
    // Enemy anchors run from 8 to 24 and party anchors from 27 to 43. An enemy at column 1, row 2
    // stands above 8 + 2 * (1 + 3 * 2) = 22.
    s.sprite.PlaceAboveQV(UnitAnchor(*cell));
    const POINT corner = g_battle.GetCellPos(cell->side, cell->column, cell->row, false);
    PoolSheetOffset offset = kOtherSheetOffset;
    for (const PoolSheetOffset& o : kPoolSheetOffsets)
        if (o.tileWidth == s.tiles.TileWidth()) offset = o;
    // With a tile width of 268 and a cell corner at (500, 300), the sheet's top-left lands at
    // (457, 177).
    s.sprite.SetPosXY(corner.x - offset.dx, corner.y - offset.dy);
    return TRUE;
}

void CBattleFxPool::ReleaseUnit(int slot) {
    if (InRange(slot, 0, kFxUnitSlots - 1)) ReleaseTiles(units[slot]);
}

// No depth is set after the load, so the sheet stays on top of the world layer, where ShowSheet
// leaves it.
BOOL CBattleFxPool::LoadOverlayTile(int slot, const char* name) {
    return InRange(slot, 0, kFxOverlaySlots - 1) ? LoadTileSlot(overlays[slot], name) : FALSE;
}

void CBattleFxPool::ReleaseOverlayTile(int slot) {
    if (InRange(slot, 0, kFxOverlaySlots - 1)) ReleaseTiles(overlays[slot]);
}

BOOL CBattleFxPool::LoadUnderlayTile(int slot, const char* name) {
    if (!InRange(slot, 0, kFxUnderlaySlots - 1) || !LoadTileSlot(underlays[slot], name)) return FALSE;
    // This has to follow the load, which raises the sprite to the top. The anchor is the one used
    // by the enemy cell at column 0, row 0.
    underlays[slot].sprite.PlaceAboveQV(kUnderlayAnchor);
    return TRUE;
}

void CBattleFxPool::ReleaseUnderlayTile(int slot) {
    if (InRange(slot, 0, kFxUnderlaySlots - 1)) ReleaseTiles(underlays[slot]);
}

BOOL CBattleFxPool::LoadScreenImage(int slot, const char* name) {
    if (!InRange(slot, 0, kFxImageSlots - 1)) return FALSE;
    FxImageSlot& s = images[slot];
    // The name is checked before the bitmap is touched, so a refused name keeps the current
    // picture.
    if (!StoreName(s.name, name)) return FALSE;
    s.image.LoadBmp(s.name);
    s.sprite.SetImage(&s.image, 0);
    s.sprite.PlaceAboveSV(kImageAnchor);
    s.sprite.Show(FALSE);
    s.used = 1;
    return TRUE;
}

void CBattleFxPool::ReleaseScreenImage(int slot) {
    if (!InRange(slot, 0, kFxImageSlots - 1) || !images[slot].used) return;
    FxImageSlot& s = images[slot];
    s.used = 0;
    s.name[0] = '\0';
    // The sprite is removed before the image it was given is destroyed.
    s.sprite.Remove();
    s.image.Destroy();
}

// Empties the live slots and unloads the players, but leaves the saved records alone, so
// RestoreSprites can still follow.
void CBattleFxPool::Clear() {
    for (int i = 0; i < kFxUnitSlots; ++i) ReleaseUnit(i);
    for (int i = 0; i < kFxOverlaySlots; ++i) ReleaseOverlayTile(i);
    for (int i = 0; i < kFxUnderlaySlots; ++i) ReleaseUnderlayTile(i);
    for (int i = 0; i < kFxImageSlots; ++i) ReleaseScreenImage(i);
    for (CVoicePlayer& v : voices) v.Unload();
    for (CSePlayer& p : ses) p.Unload();
}

void CBattleFxPool::OnActivate(bool active) {
    for (int k = 0; k < kFxPlayers; ++k) {
        CVoicePlayer& v = voices[k];
        CSePlayer& p = ses[k];
        if (!active) {
            // Only marks: a second deactivation before the activation keeps
            // what the first one paused.
            if (v.IsPlaying()) {
                pausedVoices_[k] = true;
                v.Pause();
            }
            if (p.IsPlaying()) {
                pausedSes_[k] = true;
                p.Pause();
            }
            continue;
        }
        // Only players paused by the deactivation are started again, each with its volume set from
        // the current configuration. One that was silent then stays silent.
        if (pausedVoices_[k]) {
            v.Play(FALSE);
            v.SetVolume(g_game.config[CFG_VOICE_VOLUME]);
        }
        if (pausedSes_[k]) {
            p.Play();
            p.SetVolume(g_game.config[CFG_SE_VOLUME]);
        }
        // Clearing the marks keeps a second activation in a row from starting the sounds again.
        pausedVoices_[k] = pausedSes_[k] = false;
    }
}

// ------------------------------------------------------------ save and load

std::vector<uint8_t> FxPoolState::Write() const {
    std::vector<uint8_t> out;
    out.reserve(kBytes);
    Writer w(&out);
    for (const FxSavedUnit& u : units) {
        // Writes used, kind and pattern through a pointer to the first, so these fields must stay
        // adjacent and in this order in the struct; the same goes for the three of the cell. A
        // unit takes 12 + 12 + 20 + 4 = 48 bytes.
        w.Ints(&u.used, 3);
        w.Ints(&u.cell.side, 3);
        WriteStyle(w, u.style);
        w.Int(u.visible);
    }
    for (const FxSavedOverlay& o : overlays) WriteNamed(w, o);
    for (const FxSavedImage& i : images) WriteNamed(w, i);
    return out;
}

bool FxPoolState::Read(const uint8_t* data, size_t size) {
    // This one size test covers all the reads below, which together take exactly kBytes: 864 for
    // units, 1500 for overlays and 2368 for images. Bytes beyond that are ignored.
    if (!data || size < kBytes) return false;
    // Everything is decoded into a local state and copied over only after the checks, so a refusal
    // halfway leaves the old records whole.
    FxPoolState s;
    Reader r(data);
    for (FxSavedUnit& u : s.units) {
        r.Ints(&u.used, 3);
        r.Ints(&u.cell.side, 3);
        u.style = ReadStyle(r);
        u.visible = r.Int();
    }
    for (FxSavedOverlay& o : s.overlays) ReadNamed(r, o);
    for (FxSavedImage& i : s.images) ReadNamed(r, i);
    if (const char* bad = FirstBadRecord(s)) {
        DebugTrace("FxPoolState::Read // refused: %s\n", bad);
        return false;
    }
    *this = s;
    return true;
}

// A slot not in use writes an empty record, whatever its last use left in
// it, so that a block read back and written again is the same block.
FxPoolState CBattleFxPool::MakeState() const {
    FxPoolState s;
    for (int i = 0; i < kFxUnitSlots; ++i) {
        const FxUnitSlot& u = units[i];
        // The values follow the field order of FxSavedUnit. No position is taken, since it can be
        // worked out again from the cell.
        if (u.used) s.units[i] = {u.used, u.kind, u.pattern, u.cell, u.sprite.style, u.sprite.visible ? 1 : 0};
    }
    // The overlays keep the depth -1: they stay at the top of the world layer.
    for (int i = 0; i < kFxOverlaySlots; ++i)
        if (overlays[i].used) TakeNamed(s.overlays[i], overlays[i]);
    for (int i = 0; i < kFxImageSlots; ++i)
        if (images[i].used) TakeNamed(s.images[i], images[i]);
    return s;
}

bool CBattleFxPool::ReadState(const uint8_t* data, size_t size) { return saved.Read(data, size); }

// Needs a block accepted by ReadState beforehand. A slot that the block marks unused is skipped,
// not emptied, and one whose picture is refused is passed over while the rest go on.
void CBattleFxPool::RestoreSprites() {
    for (int i = 0; i < kFxUnitSlots; ++i) {
        const FxSavedUnit& u = saved.units[i];
        if (!u.used || !PlaceUnit(i, u.kind, u.pattern)) continue;
        PositionUnit(i, &u.cell);
        // The look comes last because PlaceUnit has just shown the sprite; a unit saved as hidden
        // is hidden again here.
        ApplyLook(units[i].sprite, u.style, u.visible);
    }
    for (int i = 0; i < kFxOverlaySlots; ++i) {
        const FxSavedOverlay& o = saved.overlays[i];
        if (!o.used || !LoadOverlayTile(i, o.name)) continue;
        CSprite& sprite = overlays[i].sprite;
        // The saved left and top are the sprite's own corner, so no sheet offset is applied.
        sprite.SetPosXY(o.left, o.top);
        ApplyLook(sprite, o.style, o.visible);
        sprite.PlaceAboveQV(o.depth);
    }
    for (int i = 0; i < kFxImageSlots; ++i) {
        const FxSavedImage& m = saved.images[i];
        if (!m.used || !LoadScreenImage(i, m.name)) continue;
        // An image record has no depth to put back; LoadScreenImage has already placed the sprite
        // in the screen layer.
        CSprite& sprite = images[i].sprite;
        sprite.SetPosXY(m.left, m.top);
        ApplyLook(sprite, m.style, m.visible);
    }
}
