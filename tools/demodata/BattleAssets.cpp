// The battle's pictures and tables, drawn from the battle's geometry: the
// sheet btl1 that the battle cuts its cursors, gauges, digits and icons from,
// the HUD's portrait and icon sheets, the floors, a map and its backdrops,
// the unit sheets of the demo battles' animation sets, the barrier picture
// and the enemy tables of the demo battle and the mock battle.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "AtlasDrawing.h"
#include "DemoData.h"
#include "EnemyTableLines.h"
#include "OggWriter.h"
#include "battle/BattleGeometry.h"
#include "battle/BattleUnitSprite.h"
#include "battle/BattleVoices.h"
#include "battle/DiamondGrid.h"

namespace {

using namespace demodata;

constexpr uint32_t kField = 0x00385030;
// An ordinary unit's figure: half its width, and how far it rises above and
// reaches below its cell's middle (the cell straight behind lies a cell's
// height up, the front corner half of one down).
constexpr int kUnitFigureHalfWidth = 30, kUnitFigureRise = 84, kUnitFigureDrop = 20;

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A diamond of the cell's size, filled, into picture and mask; the part
// outside `clip` (the whole picture when none) is left alone.
void Diamond(Picture& p, Mask* m, int x0, int y0, int w, int h, uint32_t colour, uint8_t alpha,
             const RECT* clip = nullptr) {
    const RECT all{0, 0, p.width, p.height};
    const RECT& c = clip ? *clip : all;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = std::abs(x - w / 2.0) / (w / 2.0), dy = std::abs(y - h / 2.0) / (h / 2.0);
            if (dx + dy > 1.0) continue;
            if (x0 + x < c.left || x0 + x >= c.right || y0 + y < c.top || y0 + y >= c.bottom) continue;
            const bool edge = dx + dy > 0.9;
            p.At(x0 + x, y0 + y) = edge ? 0x00FFFFFF : colour;
            if (m) m->At(x0 + x, y0 + y) = edge ? 255 : alpha;
        }
}

void DrawBtl1(DemoSink& sink) {
    Picture p(kBattleSheetWidth, kBattleSheetHeight, 0);
    Mask m(kBattleSheetWidth, kBattleSheetHeight, 0);
    static constexpr uint32_t kCursorColours[5] = {0x00FFD040, 0x0040C0FF, 0x00FF4040, 0x0040FF80, 0x00C0C0C0};
    for (int p0 = 0; p0 < kBattlePieces; ++p0) {
        const BattlePieceRect& piece = kBattlePieceRects[p0];
        const RECT& r = piece.rect;
        switch (p0) {
        case PIECE_CELL_CURSOR:
        case PIECE_LARGE_CURSOR:
            for (int n = 0; n * piece.cellH < H(r); ++n)
                Diamond(p, &m, r.left, r.top + n * piece.cellH, piece.cellW, piece.cellH, kCursorColours[n % 5], 96);
            break;
        case PIECE_GAUGE:
        case PIECE_SMALL_GAUGE:
            // HP green, MP blue, full width.
            p.FillRect(r.left, r.top, W(r), piece.cellH, 0x0020E040);
            p.FillRect(r.left, r.top + piece.cellH, W(r), piece.cellH, 0x002060FF);
            m.FillRect(r.left, r.top, W(r), H(r), 255);
            break;
        case PIECE_SMALL_DIGITS:
        case PIECE_BIG_DIGITS:
        case PIECE_DAMAGE_DIGITS:
        case PIECE_HEAL_DIGITS: {
            const uint32_t colour = p0 == PIECE_HEAL_DIGITS     ? 0x0060FF60
                                    : p0 == PIECE_DAMAGE_DIGITS ? 0x00FF6040
                                                                : 0x00FFFFFF;
            if (p0 == PIECE_SMALL_DIGITS) {
                // The face at its own size, two columns apart at the
                // numbers' 7-pixel advance.
                FaceDigits(p, m, r, piece.cellW, piece.cellH, kFaceW, colour);
            } else if (p0 == PIECE_BIG_DIGITS) {
                // The turn counter's digits fill their 46-pixel advance
                // and the cell's rows above the turn label (drawn 24 rows
                // down the counter) and the right column's unit panel (25
                // rows below the counter's top), so every turn reads whole.
                constexpr int kBigDigitRows = 22;
                FaceDigits(p, m, r, piece.cellW, kBigDigitRows, kBigDigitAdvance - 2, colour);
            } else {
                Digits(p, m, r, piece.cellW, piece.cellH, colour);
            }
            break;
        }
        case PIECE_SIDE_INDICATOR:
            // The button's looks (normal, hovered, pressed ..): each names
            // what it does, whichever side is shown.
            Cells(p, &m, r, piece.cellW, piece.cellH, 0x00305070, [](int) { return std::string("表示"); });
            break;
        default:
            Cells(p, &m, r, piece.cellW, piece.cellH, 0x00305070,
                  [&](int n) { return std::string(piece.name) + (W(r) > piece.cellW ? " " + std::to_string(n) : ""); });
            break;
        }
    }
    const std::string base = kBattleSheet;
    sink.Add(base + ".bmp", kData00, PACK_LZSS, EncodeBmp24(p));
    sink.Add(base + ".wm2", kData00, PACK_LZSS, EncodeWm2(m));
}

// A tile sheet of framed named tiles, opaque over `drawn(n)` (w x h from
// column x of the tile's top row; the whole tile when none) and clear
// beyond it.
struct Size {
    int x, w, h;
};
template <class Drawn>
std::vector<uint8_t> NamedTiles(int tileW, int tileH, int count, uint32_t fill, const std::string& prefix,
                                Drawn drawn) {
    Picture sheet(tileW * count, tileH, 0);
    Mask m(tileW * count, tileH, 0);
    for (int n = 0; n < count; ++n) {
        const Size s = drawn(n);
        DrawPanel(sheet, &m, n * tileW + s.x, 0, s.w, s.h, fill, prefix + std::to_string(n));
    }
    ApplyAlpha(sheet, m);
    return EncodeTil(sheet, tileW, tileH);
}
std::vector<uint8_t> NamedTiles(int tileW, int tileH, int count, uint32_t fill, const std::string& prefix) {
    return NamedTiles(tileW, tileH, count, fill, prefix, [&](int) { return Size{0, tileW, tileH}; });
}

// A unit sheet: 48 frames (12 patterns of four) of a figure standing on the
// anchor's cell, the frame number written on it. An ordinary unit's figure
// stands on its cell's middle and rises less than a cell's height above
// it, so that the front of its own cell and the cells behind it still show
// where a click finds them; the large enemy fills its picture and covers
// at five eighths, since it stands in front of the cells behind its middle
// and the spells cast on those cells play under it.
std::vector<uint8_t> UnitSheet(int tileW, int tileH, int set) {
    constexpr int kFrames = kAnimPatterns * 4;
    Picture sheet(tileW * 8, tileH * (kFrames / 8), 0);
    Mask m(sheet.width, sheet.height, 0);
    const uint32_t colour = 0x00402020 + 0x00081830 * static_cast<uint32_t>(set % 8);
    // The cell's middle in the tile, as the battle places the sheet.
    const POINT anchor = UnitSpriteOffset(tileW, POINT{0, 0});
    const bool large = tileW == kUnitTileWidths[2];
    const int footX = kCellWidth / 2 - anchor.x, footY = kCellHeight / 2 - anchor.y;
    const int rx = large ? tileW / 5 : kUnitFigureHalfWidth;
    const int top = large ? tileH / 10 : footY - kUnitFigureRise, bottom = large ? tileH * 9 / 10 : footY + kUnitFigureDrop;
    const int cx = large ? tileW / 2 : footX, cy = (top + bottom) / 2, ry = (bottom - top) / 2;
    for (int n = 0; n < kFrames; ++n) {
        const int x0 = (n % 8) * tileW, y0 = (n / 8) * tileH;
        for (int y = std::max(0, top); y < std::min(tileH, bottom); ++y)
            for (int x = std::max(0, cx - rx); x < std::min(tileW, cx + rx); ++x) {
                const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
                if (dx * dx + dy * dy > 1.0) continue;
                sheet.At(x0 + x, y0 + y) = colour + 0x00040404 * static_cast<uint32_t>(n % 4);
                m.At(x0 + x, y0 + y) = large ? 160 : 255;
            }
        DrawLabel(sheet, x0 + cx - rx + 4, y0 + cy - 12, 12, "u" + Two(set), 0x00FFFFFF, &m);
        DrawLabel(sheet, x0 + cx - rx + 4, y0 + cy, 12, std::to_string(n), 0x00FFFFFF, &m);
    }
    ApplyAlpha(sheet, m);
    return EncodeTil(sheet, tileW, tileH);
}

// The demo's unit sheets by animation set: the party members and guests,
// three enemies (44: the wolf, whose blow sounds) and (last) the large
// enemy, one sheet width each.
struct UnitSheetSize {
    int set, tileW, tileH;
};
constexpr UnitSheetSize kUnitSheets[] = {{0, 268, 215},  {1, 268, 215},  {2, 268, 215},  {3, 268, 215},
                                         {4, 268, 215},  {5, 268, 215},  {6, 268, 215},  {7, 268, 215},
                                         {8, 268, 215},  {9, 268, 215},  {10, 268, 215}, {11, 268, 215},
                                         {13, 350, 348}, {14, 350, 348}, {44, 350, 348}, {40, 580, 316}};
static_assert(kUnitTileWidths[0] == 268 && kUnitTileWidths[1] == 350 && kUnitTileWidths[2] == 580);
// The large enemy's set, and the first enemy set (tile 0 of the enemy sheets).
constexpr int kLargeEnemySet = 40, kEnemySetBase = 13;
static_assert(std::end(kUnitSheets)[-1].set == kLargeEnemySet && std::end(kUnitSheets)[-1].tileW == kUnitTileWidths[2]);

}  // namespace

DEMODATA_GENERATOR(BattleSheets) {
    DrawBtl1(sink);
    static constexpr uint32_t kSheetFills[kHudSheetCount] = {0x00604030, 0x00503060, 0x00306050, 0x00604030,
                                                             0x00503060};
    static constexpr int kSheetTiles[kHudSheetCount] = {13, 40, 53, 13, 40};
    static constexpr const char* kSheetNames[kHudSheetCount] = {"face ", "enemy ", "", "", "e"};
    for (int k = 0; k < kHudSheetCount; ++k) {
        const HudSheet& h = kHudSheets[k];
        // A unit panel's picture fills the ordinary panel's corner of its
        // tile but the columns the panel before it draws into; the large
        // enemy's fills the whole tile.
        auto drawn = [&](int n) {
            const bool panel = k == SHEET_ALLY_PANEL || k == SHEET_ENEMY_PANEL;
            if (!panel || (k == SHEET_ENEMY_PANEL && n + kEnemySetBase == kLargeEnemySet))
                return Size{0, h.tileW, h.tileH};
            return Size{kUnitPanelPictureLeft, kUnitPanelW - kUnitPanelPictureLeft, kUnitPanelH};
        };
        sink.Add(h.path, kData00, PACK_LZSS, NamedTiles(h.tileW, h.tileH, kSheetTiles[k], kSheetFills[k], kSheetNames[k], drawn));
    }
    sink.Add(kBarrierSheet, kData00, PACK_LZSS, NamedTiles(270, 180, 1, 0x00206080, "barrier"));
    return true;
}

DEMODATA_GENERATOR(BattleField) {
    // The map: a plain field (the floors' ground is the same colour, so
    // their copies leave no edges on it).
    Picture map(1200, 800, kField);
    sink.Add("data\\btl\\map\\BS001_00.bmp", kData01, PACK_LZSS, EncodeBmp24(map));
    // Two floors of 562 x 288, one above the other.
    // The floors are copied onto the map without a key: their ground is
    // the field's colour, and their grids lie where the battle's grids do
    // (the party floor goes to (135, 497), its grid bounds start at
    // (140, 504)).
    // The enemy floor, copied second at (503, 313), covers a corner of the
    // party grid: each floor also carries the party cells under that corner.
    Picture floors(562, 576, kField);
    for (int f = 0; f < 2; ++f) {
        const RECT floorCell{0, f * 288, 562, f * 288 + 288};
        DiamondGrid party;
        party.Build(RECT{140 - 503, f * 288 + 504 - 313, 140 - 503 + 552, f * 288 + 504 - 313 + 276}, kCellWidth,
                    kCellHeight);
        for (const RECT& c : party.cells)
            Diamond(floors, nullptr, c.left, c.top, kCellWidth, kCellHeight, 0x00605040, 255, &floorCell);
        DiamondGrid g;
        g.Build(RECT{5, f * 288 + 7, 5 + 552, f * 288 + 7 + 276}, kCellWidth, kCellHeight);
        for (const RECT& c : g.cells)
            Diamond(floors, nullptr, c.left, c.top, kCellWidth, kCellHeight, f ? 0x00504060 : 0x00605040, 255);
    }
    sink.Add("data\\btl\\btl4.bmp", kData01, PACK_LZSS, EncodeBmp24(floors));
    for (int v = 1; v <= 2; ++v) {
        Picture backdrop(1200, 800, v == 1 ? 0x00101828 : 0x00203020);
        DrawLabel(backdrop, 20, 20, 24, "backdrop EM000_0" + std::to_string(v), 0x00FFFFFF);
        sink.Add("data\\btl\\map\\EM000_0" + std::to_string(v) + ".bmp", kData01, PACK_LZSS, EncodeBmp24(backdrop));
    }
    for (const UnitSheetSize& u : kUnitSheets)
        sink.Add("data\\btl\\unit\\u" + Two(u.set) + ".til", kData01, PACK_LZSS, UnitSheet(u.tileW, u.tileH, u.set));
    return true;
}

DEMODATA_GENERATOR(BattleEnemyTables) {
    // Candidates: monster skills 100.. (pose 0), plain attacks.
    const std::string attackA = "100,0,101,0,-1,0,102,0", attackB = "103,0,104,0,-1,0,100,0";
    const std::string& header = kEnemyTableHeader;
    // The mock battle (1) and the demo battle (2).
    const std::string mock = header + "\r\n" + EnemyLine(0, 1, 13, "スライム", 60, 18, 0, attackA + "," + attackB) +
                             "\r\n" + EnemyLine(1, -1, 13, "-", 0, 0, 0, attackA + "," + attackB) + "\r\n" +
                             EnemyLine(2, 2, 14, "コウモリ", 40, 25, 1, attackA + "," + attackB) + "\r\n";
    const std::string demo = header + "\r\n" + EnemyLine(0, 3, 14, "オオカミ", 90, 22, 2, attackA + "," + attackB) +
                             "\r\n" + EnemyLine(1, 1, 13, "スライム", 60, 18, 0, attackA + "," + attackB) + "\r\n" +
                             EnemyLine(2, -1, 13, "-", 0, 0, 0, attackA + "," + attackB) + "\r\n" +
                             EnemyLine(3, -1, 13, "-", 0, 0, 0, attackA + "," + attackB) + "\r\n" +
                             EnemyLine(4, 4, 13, "ゴーレム", 1234, 12, 1, attackA + "," + attackB) + "\r\n";
    // The demo's battles: two slow slimes at the back that seldom strike
    // and take a few rounds of blows (the party wins, using its skills, a
    // pair attack and Mina's fire more than once on the way),
    // and three golems in front, as quick as the party, that strike every
    // turn, each with a monster skill of its own, and cannot be felled (the
    // party has its turns, and loses). The first to act hits one cell, so
    // the others have their turns before the party falls.
    const std::string seldom = "100,0,-1,0,-1,0,-1,0";
    auto always = [](int skill) {
        const std::string c = std::to_string(skill) + ",0,";
        return c + c + c + c.substr(0, c.size() - 1);
    };
    auto empty = [&](int row) { return EnemyLine(row, -1, 13, "-", 0, 0, 0, seldom + "," + seldom) + "\r\n"; };
    const std::string weak = header + "\r\n" + EnemyLine(0, 1, 13, "スライム", 700, 5, 0, seldom + "," + seldom, 1) +
                             "\r\n" + empty(1) + EnemyLine(2, 1, 13, "スライム", 700, 4, 0, seldom + "," + seldom, 1) +
                             "\r\n";
    std::string strong = header + "\r\n";
    for (int row = 0; row < 6; ++row) strong += empty(row);
    // Their skill rows (all plain strikes): stages 118, 112 and 105.
    constexpr int kGolemSkills[3] = {136, 130, 100};
    for (int row = 6; row < 9; ++row) {
        const std::string a = always(kGolemSkills[row - 6]);
        strong += EnemyLine(row, 4, 13, "ゴーレム", 9999, 50, 0, a + "," + a) + "\r\n";
    }
    sink.Add("data\\btl\\csv\\enemy001.csv", kData01, PACK_LZSS, TextBytes(mock));
    sink.Add("data\\btl\\csv\\enemy002.csv", kData01, PACK_LZSS, TextBytes(demo));
    sink.Add("data\\btl\\csv\\enemy003.csv", kData01, PACK_LZSS, TextBytes(weak));
    sink.Add("data\\btl\\csv\\enemy004.csv", kData01, PACK_LZSS, TextBytes(strong));
    // The party's long battles in the hills: two slimes that cannot be
    // felled and seldom strike, so the party tries all it has (and wins
    // with an item). The second also knows a spell of the party's (magic
    // 0), which it casts when its blow is not chosen, and magic 45 (which
    // no member carries), which plays magic 43's effect on all nine cells
    // of the party grid and sets no status.
    const std::string casting = "100,0,0,0,45,0,-1,0";
    const std::string lasting = header + "\r\n" +
                                EnemyLine(0, 1, 13, "スライム", 9999, 5, 0, seldom + "," + seldom, 1) + "\r\n" +
                                empty(1) + EnemyLine(2, 1, 13, "スライム", 9999, 4, 0, casting + "," + casting, 1) +
                                "\r\n";
    sink.Add("data\\btl\\csv\\enemy030.csv", kData01, PACK_LZSS, TextBytes(lasting));
    return true;
}

// The hurt and knock-out voices of every character that has them, the
// knock-out sound and the hit sounds.
DEMODATA_GENERATOR(BattleVoices) {
    auto add = [&](const std::string& path, std::vector<double> notes, double seconds) {
        auto bytes = EncodeOggVorbis(SynthesizeNotes(notes, seconds, 1, 22050), 1, 22050);
        if (bytes.empty()) sink.Fail("cannot encode " + path);
        else sink.Add(path, kData01, PACK_PLAIN, std::move(bytes));
    };
    for (int id = 0; HasBattleVoice(id); ++id) {
        UnitStats s{};
        s.HpMax() = 100;
        char name[16];
        for (int hp : {100, 50, 10}) {
            s.Hp() = hp;
            HurtVoiceName(id, s, name);
            add(std::string("data\\audio\\voice\\") + name + ".ogg", {400.0 + 40 * id - hp}, 0.3);
        }
        KnockOutVoiceName(id, name);
        add(std::string("data\\audio\\voice\\") + name + ".ogg", {300.0 + 40 * id, 200.0 + 40 * id}, 0.6);
    }
    add(std::string("data\\audio\\se\\") + kKnockOutSe + ".ogg", {160.0, 90.0}, 0.4);
    // The hit sounds: the party's, the reflected hit's and the enemies'.
    auto hit = [&](const char* name, double pitch) {
        add(std::string("data\\audio\\se\\") + name + ".ogg", {pitch, pitch / 2}, 0.2);
    };
    hit(kPartyHitSe, 600.0);
    hit(kReflectedHitSe, 900.0);
    std::set<std::string> enemyHits;
    for (const EnemyHitSe& e : kEnemyHitSe)
        if (enemyHits.insert(e.name).second) hit(e.name, 300.0 + 20.0 * e.firstSet);
    return sink.errors.empty();
}
