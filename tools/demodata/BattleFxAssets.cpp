// The battle effects' assets: the barrier's collapse, the unit move and
// barrier sounds, the normal attacks' sounds of every animation set that
// has them, and the cast voices of the heroines' magic and specials.
#include <string>

#include "DemoData.h"
#include "OggWriter.h"
#include "Placeholders.h"
#include "battlefx/BarrierHitStage.h"
#include "battlefx/CastVoiceTable.h"
#include "battlefx/NormalAttackStage.h"

namespace {

using namespace demodata;

constexpr int kCollapseTileW = 270, kCollapseTileH = 180;  // the barrier's own size
constexpr int kCollapseColumns = 10;

// The collapse, played from the last tile: a ring of light that shrinks
// and fades into the barrier's centre.
std::vector<uint8_t> CollapseSheet() {
    constexpr int rows = (kBarrierCollapseTiles + kCollapseColumns - 1) / kCollapseColumns;
    Picture sheet(kCollapseTileW * kCollapseColumns, kCollapseTileH * rows, 0);
    Mask m(sheet.width, sheet.height, 0);
    for (int t = 0; t < kBarrierCollapseTiles; ++t) {
        const int x0 = (t % kCollapseColumns) * kCollapseTileW, y0 = (t / kCollapseColumns) * kCollapseTileH;
        const double scale = (t + 1) / double(kBarrierCollapseTiles);
        const double rx = kCollapseTileW / 2.0 * scale, ry = kCollapseTileH / 2.0 * scale;
        const uint8_t alpha = static_cast<uint8_t>(80 + 175 * scale);
        for (int y = 0; y < kCollapseTileH; ++y)
            for (int x = 0; x < kCollapseTileW; ++x) {
                const double dx = (x - kCollapseTileW / 2.0) / rx, dy = (y - kCollapseTileH / 2.0) / ry;
                const double d = dx * dx + dy * dy;
                if (d > 1.0) continue;
                sheet.At(x0 + x, y0 + y) = d > 0.8 ? 0x00C0F0FF : 0x00206080;
                m.At(x0 + x, y0 + y) = d > 0.8 ? 255 : alpha / 2;
            }
        DrawLabel(sheet, x0 + 4, y0 + 4, 14, "collapse " + std::to_string(t), 0x00FFFFFF, &m);
    }
    ApplyAlpha(sheet, m);
    return EncodeTil(sheet, kCollapseTileW, kCollapseTileH);
}

}  // namespace

DEMODATA_GENERATOR(BattleFxAssets) {
    sink.Add(kBarrierCollapseSheet, kData00, PACK_LZSS, CollapseSheet());
    auto add = [&](const std::string& path, std::vector<double> notes, double seconds) {
        auto bytes = EncodeOggVorbis(SynthesizeNotes(notes, seconds, 1, 22050), 1, 22050);
        if (bytes.empty()) sink.Fail("cannot encode " + path);
        else sink.Add(path, kData01, PACK_PLAIN, std::move(bytes));
    };
    // The party's and the enemies' steps, the barrier breaking (its shake
    // is the party's hit sound, which the battle's sounds already have).
    add("data\\audio\\se\\SEB_0000.ogg", {330.0, 392.0}, 0.25);
    add("data\\audio\\se\\SEB_0001.ogg", {196.0, 165.0}, 0.25);
    add("data\\audio\\se\\SEB_0029.ogg", {1318.5, 987.8, 659.3, 440.0}, 0.8);
    // The normal attack's sounds, one short strike each, pitched by number.
    for (const AttackSoundRow& row : kAttackSoundRows)
        for (const AttackCue& cue : row.cues)
            if (cue.name) {
                const double pitch = 200.0 + 8.0 * (std::stoi(cue.name + 4) - 138);
                add(std::string("data\\audio\\se\\") + cue.name + ".ogg", {pitch, pitch * 0.75}, 0.2);
            }
    // The cast voices of every caster that has them (the five heroines
    // name every column, the guests their magic) and the heroines'
    // specials' voices.
    for (int row = 0; row < kCastVoiceRows; ++row)
        for (int c = 0; c < kCastVoiceColumns; ++c)
            if (!CastVoiceTable[row][c].Empty())
                add(std::string("data\\audio\\voice\\") + CastVoiceTable[row][c].text + ".ogg",
                    {500.0 + 40 * row + 5 * c, 620.0 + 40 * row}, 0.35);
    for (int c = 0; c < 5; ++c)
        add(std::string("data\\audio\\voice\\") + kSpecialCastVoices[c] + ".ogg", {450.0 + 40 * c, 700.0}, 0.5);
    return sink.errors.empty();
}
