// What the pair attacks (stages 83..87) show and play, named from the
// stages' own table and classes: the pictures of the pairs whose picture is
// not one of the special cut-ins' emblems, the effect sheets of their own
// (bursts that swell and fade, the flying spirit), the sound effects and the
// lines. The strike sheet they share comes with the character cut-ins.
#include <algorithm>
#include <cmath>
#include <string>

#include "CutInDrawing.h"
#include "battlefx/PairAttackStage.h"
#include "battlefx/PairAttackStage85.h"
#include "battlefx/PairAttackStage86.h"

namespace {

using namespace demodata;

std::string EffectPath(const char* name) { return std::string("data\\btl\\fx\\") + name + ".til"; }

// A sheet of frames of a round burst: it swells to the tile's edge and
// fades as it goes, each frame numbered; drop clear rows above it.
std::vector<uint8_t> BurstSheet(const char* name, int w, int h, int drop, int tiles, uint32_t colour) {
    Picture sheet(w * tiles, drop + h, 0);
    Mask m(sheet.width, sheet.height, 0);
    for (int n = 0; n < tiles; ++n) {
        const double grown = (n + 1.0) / tiles, fade = 1.0 - 0.7 * n / std::max(1, tiles - 1);
        const double rx = w / 2.0 * grown, ry = h / 2.0 * grown;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = (x + 0.5 - w / 2.0) / rx, dy = (y + 0.5 - h / 2.0) / ry;
                const double r = std::sqrt(dx * dx + dy * dy);
                if (r >= 1.0) continue;
                sheet.At(n * w + x, drop + y) = colour;
                m.At(n * w + x, drop + y) = static_cast<uint8_t>(255 * fade * (1.0 - 0.6 * r));
            }
        const RECT tile{n * w, drop, n * w + w, drop + h};
        DrawLabel(sheet, n * w + 4, drop + h / 2 - 8, 14, std::string(name) + " " + std::to_string(n), 0x00FFFFFF, &m,
                  &tile);
    }
    ApplyAlpha(sheet, m);
    return EncodeTil(sheet, w, drop + h);
}

struct EffectSheetSize {
    const char* name;
    int w, h, tiles;
    uint32_t colour;
    bool burst;  // a swelling burst; otherwise framed named panels
    bool picture = false;  // the pair's picture, over the field and its bursts
    int drop = 0;          // clear rows above a burst
};

// Sizes as the stages place them: the cells' pillars rise 230 pixels from
// 80 left of a cell's centre; the pictures of the fourth and fifth pairs
// step through their tiles while the effect runs; the fourth pair's
// bursts stand from up to 82 pixels above the normal view: each strikes a
// burst's height below its place. The third pair's cross
// and the fifth pair's bursts are sheets of the spell effects, drawn with
// them.
const EffectSheetSize kEffectSheets[] = {
    {CPairAttackStage85::kCellSheet, 160, 260, 10, 0x0060C0F0, true},
    {kPairAttackRows[3].pictureSheet, 400, 300, 12, 0x0060A040, false, true},
    {CPairAttackStage86::kBurstSheet, 120, 120, 10, 0x0080F080, true, false, 120},
    {CPairAttackStage86::kFlyerSheet, 96, 96, CPairAttackStage86::kFlyerTiles, 0x00A0F0C0, false},
    {kPairAttackRows[4].pictureSheet, 400, 300, 8, 0x00A06080, false, true},
};

}  // namespace

DEMODATA_GENERATOR(PairAttackAssets) {
    for (const EffectSheetSize& s : kEffectSheets) {
        const std::string path = EffectPath(s.name);
        sink.Add(path, kData01, PACK_LZSS,
                 s.burst ? BurstSheet(s.name, s.w, s.h, s.drop, s.tiles, s.colour)
                         : CutInSheetBytes(CutInSheet{path.c_str(), s.w, s.h, s.tiles, s.colour, false, s.picture}));
    }
    int pitch = 0;
    for (const char* se : {CPairAttackStage::kFadeInSound, CPairAttackStage::kFadeOutSound})
        AddTone(sink, std::string("data\\audio\\se\\") + se + ".ogg", {240.0 + 20 * pitch++, 180.0}, 0.3);
    for (int k = 0; k < kPairAttacks; ++k) {
        const PairAttackRow& row = kPairAttackRows[k];
        for (const PairSoundRun& run : row.sounds)
            if (run.name)
                AddTone(sink, std::string("data\\audio\\se\\") + run.name + ".ogg", {260.0 + 20 * pitch++, 180.0}, 0.3);
        for (const char* line : {row.firstLine[0], row.firstLine[1], row.secondLine, row.actorLine[0], row.actorLine[1]})
            AddTone(sink, std::string("data\\audio\\voice\\") + line + ".ogg", {380.0 + 12 * pitch++}, 0.5);
    }
    return sink.errors.empty();
}
