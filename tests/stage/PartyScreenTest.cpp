// The party screens' shared pieces: the scrollbar's measure, the bars,
// member cycling, the battle-start voice's speaker and the frame step.
#include <gtest/gtest.h>

#include "game/GameSystem.h"
#include "stage/PartyScreen.h"
#include "stage/ScrollList.h"

namespace {

// A list that fits its rows gives a thumb as long as the track and a scale equal to the track, so
// a count of 0 is never divided by. A longer list gets track / count pixels for an entry, and the
// thumb is that times the rows, cut to a whole pixel: 266 / 12 x 11 = 243.8 gives 243.
TEST(ScrollListTest, TheThumbIsTheShareOfTheTrackTheRowsAreOfTheList) {
    struct Case {
        int count, rows, track;
        float scale;
        int height;
    } const cases[] = {
        {0, 9, 206, 206.0f, 206},         {9, 9, 206, 206.0f, 206},
        {12, 9, 206, 206.0f / 12, 154},  // trunc(206 / 12 x 9)
        {10, 11, 266, 266.0f, 266},       {12, 11, 266, 266.0f / 12, 243},
        {100, 9, 206, 206.0f / 100, 18},  // shorter than its top and bottom pieces
        {1000, 9, 206, 206.0f / 1000, 1}, {3000, 11, 266, 266.0f / 3000, 0},
    };
    for (const Case& c : cases) {
        float scale = 0;
        int height = 0;
        CScrollList::Measure(c.count, c.rows, c.track, &scale, &height);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.count;
        EXPECT_EQ(height, c.height) << c.count;
    }
}

TEST(ScrollListTest, AVeryLongListsThumbStandsWhereTheScrollPutsIt) {
    CScreenAtlas atlas;
    ASSERT_TRUE(atlas.sheet.Create(1024, 256));
    CUIControlList controls;
    CScrollList list;
    list.Init(&atlas, 9, 206, controls);
    for (int count : {100, 1000, 100000}) {
        list.entries.assign(static_cast<size_t>(count), 0);
        list.Rebuild();
        // The three counts give 18, 1 and 0 pixels. At 0 the thumb has no picture, so its place is
        // not checked.
        const int height = static_cast<int>(206.0f / static_cast<float>(count) * 9);
        EXPECT_EQ(list.thumbHeight, height) << count;
        EXPECT_EQ(list.thumb.HasPixels(), height > 0) << count;
        list.scroll = list.MaxScroll();
        list.PlaceThumb();
        if (height > 0) {
            EXPECT_EQ(list.thumbSprite.dest.bottom - list.thumbSprite.dest.top, height) << count;
            // For 100 entries the last scroll is 91: 91 x 2.06 = 187.46 puts the top at 62 + 187 =
            // 249, and 18 pixels more end at 267, inside the track's 268.
            EXPECT_EQ(list.thumbSprite.dest.top, 62 + static_cast<int>(list.scroll * static_cast<double>(list.scale)));
        }
        list.scroll = 0;
    }
}

TEST(ScrollListTest, StepsStopAtBothEnds) {
    CScrollList list;
    list.visible = 9;
    list.entries.assign(12, 0);
    EXPECT_FALSE(list.Step(0));
    // 12 entries less 9 rows leave 3 as the last scroll, so two of the five steps move nothing.
    for (int i = 0; i < 5; ++i) list.Step(1);
    EXPECT_EQ(list.scroll, 3);
    // At scroll 3, row 8 holds entry 11, whose stored value is 0. The 0 is therefore an entry,
    // while -1 means the row has none.
    EXPECT_EQ(list.EntryInRow(8), 0);
    EXPECT_EQ(list.EntryInRow(9), -1);
    list.entries.resize(4);
    // 4 entries less 9 rows would be -5, so the scroll is held at 0.
    list.Clamp();
    EXPECT_EQ(list.scroll, 0);
}

// The width stays within 0 to 100, and a maximum of 0 gives 0 instead of a division by zero. In
// the last case value x 100 would not fit in 32 bits.
TEST(PartyScreenTest, BarsHaveNoWidthWithoutAMaximum) {
    struct Case {
        int value, maximum, width;
    } const cases[] = {{50, 100, 50},
                       {899, 899, 100},
                       {0, 0, 0},
                       {30, 0, 0},
                       {150, 100, 100},
                       {-5, 100, 0},
                       {2000000000, 2000000000, 100}};
    for (const Case& c : cases) EXPECT_EQ(BarWidth(c.value, c.maximum), c.width) << c.value << "/" << c.maximum;
}

bool Odd(int m) { return m % 2 == 1; }
bool Nobody(int) { return false; }

TEST(PartyScreenTest, MembersCycleWithWrapSkippingThoseWhoAreAway) {
    EXPECT_EQ(FirstMember(4, 11, Odd), 5);
    EXPECT_EQ(FirstMember(12, 11, Odd), 1);    // outside: from 0
    EXPECT_EQ(FirstMember(-1, 5, Nobody), 0);  // nobody: where the tries end
    EXPECT_EQ(StepMember(9, 1, 11, Odd), 1);   // 10 is away, wraps to 0, then 1
    EXPECT_EQ(StepMember(1, -1, 11, Odd), 9);
    EXPECT_EQ(StepMember(3, 1, 5, Nobody), 3);  // round once and back
}

TEST(PartyScreenTest, TheMostAffectionateBattleMemberOfTheFirstFourSpeaks) {
    CSaveData& save = g_game.saveData;
    save.ResetForNewGame(0);
    int variant = -1;
    EXPECT_EQ(BattleStartVoiceCharacter(&variant), -1);  // nobody in the battle
    for (int c = 0; c < 6; ++c) save.SetFlag(210 + c, TRUE);
    save.SetRegister(1105, 50);                         // character 4 never speaks
    EXPECT_EQ(BattleStartVoiceCharacter(&variant), 0);  // a tie: the lowest number
    EXPECT_EQ(variant, 0);
    // Characters 2 and 3 now tie at 7, and the lower number wins until flag 212 takes character 2
    // out of the battle.
    save.SetRegister(1103, 7);
    save.SetRegister(1104, 7);
    save.SetRegister(1140, 5);
    save.SetRegister(1130, 6);
    EXPECT_EQ(BattleStartVoiceCharacter(&variant), 2);
    EXPECT_EQ(variant, 1);
    save.SetFlag(212, FALSE);
    EXPECT_EQ(BattleStartVoiceCharacter(&variant), 3);
    save.ResetForNewGame(0);
}

// Leaving the block without a call to End must still put 33 back, through the destructor.
TEST(PartyScreenTest, TheFastFrameStepEndsWithItsOwner) {
    g_game.frameTime = 33;
    {
        CFastFrameStep step;
        step.Begin();
        EXPECT_EQ(g_game.frameTime, 16);
    }
    EXPECT_EQ(g_game.frameTime, 33);
    CFastFrameStep idle;  // never begun: leaves the step alone
    // 20 is neither the normal 33 nor the fast 16, so a write by End would show.
    g_game.frameTime = 20;
    idle.End();
    EXPECT_EQ(g_game.frameTime, 20);
    g_game.frameTime = 33;
}

}  // namespace
