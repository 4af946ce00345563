// Whether a special cut-in flashes a field sprite to a plain white
// rectangle: a world-layer tile sprite shown at full white (tinted all the
// way to white, or flat white at full level) whose tile is opaque at all
// four corners. An emblem is meant to flash to the white outline of its
// shape; a tile opaque to its edges shows as a bare white box instead.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class CTileSet;

namespace testing_support {

class WhiteFlashes {
public:
    void AfterFrame();
    // Each stage and sheet where it happened, once: "138:data\btl\fx\EC004_00.til".
    std::vector<std::string> Boxes() const { return {boxes_.begin(), boxes_.end()}; }

private:
    // Whether tile `tile` of the set is opaque at its four corners (kept per
    // sheet and tile: the sheets of a run are few).
    bool OpaqueToItsCorners(CTileSet& tiles, int tile);

    std::set<std::string> boxes_;
    std::map<std::pair<std::string, int>, bool> corners_;
};

}  // namespace testing_support
