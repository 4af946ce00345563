#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "archive/GameData.h"
#include "archive/PackArchive.h"
#include "battlefx/PairAttackStage.h"
#include "battlefx/PairAttackStage85.h"
#include "battlefx/PairAttackStage86.h"
#include "battlefx/PairAttackStage87.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/TileSet.h"
#include "platform/Files.h"
#include "support/HeadlessEnv.h"

namespace {

// The start-up sequence of the game over the demo data the build made:
// the archive manager with four slots, the first archive from the program
// folder with its key, then the six tables.
class DemoData : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MakeDirectory(env.folder.File("data"));
        for (const char* name : {"data00.pak", "data01.pak"}) {
            std::filesystem::copy_file(std::string(VELTRANE_TEST_DATA_DIR) + "/" + name,
                                       env.folder.File("data/") + name);
        }
        g_archiveManager.Init(4);
        g_archiveManager.OpenArchive("data\\data00.pak", VELTRANE_TEST_KEY_DATA00, TRUE);
    }
    void TearDown() override {
        tables.Clear();
        g_archiveManager.Clear();
    }
    testing_support::HeadlessEnv env;
    CGameData tables;
};

TEST_F(DemoData, TablesLoadWithEveryRowTheGameReads) {
    ASSERT_EQ(1, g_archiveManager.GetOpenedCount());
    tables.Load();
    ASSERT_GE(tables.magic.size(), 150u);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(i, tables.Magic(i)->v[0]);
    ASSERT_GE(tables.animations.size(), 53u * 12u);
    for (int i = 0; i < 53 * 12; ++i) {
        EXPECT_EQ(i, tables.Animation(i)->id);
        EXPECT_NE('\0', tables.Animation(i)->name[0]);
    }
    EXPECT_GE(tables.training.size(), 25u);
    EXPECT_GE(tables.items.size(), 60u);
    EXPECT_GE(tables.attributes.size(), 150u);
    EXPECT_GE(tables.compose.size(), 5u * 23u);
    // Shift-JIS text: the magic type words were recognised and the names are
    // double-byte text.
    EXPECT_EQ(MAGIC_HEAL, tables.Magic(1)->v[26]);
    EXPECT_STREQ("魔法00", tables.Magic(0)->Name());
    // Every item effect is a keyword or none.
    for (const ItemRow& row : tables.items) {
        EXPECT_TRUE(row.v[3] >= 0 && row.v[3] < kItemEffectCount);
        EXPECT_TRUE(row.v[4] >= -1 && row.v[4] < kItemEffectCount);
    }
}

TEST_F(DemoData, SecondArchiveOpensWithItsKey) {
    g_archiveManager.OpenArchive("data\\data01.pak", VELTRANE_TEST_KEY_DATA01, TRUE);
    ASSERT_EQ(2, g_archiveManager.GetOpenedCount());
    CDataFile note("data\\demo.txt");
    ASSERT_TRUE(g_archiveManager.ReadFile(&note));
    EXPECT_NE(0u, note.size);
}

// Every pair attack finds its pictures, effect sheets, sounds and lines,
// and the heroine who opens them her cut-in portraits and voices.
TEST_F(DemoData, ThePairAttacksAndTheFourthHeroinesCutInsAreThere) {
    g_archiveManager.OpenArchive("data\\data01.pak", VELTRANE_TEST_KEY_DATA01, TRUE);
    std::vector<std::string> paths;
    auto fx = [&](const char* name) { paths.push_back(std::string("data\\btl\\fx\\") + name + ".til"); };
    auto se = [&](const char* name) { paths.push_back(std::string("data\\audio\\se\\") + name + ".ogg"); };
    auto voice = [&](const char* name) { paths.push_back(std::string("data\\audio\\voice\\") + name + ".ogg"); };
    fx("EC003_02");
    se(CPairAttackStage::kFadeInSound);
    se(CPairAttackStage::kFadeOutSound);
    for (const PairAttackRow& row : kPairAttackRows) {
        fx(row.pictureSheet);
        for (const PairSoundRun& run : row.sounds)
            if (run.name) se(run.name);
        for (const char* line : {row.firstLine[0], row.firstLine[1], row.secondLine, row.actorLine[0], row.actorLine[1]})
            voice(line);
    }
    for (const char* sheet : {CPairAttackStage85::kCellSheet, CPairAttackStage85::kCrossSheet,
                              CPairAttackStage86::kBurstSheet, CPairAttackStage86::kFlyerSheet,
                              CPairAttackStage87::kBurstSheet})
        fx(sheet);
    for (const char* name : {"CUF01_00.til", "CUF02_01.bmp", "CUF02_01_mask.wm2", "CUF03_01.til", "CUF03_02.til",
                             "CUF03_03.bmp", "CUF03_04.til"})
        paths.push_back(std::string("data\\adv\\cutin\\") + name);
    for (const char* name : {"VBF05_00", "VBF00_06", "VBF00_27", "VBF00_20", "VBF00_13", "VBF03_00"}) voice(name);
    for (const std::string& path : paths) {
        CDataFile file(path.c_str());
        EXPECT_TRUE(g_archiveManager.ReadFile(&file) && file.size > 0) << path;
    }
}

// The pair attacks place their strike and bursts from the normal view's
// corner, some partly above and left of it: what each tile draws lies
// mostly inside that view wherever a pair puts it.
TEST_F(DemoData, ThePairAttacksStrikeAndBurstsDrawMostlyInTheNormalView) {
    g_archiveManager.OpenArchive("data\\data01.pak", VELTRANE_TEST_KEY_DATA01, TRUE);
    constexpr RECT kNormalView{200, 200, 1000, 800};
    auto mostlyInView = [&](const char* sheet, POINT at) {
        CTileSet tiles;
        if (!tiles.Load((std::string("data\\btl\\fx\\") + sheet + ".til").c_str())) return false;
        CCellImage image;
        CAlphaPlane plane;
        if (!tiles.ToImage(&image, &plane)) return false;
        // The middle tile: a burst at half its swell.
        const int w = tiles.TileWidth(), h = tiles.TileHeight(), x0 = w * (tiles.TileCount() / 2);
        int drawn = 0, inView = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (plane.Get(x0 + x, y) == 0) continue;
                ++drawn;
                const POINT p{at.x + x, at.y + y};
                inView += p.x >= kNormalView.left && p.x < kNormalView.right && p.y >= kNormalView.top &&
                          p.y < kNormalView.bottom;
            }
        return 2 * inView > drawn;
    };
    for (const PairAttackRow& row : kPairAttackRows)
        EXPECT_TRUE(mostlyInView("EC003_02", row.pose)) << row.pictureSheet;
    for (const POINT& p : CPairAttackStage86::kBurstPoints)
        EXPECT_TRUE(mostlyInView(CPairAttackStage86::kBurstSheet, POINT{p.x + 200, p.y + 200})) << p.x << "," << p.y;
    for (const POINT& p : CPairAttackStage87::kBurstPoints)
        EXPECT_TRUE(mostlyInView(CPairAttackStage87::kBurstSheet, POINT{p.x + 200, p.y + 200})) << p.x << "," << p.y;
}

// The emblems of the special cut-ins are badges: clear around their shape
// (so that their flash to white is the emblem's outline, not its tile) and,
// once they fade back, a picture apart from white.
TEST_F(DemoData, TheCutInEmblemsAreBadgesWithColoursOfTheirOwn) {
    g_archiveManager.OpenArchive("data\\data01.pak", VELTRANE_TEST_KEY_DATA01, TRUE);
    for (const char* name : {"EC000_00", "EC001_00", "EC002_00", "EC003_00", "EC004_00", "EC005_00", "EC006_00", "EC007_00", "EC007_02"}) {
        SCOPED_TRACE(name);
        CTileSet tiles;
        ASSERT_TRUE(tiles.Load((std::string("data\\btl\\fx\\") + name + ".til").c_str()));
        CCellImage image;
        CAlphaPlane plane;
        ASSERT_TRUE(tiles.ToImage(&image, &plane));
        const int w = tiles.TileWidth(), h = tiles.TileHeight();
        for (POINT corner : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}})
            EXPECT_EQ(plane.Get(corner.x, corner.y), 0) << corner.x << "," << corner.y;
        EXPECT_EQ(plane.Get(w / 2, h / 4), 255);
        COLORREF c = 0;
        ASSERT_TRUE(image.GetPixel(w / 2, h / 4, &c));
        EXPECT_LT(std::min({GetRValue(c), GetGValue(c), GetBValue(c)}), 0xA0);
    }
}

}  // namespace
