// Where the music room cuts its pictures from and where it shows them. The
// demo data draws its atlases from this table and the galleries'.
#pragma once

#include "platform/Types.h"

namespace music_room_screen {

constexpr const char* kAtlas3 = "data\\adv\\title\\omake3.bmp";  // with "omake3@.wm2"
constexpr int kAtlas3Width = 1240, kAtlas3Height = 882;
constexpr int kTracks = 41;
constexpr int kLeftRows = 20;
constexpr RECT kCaption{369, 76, 686, 114};  // omake1
constexpr RECT kStrip{369, 114, 673, 570};   // omake1: six 304x76 rows
constexpr int kStripRowHeight = 76;
constexpr int kButtonWidth = 304, kButtonCell = 76;
// The strip row of each look.
enum StripRow { PLAY = 0, PLAYING = 1, STOP = 2, MODE_0 = 4, MODE_1 = 5 };
constexpr int kButtonRows[3] = {PLAY, STOP, MODE_1};
constexpr POINT ButtonPosition(int k) { return POINT{30, 156 + 80 * k}; }
constexpr RECT kTitlePlate{0, 296, 479, 1813};  // omake2: 41 cells of 479x37
constexpr int kTitlePlateHeight = 37;
constexpr RECT kTagPlate{0, 1813, 296, 2329};  // omake2: twelve cells of 296x43
constexpr int kTagPlateHeight = 43;
constexpr int kTrackTags[kTracks] = {8, 6, 6, 7,  7, 11, 7, 7, 6, 6, 8,  10, 6, 10, 9,  9,  10, 6, 8, 10, 10,
                                     7, 7, 8, 11, 6, 6,  6, 6, 8, 9, 11, 6,  7, 11, 11, 11, 6,  7, 6, 9};
// The rows a track's four looks lie on in omake3 and where the track is
// listed; with either of the last two tracks heard, track 20 ends the left
// column instead of starting the right one.
struct TrackRow {
    RECT source;
    POINT position;
};
constexpr TrackRow TrackRowFor(int t, bool heard) {
    if (t < kLeftRows) return {RECT{0, 21 * t, 1080, 21 * t + 21}, POINT{167, 62 + 21 * t}};
    if (t == kLeftRows)
        return heard ? TrackRow{RECT{0, 420, 1080, 441}, POINT{167, 482}}
                     : TrackRow{RECT{0, 441, 1240, 462}, POINT{457, 62}};
    return {RECT{0, 21 * t + 21, 1240, 21 * t + 42}, POINT{457, 62 + 21 * (t - (heard ? 21 : 20))}};
}

}  // namespace music_room_screen
