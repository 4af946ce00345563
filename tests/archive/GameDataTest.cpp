/*
 * The tests follow table text on its way from file to row. CLineList splits a file into trimmed
 * lines, SplitCsvFields cuts a line into fields, and the Parse functions of CGameData turn the
 * fields into fixed rows. These steps are tested singly on literal text first. The last tests then
 * run CGameData::Load on files, both packed and loose, so an archive has to be opened before Load
 * is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveTestUtil.h"
#include "archive/ArchiveManager.h"
#include "archive/GameData.h"
#include "archive/LineList.h"
#include "archive/PackArchive.h"
#include "platform/Files.h"

namespace {

using namespace archive_test;

TEST(LineList, SplitsTrimsAndDropsEmptyLines) {
    CLineList clean, messy;
    const std::string a = "h1,h2\na,1\nb,2";
    const std::string b = "  h1,h2 \r\n\r\n\ta,1\r\n \r\nb,2  \r\n\r\n";
    clean.SetText(a.data(), a.size());
    messy.SetText(b.data(), b.size());
    EXPECT_EQ((std::vector<std::string>{"h1,h2", "a,1", "b,2"}), clean.Lines());
    EXPECT_EQ(clean.Lines(), messy.Lines());
    // The length is given because a plain literal would end at the NUL. The seven bytes are x,
    // newline, y, NUL, z, newline, w.
    const std::string withNul("x\ny\0z\nw", 7);
    // Text ends at the NUL, so z and w are dropped. The call also replaces the lines set before.
    clean.SetText(withNul.data(), withNul.size());
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), clean.Lines());
}

TEST(GameTables, FieldsAndNumbers) {
    // Empty fields vanish and later ones move up, so HP50 lands at index 2. A field holding a
    // single space is kept, as the next line shows.
    EXPECT_EQ((std::vector<std::string_view>{"x", "3", "HP50"}), SplitCsvFields("x,3,,HP50"));
    EXPECT_EQ((std::vector<std::string_view>{"a", " ", "b"}), SplitCsvFields(",,a,, ,b,"));
    EXPECT_TRUE(SplitCsvFields(",,,").empty());
    // Parsing takes leading blanks, a sign and the digits up to the first other character, gives 0
    // when there are none, and stops at the ends of the 32-bit range instead of wrapping.
    const std::pair<const char*, int32_t> numbers[] = {{"12", 12},
                                                       {" -7x", -7},
                                                       {"+5", 5},
                                                       {"abc", 0},
                                                       {"", 0},
                                                       {"3.9", 3},
                                                       {"99999999999", INT32_MAX},
                                                       {"-99999999999", INT32_MIN}};
    for (auto [text, value] : numbers) EXPECT_EQ(value, ParseTableInt(text)) << text;
}

TEST(GameTables, ItemRows) {
    // v[0] is the row number passed in (4), not the first field. A missing v[1] becomes 0, but a
    // missing v[2] or effect becomes -1. Effect words match without regard to case, so hpautos
    // gives 43, but "hp auto" with a space matches nothing.
    struct Case {
        const char* line;
        int32_t v[5];
    };
    // A run of commas is one separator: HP50 is the third field (read as
    // the number 0) and both effects are missing.
    const Case cases[] = {
        {"x,3,,HP50", {4, 3, 0, -1, -1}},     {"x,3,7,hpautos,DMG30", {4, 3, 7, 43, 27}},
        {"x,3,7,hp auto", {4, 3, 7, -1, -1}}, {"x", {4, 0, -1, -1, -1}},
        {"x,,,,HPAUTOL", {4, 0, -1, -1, -1}}, {"x,3,7,,,DMG30,,HP50", {4, 3, 7, 27, 0}},
    };
    for (const Case& c : cases) {
        ItemRow row = CGameData::ParseItem(c.line, 4);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(c.v[i], row.v[i]) << c.line << " [" << i << "]";
    }
}

TEST(GameTables, MagicRows) {
    // The 64-byte name fills the 16 numbers between v[0] and v[17]. The eight fields after it go
    // to v[17] to v[24], so 20 lands in v[24]. No field goes to v[25]; the type word becomes v[26]
    // and the last three numbers follow from v[27].
    MagicRow row = CGameData::ParseMagic("7,ヒール,1,0,3,4,5,6,7,20,回復,30,100,50");
    EXPECT_EQ(7, row.v[0]);
    EXPECT_STREQ("ヒール", row.Name());
    EXPECT_EQ(1, row.v[17]);
    EXPECT_EQ(20, row.v[24]);
    EXPECT_EQ(0, row.v[25]);
    EXPECT_EQ(MAGIC_HEAL, row.v[26]);
    EXPECT_EQ(30, row.v[27]);
    EXPECT_EQ(50, row.v[29]);
    // An unknown or empty word gives type 0, the same as the first word in the list.
    const std::pair<const char*, int> types[] = {{"攻撃", 0}, {"補守", 3}, {"特殊", 5}, {"other", 0}, {"", 0}};
    for (auto [word, type] : types) {
        EXPECT_EQ(type, CGameData::ParseMagic(std::string("1,n,0,0,0,0,0,0,0,0,") + word).v[26]) << word;
    }
    // A name too long for its 64 bytes is cut at a whole character.
    std::string longName;
    for (int i = 0; i < 40; ++i) longName += "あ";
    MagicRow cut = CGameData::ParseMagic("1," + longName);
    // At two bytes a character, 31 characters take 62 bytes. A 32nd would need 64 and leave no
    // room for the terminator.
    EXPECT_EQ(62u, strlen(cut.Name()));
    EXPECT_EQ(0, cut.v[17]);
}

TEST(GameTables, AnimationTrainingAttributeAndComposeRows) {
    // The second field is passed over, the third is the name and the frames start at the fourth.
    // Frames without a field are 0.
    BattleAnimRow anim = CGameData::ParseAnimation("12,skip,unit_a,5,6,7");
    EXPECT_EQ(12, anim.id);
    EXPECT_STREQ("unit_a", anim.name);
    EXPECT_EQ(5, anim.frames[0]);
    EXPECT_EQ(7, anim.frames[2]);
    EXPECT_EQ(0, anim.frames[3]);
    std::string many = "1,s,n";
    // Frame i holds the number i + 1, so a shifted or dropped field would show at frames[143]. The
    // line offers 150 numbers, more than are checked.
    for (int i = 0; i < 150; ++i) many += "," + std::to_string(i + 1);
    EXPECT_EQ(144, CGameData::ParseAnimation(many).frames[143]);

    // The first field is skipped and v[0] takes the row number instead, so the number 3 in the
    // fourth field ends up in v[3].
    TrainingRow training = CGameData::ParseTraining("skip,1,2,3", 9);
    EXPECT_EQ(9, training.v[0]);
    EXPECT_EQ(3, training.v[3]);
    EXPECT_EQ(0, training.v[14]);
    // The empty field is no column: 50 is the third field.
    AttributeRow attribute = CGameData::ParseAttribute("skip,100,,50", 2);
    EXPECT_EQ(2, attribute.v[0]);
    EXPECT_EQ(100, attribute.v[1]);
    EXPECT_EQ(50, attribute.v[2]);
    EXPECT_EQ(0, attribute.v[3]);
    // Here no row number is put in front: v[0] takes the first field, so v[3] is 4.
    ComposeRecipe recipe = CGameData::ParseCompose("1,2,3,4,5");
    EXPECT_EQ(4, recipe.v[3]);
}

// The data folder and the manager must be ready before a test opens an archive or calls Load.
// Clear closes the archives again because the manager is shared by the tests.
class GameDataLoad : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MakeDirectory(env.folder.File("data"));
        g_archiveManager.Init(4);
    }
    void TearDown() override { g_archiveManager.Clear(); }
    testing_support::HeadlessEnv env;
};

TEST_F(GameDataLoad, SixTablesFromAnArchiveAndLooseFiles) {
    // Five tables are packed, with five different methods, and the sixth lies loose on disk, so a
    // single Load has to use both sources.
    std::vector<PackWriterEntry> entries = {
        {"data\\itemcompose.csv", PACK_LZSS, Bytes("1,2,3,4\r\n5,6,7,8\r\n")},
        {"data\\itemdata.csv", PACK_DES_LZSS, Bytes("name,a,b,e1,e2\nx,1,2,HP50,Win\ny,3,4,,\n")},
        {"data\\magicdata.csv", PACK_DES_PLAIN, Bytes("header\n0,a,1,2,3,4,5,6,7,9,通常\n1,b\n")},
        {"data\\training.csv", PACK_RLE, Bytes("header\nt,1\nt,2\nt,3\n")},
        {"data\\attribute.csv", PACK_LZ, Bytes("header\na,100\n")},
    };
    testing_support::WriteFile(env.folder.File("data/bc_animpatt.csv"), Bytes("header\n0,x,tiles,1,2\n"));
    testing_support::WriteFile(env.folder.File("data/a.pak"), Build(entries, true));
    g_archiveManager.OpenArchive("data\\a.pak", "testkey1", TRUE);

    CGameData data;
    data.Load();
    // The compose table has no header line, so both of its lines are rows. The other tables lose
    // their first line: three lines of items give two rows.
    EXPECT_EQ(2u, data.compose.size());
    ASSERT_EQ(2u, data.items.size());
    EXPECT_EQ(1u, data.animations.size());
    ASSERT_EQ(2u, data.magic.size());
    EXPECT_EQ(3u, data.training.size());
    EXPECT_EQ(1u, data.attributes.size());
    EXPECT_EQ(8, data.Compose(1)->v[3]);
    EXPECT_EQ(1, data.Item(1)->v[0]);
    EXPECT_EQ(MAGIC_NORMAL, data.Magic(0)->v[26]);
    EXPECT_EQ(9, data.Magic(0)->v[24]);
    EXPECT_STREQ("tiles", data.Animation(0)->name);
    // Row numbers start at 0 after the header, so the third training line is row 2.
    EXPECT_EQ(2, data.Training(2)->v[0]);

    // Item 0 has the effects HP50 and Win, which are 0 and 37. Effect 0 is a real effect, which is
    // why a missing one is stored as -1.
    EXPECT_TRUE(data.ItemHasEffect(0, 37));
    EXPECT_TRUE(data.ItemHasEffect(0, 0));
    EXPECT_FALSE(data.ItemHasEffect(-1, 0));
    // With two items, index 2 is the first one past the end. Such an index gives false here and
    // null from the row getters.
    EXPECT_FALSE(data.ItemHasEffect(2, 0));
    EXPECT_EQ(nullptr, data.Magic(2));
    EXPECT_EQ(nullptr, data.Magic(-1));

    // Loading again gives the same tables; Clear empties them all.
    data.Load();
    // Still 2 and not 4: a second Load replaces the rows instead of adding to them.
    EXPECT_EQ(2u, data.items.size());
    EXPECT_EQ(1u, data.attributes.size());
    data.Clear();
    EXPECT_TRUE(data.items.empty() && data.attributes.empty() && data.magic.empty());
}

TEST_F(GameDataLoad, MissingFilesLeaveEmptyTables) {
    CGameData data;
    data.Load();
    EXPECT_TRUE(data.compose.empty() && data.items.empty() && data.animations.empty() && data.magic.empty() &&
                data.training.empty() && data.attributes.empty());
    // A missing table is traced by its path, and Load goes on to leave the others empty too.
    EXPECT_TRUE(env.Traced("data\\magicdata.csv"));
}

}  // namespace
