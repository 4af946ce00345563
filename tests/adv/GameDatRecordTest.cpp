/*
 * Tests the record of what has been read, seen and unlocked, the lookup that turns a transition
 * name and level into a present request, and two small helpers for timing and text. The record
 * tests write a file in a temporary folder and load it into another object, trying the edges of
 * the bit sets and files of the wrong length. The remaining tests are plain calls compared with
 * fixed values.
 */
#include <gtest/gtest.h>

#include "adv/AdvScene.h"
#include "adv/GameDatRecord.h"
#include "adv/TransitionTable.h"
#include "platform/Files.h"
#include "support/HeadlessEnv.h"

namespace {

TEST(GameDatRecord, BitsRoundTripAndFileSize) {
    testing_support::TempFolder dir;
    GameDatRecord r;
    r.MarkMessageRead(33);
    // Message 33 is word 33 / 32 = 1, bit 33 % 32 = 1.
    EXPECT_EQ(r.read[1], 1u << 1);
    // The last valid message: 25600 words of 32 bits give 819200 flags, numbered from 0.
    r.MarkMessageRead(819199);
    r.MarkMessageRead(819200);  // past the array: ignored
    r.MarkMessageRead(-1);
    r.UnlockReplay(63);
    r.UnlockReplay(64);
    r.SetCgSeen(255);
    r.SetCgSeen(256);
    r.MarkOpeningSeen("OP");
    r.MarkOpeningSeen("ed");
    r.cleared = 1;
    ASSERT_TRUE(r.Save(dir.File("game.dat")));
    // 8 bytes, then 25600 * 4 = 102400 bytes of read flags, then 56 bytes for the rest.
    EXPECT_EQ(testing_support::ReadFile(dir.File("game.dat")).size(), 102464u);

    GameDatRecord back;
    ASSERT_TRUE(back.Load(dir.File("game.dat")));
    EXPECT_TRUE(back.IsMessageRead(33));
    EXPECT_TRUE(back.IsMessageRead(819199));
    EXPECT_FALSE(back.IsMessageRead(819200));
    // A neighbour in the same word as 33, which has to stay clear.
    EXPECT_FALSE(back.IsMessageRead(32));
    EXPECT_TRUE(back.IsReplayUnlocked(63));
    EXPECT_FALSE(back.IsReplayUnlocked(64));
    EXPECT_TRUE(back.IsCgSeen(255));
    EXPECT_TRUE(back.IsOpeningSeen("op"));
    EXPECT_FALSE(back.IsOpeningSeen("ed"));
    EXPECT_TRUE(back.IsBgmHeard(39));  // the opening movie unlocks its music
    EXPECT_EQ(back.cleared, 1);
}

TEST(GameDatRecord, AShortFileKeepsWhatItHoldsALongerOneIsReadForItsSize) {
    testing_support::HeadlessEnv env;
    GameDatRecord full;
    full.MarkMessageRead(5);
    full.MarkMessageRead(819199);
    full.SetBgmHeard(63);
    ASSERT_TRUE(full.Save(env.folder.File("game.dat")));
    const std::vector<uint8_t> bytes = testing_support::ReadFile(env.folder.File("game.dat"));
    struct Case {
        size_t size;
        bool early, lastRead, lastBgm;  // what the record holds after the load
    };
    // With 100 bytes, 92 are left after the first 8, which is 23 words; message 5 sits in the
    // first of them. One byte short of the full size breaks the last word, and track 63 is lost
    // with it.
    const Case cases[] = {
        {0, false, false, false},
        {100, true, false, false},               // the first read words only
        {8 + 25600 * 4 + 2, true, true, false},  // half a word at the end is left 0
        {GameDatRecord::kFileSize - 1, true, true, false},
        {GameDatRecord::kFileSize, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        testing_support::WriteFile(env.folder.File("game.dat"),
                                   std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(c.size)));
        GameDatRecord r;
        // Set before loading, to show that Load replaces the old contents, even from an empty
        // file, and doesn't merge with them.
        r.MarkMessageRead(6);
        EXPECT_TRUE(r.Load(env.folder.File("game.dat")));
        EXPECT_FALSE(r.IsMessageRead(6));
        EXPECT_EQ(r.IsMessageRead(5), c.early);
        EXPECT_EQ(r.IsMessageRead(819199), c.lastRead);
        EXPECT_EQ(r.IsBgmHeard(63), c.lastBgm);
    }
    std::vector<uint8_t> longer = bytes;
    // The filler has all its bits set, so any of it leaking into the record could show up as a
    // flag nobody set, such as track 0.
    longer.resize(bytes.size() + 100, 0xFF);
    testing_support::WriteFile(env.folder.File("game.dat"), longer);
    GameDatRecord r;
    EXPECT_TRUE(r.Load(env.folder.File("game.dat")));
    EXPECT_TRUE(r.IsMessageRead(5));
    EXPECT_TRUE(r.IsBgmHeard(63));
    EXPECT_FALSE(r.IsBgmHeard(0));
    EXPECT_TRUE(env.Traced("not 102464"));
}

TEST(TransitionTable, RowsByNameAndLevel) {
    PresentRequest r;
    LookupTransition("BLEND", 1, &r);
    EXPECT_EQ(r.mode, kPresentCrossfade);
    EXPECT_EQ(r.steps, 5);
    EXPECT_EQ(r.stepMs, 30);
    LookupTransition("slit", 2, &r);
    EXPECT_EQ(r.mode, kPresentBlindsStaggered);
    EXPECT_EQ(r.direction, 4);
    LookupTransition("box", 1, &r);
    EXPECT_EQ(r.blockWidthOrCentreX, 400);
    EXPECT_EQ(r.blockHeightOrCentreY, 300);
    LookupTransition("shutter", 0, &r);
    EXPECT_EQ(r.mode, kPresentCopy);  // screen effects off: every row is a copy
    LookupTransition("unknown", 1, &r);
    EXPECT_EQ(r.mode, kPresentCopy);
    LookupTransition("watermark", 7, &r);  // the level is clamped
    EXPECT_EQ(r.steps, 24);
}

TEST(AdvScene, AutoDelayStepsAndSlashes) {
    EXPECT_EQ(40 * AutoDelayStep(20), 1800);
    // 5400 / 40 = 135 at setting 0 and 1800 / 40 = 45 at setting 20; settings beyond either end
    // are held to these values.
    EXPECT_EQ(40 * AutoDelayStep(0), 5400);
    EXPECT_EQ(AutoDelayStep(99), 45);
    EXPECT_EQ(AutoDelayStep(-4), 135);
    char out[256];
    ConvertSlashes("あ／い／う／え", out, sizeof(out));
    EXPECT_STREQ(out, "あ\nい\nう\nえ");
    // A size of 4 leaves room for three characters and the terminator.
    ConvertSlashes("abcdef", out, 4);
    EXPECT_STREQ(out, "abc");
}

}  // namespace
