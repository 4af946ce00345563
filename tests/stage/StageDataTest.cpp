/*
 * Checks the typed data blocks that go along with a stage request: AllocStageData makes one,
 * ReadStageData hands it out if type and size fit, and FreeStageData ends it. A refused read gives
 * a null pointer and a trace, while a request without a block is accepted. The count of live
 * blocks shows that allocations and frees balance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "stage/StageData.h"
#include "stage/StageRequest.h"
#include "support/HeadlessEnv.h"

namespace {

struct Record {
    int32_t a, b;
};

struct Block {
    StageDataType type;
    const void* bytes;
    size_t size;
};

TEST(StageDataTest, ReadTakesOnlyABlockOfTheAskedTypeAndSize) {
    testing_support::HeadlessEnv env;
    const Record record{1, 2};
    const unsigned char wide[sizeof(Record) + 4] = {1, 2, 3};  // read past a record's end by one case
    const char text[] = "ok";
    const char unended[2] = {'n', 'o'};
    struct Case {
        Block block;
        StageDataType asked;
        size_t askedSize;
        bool taken;
    };
    // A record must match in type and exact size, so one byte less and four bytes more both fail.
    // Text is asked for with size 0, since its length varies, and must end in a null character
    // instead.
    const Case cases[] = {
        {{kStageDataCgRecord, &record, sizeof(record)}, kStageDataCgRecord, sizeof(Record), true},
        {{kStageDataCgRecord, &record, sizeof(record) - 1}, kStageDataCgRecord, sizeof(Record), false},
        {{kStageDataCgRecord, wide, sizeof(wide)}, kStageDataCgRecord, sizeof(Record), false},
        {{kStageDataTextInput, &record, sizeof(record)}, kStageDataCgRecord, sizeof(Record), false},
        {{kStageDataText, text, sizeof(text)}, kStageDataText, 0, true},
        {{kStageDataText, unended, sizeof(unended)}, kStageDataText, 0, false},
        {{kStageDataSpecialCutIn, nullptr, kSpecialCutInBlockBytes}, kStageDataText, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block.type << " " << c.block.size);
        StageArgs args;
        args.data = AllocStageData(c.block.type, c.block.bytes, c.block.size);
        // Starting from a non-null pointer proves that a refusal writes null to it.
        const void* out = &args;
        EXPECT_EQ(ReadStageData(&args, c.asked, c.askedSize, &out), c.taken);
        EXPECT_EQ(out, c.taken ? args.data : nullptr);
        EXPECT_EQ(env.Traced("refused"), !c.taken);
        // Without this, the trace of one refused case would still be found in the next.
        env.traces.clear();
        FreeStageData(args.data);
    }
}

TEST(StageDataTest, NoBlockPassesAsNone) {
    StageArgs args;
    const Record* out = nullptr;
    EXPECT_TRUE(ReadStageData(&args, kStageDataCgRecord, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(AllocStageData(kStageDataText, "", 0), nullptr);
}

TEST(StageDataTest, BlockCopiesItsSourceOrStartsZeroed) {
    // Counts are compared with this start value, so blocks alive before the test do not matter.
    const size_t live = LiveStageDataBlocks();
    auto* zeros = static_cast<unsigned char*>(AllocStageData(kStageDataSpecialCutIn, nullptr, kSpecialCutInBlockBytes));
    auto* copy = static_cast<char*>(AllocStageText("abc"));
    EXPECT_EQ(LiveStageDataBlocks(), live + 2);
    EXPECT_EQ(std::count(zeros, zeros + kSpecialCutInBlockBytes, 0), static_cast<long>(kSpecialCutInBlockBytes));
    EXPECT_STREQ(copy, "abc");
    FreeStageData(zeros);
    FreeStageData(copy);
    // Freeing null must leave the count alone, or it would end one below the start.
    FreeStageData(nullptr);
    EXPECT_EQ(LiveStageDataBlocks(), live);
}

}  // namespace
