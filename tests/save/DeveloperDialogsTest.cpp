// The developer dialogs' models on a game state of their own: what each
// handler writes, what a refresh shows, and what is refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "save/CharacterParamDialog.h"
#include "save/FlagEditDialog.h"
#include "save/RegisterEditDialog.h"

namespace {

using Dialog = CCharacterParamDialog;

// Reading skips leading blanks, takes one sign at most and stops at the first character that is
// not a digit, so "0x10" gives 0 and "+-5" has no number at all. Unlike atoi, whose result is
// undefined when the number does not fit, values beyond int32 stop at its ends: "99999999999"
// gives INT_MAX.
TEST(FieldNumber, IsTheLeadingNumberAsAtoiReadsIt) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"1 2", 1},
        {"+-5", 0},
        {"-", 0},
        {"99999999999", INT_MAX},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"0x10", 0},
        {"-99999999999", INT_MIN},
        {"\t+8px", 8},
        {"007", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(FieldNumber(c.text), c.value) << '"' << c.text << '"';
}

class CharacterParamDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stat s of character i holds 100 * i + s, for example 203 for stat 3 of character 2, so a
        // write that lands on the wrong character or stat shows up.
        for (int i = 0; i < kCharacterCount; ++i) {
            CharacterRecord& c = data.characters[i];
            std::snprintf(c.name, sizeof(c.name), "chara%d", i);
            for (int s = 0; s < kStatCount; ++s) c.baseStats[s] = 100 * i + s;
        }
        ASSERT_TRUE(dialog.Open(2));
    }
    // This method hides the type of the same name inside the fixture's tests, which is why they
    // write ::Stat for the type.
    int32_t Stat(int character, Stat s) const { return data.characters[character].baseStats[s]; }

    // Declared before the dialog, which is built on it and writes straight into it; the order of
    // these members matters.
    CSaveData data;
    Dialog dialog{data};
};

TEST_F(CharacterParamDialogTest, EachStatFieldWritesItsStatsOfTheCurrentCharacter) {
    struct Case {
        int edit;  // 0..6: HP, MP, AP, MG, SP, AR, ST
        const char* text;
        ::Stat first, second;  // both get the value
        int32_t value;
    };
    const Case cases[] = {
        {0, "120", STAT_HP, STAT_HP_MAX, 120}, {1, "77", STAT_MP, STAT_MP_MAX, 77},
        {2, "5", STAT_AP, STAT_AP, 5},         {3, "6", STAT_MG, STAT_MG, 6},
        {4, "-8", STAT_SP, STAT_SP, -8},       {5, "9", STAT_AR, STAT_AR, 9},
        {6, "10", STAT_ST, STAT_ST, 10},       {0, "lots", STAT_HP, STAT_HP_MAX, 0},
        {1, "12abc", STAT_MP, STAT_MP_MAX, 12},
    };
    for (const Case& c : cases) {
        // Called again by hand so that each case starts from the same names and stats, with the
        // dialog open on character 2. It does not reset the magic masks or the stock.
        SetUp();
        const CharacterRecord before = data.characters[2];
        ASSERT_TRUE(dialog.Type(Dialog::kFirstStatEdit + c.edit, c.text));
        CharacterRecord expected = before;
        // HP and MP change the current value and the maximum together. The other cases name one
        // stat twice, so the double assignment does no harm.
        expected.baseStats[c.first] = expected.baseStats[c.second] = c.value;
        // Comparing the whole record also catches a write to a field the case does not name.
        EXPECT_EQ(std::memcmp(&data.characters[2], &expected, sizeof(expected)), 0) << "edit " << c.edit;
        // 100 is 100 * 1 + 0 from SetUp, STAT_HP being stat 0.
        EXPECT_EQ(Stat(1, STAT_HP), 100) << "another character changed";
    }
}

TEST_F(CharacterParamDialogTest, ARefreshShowsTheMaximaAndWritesNothingBack) {
    // Current and maximum HP differ on purpose: the field shows 90, so a refresh that ran the
    // edit's own handler would turn the 30 into 90.
    data.characters[4].baseStats[STAT_HP] = 30;
    data.characters[4].baseStats[STAT_HP_MAX] = 90;
    data.characters[4].learnedMask = 0b101;
    const CSaveData before = data;
    // Selecting a character refreshes the fields by itself; the explicit Refresh further down
    // checks a second pass over the same data.
    ASSERT_TRUE(dialog.Select(Dialog::kCharacterList, 4));
    EXPECT_EQ(dialog.character(), 4);
    EXPECT_EQ(dialog.Text(Dialog::kFirstStatEdit), "90");
    EXPECT_EQ(dialog.Text(Dialog::kFirstStatEdit + 6), std::to_string(Stat(4, STAT_ST)));
    EXPECT_TRUE(dialog.Checked(Dialog::kFirstLearnedBox + 2));
    EXPECT_FALSE(dialog.Checked(Dialog::kFirstLearnedBox + 1));
    dialog.Refresh();
    EXPECT_EQ(std::memcmp(data.characters, before.characters, sizeof(data.characters)), 0);
    EXPECT_EQ(Stat(4, STAT_HP), 30) << "the refresh wrote the shown maximum into the current HP";
}

TEST_F(CharacterParamDialogTest, MagicBoxesSetAndClearTheirBits) {
    data.characters[2].learnedMask = 0;
    data.characters[2].upgradedMask = 1u << 23;
    // The masks were changed after SetUp opened the dialog, so the boxes have to be brought in
    // line before they are clicked.
    dialog.Refresh();
    ASSERT_TRUE(dialog.Click(Dialog::kFirstLearnedBox + 5));
    // Bit 23 starts set, so this click clears it, while the next one sets bit 0; the mask ends as
    // 1.
    ASSERT_TRUE(dialog.Click(Dialog::kFirstUpgradedBox + 23));
    ASSERT_TRUE(dialog.Click(Dialog::kFirstUpgradedBox + 0));
    EXPECT_EQ(data.characters[2].learnedMask, 1u << 5);
    EXPECT_EQ(data.characters[2].upgradedMask, 1u);
    ASSERT_TRUE(dialog.Click(Dialog::kFirstLearnedBox + 5));
    EXPECT_EQ(data.characters[2].learnedMask, 0u);
}

TEST_F(CharacterParamDialogTest, StockFieldsWriteTheirIndexAndAreNotRefreshed) {
    int index = 0;
    for (const Dialog::StockRow& row : Dialog::kStockRows) {
        // Each row has to begin where the one before it ended, so the rows cover the stock indices
        // from 0 to kItemStockCount - 1 without a gap or overlap.
        EXPECT_EQ(row.first, index) << row.label;
        index += row.count;
    }
    EXPECT_EQ(index, kItemStockCount);
    ASSERT_TRUE(dialog.Type(Dialog::kFirstStockEdit + 16, "3"));
    ASSERT_TRUE(dialog.Type(Dialog::kFirstStockEdit + 27, "x"));
    // Typing "x" stored 0. The 9 is then put in behind the dialog's back, so if changing character
    // wrote the fields back, it would be lost.
    data.itemStock[27] = 9;
    EXPECT_EQ(data.itemStock[16], 3);
    ASSERT_TRUE(dialog.Select(Dialog::kCharacterList, 0));
    // The stock belongs to no single character, and its fields keep their typed text when another
    // one is selected.
    EXPECT_EQ(dialog.Text(Dialog::kFirstStockEdit + 16), "3");
    EXPECT_EQ(data.itemStock[27], 9);
}

TEST_F(CharacterParamDialogTest, OutOfRangeCharactersAndControlsAreRefused) {
    const CSaveData before = data;
    // Valid indices are 0 to 12, so 13 is the first one past the end. A refused call must leave
    // character 2 selected.
    for (int index : {-1, 13, 1000}) {
        EXPECT_FALSE(dialog.Select(Dialog::kCharacterList, index)) << index;
        EXPECT_FALSE(dialog.Open(index)) << index;
    }
    EXPECT_EQ(dialog.character(), 2);
    EXPECT_EQ(dialog.Entries(Dialog::kCharacterList).size(), 13u);
    EXPECT_EQ(dialog.Entries(Dialog::kCharacterList)[12], "chara12");
    // The first id past the stock fields. The two lines after it use valid ids with the wrong
    // action: typing into a box and clicking an edit field.
    EXPECT_FALSE(dialog.Type(Dialog::kFirstStockEdit + kItemStockCount, "5"));
    EXPECT_FALSE(dialog.Type(Dialog::kFirstLearnedBox, "5"));
    EXPECT_FALSE(dialog.Click(Dialog::kFirstStatEdit));
    EXPECT_EQ(std::memcmp(data.characters, before.characters, sizeof(data.characters)), 0);
    EXPECT_EQ(std::memcmp(data.itemStock, before.itemStock, sizeof(data.itemStock)), 0);
    ASSERT_TRUE(dialog.Click(Dialog::kOk));
    EXPECT_FALSE(dialog.open());
}

class FlagEditDialogTest : public ::testing::Test {
protected:
    CSaveData data;
    // Zero means no silent replay is running, so the boxes do change flags. It stands before the
    // dialog because the dialog's constructor takes it.
    int loadReplay = 0;
    CFlagEditDialog dialog{data, loadReplay};
};

TEST_F(FlagEditDialogTest, PageButtonsKeepTheLimitsAndRefresh) {
    struct Case {
        int page, button, after;
    };
    // Pages run from 0 to 31 with 100 flags each. At either end the button leaves the page as it
    // is, yet the click still succeeds and refreshes.
    const Case cases[] = {
        {31, CPagedDialog::kNext, 31},
        {0, CPagedDialog::kPrevious, 0},
        {5, CPagedDialog::kNext, 6},
        {5, CPagedDialog::kPrevious, 4},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(dialog.Open(c.page));
        // Set after Open, so the box can show it only if the click refreshes. Next from page 5
        // looks for flag 642 in box 42 of page 6.
        data.SetFlag(100 * c.after + 42, TRUE);
        ASSERT_TRUE(dialog.Click(c.button));
        EXPECT_EQ(dialog.page(), c.after);
        EXPECT_TRUE(dialog.Checked(CFlagEditDialog::kFirstBox + 42)) << "page " << c.after << " not refreshed";
        char label[16];
        std::snprintf(label, sizeof(label), "%4d", 100 * c.after + 7);
        EXPECT_EQ(dialog.Text(CFlagEditDialog::kFirstBox + 7), label);
    }
    ASSERT_TRUE(dialog.Open(0));
    EXPECT_EQ(dialog.Text(CFlagEditDialog::kFirstBox + 3), "   3") << "labels are padded to four";
}

TEST_F(FlagEditDialogTest, ClearThenOneBoxLeavesExactlyThatFlag) {
    // 31 and 32 lie on either side of the border between two 32-bit words, 3199 is the last flag,
    // and 1234 is box 34 of page 12, the page opened below.
    for (int n : {0, 31, 32, 1234, 3199}) data.SetFlag(n, TRUE);
    ASSERT_TRUE(dialog.Open(12));
    EXPECT_TRUE(dialog.Checked(CFlagEditDialog::kFirstBox + 34));
    ASSERT_TRUE(dialog.Click(CFlagEditDialog::kClear));
    EXPECT_FALSE(dialog.Checked(CFlagEditDialog::kFirstBox + 34));
    // Clear empties the flags of all pages, not just those of the page on show.
    for (uint32_t word : data.flags) EXPECT_EQ(word, 0u);
    ASSERT_TRUE(dialog.Click(CFlagEditDialog::kFirstBox + 7));
    // Goes through the whole range, so a box that reached a second flag would be caught. Box 7 of
    // page 12 is flag 100 * 12 + 7 = 1207.
    for (int n = 0; n < kFlagCount; ++n) EXPECT_EQ(data.TestFlag(n), n == 1207) << n;
    ASSERT_TRUE(dialog.Click(CFlagEditDialog::kFirstBox + 7));
    EXPECT_EQ(data.TestFlag(1207), 0);
}

TEST_F(FlagEditDialogTest, OutOfRangePagesAreRefused) {
    ASSERT_TRUE(dialog.Open(3));
    for (int page : {-1, 32}) EXPECT_FALSE(dialog.Open(page)) << page;
    EXPECT_EQ(dialog.page(), 3);
    // One id before the first box. Neither this nor typing into a box is accepted, though the
    // dialog is open.
    EXPECT_FALSE(dialog.Click(CFlagEditDialog::kFirstBox - 1));
    EXPECT_FALSE(dialog.Type(CFlagEditDialog::kFirstBox, "1"));
    ASSERT_TRUE(dialog.Click(CPagedDialog::kClose));
    EXPECT_FALSE(dialog.open());
}

// While a load replays silently the flags stay as they are, as the script's
// flag commands leave them; the registers are written all the same.
TEST(DeveloperDialogs, TheSilentReplaySkipsFlagChangesOnly) {
    for (int replay : {0, 1}) {
        CSaveData data;
        data.SetFlag(5, TRUE);
        int loadReplay = replay;
        CFlagEditDialog flags(data, loadReplay);
        CRegisterEditDialog registers(data);
        ASSERT_TRUE(flags.Open(0));
        ASSERT_TRUE(registers.Open(1));
        // The click is accepted in both passes; during a replay it just leaves the flag unchanged.
        ASSERT_TRUE(flags.Click(CFlagEditDialog::kFirstBox + 9));
        EXPECT_EQ(data.TestFlag(9), replay ? 0 : 1) << "replay " << replay;
        ASSERT_TRUE(flags.Click(CFlagEditDialog::kClear));
        EXPECT_EQ(data.TestFlag(5), replay ? 1 : 0) << "replay " << replay;
        // After a Clear that the replay suppressed, flag 5 is still set, and the refreshed box has
        // to show that rather than an emptied page.
        EXPECT_TRUE(flags.Checked(CFlagEditDialog::kFirstBox + 5) == (replay != 0)) << "Clear refreshes";
        ASSERT_TRUE(registers.Type(CRegisterEditDialog::kFirstEdit + 4, "64"));
        // Field 4 of page 1 is register 100 * 1 + 4 = 104.
        EXPECT_EQ(data.GetRegister(104), 64) << "replay " << replay;
    }
}

TEST(RegisterEditDialog, FieldsShowAndWriteTheirPagesRegisters) {
    CSaveData data;
    data.SetRegister(1999, -12);
    data.SetRegister(1000, 77);
    CRegisterEditDialog dialog(data);
    ASSERT_TRUE(dialog.Open(0));
    EXPECT_EQ(dialog.Text(CRegisterEditDialog::kRange), "0～99");
    // Nineteen clicks reach the last page, 19; the other six have to leave it there.
    for (int step = 0; step < 25; ++step) dialog.Click(CPagedDialog::kNext);
    EXPECT_EQ(dialog.page(), 19);
    EXPECT_EQ(dialog.Text(CRegisterEditDialog::kRange), "1900～1999");
    EXPECT_EQ(dialog.Text(CRegisterEditDialog::kFirstEdit + 99), "-12");
    // Changed behind the dialog's back: the next click cannot turn the page, but it must still
    // read the registers again.
    data.SetRegister(1999, 5);
    ASSERT_TRUE(dialog.Click(CPagedDialog::kNext));
    EXPECT_EQ(dialog.Text(CRegisterEditDialog::kFirstEdit + 99), "5") << "the last page refreshes";

    // Page 10 begins at register 1000, which was set to 77 above.
    ASSERT_TRUE(dialog.Open(10));
    EXPECT_EQ(dialog.Text(CRegisterEditDialog::kFirstEdit), "77");
    // Text without a leading number stores 0 instead of being refused, so Type succeeds for both.
    for (auto [text, value] : {std::pair{"not a number", 0}, std::pair{"7 apples", 7}}) {
        ASSERT_TRUE(dialog.Type(CRegisterEditDialog::kFirstEdit, text));
        EXPECT_EQ(data.GetRegister(1000), value) << text;
    }
    ASSERT_TRUE(dialog.Type(CRegisterEditDialog::kFirstEdit + 1, "-300"));
    EXPECT_EQ(data.GetRegister(1001), -300);
    // A refresh fills the fields from the registers and must not alter what was just typed.
    dialog.Refresh();
    EXPECT_EQ(data.GetRegister(1001), -300);
    for (int page : {-1, 20}) EXPECT_FALSE(dialog.Open(page)) << page;
    EXPECT_EQ(dialog.page(), 10);
    // An edit field cannot be clicked, and the range label cannot be typed into.
    EXPECT_FALSE(dialog.Click(CRegisterEditDialog::kFirstEdit));
    EXPECT_FALSE(dialog.Type(CRegisterEditDialog::kRange, "1"));
}

}  // namespace
