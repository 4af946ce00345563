// A battle set up from the demo data and drawn headless: the HUD's bars,
// digits and turn icons at chosen pixels.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "DemoBattleFixture.h"
#include "battle/Battle.h"
#include "battle/BattleGeometry.h"
#include "battle/BattleRequests.h"
#include "battle/DiamondGrid.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "battle/MagicSelectStage.h"
#include "screens/DemoScreenTest.h"

namespace {

using battle_test::BattleFrame;

constexpr uint32_t kHpGreen = 0x0020E040, kMpBlue = 0x002060FF, kWhite = 0x00FFFFFF;

TEST_F(BattleFrame, TheDemoBattleIsSetUp) {
    EXPECT_EQ(g_battle.partyCount, 3);
    EXPECT_EQ(g_battle.enemyCount, 3);  // cells 0, 1 and 4
    EXPECT_EQ(g_battle.Unit(1, 2).cell.column, 1);
    EXPECT_EQ(g_battle.Unit(1, 2).cell.row, 1);
    EXPECT_EQ(g_battle.Unit(0, 0).tiles.TileWidth(), 268);
    EXPECT_EQ(g_battle.speedBase, 30 * 33 / 10);
}

TEST_F(BattleFrame, UnitPanelsShowBarsAndDigits) {
    g_battle.Unit(0, 1).stats.Mp() = -5;  // no bar of negative width
    g_battle.DrawHud();
    g_battle.ShowGauges(true);
    // Unit 0 on cell (0, 0): its panel at (444, 393); HP 50 of 100 is a bar
    // of 30 pixels from (61, 32), the digits "50" from x 77 (the tops of
    // their glyphs).
    EXPECT_EQ(Pixel(444 + 61 + 5, 393 + 33), kHpGreen);
    EXPECT_NE(Pixel(444 + 61 + 35, 393 + 33), kHpGreen);
    EXPECT_EQ(Pixel(444 + 77 + 3, 393 + 27), kWhite);
    EXPECT_EQ(Pixel(444 + 84 + 3, 393 + 27), kWhite);
    // MP 10 of 20: (50 x 3) / 5 = 30 pixels from (65, 42).
    EXPECT_EQ(Pixel(444 + 65 + 29, 393 + 45), kMpBlue);
    EXPECT_NE(Pixel(444 + 65 + 31, 393 + 45), kMpBlue);
    // Unit 1 on cell (1, 0), 112 pixels right: negative MP, no bar.
    EXPECT_NE(Pixel(444 + 112 + 65 + 1, 393 + 45), kMpBlue);
}

// Everything a unit panel shows lies inside the panel (its sheet's tile),
// in each mode, and short of the next panel's picture: three digits of the
// value and of the maximum, the slash and the bar at its full width.
TEST(HudLayout, EveryNumberAndBarLiesInsideItsPanel) {
    const BattlePieceRect& digits = kBattlePieceRects[PIECE_SMALL_DIGITS];
    const BattlePieceRect& gauge = kBattlePieceRects[PIECE_SMALL_GAUGE];
    for (int mode = 0; mode < kHudPanelModes; ++mode) {
        const HudPanelLayout& layout = kHudPanelLayouts[mode];
        const HudSheet& sheet = kHudSheets[layout.sheet];
        auto inside = [&](POINT at, int w, int h, const char* what) {
            EXPECT_GE(at.x, 0) << mode << " " << what;
            EXPECT_GE(at.y, 0) << mode << " " << what;
            EXPECT_LE(at.x + w, sheet.tileW) << mode << " " << what;
            EXPECT_LE(at.y + h, sheet.tileH) << mode << " " << what;
        };
        // Side by side, the next panel's picture begins past what this one
        // draws.
        const int right = mode == PANEL_LARGE_ENEMY ? sheet.tileW : kUnitPanelStepX + kUnitPanelPictureLeft;
        auto clear = [&](POINT at, int w, const char* what) { EXPECT_LE(at.x + w, right) << mode << " " << what; };
        const int numberW = (kSmallDigitCount - 1) * kSmallDigitAdvance + digits.cellW;
        const int barW = gauge.rect.right - gauge.rect.left;
        for (int r = 0; r < layout.rowCount; ++r) {
            const HudGaugeRow& row = layout.rows[r];
            inside(row.value, numberW, digits.cellH, "value");
            inside(row.max, numberW, digits.cellH, "maximum");
            inside(row.slash, digits.cellW, digits.cellH, "slash");
            inside(row.bar, barW, gauge.cellH, "bar");
            clear(row.max, numberW, "maximum");
            clear(row.bar, barW, "bar");
        }
    }
}

// The single large enemy's panel shows its numbers and bar: HP 80 of 100,
// the last digit of the maximum at x 219 and the bar 48 pixels from 173.
TEST_F(BattleFrame, TheLargeEnemysPanelShowsItsNumbersAndBar) {
    UnitStats& st = g_battle.Unit(1, 0).stats;
    st.Hp() = 80;
    st.HpMax() = 100;
    g_battle.variant = 1;
    g_battle.hudSide = 1;
    g_battle.DrawHud();
    g_battle.ShowGauges(true);
    constexpr int x = 444, y = 360;
    EXPECT_EQ(Pixel(x + 219 + 3, y + 177), kWhite);  // the top of the last "0"
    EXPECT_EQ(Pixel(x + 168 + 7 + 2, y + 177), kWhite);  // the top of the "8"
    EXPECT_EQ(Pixel(x + 173 + 47, y + 187 + 2), kHpGreen);
    EXPECT_NE(Pixel(x + 173 + 49, y + 187 + 2), kHpGreen);
}

// The small digits are legible: eleven different glyphs, none a solid
// block; the big digits fill most of their 46-pixel advance.
TEST_F(BattleFrame, TheDigitsAreLegibleAndTheBigOnesFillTheirAdvance) {
    struct Case {
        int piece, cells, minWidth;
    };
    for (const Case c : {Case{PIECE_SMALL_DIGITS, 11, 3}, Case{PIECE_BIG_DIGITS, 10, kBigDigitAdvance - 8}}) {
        const BattlePieceRect& piece = kBattlePieceRects[c.piece];
        const CAlphaPlane& plane = g_battle.gfx.pieces[c.piece].plane;
        std::set<uint64_t> glyphs;  // each glyph's ink, hashed (FNV-1a)
        for (int d = 0; d < c.cells; ++d) {
            uint64_t ink = 14695981039346656037ull;
            int left = piece.cellW, right = -1, count = 0;
            for (int y = 0; y < piece.cellH; ++y)
                for (int x = 0; x < piece.cellW; ++x) {
                    const bool on = plane.Get(d * piece.cellW + x, y) != 0;
                    ink = (ink ^ (on ? 1u : 2u)) * 1099511628211ull;
                    if (on) left = std::min(left, x), right = std::max(right, x), ++count;
                }
            glyphs.insert(ink);
            // Not a solid block over its own box.
            EXPECT_LT(count, (right - left + 1) * piece.cellH) << c.piece << " digit " << d;
            if (d != 1) {
                EXPECT_GE(right - left + 1, c.minWidth) << c.piece << " digit " << d;
            }
        }
        EXPECT_EQ(glyphs.size(), static_cast<size_t>(c.cells)) << c.piece;
    }
}

// A unit's figure leaves visible what a click aims at: the front of its own
// cell and the middles of the cells behind it (up either side, and straight
// behind), wherever its picture reaches them.
TEST_F(BattleFrame, UnitFiguresLeaveTheirCellAndTheCellsBehindInSight) {
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < g_battle.Count(s); ++i) {
            CBattleUnitSprite& u = g_battle.Unit(s, i);
            if (!u.Standing()) continue;
            SCOPED_TRACE(testing::Message() << "side " << s << " unit " << i);
            CCellImage strip;
            CAlphaPlane plane;
            ASSERT_TRUE(u.tiles.ToImage(&strip, &plane));
            const RECT& d = u.sprite.dest;
            const int tileX = u.sprite.tileIndex * u.tiles.TileWidth();
            const POINT c = g_battle.GetCellPos(s, u.cell.column, u.cell.row, true);
            for (POINT o : {POINT{0, kCellHeight / 3}, POINT{-kCellWidth / 2, -kCellHeight / 2},
                            POINT{kCellWidth / 2, -kCellHeight / 2}, POINT{0, -kCellHeight}}) {
                const POINT p{c.x + o.x, c.y + o.y};
                if (p.x < d.left || p.x >= d.right || p.y < d.top || p.y >= d.bottom) continue;
                EXPECT_EQ(plane.Get(tileX + p.x - d.left, p.y - d.top), 0) << "covers " << o.x << "," << o.y;
            }
        }
}

TEST_F(BattleFrame, StatusPanelAndTurnIcons) {
    g_battle.ShowAllyPanel(0);
    EXPECT_EQ(Pixel(123 + 49, 57 + 2), kHpGreen);
    EXPECT_NE(Pixel(123 + 51, 57 + 2), kHpGreen);
    // The fastest unit acts first: its icon is the rightmost.
    g_battle.BuildTurnOrder();  // as the battle loop's stage starts
    ASSERT_GE(g_battle.prediction.size(), 5u);
    EXPECT_EQ(g_battle.prediction[0].side, 0);
    EXPECT_EQ(g_battle.prediction[0].index, 0);
    EXPECT_EQ(g_battle.gfx.turnIcons[0].dest.left, 175);
    EXPECT_TRUE(g_battle.gfx.turnIcons[0].visible);
    EXPECT_EQ(g_battle.gfx.turnIcons[0].tileIndex, g_battle.Unit(0, 0).animSet);
    // The icons are framed tiles: a frame pixel differs from the field.
    const uint32_t before = Pixel(176, 528);
    g_battle.ShowTurnOrder(false);
    EXPECT_NE(Pixel(176, 528), before);
    // An empty prediction hides every icon.
    g_battle.RemoveUnits();
    g_battle.BuildTurnOrder();
    for (const CSpriteTileSV& icon : g_battle.gfx.turnIcons) EXPECT_FALSE(icon.visible);
}

TEST_F(BattleFrame, EnemyPanelShowsTheLargeHpLabel) {
    g_battle.ShowEnemyPanel(2);  // 1,234 HP
    EXPECT_TRUE(g_battle.gfx.panelSprite[1].visible);
    g_battle.hudSide = 1;
    g_battle.DrawHud();
    g_battle.ShowGauges(true);
    EXPECT_TRUE(g_battle.gfx.unitPanelSprite[9 + 2].visible);
    EXPECT_FALSE(g_battle.gfx.unitPanelSprite[0].visible);
}

}  // namespace

namespace {

// Every effect index of the demo's magic rows names a stage of its family.
TEST_F(BattleFrame, DemoEffectIndicesStayInTheirFamilies) {
    const struct {
        int firstRow, lastRow, firstStage, lastStage;
    } families[] = {{0, 49, 46, 82}, {50, 59, 83, 87}, {60, 69, 88, 92}, {70, 79, 93, 96}, {100, 149, 97, 119}};
    for (const auto& f : families)
        for (int row = f.firstRow; row <= f.lastRow; ++row) {
            const MagicRow* m = g_game.tables.Magic(row);
            ASSERT_NE(m, nullptr) << row;
            const int stage = f.firstStage + m->v[MV_EFFECT];
            EXPECT_TRUE(stage >= f.firstStage && stage <= f.lastStage) << "row " << row << " stage " << stage;
        }
}

}  // namespace

#include "adv/AdvScene.h"

namespace {

// The program's hooks: the scene closes the battle when released, a new
// game clears its rewards, the scene's stages keep its units moving.
TEST_F(BattleFrame, TheSceneAndTheNewGameReachTheBattle) {
    ASSERT_EQ(g_battle.open, 1);
    g_battle.dropCount = 3;
    g_battle.scores[1].growth[0] = 9;
    g_game.saveData.ResetForNewGame(0);
    EXPECT_EQ(g_battle.dropCount, 0);
    EXPECT_EQ(g_battle.scores[1].growth[0], 0);
    const int frame = g_battle.Unit(0, 0).frameIndex;
    GetSceneBattleHooks().updateUnits();
    EXPECT_NE(g_battle.Unit(0, 0).frameIndex, frame);
    g_advScene.ReleaseAll();
    EXPECT_EQ(g_battle.open, 0);
    EXPECT_EQ(g_battle.partyCount, 0);
    EXPECT_EQ(g_battle.argument, -1);
}

}  // namespace

namespace {

// Status icons by their counters: 3 or more cell 0, 1 cell 2, 0 hidden
// with the next icon 22 pixels further left.
TEST_F(BattleFrame, StatusIconsFollowTheirCounters) {
    g_battle.Status(0, 0).barrierHits = 3;
    g_battle.Status(0, 0).defenceDown = 1;
    g_battle.Status(0, 1).barrierHits = 1;
    g_battle.DrawHud();
    g_battle.ShowGauges(true);
    const CSpriteImageSV* icons = g_battle.gfx.statusIcons[0];
    EXPECT_EQ(icons[0].cellIndex, 0);
    EXPECT_TRUE(icons[0].visible);
    EXPECT_EQ(icons[0].dest.left, 502);
    EXPECT_FALSE(icons[1].visible);  // haste 0
    EXPECT_EQ(icons[2].cellIndex, 2);
    EXPECT_EQ(icons[2].dest.left, 502 + 22);
    EXPECT_EQ(g_battle.gfx.statusIcons[1][0].cellIndex, 2);
    EXPECT_FALSE(g_battle.gfx.statusIcons[2][0].visible);
}

// Setting the enemies again releases the old ones' panels with them.
TEST_F(BattleFrame, SettingEnemiesAgainReleasesTheirPanels) {
    ASSERT_GT(g_battle.gfx.unitPanel[kSideSlots].image.Width(), 0);
    g_battle.SetEnemy(99);  // no such table: no enemies
    EXPECT_EQ(g_battle.enemyCount, 0);
    EXPECT_EQ(g_battle.gfx.unitPanel[kSideSlots].image.Width(), 0);
    EXPECT_GT(g_battle.gfx.unitPanel[0].image.Width(), 0);
}

}  // namespace

#include "battle/BattleResultStage.h"

namespace {

// The script's fixed damage on the demo battle: the number is drawn with
// the damage digits over its cell once it has risen.
TEST_F(BattleFrame, FixedDamageShowsItsNumberInDamageDigits) {
    BattleResultRequest r{};
    r.attackerSide = -1;
    r.targetSide = 0;
    for (int32_t& v : r.cells) v = -1;
    r.cells[0] = 30;
    CBattleResultStage stage;
    StageArgs args;
    args.data = AllocStageData(kStageDataBattleResult, &r, sizeof r);
    stage.Enter(&args);
    FreeStageData(args.data);
    EXPECT_EQ(g_battle.Unit(0, 0).stats.Hp(), 20);
    const RECT& d = stage.numberSprites[0].dest;
    const RECT& view = g_game.viewport.view;
    auto damagePixels = [&] {
        g_game.ComposeNow();
        int n = 0;
        COLORREF c = 0;
        for (int y = d.top; y < d.bottom; ++y)
            for (int x = d.left; x < d.right; ++x)
                n += g_game.composeBuffer->GetPixel(x - view.left, y - view.top, &c) && c == RGB(0xFF, 0x60, 0x40);
        return n;
    };
    EXPECT_EQ(damagePixels(), 0);  // hidden until the first frame
    for (int n = 0; n < 8; ++n) stage.Update();
    EXPECT_GT(damagePixels(), 20);
    stage.Leave();
}

TEST_F(BattleFrame, TheMagicListShowsItsRowsAndTheHoveredMagicsInfo) {
    int32_t* slots = g_battle.Unit(0, 0).stats.magicSlots;
    for (int k = 0; k < 6; ++k) slots[k] = -1;
    slots[0] = 0;
    slots[1] = 25;
    CMagicSelectStage stage;
    StageArgs args;
    stage.Enter(&args);
    ASSERT_EQ(stage.list.count, 2);
    ASSERT_TRUE(stage.list.rows[1].HasPicture());
    EXPECT_TRUE(stage.list.rows[1].widget.sprite.visible);
    EXPECT_EQ(stage.list.rows[1].widget.sprite.dest.top, 120 + 38);
    EXPECT_NE(Pixel(100, 120 + 38 + 30), 0u);
    ASSERT_TRUE(stage.list.info.image.HasPixels());
    EXPECT_FALSE(stage.list.info.sprite.visible);
    // Magic 25 is the second magic of the right column: cell 3.
    stage.OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 120 + 38 + 10));
    EXPECT_TRUE(stage.list.info.sprite.visible);
    EXPECT_EQ(stage.list.info.sprite.src.left, 350);
    EXPECT_EQ(stage.list.info.sprite.src.top, 58);
    EXPECT_EQ(stage.list.info.sprite.dest.top, 466);
    stage.OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(700, 10));
    EXPECT_FALSE(stage.list.info.sprite.visible);
}

}  // namespace
