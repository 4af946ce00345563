/*
 * Calls command bodies directly as plain functions, without an interpreter, and checks what they
 * do to the save data, the settings, the scene record and the stage manager's pending request.
 * Effects are read back through the matching getter bodies or straight from those globals. Several
 * cases sit on a limit, where a value is clamped or a request refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "adv/AdvScene.h"
#include "adv/CommandBodies.h"
#include "game/GameSystem.h"
#include "platform/Random.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace {

class GameStateBodiesTest : public ::testing::Test {
protected:
    testing_support::HeadlessEnv env;
    CSaveData& sd = g_game.saveData;
};

TEST_F(GameStateBodiesTest, FlagsAndRegisters) {
    BodySetflag1(12);
    EXPECT_EQ(BodyChkflag1(12), 1);
    EXPECT_EQ(BodyChkflag0(12), 0);
    BodySetflag0(12);
    EXPECT_EQ(BodyChkflag0(12), 1);
    BodySetreg(7, 5);
    // Ctrlreg adds to the register: 5 + (-2) = 3.
    BodyCtrlreg(7, -2);
    EXPECT_EQ(BodyGetreg(7), 3);
    EXPECT_EQ(BodyChkregE(7, 3), 1);
    EXPECT_EQ(BodyChkregN(7, 3), 0);
    // U accepts an equal value, 3 against 3, while D rejects 3 against 2.
    EXPECT_EQ(BodyChkregU(7, 3), 1);
    EXPECT_EQ(BodyChkregD(7, 2), 0);
    BodySetreg(2000, 1);  // refused, not written outside
    EXPECT_EQ(BodyGetreg(2000), 0);
}

TEST_F(GameStateBodiesTest, RandomAndMixUseTheGameWideGenerator) {
    platform::SeedRand(1);  // 41, 18467, 6334
    // 41 % 10 = 1, so the result is 11. The remainder is taken over 20 - 10, which leaves the
    // upper bound out.
    EXPECT_EQ(BodyRandom(10, 20), 10 + 41 % 10);
    BodyMix(3, 6);
    // 18467 % 6 = 5, so register 3 gets 6; the added 1 makes the range 1 to 6.
    EXPECT_EQ(BodyGetreg(3), 18467 % 6 + 1);
    EXPECT_EQ(BodyRandom(5, 5), 5);  // an empty range still draws
    // This is the fourth number of the sequence, so the empty range above used up the third, 6334.
    EXPECT_EQ(platform::Rand(), 26500);
}

TEST_F(GameStateBodiesTest, CharacterParametersItemsAndClears) {
    sd.ResetForNewGame(0);
    sd.characters[2].baseStats[STAT_AP] = 50;
    // The result is held between 0 and 899: -1000 ends at the bottom, 1000 at the top.
    BodySetCharaParam(2, 2, -1000);
    EXPECT_EQ(BodyGetCharaParam(2, 2), 0);
    BodySetCharaParam(2, 2, 1000);
    EXPECT_EQ(BodyGetCharaParam(2, 2), 899);
    // Passing 10 leaves 75, not 10: the value is added to the stat and does not replace it.
    BodySetCharaParam(2, 0, 10);
    EXPECT_EQ(sd.characters[2].baseStats[STAT_HP_MAX], 75);
    // A parameter or character number outside the known ones reads as 0.
    EXPECT_EQ(BodyGetCharaParam(2, 9), 0);
    EXPECT_EQ(BodyGetCharaParam(13, 0), 0);

    sd.itemStock[4] = 3;
    // Stock stays within 0 and 99: 3 - 5 gives 0, then 0 + 200 gives 99.
    BodyCtrlItem(4, -5);
    EXPECT_EQ(sd.itemStock[4], 0);
    BodyCtrlItem(4, 200);
    EXPECT_EQ(sd.itemStock[4], 99);

    // Comparing the whole record byte by byte catches a change in any field.
    const CharacterRecord before = sd.characters[1];
    BodyRemovePants(1);  // nothing equipped: nothing changes
    EXPECT_EQ(std::memcmp(&before, &sd.characters[1], sizeof(before)), 0);
    sd.characters[1].equippedItem = 7;
    sd.characters[1].equipmentBonus[3] = 9;
    sd.registers[307] = 2;
    BodyRemovePants(1);
    EXPECT_EQ(sd.characters[1].equippedItem, -1);
    EXPECT_EQ(sd.characters[1].equipmentBonus[3], 0);
    EXPECT_EQ(sd.registers[307], 1);

    // The clear count starts at its cap, so one more clear must leave it at 999.
    sd.clearCount = 999;
    g_game.config[CFG_AUTO] = 1;
    BodyGameClear();
    EXPECT_EQ(sd.clearCount, 999);
    EXPECT_EQ(sd.clearKind, 1);
    EXPECT_EQ(g_game.config[CFG_AUTO], 0);
    EXPECT_EQ(g_advScene.record.cleared, 1);
}

TEST_F(GameStateBodiesTest, LaunchesPushTheirStages) {
    struct Case {
        void (*body)();
        int id;
        int32_t arg;
    };
    // The first argument of BodyCE_Luna02 picks the stage: 3 gives 129 and 4 gives 132.
    const Case cases[] = {
        {[] { BodyTrainingAction(3); }, kStageTrainingRun, 3},
        {[] { BodyTrainingBattle(2); }, kStageMockBattleSelect, 2},
        {[] { BodyCE_Luna02(3, "v"); }, 129, 0},
        {[] { BodyCE_Luna02(4, "v"); }, 132, 0},
        {[] { BodyCE_PowG04(1, "v"); }, 140, 0},
        {[] { BodyStaffroll(5); }, kStageEnding, 5},
        {[] { BodyGameClearSave(); }, kStageSave, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        c.body();
        EXPECT_EQ(g_stageManager.PendingRequest().id, c.id);
        EXPECT_EQ(g_stageManager.PendingRequest().mode, STAGE_PUSH);
        EXPECT_EQ(g_stageManager.PendingRequest().args.arg, c.arg);
        // Drops the request, so the next case is checked against its own and not this one.
        g_stageManager.Reset();
    }
    BodyCE_Luna03("voice01");
    const char* block = static_cast<const char*>(g_stageManager.PendingRequest().args.data);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "voice01");
}

}  // namespace
