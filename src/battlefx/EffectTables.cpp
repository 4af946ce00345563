// The track tables of the magic, special and item skill effects. Terms:
// offsets count from the anchor cell's centre (or, with Ref::Corner, the
// top-left of its diamond box); depths are world anchors; a Run sprite at
// pace p shows tile d / p while that is below its sheet's tile count.
#include "battlefx/EffectTables.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace fx {
namespace {

// Moves a whole point table at compile time, so a second group need not be typed out. The sums are
// ints and need the casts back to int16_t, since braces refuse a narrowing. With (-92, 46), the
// point (114, -154) becomes (22, -108).
template <size_t N>
constexpr std::array<Pt, N> Shifted(const Pt (&points)[N], Pt by) {
    std::array<Pt, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = Pt{static_cast<int16_t>(points[i].x + by.x), static_cast<int16_t>(points[i].y + by.y)};
    return out;
}
// Delays a whole table of starts by the same number of frames, so that a partner track keeps step
// with the first: by 25, the start 14 becomes 39.
template <size_t N>
constexpr std::array<int16_t, N> Later(const int16_t (&starts)[N], int by) {
    std::array<int16_t, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = static_cast<int16_t>(starts[i] + by);
    return out;
}

// One sprite on the first flagged cell that runs through its sheet, with
// its sound on channel 0 from the first frame.
constexpr Track OneSprite(const char* sheet, std::span<const Pt> at, int8_t style, int8_t pace) {
    // The base of the table entries: the other helpers take a Track by value, change a few fields
    // and return the copy, so they nest and the outermost one has the last word. The offsets are
    // held as a span, not copied, so they must be arrays that live as long as the table. Fields
    // not set here keep Track's defaults.
    Track t;
    t.sheet = sheet;
    t.offsets = at;
    t.style = style;
    t.pace = pace;
    t.cue = 0;
    return t;
}
constexpr Track OnGrid(Track t, int8_t column, int8_t row, Depth depth, int8_t depthArg) {
    // Replaces the anchor with a named cell of the target grid, so the place no longer depends on
    // which cells are flagged.
    t.anchor = Anchor::GridCell;
    t.column = column;
    t.row = row;
    t.depth = depth;
    t.depthArg = depthArg;
    return t;
}
// One sprite per flagged cell, up to `room`; sprite j sounds channel
// cue + j at its start (cue -1: the sprites are silent).
constexpr Track PerCell(Track t, int8_t room, int8_t cue) {
    // The cue given here replaces the 0 that OneSprite set. The table still holds a single offset
    // for such a track, as it is measured from each sprite's own cell.
    t.anchor = Anchor::EachCell;
    t.room = room;
    t.cue = cue;
    return t;
}

// --- One sprite ---------------------------------------------------------

constexpr Pt k46At[] = {{-102, -344}};
constexpr Track k46[] = {OneSprite("EFA03_002", k46At, 3, 1)};
// A SoundLoad names its first channel, how many channels it fills and the sound. This one fills
// channel 0 alone, while {6, 6, ..} further down fills channels 6 to 11. A cue can ring a sound
// only on a channel that is filled here.
constexpr SoundLoad k46Sounds[] = {{0, 1, "SEB_0009"}};

constexpr Pt k52At[] = {{-116, -240}};
// Pace 2 holds each tile for two frames, so tile 5 shows on frames 10 and 11. k74 uses the same
// point and pace with its own sheet and sound, so moving k52At moves both.
constexpr Track k52[] = {OneSprite("EFA14_000", k52At, 3, 2)};
constexpr Track k74[] = {OneSprite("EFA14_100", k52At, 3, 2)};
constexpr SoundLoad k52Sounds[] = {{0, 1, "SEB_0046"}};
constexpr SoundLoad k74Sounds[] = {{0, 1, "SEB_0047"}};

constexpr Pt k54At[] = {{-106, -246}};
constexpr Track k54[] = {OneSprite("EFA19_000", k54At, 3, 2)};
constexpr SoundLoad k54Sounds[] = {{0, 1, "SEB_0004"}};

constexpr Pt k64At[] = {{-108, -318}};
constexpr Track k64[] = {OneSprite("EFA05_000", k64At, 6, 2)};
constexpr SoundLoad k64Sounds[] = {{0, 1, "SEB_0023"}, {1, 1, "SEB_0024"}};
// A Cue is a channel and a frame, played apart from the tracks. At pace 2, frame 40 is the first
// one to show tile 20, so a change of pace in k64 or k66 would part the sound from its picture.
constexpr Cue kSecondAt40[] = {{1, 40}};

constexpr Pt k66At[] = {{-185, -316}};
constexpr Track k66[] = {OneSprite("EFA06_000", k66At, 6, 2)};
constexpr SoundLoad k66Sounds[] = {{0, 1, "SEB_0026"}, {1, 1, "SEB_0027"}};

// On the target grid's centre cell, below the grid's middle row.
constexpr Pt k53At[] = {{-124, -292}};
// OnGrid must wrap OneSprite, as it overrides the anchor and depth. k53 and k75 share the point
// and the cues and differ in sheet and sounds.
constexpr Track k53[] = {OnGrid(OneSprite("EFA15_000", k53At, 6, 2), 1, 1, Depth::Grid, 17)};
constexpr Track k75[] = {OnGrid(OneSprite("EFA15_100", k53At, 6, 2), 1, 1, Depth::Grid, 17)};
constexpr SoundLoad k53Sounds[] = {{0, 1, "SEB_0048"}, {1, 1, "SEB_0049"}};
constexpr SoundLoad k75Sounds[] = {{0, 1, "SEB_0051"}, {1, 1, "SEB_0052"}};
// The same channel sounds twice, on tiles 10 and 15 at pace 2.
constexpr Cue kSecondAt20And30[] = {{1, 20}, {1, 30}};

// Centred 100 pixels above the target grid's centre, over everything.
constexpr Pt k49At[] = {{0, -100}};
// The lambda is called on the spot: it lets a track set fields the helpers have no argument for,
// while the table stays a compile-time constant.
constexpr Track k49[] = {[] {
    Track t = OnGrid(OneSprite("EFA02_000", k49At, 6, 1), 1, 1, Depth::Fixed, 49);
    t.centred = true;
    return t;
}()};
constexpr SoundLoad k49Sounds[] = {{0, 1, "SEB_0013"}};

// The party barrier: on the party grid's first cell whoever is targeted,
// keeping its last tile.
constexpr Pt k67At[] = {{49, -169}};
constexpr Track k67[] = {[] {
    Track t = OneSprite("EFA07_000", k67At, 6, 2);
    t.anchor = Anchor::PartyCell;
    t.depth = Depth::Fixed;
    t.depthArg = 26;
    t.end = After::Keep;
    return t;
}()};
constexpr SoundLoad k67Sounds[] = {{0, 1, "SEB_0029"}};

// --- One sprite per flagged cell ----------------------------------------

constexpr Cue kFirstAt0[] = {{0, 0}};

// Nine sprites may start together here, so they are silent and the effect's own cue, kFirstAt0,
// rings channel 0 just once.
constexpr Track k76[] = {PerCell(OneSprite("EFA19_000", k54At, 3, 2), 9, -1)};
constexpr SoundLoad k76Sounds[] = {{0, 1, "SEB_0005"}};

// The sheet runs at pace 1, so tile 20 comes on frame 20, which is where kBothAt0And20 puts the
// second sound.
constexpr Track k80[] = {PerCell(OneSprite("EFA05_100", k64At, 6, 1), 2, -1)};
constexpr SoundLoad k80Sounds[] = {{0, 1, "SEB_0023"}, {1, 1, "SEB_0025"}};
constexpr Cue kBothAt0And20[] = {{0, 0}, {1, 20}};

constexpr Track k82[] = {PerCell(OneSprite("EFA06_100", k66At, 6, 2), 2, -1)};
constexpr SoundLoad k82Sounds[] = {{0, 1, "SEB_0026"}, {1, 1, "SEB_0028"}};
// The frames that show tile 20.
constexpr Cue k82Cues[] = {{0, 0}, {1, 40}, {1, 41}};

// Three sprites on each of up to three cells, the first sounding.
constexpr Pt k70A[] = {{-43, -317}}, k70B[] = {{-11, -301}}, k70C[] = {{21, -285}};
constexpr Track Corner3(std::span<const Pt> at) {
    // PerCell gives each cell one sprite per track, so three sprites on a cell take three tracks.
    // Their points lie (32, 16) apart, from (-43, -317) to (21, -285). All are silent; kFirstAt0
    // sounds once for the lot.
    Track t = PerCell(OneSprite("EFA03_002", at, 3, 1), 3, -1);
    t.ref = Ref::Corner;
    return t;
}
constexpr Track k70[] = {Corner3(k70A), Corner3(k70B), Corner3(k70C)};

// --- Staggered sprites --------------------------------------------------

// Six places from the first cell's corner, at depths 9, 11, .. (28, 30,
// .. on the party grid), each sounding at its start and 26 frames later.
constexpr Pt kSixA[] = {{114, -154}, {10, -207}, {149, -192}, {70, -181}, {43, -233}, {-23, -230}};
// These are the points of kSixA moved by (-79, 125): (114, -154) gives (35, -29). They are typed
// out, not derived, so a change to kSixA has to be repeated here.
constexpr Pt kSixB[] = {{35, -29}, {-69, -82}, {70, -67}, {-9, -56}, {-36, -108}, {-102, -105}};
constexpr Track SixPlaces(const char* sheet, std::span<const Pt> at, std::span<const int16_t> starts, int8_t cue,
                          int8_t echo) {
    // Sprite j rings channel cue + j at its start and echo + j later, so each of the two needs six
    // channels filled. With echo -1 the delay is left at 0 as well, and a track with both at -1 is
    // silent.
    Track t = OneSprite(sheet, at, 3, 1);
    t.ref = Ref::Corner;
    t.depth = Depth::Stagger;
    t.starts = starts;
    t.cue = cue;
    t.echo = echo;
    t.echoDelay = echo >= 0 ? 26 : 0;
    return t;
}
constexpr int16_t k47Starts[] = {0, 2, 4, 6, 8, 10};
// Sprite 3 starts on frame 6 and rings channel 3, then channel 9 on frame 6 + 26 = 32.
constexpr Track k47[] = {SixPlaces("EFA01_100", kSixA, k47Starts, 0, 6)};
constexpr SoundLoad k47Sounds[] = {{0, 6, "SEB_0010"}, {6, 6, "SEB_0011"}};

// Twice the six places, the second group one cell further along the
// diagonal; every sprite of the first sheet has a partner 25 frames later.
constexpr Pt kNextCell{-92, 46};
// The points are derived from the first group, so moving kSixA or kSixB moves both groups
// together.
constexpr auto kSixA2 = Shifted(kSixA, kNextCell);
constexpr auto kSixB2 = Shifted(kSixB, kNextCell);
// Taken together, the two tables hold the even frames 0 to 22 once each, so a new sprite appears
// every second frame, now in one group, now in the other.
constexpr int16_t k71Starts1[] = {0, 14, 20, 10, 16, 2};
constexpr int16_t k71Starts2[] = {12, 22, 8, 6, 4, 18};
// The partners are built from the same starts, so sprite 1, starting on 14, is followed on 39.
// Editing k71Starts1 or k71Starts2 keeps the pairs together.
constexpr auto k71Later1 = Later(k71Starts1, 25);
constexpr auto k71Later2 = Later(k71Starts2, 25);
constexpr Track k71[] = {
    SixPlaces("EFA01_100", kSixA, k71Starts1, 0, 12),
    SixPlaces("EFA01_100", kSixA2, k71Starts2, 6, 18),
    SixPlaces("EFA01_001", kSixB, k71Later1, -1, -1),
    SixPlaces("EFA01_001", kSixB2, k71Later2, -1, -1),
};
// Channels 0 to 5 and 6 to 11 belong to the two groups' starts, 12 to 17 and 18 to 23 to their
// second sounds. The cue and echo bases in k71 must match these ranges.
constexpr SoundLoad k71Sounds[] = {{0, 12, "SEB_0010"}, {12, 12, "SEB_0011"}};

// Shared by many tracks below, k58, k59, k62 and k77 among them, so a change here moves several
// effects.
constexpr Pt kHighAt[] = {{-110, -370}};
constexpr int16_t kEveryTen[] = {0, 10, 20};
// Sets the starts and nothing else, so it can go around any other helper. It keeps a view of the
// table, which must therefore outlive the track.
constexpr Track Staggered(Track t, std::span<const int16_t> starts) {
    t.starts = starts;
    return t;
}
// Room, starts and filled channels are three each: sprite j starts on frame 10 * j and rings
// channel j. A larger room would need longer starts and more channels.
constexpr Track k58[] = {Staggered(PerCell(OneSprite("EFA09_000", kHighAt, 3, 2), 3, 0), kEveryTen)};
constexpr SoundLoad k58Sounds[] = {{0, 3, "SEB_0035"}};

// 0..23, then 19, 21, 22, 23 three times, then 24..29.
constexpr auto k59Schedule = [] {
    // The size is the sum of the parts: 24 + 3 * 4 + 6 = 42. A smaller array would not compile, as
    // a constant expression may not write past the end; a larger one would leave zeros behind and
    // show tile 0 at the end.
    std::array<int16_t, 42> s{};
    int i = 0;
    for (int t = 0; t < 24; ++t) s[i++] = static_cast<int16_t>(t);
    for (int r = 0; r < 3; ++r)
        for (int16_t t : {19, 21, 22, 23}) s[i++] = t;
    for (int t = 24; t < 30; ++t) s[i++] = static_cast<int16_t>(t);
    return s;
}();
constexpr Track k59[] = {[] {
    Track t = Staggered(PerCell(OneSprite("EFA10_000", kHighAt, 3, 1), 3, 0), kEveryTen);
    t.tiles = Tiles::Schedule;
    t.schedule = k59Schedule;
    return t;
}()};
// The sprites ring channels 0 to 2 at their starts; channel 3 is rung once by kFourthAt0 when the
// effect begins.
constexpr SoundLoad k59Sounds[] = {{0, 3, "SEB_0038"}, {3, 1, "SEB_0037"}};
constexpr Cue kFourthAt0[] = {{3, 0}};

// Back rows first; sprites 0, 3 and 6 sound on channels 0..2.
constexpr int16_t k77Starts[] = {20, 20, 20, 10, 10, 10, 0, 0, 0};
// Room 9 and nine starts, with one sound for each group of three: sprites 6 to 8 start first, so
// channel 2 rings on frame 0, channel 1 on 10 and channel 0 on 20.
constexpr Track k77[] = {[] {
    Track t = Staggered(PerCell(OneSprite("EFA09_100", kHighAt, 3, 2), 9, 0), k77Starts);
    t.cueEvery = 3;
    return t;
}()};
constexpr SoundLoad k77Sounds[] = {{0, 3, "SEB_0036"}};

// Every sprite comes from the first one's point + (46, 46) onto its own
// over its first 20 tiles.
constexpr Track k78[] = {[] {
    Track t = PerCell(OneSprite("EFA10_100", kHighAt, 3, 2), 6, -1);
    t.motion = Motion::Converge;
    t.step = Pt{46, 46};
    // The move is counted in tiles: at pace 2, tile 20 comes on frame 40. TilesNeeded therefore
    // asks for at least 21 tiles of this sheet.
    t.moveFrames = 20;
    return t;
}()};
constexpr SoundLoad k78Sounds[] = {{0, 6, "SEB_0038"}, {6, 1, "SEB_0037"}};
// The sprites are silent, so the cues name the six channels that share one sound and the seventh
// with the other, all on frame 0.
constexpr Cue kSevenAt0[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};

// Fading out after the last tile; sprites 0, 2 and 4 sound.
constexpr Pt k56At[] = {{-164, -310}};
// Starts fall in pairs, last pair first: sprites 4 and 5 on frame 0, then 2 and 3, then 0 and 1.
// With a sound for every second sprite, channel 2 rings first and channel 0 last.
constexpr int16_t k56Starts[] = {40, 40, 20, 20, 0, 0};
constexpr Track k56[] = {[] {
    Track t = Staggered(PerCell(OneSprite("EFA17_000", k56At, 3, 2), 6, 0), k56Starts);
    t.cueEvery = 2;
    t.end = After::Fade;
    return t;
}()};
constexpr SoundLoad k56Sounds[] = {{0, 3, "SEB_0056"}};

// Two waves over everything: ten sprites of two sheets three frames apart,
// then twelve of a third, one frame apart, each with its own looping sound.
constexpr Pt k50Wave1[] = {{192, -25}, {115, -13},  {27, -21},  {246, -66},  {9, -93},
                           {94, -64},  {-78, -100}, {167, -54}, {-10, -142}, {62, -13}};
constexpr Pt k50Wave2[] = {{47, -226},  {-131, -255}, {136, -202}, {1, -178},   {7, -297},   {-55, -228},
                           {208, -207}, {81, -266},   {86, -154},  {-54, -291}, {156, -163}, {-12, -253}};
// Twelve entries fit the larger wave; a track with fewer sprites takes the front of the table, as
// the first wave does with first(10), whose last start is 3 * 9 = 27.
constexpr auto Steps(int16_t every) {
    std::array<int16_t, 12> s{};
    for (int j = 0; j < 12; ++j) s[j] = static_cast<int16_t>(every * j);
    return s;
}
constexpr auto kEveryThird = Steps(3);
constexpr auto kEveryFrame = Steps(1);
constexpr Track Wave(const char* sheet, std::span<const Pt> at, std::span<const int16_t> starts, int8_t cue) {
    // The helper fixes what the waves share: corner offsets and depth 49. Its callers then set
    // what differs, such as the second sheet or the looping sound.
    Track t = OneSprite(sheet, at, 3, 1);
    t.ref = Ref::Corner;
    t.depth = Depth::Fixed;
    t.depthArg = 49;
    t.starts = starts;
    t.cue = cue;
    return t;
}
constexpr Track k50[] = {
    [] {
        Track t = Wave("EFA03_000", k50Wave1, std::span(kEveryThird).first(10), 0);
        t.altSheet = "EFA03_001";
        // Bit j, counted from the right, belongs to sprite j; a set bit gives it altSheet. A
        // change in the order of k50Wave1 changes which points get which sheet.
        t.altMask = 0b1011001110;  // sprites 1, 2, 3, 6, 7, 9
        return t;
    }(),
    [] {
        Track t = Wave("EFA03_002", k50Wave2, kEveryFrame, 10);
        // The value is the index of the track this wave follows, the ten sprites above, so the
        // order of the entries in k50 matters. The starts then give the spacing within this wave.
        t.after = 0;
        t.loopCue = true;
        return t;
    }(),
};
// Ten channels for the first wave and twelve for the second, from 10 on, which is the cue base
// given to it above.
constexpr SoundLoad k50Sounds[] = {{0, 10, "SEB_0014"}, {10, 12, "SEB_0015"}};

// A ground ring turning through 30 tiles that brightens in and out, with
// a column (48) or six bursts (72) over it; ends on a fixed frame.
constexpr Ramp kBrightenIn{0, 15, 9, 8, -1, 2};
// The second ramp takes up the last sixteen frames before the effect's end: 32 to 47 with kDef48
// ending on 48, and 64 to 79 below with kDef72 ending on 80. Change the end frame and the ramp
// together, or the ring is cut off or lingers.
constexpr Ramp k48Ramps[] = {kBrightenIn, {32, 47, 9, 1, 1, 2}};
constexpr Ramp k72Ramps[] = {kBrightenIn, {64, 79, 9, 1, 1, 2}};
constexpr Track Ring(const char* sheet, std::span<const Pt> at, std::span<const Ramp> ramps) {
    Track t = OneSprite(sheet, at, 3, 1);
    t.tiles = Tiles::Wrap;
    // A tile index that wraps has no last tile, so the ring cannot end the effect by running out;
    // the end frame in the definition does that. TilesNeeded reads this number as the least tile
    // count of the sheet.
    t.wrap = 30;
    t.holds = true;
    t.ramps = ramps;
    return t;
}
constexpr Pt k48RingAt[] = {{-127, -66}};
constexpr Pt k48ColumnAt[] = {{-90, -288}};
constexpr int16_t kAt16[] = {16};
// The column starts on frame 16, right after the ring's first ramp ends on 15, and rings channel
// 1, since the ring has channel 0.
constexpr Track k48[] = {
    [] {
        Track t = Ring("EFA20_000", k48RingAt, k48Ramps);
        t.depth = Depth::BelowCell;
        return t;
    }(),
    [] {
        Track t = Staggered(OneSprite("EFA20_001", k48ColumnAt, 3, 1), kAt16);
        t.cue = 1;
        return t;
    }(),
};
constexpr SoundLoad k48Sounds[] = {{0, 1, "SEB_0006"}, {1, 1, "SEB_0007"}};

constexpr Pt k72RingAt[] = {{-127, -20}};
constexpr Pt k72Bursts[] = {{20, -234}, {-74, -171}, {88, -197}, {-28, -244}, {36, -247}, {-79, -215}};
// Six starts for six points, four frames apart. With cue base 1, the burst starting on 24 is
// sprite 2 and rings channel 3.
constexpr int16_t k72Starts[] = {16, 20, 24, 28, 32, 36};
constexpr Track k72[] = {
    [] {
        Track t = Ring("EFA20_100", k72RingAt, k72Ramps);
        t.depth = Depth::Fixed;
        t.depthArg = 7;
        return t;
    }(),
    [] {
        Track t = Wave("EFA20_101", k72Bursts, k72Starts, 1);
        return t;
    }(),
};
constexpr SoundLoad k72Sounds[] = {{0, 1, "SEB_0006"}, {1, 6, "SEB_0007"}};

// --- Specials -----------------------------------------------------------

constexpr SoundLoad k88Sounds[] = {{0, 1, "SEB_0089"}};

// A sprite turning through EFA33_000 then EFA33_001 (the runner's code).
constexpr Pt k91At[] = {{-22, -92}};
constexpr Track k91[] = {[] {
    Track t = OneSprite("EFA33_000", k91At, 6, 1);
    t.centred = true;
    // Silent here because CEffectStage91 counts the tiles itself and plays the sound each time
    // tile 0 comes round.
    t.cue = -1;
    t.tiles = Tiles::Wrap;
    t.holds = true;
    return t;
}()};
constexpr SoundLoad k91Sounds[] = {{0, 1, "SEB_0091"}, {1, 1, "SEB_0092"}};

// From the caster's own cell on the target grid: a blade (A), a flying
// spark (B), a flash (K) and four slashes in a row.
constexpr Track FromCaster(const char* sheet, std::span<const Pt> at, int8_t depth) {
    // Sounds are switched off, as k92Cues rings them by frame. The depth is an argument because
    // the slashes lie at 49 and the rest at 26.
    Track t = OneSprite(sheet, at, 3, 1);
    t.anchor = Anchor::CasterCell;
    t.ref = Ref::Corner;
    t.depth = Depth::Fixed;
    t.depthArg = depth;
    t.cue = -1;
    return t;
}
constexpr Pt k92A[] = {{-472, 177}}, k92B[] = {{-514, 147}}, k92K[] = {{-582, 109}};
constexpr Pt k92Slashes[] = {{-298, -44}, {-180, -103}, {-62, -162}, {56, -221}};
// Each step is (118, -59), which is also the gap between neighbouring slashes. The spark starts on
// frame 25 and the slashes on 26 to 29, so one slash appears for each step it flies.
constexpr Pt k92Flight[] = {{0, 0}, {118, -59}, {236, -118}, {354, -177}, {472, -236}, {590, -295}};
constexpr int16_t kAt25[] = {25};
constexpr int16_t k92SlashStarts[] = {26, 27, 28, 29};
constexpr Track k92[] = {
    [] {
        Track t = FromCaster("EFA21_000", k92A, 26);
        // Equal to the end frame in kDef92, so the blade is on show until the effect ends.
        t.frames = 44;
        return t;
    }(),
    [] {
        Track t = FromCaster("EFE00_000", k92B, 26);
        t.starts = kAt25;
        t.tiles = Tiles::Fixed;
        t.motion = Motion::Path;
        t.path = k92Flight;
        // One frame for each of the six points of k92Flight: frames 25 to 30. A longer path needs
        // this number raised too.
        t.frames = 6;
        return t;
    }(),
    // The flash runs out by itself: the end at frame 44 hides the blade only.
    [] {
        Track t = Staggered(FromCaster("EFE00_002", k92K, 26), kAt25);
        t.leftAtEnd = true;
        return t;
    }(),
    [] {
        Track t = Staggered(FromCaster("EFE00_003", k92Slashes, 49), k92SlashStarts);
        t.frames = 9;
        return t;
    }(),
};
constexpr SoundLoad k92Sounds[] = {{0, 1, "SEB_0096"}, {1, 1, "SEB_0097"}};
// The second sound falls on the frame the spark and the flash start, kAt25.
constexpr Cue k92Cues[] = {{0, 0}, {1, 25}};

// --- Item skills: an object falls 240 pixels, then bursts ----------------

constexpr int16_t kFallThenRest[] = {0, 0, 0, 0, 0, 1};
constexpr Track Falling(const char* sheet, std::span<const Pt> at, Anchor anchor) {
    // Five moves of 48 pixels make the 240. The schedule shows tile 0 on those five frames and
    // tile 1 on the sixth, which is frame 5, the start of the burst. In k93 the object goes from y
    // -507 to -267, the y of its burst.
    Track t = OneSprite(sheet, at, 6, 1);
    t.anchor = anchor;
    t.ref = Ref::Corner;
    t.depth = Depth::Fixed;
    t.depthArg = 49;
    t.cue = -1;
    t.tiles = Tiles::Schedule;
    t.schedule = kFallThenRest;
    t.holds = true;
    t.motion = Motion::Step;
    t.step = Pt{0, 48};
    t.moveFrames = 5;
    return t;
}
constexpr int16_t kAt5[] = {5};
constexpr Track Burst(const char* sheet, std::span<const Pt> at, Anchor anchor) {
    // kAt5 must equal moveFrames in Falling, and kFirstAt5 rings on the same frame; changing the
    // length of the fall means changing all three.
    Track t = Staggered(OneSprite(sheet, at, 6, 2), kAt5);
    t.anchor = anchor;
    t.ref = Ref::Corner;
    t.depth = Depth::Fixed;
    t.depthArg = 49;
    t.cue = -1;
    return t;
}
constexpr Pt k93A[] = {{-117, -507}}, k93B[] = {{-177, -267}};
constexpr Pt k94A[] = {{-110, -399}}, k94B[] = {{-170, -238}};
constexpr Pt k95A[] = {{586, -51}}, k95B[] = {{496, 161}};
constexpr Track k93[] = {Falling("EFA34_000", k93A, Anchor::FirstCell), Burst("EFA34_001", k93B, Anchor::FirstCell)};
constexpr Track k94[] = {Falling("EFA34_100", k94A, Anchor::FirstCell), Burst("EFA34_101", k94B, Anchor::FirstCell)};
// Anchored to the world, so these points are field positions, where k93 and k94 count from the
// first cell's corner. kDef94 shares the sound table of k93, while this one has its own.
constexpr Track k95[] = {Falling("EFA34_200", k95A, Anchor::World), Burst("EFA34_201", k95B, Anchor::World)};
constexpr SoundLoad k93Sounds[] = {{0, 1, "SEB_0093"}};
constexpr SoundLoad k95Sounds[] = {{0, 1, "SEB_0094"}};
constexpr Cue kFirstAt5[] = {{0, 5}};


// --- Monster skills: straight from the cast to the pan ------------------

constexpr Track Silent(Track t) {
    // Must go outside OneSprite or Ring, which set the cue to 0.
    t.cue = -1;
    return t;
}
// Places a track at the fixed depth most of the field effects share. It goes around whatever set
// the depth before, and a caller may still change depthArg afterwards, as the pillars of k51 do.
constexpr Track AtDepth49(Track t) {
    t.depth = Depth::Fixed;
    t.depthArg = 49;
    return t;
}
// The track is silent and kDef115 rings channel 0 by kFirstAt0, with the sound of k54. The point
// is borrowed from k54 as well.
constexpr Track k115[] = {Silent(OneSprite("EFE13_000", k54At, 3, 2))};
constexpr Track k117[] = {Silent(OneSprite("EFA09_000", kHighAt, 3, 2))};
constexpr Track Raised(const char* sheet) {
    // Uses the raised point of k49, so stages 101 and 116 move with it.
    Track t = Silent(OnGrid(OneSprite(sheet, k49At, 6, 1), 1, 1, Depth::Fixed, 49));
    t.centred = true;
    return t;
}
constexpr Track k101[] = {Raised("EFE02_000")};
constexpr Track k116[] = {Raised("EFE09_000")};
constexpr SoundLoad k101Sounds[] = {{0, 1, "SEB_0103"}};
constexpr SoundLoad k117Sounds[] = {{0, 1, "SEB_0035"}};

// Tiles 0, 0, 1, 1 eight times, then 0, 0, 1, 2 .. 6, at the view's corner.
constexpr auto k112Schedule = [] {
    // i % 4 / 2 gives 0, 0, 1, 1 for each four frames. Thirty-two of these and the eight of kTail
    // make 40, and the highest tile, 6, means the sheet needs seven.
    std::array<int16_t, 40> s{};
    for (int i = 0; i < 32; ++i) s[i] = static_cast<int16_t>(i % 4 / 2);
    constexpr int16_t kTail[] = {0, 0, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 8; ++i) s[32 + i] = kTail[i];
    return s;
}();
constexpr Pt kViewCorner[] = {{200, 200}};
constexpr Track k112[] = {[] {
    Track t = AtDepth49(Silent(OneSprite("EFE08_000", kViewCorner, 3, 1)));
    t.anchor = Anchor::World;
    t.tiles = Tiles::Schedule;
    t.schedule = k112Schedule;
    return t;
}()};
constexpr SoundLoad k112Sounds[] = {{0, 1, "SEB_0114"}};
// The third value makes the sound loop. No stop frame is given, unlike the first entry of
// k118Cues, which names 50.
constexpr Cue kLoopFrom0[] = {{0, 0, true}};

// The sheet of k77 with the room and starts of k58, and kDef99 loads the sounds of k58, three
// channels for three sprites.
constexpr Track k99[] = {Staggered(PerCell(OneSprite("EFA09_100", kHighAt, 3, 2), 3, 0), kEveryTen)};

// The brightening ring with a column over it; both sounds whether or not
// a cell is flagged.
constexpr Track k105[] = {
    [] {
        // Silent undoes the cue that Ring takes from OneSprite; without it channel 0 would be rung
        // by both the track and k105Cues.
        Track t = Silent(Ring("EFE03_000", k48RingAt, k48Ramps));
        t.depth = Depth::BelowCell;
        return t;
    }(),
    Silent(Staggered(OneSprite("EFE03_001", k48ColumnAt, 3, 1), kAt16)),
};
// The same frames as in k48, where the tracks ring the sounds: 0 for the ring and 16 for the
// column.
constexpr Cue k105Cues[] = {{0, 0}, {1, 16}};

// Each A sprite's second sound comes on its frame 26 only while it runs.
constexpr Track EchoWhileRunning(Track t) {
    t.echoWhileRunning = true;
    return t;
}
// Laid out like k71, with the same points, starts and channel bases, so an edit to those shared
// tables alters both effects.
constexpr Track k106[] = {
    EchoWhileRunning(SixPlaces("EFE04_000", kSixA, k71Starts1, 0, 12)),
    EchoWhileRunning(SixPlaces("EFE04_000", kSixA2, k71Starts2, 6, 18)),
    SixPlaces("EFE04_001", kSixB, k71Later1, -1, -1),
    SixPlaces("EFE04_001", kSixB2, k71Later2, -1, -1),
};
constexpr SoundLoad k106Sounds[] = {{0, 12, "SEB_0104"}, {12, 12, "SEB_0105"}};

// Seventeen bursts over the field, each on an even frame or one later.
constexpr Pt k114At[] = {{191, 250}, {264, 308}, {336, 286}, {336, 236}, {164, 292}, {415, 250},
                         {379, 203}, {298, 343}, {370, 160}, {360, 337}, {460, 333}, {544, 270},
                         {518, 240}, {442, 297}, {243, 241}, {519, 308}, {372, 384}};
constexpr auto k114Starts = [] {
    // The starts go 0, 2, .. 16 and then 0, 2, .. 14 again, so two bursts share each start but the
    // last. The table and the channels both cover the seventeen points of k114At.
    std::array<int16_t, 17> s{};
    for (int j = 0; j < 17; ++j) s[j] = static_cast<int16_t>(2 * (j % 9));
    return s;
}();
constexpr Track k114[] = {[] {
    // OneSprite's cue 0 is kept here, so burst j rings channel j.
    Track t = AtDepth49(OneSprite("EFA26_000", k114At, 3, 2));
    t.anchor = Anchor::World;
    t.starts = k114Starts;
    t.jitter = true;
    return t;
}()};
constexpr SoundLoad k114Sounds[] = {{0, 17, "SEB_0115"}};

// A blade, a spark flying down the party grid's diagonal, a flash and four
// slashes, from the first flagged cell's corner on the party grid.
constexpr Track FromPartyCorner(const char* sheet, std::span<const Pt> at, int8_t depth) {
    // Takes the caster version and changes the anchor alone, so corner offsets and silence stay
    // the same for k92 and k97.
    Track t = FromCaster(sheet, at, depth);
    t.anchor = Anchor::PartyFirst;
    return t;
}
constexpr Pt k97A[] = {{316, -218}}, k97B[] = {{222, -226}}, k97C[] = {{245, -309}};
constexpr Pt k97D[] = {{-21, -171}, {-139, -112}, {-257, -53}, {-357, 6}};
// The path of k92 with its signs turned round: the spark flies the other way, (-118, 59) a frame.
constexpr Pt k97Flight[] = {{0, 0}, {-118, 59}, {-236, 118}, {-354, 177}, {-472, 236}, {-590, 295}};
constexpr Track k97[] = {
    FromPartyCorner("EFA21_000", k97A, 26),
    [] {
        Track t = FromPartyCorner("EFE00_001", k97B, 26);
        t.starts = kAt25;
        t.tiles = Tiles::Fixed;
        t.motion = Motion::Path;
        t.path = k97Flight;
        t.frames = 6;
        return t;
    }(),
    Staggered(FromPartyCorner("EFE00_003", k97C, 26), kAt25),
    [] {
        Track t = Staggered(FromPartyCorner("EFE00_002", k97D, 49), k92SlashStarts);
        t.frames = 9;
        return t;
    }(),
};

// A rising glow, a flash, a falling streak and eleven sparks down the
// first flagged cell's diagonal; the hum loops until the sparks are done.
constexpr int16_t kAt30[] = {30}, kAt50[] = {50};
// Two frames a tile up to tile 19 on frame 38. From frame 40 on min() holds tile 19, and k118Ramps
// works on just those last frames, 40 to 49.
constexpr auto k118Glow = [] {
    std::array<int16_t, 50> s{};
    for (int i = 0; i < 50; ++i) s[i] = static_cast<int16_t>(std::min(i, 39) / 2);
    return s;
}();
// One tile for each of the twelve points of k118Path, run backwards. The two tables must keep the
// same length, or the streak and its picture part.
constexpr int16_t k118Fall[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
constexpr Ramp k118Ramps[] = {{40, 49, 9, 0, 1, 2}};
constexpr Pt k118A[] = {{573, 240}}, k118B[] = {{603, -317}}, k118C[] = {{47, -563}};
constexpr Pt k118Path[] = {{0, 0},     {-24, 7},   {-48, 18},  {-72, 30},   {-96, 41},   {-121, 53},
                           {-145, 65}, {-169, 77}, {-193, 90}, {-218, 103}, {-242, 115}, {-267, 126}};
// Eleven points on a line, (-24, 12) apart, from (-16, -320) to (-256, -200). They pair by index
// with k118DStarts, so the sparks run down the line one a frame on frames 50 to 60.
constexpr auto k118D = [] {
    std::array<Pt, 11> p{};
    for (int j = 0; j < 11; ++j) p[j] = Pt{static_cast<int16_t>(-24 * j - 16), static_cast<int16_t>(12 * j - 320)};
    return p;
}();
constexpr auto k118DStarts = [] {
    std::array<int16_t, 11> s{};
    for (int j = 0; j < 11; ++j) s[j] = static_cast<int16_t>(50 + j);
    return s;
}();
constexpr Track OnField(const char* sheet, std::span<const Pt> at) {
    // The base for the scripted effects: field positions, depth 49 and no sound, because the stage
    // classes play their channels themselves.
    Track t = AtDepth49(Silent(OneSprite(sheet, at, 3, 1)));
    t.anchor = Anchor::World;
    return t;
}
constexpr Track k118[] = {
    [] {
        Track t = OnField("EFE10_000", k118A);
        t.tiles = Tiles::Schedule;
        t.schedule = k118Glow;
        t.ramps = k118Ramps;
        return t;
    }(),
    [] {
        Track t = Staggered(OnField("EFE10_001", k118B), kAt30);
        // From frame 30 this runs to 49, so the flash ends as the glow does, just before the
        // streak starts on 50.
        t.frames = 20;
        return t;
    }(),
    [] {
        Track t = AtDepth49(Silent(Staggered(OneSprite("EFE10_001", k118C, 3, 1), kAt50)));
        t.ref = Ref::Corner;
        // This track plays tiles 11 to 0 of the sheet that the flash before it uses for 20 frames.
        // EffectSheets keeps the larger need of the two, 20.
        t.tiles = Tiles::Schedule;
        t.schedule = k118Fall;
        t.motion = Motion::Path;
        t.path = k118Path;
        return t;
    }(),
    [] {
        Track t = AtDepth49(Silent(Staggered(OneSprite("EFE10_002", k118D, 3, 1), k118DStarts)));
        t.ref = Ref::Corner;
        return t;
    }(),
};
constexpr SoundLoad k118Sounds[] = {{0, 1, "SEB_0117"}, {1, 1, "SEB_0118"}, {2, 1, "SEB_0119"}, {3, 1, "SEB_0120"}};
// The fourth value is the frame the loop stops on: channel 0 hums up to frame 50, where channels 2
// and 3 take over with the falling streak.
constexpr Cue k118Cues[] = {{0, 0, true, 50}, {1, 30}, {2, 50}, {3, 50, true}};

// Three sprites per flagged cell, all from one point (the class's code).
constexpr auto k107At = [] {
    // Room for three sprites on each of nine cells, 3 * 9 = 27. They share one starting point, and
    // k107Starts sets them off one frame apart, on 0 to 26, so both tables must have the same
    // size.
    std::array<Pt, 27> p{};
    for (Pt& q : p) q = Pt{600, 300};
    return p;
}();
constexpr auto k107Starts = [] {
    std::array<int16_t, 27> s{};
    for (int k = 0; k < 27; ++k) s[k] = static_cast<int16_t>(k);
    return s;
}();
constexpr Track Volley(const char* sheet) {
    Track t = OnField(sheet, k107At);
    // The shared point is the sprite's centre, not its corner, so sheets of different sizes start
    // from the same place.
    t.centred = true;
    t.starts = k107Starts;
    return t;
}
constexpr Track k107[] = {Volley("EFE05_000")};
constexpr Track k109[] = {Volley("EFE06_000")};
constexpr SoundLoad k107Sounds[] = {{0, 1, "SEB_0106"}};
constexpr SoundLoad k109Sounds[] = {{0, 1, "SEB_0107"}};


// --- The storm (the runner's code): a bolt, a cloud, its rain and four
// waves of drops from a cell's corner ------------------------------------

constexpr Pt kRainAt[] = {{35, -1},    {-88, -12}, {119, 5},  {-30, 13}, {-144, 2},  {104, 51}, {-102, 13},
                          {119, -48},  {49, 31},   {-180, 9}, {35, -44}, {-88, -55}, {119, -38}, {-30, 30},
                          {-144, -41}, {104, 8},   {-102, 30}, {119, -92}, {49, -12}, {-180, -34}};
constexpr Pt kSplashAt[] = {{-50, 38}, {120, -34}, {-132, -36}, {86, -6}, {-64, 17}, {115, -102}, {-155, -18}, {81, 19}};
constexpr Pt kLastSplashAt[] = {{-50, 37}, {120, -34}, {-132, -36}, {86, -6}};
// The storm on the grid counts from the corner of cell (0, 0), the one on a single cell from that
// cell's own corner. The same drops serve for both once lifted by 92, so kRainAt's (35, -1)
// becomes (35, -93).
constexpr Pt kAboveCorner{0, -92};
constexpr auto kRainAt2 = Shifted(kRainAt, kAboveCorner);
constexpr auto kSplashAt2 = Shifted(kSplashAt, kAboveCorner);
constexpr auto kLastSplashAt2 = Shifted(kLastSplashAt, kAboveCorner);
// Rain sprites 2, 4, 5, 7 and 9 of each ten show the second sheet; the
// splashes alternate.
constexpr uint32_t kRainAlt = 0b1010110100'1010110100;
// The hexadecimal digit A is 1010 in binary, so the odd bits are set and sprites 1, 3, 5 and so on
// take the second sheet.
constexpr uint32_t kOddAlt = 0xAAAAAAAAu;
constexpr Track StormPart(const char* sheet, std::span<const Pt> at, Anchor anchor, Depth depth, int8_t depthArg) {
    Track t = Silent(OneSprite(sheet, at, 3, 1));
    t.anchor = anchor;
    // The middle cell, for the bolt, the cloud and the rain on the grid. Drops sets both back to
    // 0, as its points are measured from the first cell's corner.
    t.column = t.row = 1;
    t.depth = depth;
    t.depthArg = depthArg;
    return t;
}
constexpr Track Drops(const char* sheet, const char* alt, uint32_t mask, std::span<const Pt> at, Anchor anchor) {
    // No starts are given: CEffectStage61 adds kWaveStart and the sprite's index itself, one
    // sprite a frame.
    Track t = StormPart(sheet, at, anchor, Depth::Fixed, 49);
    t.altSheet = alt;
    t.altMask = mask;
    t.column = t.row = 0;
    t.ref = Ref::Corner;
    return t;
}
constexpr Pt kStormBolt[] = {{-110, -370}}, kStormCloud[] = {{-40, -272}}, kStormRain[] = {{-200, -100}};
// The order must match the enum in CEffectStage61: bolt, cloud, rain, then the waves, which are
// reached as kWave1 + w. A track put in between would shift the ones after it.
constexpr Track kStormOnGrid[] = {
    StormPart("EFA09_100", kStormBolt, Anchor::GridCell, Depth::Grid, 17),
    StormPart("EFA11_000", kStormCloud, Anchor::GridCell, Depth::Grid, 17),
    StormPart("EFA11_001", kStormRain, Anchor::GridCell, Depth::Fixed, 7),
    Drops("EFA11_002", "EFA11_003", kRainAlt, kRainAt, Anchor::GridCell),
    Drops("EFA11_004", "EFA11_005", kOddAlt, kSplashAt, Anchor::GridCell),
    Drops("EFA11_006", "EFA11_007", kOddAlt, kSplashAt, Anchor::GridCell),
    Drops("EFA11_008", "EFA11_009", kOddAlt, kLastSplashAt, Anchor::GridCell),
};
// The same seven tracks in the same order, tied to the first flagged cell. kDef100 sets needsCell,
// so Impact ends at once when no cell is flagged.
constexpr Track kStormOnCell[] = {
    StormPart("EFA09_100", kStormBolt, Anchor::FirstCell, Depth::Cell, 0),
    StormPart("EFA11_000", kStormCloud, Anchor::FirstCell, Depth::Cell, 0),
    StormPart("EFA11_001", kStormRain, Anchor::FirstCell, Depth::Fixed, 7),
    Drops("EFA11_002", "EFA11_003", kRainAlt, kRainAt2, Anchor::FirstCell),
    Drops("EFA11_004", "EFA11_005", kOddAlt, kSplashAt2, Anchor::FirstCell),
    Drops("EFA11_006", "EFA11_007", kOddAlt, kSplashAt2, Anchor::FirstCell),
    Drops("EFA11_008", "EFA11_009", kOddAlt, kLastSplashAt2, Anchor::FirstCell),
};
// Channel 0 sounds as the bolt starts; channel 1 is looped from the storm's first frame until the
// cloud is gone.
constexpr SoundLoad kStormSounds[] = {{0, 1, "SEB_0039"}, {1, 1, "SEB_0040"}};

// --- The quake (the runner's code) --------------------------------------

constexpr Pt kFieldOrigin[] = {{0, 0}};
constexpr Pt kBlockAt[] = {{78, -1002}};
// Both tracks are silent and start from the default, while k111Sounds fills five channels: no
// table entry rings them, so the timing is left to the stage's own code.
constexpr Track k111[] = {
    [] {
        Track t = OnField("EFE07_000", kFieldOrigin);
        t.style = 6;
        return t;
    }(),
    [] {
        Track t = AtDepth49(Silent(OneSprite("EFE07_001", kBlockAt, 6, 1)));
        t.ref = Ref::Corner;
        return t;
    }(),
};
constexpr SoundLoad k111Sounds[] = {
    {0, 1, "SEB_0108"}, {1, 1, "SEB_0110"}, {2, 1, "SEB_0111"}, {3, 1, "SEB_0112"}, {4, 1, "SEB_0113"}};


// --- Scripted spells ----------------------------------------------------

// A wave rolling over the grid from its front corner, columns of light on
// every cell back rows last, and a crest sweeping up and across.
constexpr auto k62Schedule = [] {
    // 22 tiles, then 20 and 21 four more times, then 22 to 45: 22 + 8 + 24 = 54 entries. kDef62
    // ends on frame 54, so a longer table needs a later end frame too.
    std::array<int16_t, 54> s{};
    int i = 0;
    for (int t = 0; t < 22; ++t) s[i++] = static_cast<int16_t>(t);
    for (int r = 0; r < 4; ++r)
        for (int16_t t : {20, 21}) s[i++] = t;
    for (int t = 22; t < 46; ++t) s[i++] = static_cast<int16_t>(t);
    return s;
}();
constexpr auto k62Crest = [] {
    // The array starts as zeros, so tile 0 shows for four frames and tile 1 for the other 26.
    std::array<int16_t, 30> s{};
    for (int i = 4; i < 30; ++i) s[i] = 1;
    return s;
}();
// In cell order, so cells 6 to 8 start first. One sound for each three sprites puts channel 2 on
// frame 22, channel 1 on 26 and channel 0 on 30; channel 3 is rung by kFourthAt0Only.
constexpr int16_t k62Columns[] = {30, 30, 30, 26, 26, 26, 22, 22, 22};
constexpr int16_t kAt24[] = {24};
constexpr Pt k62WaveAt[] = {{-158, -18}}, k62CrestAt[] = {{-220, -30}};
constexpr Track k62[] = {
    [] {
        Track t = Silent(OnGrid(OneSprite("EFA12_000", k62WaveAt, 3, 1), 0, 2, Depth::Fixed, 26));
        t.tiles = Tiles::Schedule;
        t.schedule = k62Schedule;
        return t;
    }(),
    [] {
        Track t = Staggered(OneSprite("EFA09_100", kHighAt, 3, 1), k62Columns);
        t.anchor = Anchor::AllCells;
        t.cueEvery = 3;
        return t;
    }(),
    [] {
        Track t = Silent(OnGrid(OneSprite("EFA12_001", k62CrestAt, 3, 1), 0, 2, Depth::Fixed, 49));
        t.starts = kAt24;
        t.tiles = Tiles::Schedule;
        t.schedule = k62Crest;
        t.motion = Motion::Step;
        // Thirty steps of (24, -12) carry the crest (720, -360) in all. It starts on frame 24, so
        // its last step falls on 53, just inside the end frame of 54.
        t.step = Pt{24, -12};
        t.moveFrames = 30;
        return t;
    }(),
};
constexpr SoundLoad k62Sounds[] = {{0, 3, "SEB_0036"}, {3, 1, "SEB_0041"}};
constexpr Cue kFourthAt0Only[] = {{3, 0}};

// The earth spell (the runner's code): a pillar, three rings, eight rocks.
constexpr Pt k69PillarAt[] = {{316, 255}}, k69RingAt[] = {{437, 192}};
constexpr Pt k69Rocks[] = {{702, 450}, {755, 428}, {785, 412}, {856, 376}, {871, 363}};
constexpr Pt k69Stones[] = {{401, 338}, {470, 373}, {572, 433}};
// OnField with style 6 in place of 3. Other spells use it too, for bolts, orbs, rays and the beam,
// so a change here reaches well past the earth spell.
constexpr Track Pillar(const char* sheet, std::span<const Pt> at) {
    Track t = OnField(sheet, at);
    t.style = 6;
    return t;
}
// The order follows the enum in CEffectStage69, which steps through the rings as kRing0 + r. The
// three rings share one point and differ in sheet.
constexpr Track k69[] = {
    Pillar("EFA08_000", k69PillarAt), Pillar("EFA08_004", k69RingAt), Pillar("EFA08_005", k69RingAt),
    Pillar("EFA08_006", k69RingAt),   Pillar("EFA08_002", k69Rocks),  Pillar("EFA08_003", k69Stones),
};
// The last entry fills channels 4 to 6, one for each ring, as the class loops 4 + r.
constexpr SoundLoad k69Sounds[] = {{0, 1, "SEB_0031"}, {2, 1, "SEB_0033"}, {3, 1, "SEB_0016"}, {4, 3, "SEB_0034"}};

// The swarm (the runner's code).
constexpr auto kNineAtStart = [] {
    std::array<Pt, 9> p{};
    for (Pt& q : p) q = Pt{573, 240};
    return p;
}();
// Three rows of three: (-92, 46) from one point to the next, and (-92, -46) from one row to the
// next. The order pairs a burst with the swooper of the same number.
constexpr Pt k119Bursts[] = {{500, 378}, {408, 424}, {316, 470}, {408, 332}, {316, 378},
                             {224, 424}, {316, 286}, {224, 332}, {132, 378}};
// The order must follow the enum in CEffectStage119: hoverers, swoopers, bursts.
constexpr Track k119[] = {
    Pillar("EFE11_000", kNineAtStart),
    OnField("EFE11_001", kNineAtStart),
    [] {
        Track t = OnField("EFE11_002", k119Bursts);
        t.depth = Depth::Stagger;
        return t;
    }(),
};
constexpr SoundLoad k119Sounds[] = {{0, 1, "SEB_0121"}, {1, 1, "SEB_0124"}, {2, 9, "SEB_0122"}, {11, 9, "SEB_0123"}};


// The thunder spell (the runner's code): a bolt and its charge, fifteen
// streaks across the field, a strike on every cell and a sweep.
constexpr Pt kBoltAt[] = {{290, 251}};
// Three rows of five, in the order of kStreakCell in CEffectStage63, which gives the cell each one
// strikes. Reordering one table without the other makes a streak hit the wrong cell.
constexpr Pt k63Streaks[] = {{505, 403}, {593, 359}, {681, 315}, {769, 271}, {857, 227},
                             {599, 450}, {687, 406}, {775, 362}, {863, 318}, {956, 274},
                             {414, 356}, {502, 312}, {590, 268}, {678, 224}, {766, 182}};
constexpr auto kEveryOther = [] {
    // The last streak starts on 2 * 14 = 28, and CEffectStage63 cannot leave its streak phase
    // before then, since it counts a streak only once it has started.
    std::array<int16_t, 15> s{};
    for (int i = 0; i < 15; ++i) s[i] = static_cast<int16_t>(2 * i);
    return s;
}();
constexpr Pt k63HitAt[] = {{-306, -268}};
constexpr Track k63[] = {
    Pillar("EFA13_000", kBoltAt),
    OnField("EFA13_003", kBoltAt),
    Staggered(OnField("EFA13_001", k63Streaks), kEveryOther),
    [] {
        // One sprite for each cell, in cell order: StepHits uses the cell's number as the index
        // into this track.
        Track t = AtDepth49(Silent(OneSprite("EFA13_004", k63HitAt, 3, 1)));
        t.anchor = Anchor::AllCells;
        return t;
    }(),
    OnField("EFA13_002", kFieldOrigin),
};
// Channels 0 to 2 sound one per row of five streaks, 3 with the charge and 4 with the fade. Hits
// ring 10 plus their cell, so 10 to 18, and the sweep rings 20.
constexpr SoundLoad k63Sounds[] = {{0, 3, "SEB_0044"},  {3, 1, "SEB_0043"}, {4, 1, "SEB_0016"},
                                   {10, 9, "SEB_0061"}, {20, 1, "SEB_0045"}};

// The wind spell (the runner's code): a circling spirit, a gust on the
// back row, a whirl on every cell.
constexpr Pt k55SpiritAt[] = {{-118, -450}}, k55GustAt[] = {{-80, -280}}, k55WhirlAt[] = {{-80, -230}};
// By cell, from kWhirlsFrom on: cells 0 and 5 start together, then 1 and 8, 2 and 6, 4 and 7, and
// cell 3 alone. The last one starts on 36 + 80 = 116.
constexpr int16_t k55Whirls[] = {0, 20, 40, 80, 60, 0, 40, 60, 20};
constexpr Track k55[] = {
    [] {
        Track t = Silent(OnGrid(OneSprite("EFA16_000", k55SpiritAt, 6, 1), 1, 1, Depth::Fixed, 49));
        return t;
    }(),
    Silent(OnGrid(OneSprite("EFA16_001", k55GustAt, 3, 1), 1, 0, Depth::Fixed, 49)),
    [] {
        Track t = AtDepth49(Silent(Staggered(OneSprite("EFA16_002", k55WhirlAt, 3, 2), k55Whirls)));
        t.anchor = Anchor::AllCells;
        return t;
    }(),
};
// Channels 2 to 6 go to the whirls of cells 0 to 4, whose starts all differ; the other four stay
// silent and share a start with one of these.
constexpr SoundLoad k55Sounds[] = {{0, 1, "SEB_0053"}, {2, 5, "SEB_0055"}};


// The fire spell (the runner's code): a flame and a fireball; the flash
// is the class's own picture.
constexpr Pt k57FlameAt[] = {{283, 200}}, k57BallAt[] = {{300, 320}};
// The ball's point holds while it forms; in flight CEffectStage57 sets its place from its own arc.
// The flash sheet is not listed here, so kExtraSheets names it.
constexpr Track k57[] = {Pillar("EFA18_000", k57FlameAt), OnField("EFA18_001", k57BallAt)};
constexpr SoundLoad k57Sounds[] = {{0, 1, "SEB_0057"}, {1, 1, "SEB_0058"}, {2, 1, "SEB_0059"},
                                   {3, 1, "SEB_0062"}, {4, 1, "SEB_0016"}, {5, 1, "SEB_0060"}};


// The light spell (the runner's code): an orb under two halos, nine
// sparks, nine rays falling onto nine pillars, a beam; the flash is the
// class's own picture.
constexpr Pt k51OrbAt[] = {{290, 251}}, k51HaloAt[] = {{311, 180}, {311, 180}}, k51BeamAt[] = {{560, -298}};
constexpr Pt k51Sparks[] = {{732, 283}, {626, 243}, {879, 182}, {723, 179}, {702, 100},
                            {530, 186}, {811, 139}, {806, 229}, {605, 127}};
constexpr Pt k51Rays[] = {{819, -209}, {883, -287}, {761, -268}, {663, -215}, {631, -304},
                          {723, -359}, {745, -176}, {837, -331}, {552, -285}};
constexpr Pt k51Pillars[] = {{699, 378}, {763, 300}, {641, 317}, {543, 372}, {512, 281},
                             {604, 228}, {624, 411}, {716, 256}, {432, 312}};
constexpr int16_t kEveryThird9[] = {0, 3, 6, 9, 12, 15, 18, 21, 24};
// The delay must equal kRayFrames in EffectStage51.cpp, so that a pillar lights up on the frame
// its ray is hidden: ray 2 falls from frame 6 and pillar 2 starts on 16.
constexpr auto kEveryThird9Later = Later(kEveryThird9, 10);
// The order follows the enum in CEffectStage51. Ray i and pillar i belong together by index, and
// the two halos, told apart by index, share one point.
constexpr Track k51[] = {
    Pillar("EFA04_000", k51OrbAt),
    [] {
        Track t = OnField("EFA03_002", k51HaloAt);
        t.style = 9;
        return t;
    }(),
    Staggered(OnField("EFA01_100", k51Sparks), kEveryThird9),
    Staggered(Pillar("EFA04_001", k51Rays), kEveryThird9),
    [] {
        Track t = Staggered(OnField("EFA01_001", k51Pillars), kEveryThird9Later);
        // Overrides the 49 that OnField set, so the pillars lie at a lower depth than the rest of
        // the spell. It must come after OnField.
        t.depthArg = 7;
        return t;
    }(),
    Pillar("EFA04_002", k51BeamAt),
};
// Sparks ring 1 to 9 at their start and 10 to 18 later, pillars 20 to 28. Channel 30 loops while
// the beam falls and 31 sounds as it lands.
constexpr SoundLoad k51Sounds[] = {{0, 1, "SEB_0016"},  {1, 9, "SEB_0010"},  {10, 9, "SEB_0012"},
                                   {20, 9, "SEB_0017"}, {30, 1, "SEB_0018"}, {31, 1, "SEB_0019"}};


// The beam (the runner's code, which places these over the caster and
// the other side): a charge and a white burst; the beams and the ring are
// the class's own pictures.
constexpr Track k98[] = {
    [] {
        Track t = OnField("EFE01_000", kFieldOrigin);
        t.centred = true;
        return t;
    }(),
    [] {
        Track t = Pillar("EFE01_003", kFieldOrigin);
        t.centred = true;
        return t;
    }(),
};
constexpr SoundLoad k98Sounds[] = {{0, 1, "SEB_0098"}, {1, 1, "SEB_0099"}};

// --- The classes --------------------------------------------------------

constexpr EffectDef Def(std::span<const Track> tracks, std::span<const SoundLoad> sounds,
                        std::span<const Cue> cues = {}, int16_t endFrame = -1, bool straightToPan = false) {
    // The definition holds views of the tables and copies nothing. An endFrame of -1 means that no
    // fixed frame is set, and needsCell keeps its default.
    return EffectDef{tracks, sounds, cues, endFrame, straightToPan};
}

constexpr EffectDef kDef46 = Def(k46, k46Sounds);
constexpr EffectDef kDef47 = Def(k47, k47Sounds);
constexpr EffectDef kDef48 = Def(k48, k48Sounds, {}, 48);
constexpr EffectDef kDef49 = Def(k49, k49Sounds);
constexpr EffectDef kDef50 = Def(k50, k50Sounds);
constexpr EffectDef kDef52 = Def(k52, k52Sounds);
constexpr EffectDef kDef53 = Def(k53, k53Sounds, kSecondAt20And30);
constexpr EffectDef kDef54 = Def(k54, k54Sounds);
constexpr EffectDef kDef56 = Def(k56, k56Sounds);
constexpr EffectDef kDef58 = Def(k58, k58Sounds);
constexpr EffectDef kDef59 = Def(k59, k59Sounds, kFourthAt0);
constexpr EffectDef kDef64 = Def(k64, k64Sounds, kSecondAt40);
constexpr EffectDef kDef66 = Def(k66, k66Sounds, kSecondAt40);
constexpr EffectDef kDef67 = Def(k67, k67Sounds);
// Stage 70 borrows the sound table of stage 46, whose one channel is all its single cue needs.
constexpr EffectDef kDef70 = Def(k70, k46Sounds, kFirstAt0);
constexpr EffectDef kDef71 = Def(k71, k71Sounds);
constexpr EffectDef kDef72 = Def(k72, k72Sounds, {}, 80);
constexpr EffectDef kDef74 = Def(k74, k74Sounds);
constexpr EffectDef kDef75 = Def(k75, k75Sounds, kSecondAt20And30);
constexpr EffectDef kDef76 = Def(k76, k76Sounds, kFirstAt0);
constexpr EffectDef kDef77 = Def(k77, k77Sounds);
constexpr EffectDef kDef78 = Def(k78, k78Sounds, kSevenAt0);
constexpr EffectDef kDef80 = Def(k80, k80Sounds, kBothAt0And20);
constexpr EffectDef kDef82 = Def(k82, k82Sounds, k82Cues);
// No tracks at all: CEffectStage88 plays channel 0 and waits for it to end.
constexpr EffectDef kDef88 = Def({}, k88Sounds, {}, -1, true);
constexpr EffectDef kDef91 = Def(k91, k91Sounds, {}, -1, true);
constexpr EffectDef kDef92 = Def(k92, k92Sounds, k92Cues, 44, true);
constexpr EffectDef kDef93 = Def(k93, k93Sounds, kFirstAt5);
constexpr EffectDef kDef94 = Def(k94, k93Sounds, kFirstAt5);
constexpr EffectDef kDef95 = Def(k95, k95Sounds, kFirstAt5);

constexpr EffectDef Monster(std::span<const Track> tracks, std::span<const SoundLoad> sounds,
                            std::span<const Cue> cues = {}, int16_t endFrame = -1, bool needsCell = false) {
    // Differs from Def in setting straightToPan for each effect it builds and in taking needsCell,
    // which the stages that need a flagged cell pass as true.
    return EffectDef{tracks, sounds, cues, endFrame, true, needsCell};
}
constexpr EffectDef kDef97 = Monster(k97, k92Sounds, k92Cues, 44, true);
constexpr EffectDef kDef99 = Monster(k99, k58Sounds);
constexpr EffectDef kDef101 = Monster(k101, k101Sounds, kFirstAt0);
constexpr EffectDef kDef105 = Monster(k105, k48Sounds, k105Cues, 48);
constexpr EffectDef kDef106 = Monster(k106, k106Sounds, {}, -1, true);
constexpr EffectDef kDef107 = Monster(k107, k107Sounds);
constexpr EffectDef kDef109 = Monster(k109, k109Sounds);
constexpr EffectDef kDef112 = Monster(k112, k112Sounds, kLoopFrom0);
constexpr EffectDef kDef114 = Monster(k114, k114Sounds);
constexpr EffectDef kDef115 = Monster(k115, k54Sounds, kFirstAt0);
constexpr EffectDef kDef116 = Monster(k116, k54Sounds, kFirstAt0);
constexpr EffectDef kDef117 = Monster(k117, k117Sounds, kFirstAt0, -1, true);
constexpr EffectDef kDef118 = Monster(k118, k118Sounds, k118Cues, -1, true);
constexpr EffectDef kDef61 = Def(kStormOnGrid, kStormSounds);
constexpr EffectDef kDef100 = Monster(kStormOnCell, kStormSounds, {}, -1, true);
constexpr EffectDef kDef111 = Monster(k111, k111Sounds, {}, -1, true);
constexpr EffectDef kDef62 = Def(k62, k62Sounds, kFourthAt0Only, 54);
constexpr EffectDef kDef69 = Def(k69, k69Sounds);
constexpr EffectDef kDef119 = Monster(k119, k119Sounds);
constexpr EffectDef kDef63 = Def(k63, k63Sounds);
constexpr EffectDef kDef55 = Def(k55, k55Sounds);
constexpr EffectDef kDef57 = Def(k57, k57Sounds);
constexpr EffectDef kDef51 = Def(k51, k51Sounds);
constexpr EffectDef kDef98 = Monster(k98, k98Sounds);

// One row per effect: the stage ids that share it, the class that runs it and its definition.
// Unused places in the id list are 0, which EffectClassFor skips. A new stage that looks like an
// old one needs just its id added to that row.
constexpr EffectClass kClasses[] = {
    {"CEffectStage46", {46}, Runner::Tracks, &kDef46},
    {"CEffectStage47", {47}, Runner::Tracks, &kDef47},
    {"CEffectStage48", {48, 65, 68, 96}, Runner::Tracks, &kDef48},
    {"CEffectStage49", {49, 73}, Runner::Tracks, &kDef49},
    {"CEffectStage50", {50, 102}, Runner::Tracks, &kDef50},
    {"CEffectStage52", {52, 104}, Runner::Tracks, &kDef52},
    {"CEffectStage53", {53}, Runner::Tracks, &kDef53},
    {"CEffectStage54", {54, 60, 89, 90}, Runner::Tracks, &kDef54},
    {"CEffectStage56", {56}, Runner::Tracks, &kDef56},
    {"CEffectStage58", {58}, Runner::Tracks, &kDef58},
    {"CEffectStage59", {59}, Runner::Tracks, &kDef59},
    {"CEffectStage64", {64}, Runner::Tracks, &kDef64},
    {"CEffectStage66", {66}, Runner::Tracks, &kDef66},
    {"CEffectStage67", {67}, Runner::Barrier, &kDef67},
    {"CEffectStage70", {70}, Runner::Tracks, &kDef70},
    {"CEffectStage71", {71, 103, 108}, Runner::Tracks, &kDef71},
    {"CEffectStage72", {72, 81}, Runner::Tracks, &kDef72},
    {"CEffectStage74", {74}, Runner::Tracks, &kDef74},
    {"CEffectStage75", {75}, Runner::Tracks, &kDef75},
    {"CEffectStage76", {76, 110}, Runner::Tracks, &kDef76},
    {"CEffectStage77", {77}, Runner::Tracks, &kDef77},
    {"CEffectStage78", {78}, Runner::Tracks, &kDef78},
    {"CEffectStage80", {80}, Runner::Tracks, &kDef80},
    {"CEffectStage82", {82}, Runner::Tracks, &kDef82},
    {"CEffectStage88", {88}, Runner::Chime, &kDef88},
    {"CEffectStage91", {91}, Runner::Spin, &kDef91},
    {"CEffectStage92", {92}, Runner::Tracks, &kDef92},
    {"CEffectStage93", {93}, Runner::Tracks, &kDef93},
    {"CEffectStage94", {94}, Runner::Tracks, &kDef94},
    {"CEffectStage95", {95}, Runner::Tracks, &kDef95},
    {"CEffectStage97", {97}, Runner::Tracks, &kDef97},
    {"CEffectStage99", {99}, Runner::Tracks, &kDef99},
    {"CEffectStage101", {101}, Runner::Tracks, &kDef101},
    {"CEffectStage105", {105}, Runner::Tracks, &kDef105},
    {"CEffectStage106", {106}, Runner::Tracks, &kDef106},
    {"CEffectStage107", {107}, Runner::Volley, &kDef107},
    {"CEffectStage109", {109}, Runner::Volley, &kDef109},
    {"CEffectStage112", {112, 113}, Runner::Tracks, &kDef112},
    {"CEffectStage114", {114}, Runner::Tracks, &kDef114},
    {"CEffectStage115", {115}, Runner::Tracks, &kDef115},
    {"CEffectStage116", {116}, Runner::Tracks, &kDef116},
    {"CEffectStage117", {117}, Runner::Tracks, &kDef117},
    {"CEffectStage118", {118}, Runner::Tracks, &kDef118},
    {"CEffectStage61", {61, 79}, Runner::Storm, &kDef61},
    {"CEffectStage100", {100}, Runner::Storm, &kDef100},
    {"CEffectStage111", {111}, Runner::Quake, &kDef111},
    {"CEffectStage62", {62}, Runner::Tracks, &kDef62},
    {"CEffectStage69", {69}, Runner::Earth, &kDef69},
    {"CEffectStage119", {119}, Runner::Swarm, &kDef119},
    {"CEffectStage63", {63}, Runner::Thunder, &kDef63},
    {"CEffectStage55", {55}, Runner::Wind, &kDef55},
    {"CEffectStage57", {57}, Runner::Fire, &kDef57},
    {"CEffectStage51", {51}, Runner::Light, &kDef51},
    {"CEffectStage98", {98}, Runner::Beam, &kDef98},
};

// Sheets the runners' code loads besides the tables', and tiles the
// effects name though no schedule reaches them.
constexpr SheetNeed kExtraSheets[] = {{"EFA33_001", 1}, {"EFA06_100", 21}, {"EFA08_000", 9}, {"EFA08_001", 1}, {"EFA13_003", 19}, {"EFA13_000", 16}, {"EFA13_004", 10}, {"EFA18_000", 31}, {"EFA18_001", 16}, {"EFA18_002", 1}, {"EFA04_000", 25}, {"EFA04_003", 1}, {"EFE01_001", 1}, {"EFE01_002", 1}};

// The least number of tiles a sheet must have for this track, as far as the table can tell. A
// track that simply runs its sheet to the end asks for 1, since any length will do.
int TilesNeeded(const Track& t) {
    int need = 1;
    switch (t.tiles) {
    case Tiles::Wrap: need = std::max<int>(need, t.wrap); break;
    case Tiles::Schedule:
        // Tiles count from 0, so the highest tile 6 in k112Schedule means seven tiles.
        for (int16_t s : t.schedule) need = std::max(need, s + 1);
        break;
    case Tiles::Run:
        // Rounds up, so a tile shown in part still counts: 5 frames at pace 2 give (5 + 1) / 2 =
        // 3. With pace 1 it is the frame count itself.
        if (t.frames > 0) need = std::max(need, (t.frames + t.pace - 1) / t.pace);
        break;
    case Tiles::Fixed: break;
    }
    // A converging sprite reaches its point on tile moveFrames.
    if (t.motion == Motion::Converge) need = std::max(need, t.moveFrames + 1);
    return need;
}

}  // namespace

// The table is a constant of static lifetime, so the view stays valid for the whole run.
std::span<const EffectClass> EffectClasses() { return kClasses; }

// Searches in table order and returns the first row that lists the id. The test against 0 keeps a
// stage id of 0 from matching the unused places.
const EffectClass* EffectClassFor(int stageId) {
    for (const EffectClass& c : kClasses)
        for (int id : c.ids)
            if (id == stageId && id != 0) return &c;
    // No row lists this id; callers must be ready for a null pointer.
    return nullptr;
}

std::span<const SheetNeed> EffectSheets() {
    // Built on the first call and not changed afterwards, so the spans handed out stay valid and
    // later calls cost nothing.
    static const std::vector<SheetNeed> sheets = [] {
        std::vector<SheetNeed> out;
        auto add = [&](const char* name, int tiles) {
            // Most tracks have no second sheet, and their altSheet is null.
            if (!name) return;
            // Names are compared by their text, as the same sheet is written out in several
            // tables. A repeated name keeps the largest need: EFE10_001 is asked for with 20 and
            // with 12 tiles and ends up with 20.
            for (SheetNeed& s : out)
                if (std::string_view(s.name) == name) {
                    s.tiles = std::max(s.tiles, tiles);
                    return;
                }
            out.push_back({name, tiles});
        };
        for (const EffectClass& c : kClasses)
            for (const Track& t : c.def->tracks) {
                add(t.sheet, TilesNeeded(t));
                add(t.altSheet, TilesNeeded(t));
            }
        // Goes through the same merge, so an entry can raise a need found in the tables: k82 asks
        // for one tile of EFA06_100, and the extra entry makes it 21.
        for (const SheetNeed& s : kExtraSheets) add(s.name, s.tiles);
        return out;
    }();
    return sheets;
}

}  // namespace fx
