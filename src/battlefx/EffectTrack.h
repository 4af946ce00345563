// The effects that are data: an effect is a list of tracks (groups of
// world tile sprites that share a sheet, an anchor, a depth, a style and a
// tile rule), the sounds it loads and the sounds it plays on given frames,
// and how it ends. One runner (TrackEffectStage.h) walks these tables; the
// effects that are state machines are code over the same runner.
#pragma once

#include <cstdint>
#include <span>

namespace fx {

struct Pt {
    int16_t x = 0, y = 0;
};

// Where a track's sprites stand.
enum class Anchor : uint8_t {
    FirstCell,   // the first flagged cell of the target grid
    PartyFirst,  // the first flagged cell's place on the party grid, whoever is targeted
    EachCell,    // sprite j on the j-th flagged cell, up to the track's room
    AllCells,    // sprite j on the target grid's cell j, flagged or not
    GridCell,    // the target grid's cell (column, row)
    PartyCell,   // the party grid's cell (column, row), whoever is targeted
    CasterCell,  // the target grid's cell with the caster's column and row
    World,       // world coordinates
};
// The point of a cell the offsets count from: its centre, or the top-left
// of its diamond box.
enum class Ref : uint8_t { Centre, Corner };

// Depths, as the anchor just below which a sprite lies: the cell's own
// depth (just above the unit copy standing there), two below it, a fixed
// anchor, or a base plus two per sprite; the last two move on to the party
// grid's anchors (19 further) when the targets stand there, unless Fixed.
enum class Depth : uint8_t { Cell, BelowCell, Fixed, Grid, Stagger };

enum class Tiles : uint8_t {
    Run,       // tile d / pace while that is below the tile count
    Wrap,      // tile d mod (wrap, at most the tile count) until the end
    Schedule,  // tile schedule[d] (kept inside the sheet), then finished
    Fixed,     // tile 0
};

// What a sprite does once its run is over.
enum class After : uint8_t {
    Hide,
    Keep,  // keeps its last tile until the stage is left
    Fade,  // keeps its last tile fading out by 16 a frame, then hides
};

enum class Motion : uint8_t {
    None,
    Step,      // moved by `step` on each of its first moveFrames frames
    Path,      // at path[d] from its anchor point
    Converge,  // from the first sprite's point + step onto its own point
};

// Frames from..to of a sprite (d, counted from its start) have the style
// {style, base + (d - from) x mul / div}.
struct Ramp {
    int16_t from, to;
    int8_t style;
    int16_t base, mul, div;
};

struct Track {
    const char* sheet = nullptr;
    // Sprite j shows altSheet when bit j of altMask is set; both sheets are
    // bounded by the first's tile count.
    const char* altSheet = nullptr;
    uint32_t altMask = 0;
    Anchor anchor = Anchor::FirstCell;
    int8_t column = 0, row = 0;
    Ref ref = Ref::Centre;
    // One per sprite; an EachCell or AllCells track puts its one offset on
    // every cell.
    std::span<const Pt> offsets{};
    bool centred = false;  // the offset point is the tile's centre
    int8_t room = 0;       // EachCell: the sprites it has room for
    Depth depth = Depth::Cell;
    int8_t depthArg = 0;
    int8_t style = 3;
    // Start frames per sprite (none: all on 0), counted from the frame
    // after track `after` has finished when `after` is set.
    std::span<const int16_t> starts{};
    int8_t after = -1;
    bool jitter = false;  // each start one frame later at random (one draw per sprite)
    Tiles tiles = Tiles::Run;
    int8_t pace = 1;
    int8_t wrap = 0;  // Wrap: the tile count it wraps at (0: the sheet's)
    std::span<const int16_t> schedule{};
    int16_t frames = 0;  // the run also ends after this many frames (0: no bound)
    bool holds = false;  // never finishes by itself; shown until the effect ends
    After end = After::Hide;
    std::span<const Ramp> ramps{};
    Motion motion = Motion::None;
    Pt step{};
    int16_t moveFrames = 0;
    std::span<const Pt> path{};
    // Sprite j plays channel cue + j on its first frame (looped and stopped
    // when it finishes with loopCue) and channel echo + j echoDelay frames
    // after its start; with cueEvery k only every k-th sprite cues, on
    // channel cue + j / k.
    int8_t cue = -1;
    int8_t cueEvery = 1;
    bool loopCue = false;
    int8_t echo = -1;
    int8_t echoDelay = 0;
    bool echoWhileRunning = false;  // the echo only on a frame the sprite still runs
    bool leftAtEnd = false;          // the Impact's end leaves the sprite as it is
};

// Channels first .. first + count - 1 hold the sound `name`.
struct SoundLoad {
    int8_t first, count;
    const char* name;
};

// Channel `channel` plays on Impact frame `frame`; a looping cue goes on
// until its stop frame (-1: until the Impact ends).
struct Cue {
    int8_t channel;
    int16_t frame;
    bool loop = false;
    int16_t stop = -1;
};

struct EffectDef {
    std::span<const Track> tracks{};
    std::span<const SoundLoad> sounds{};
    std::span<const Cue> cues{};
    // The Impact ends on this frame; -1: on the frame every sprite that
    // runs has finished.
    int16_t endFrame = -1;
    // The cast leads straight to the pan, without the cut-in states.
    bool straightToPan = false;
    // Placed from the first flagged cell: with none flagged the Impact ends
    // on its first frame, whatever else the effect would show.
    bool needsCell = false;
};

}  // namespace fx
