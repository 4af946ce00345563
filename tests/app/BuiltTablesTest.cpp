// The program as a whole: every stage id the game can request builds its
// stage, and every script command has a body of its own.
#include <gtest/gtest.h>

#include <span>

#include "adv/AdvCommands.h"
#include "app/StageFactory.h"
#include "battle/BattleCommands.h"
#include "script/CommandRegistry.h"
#include "script/CommandSet.h"
#include "stage/Stage.h"
#include "stage/StageIds.h"
#include "support/HeadlessEnv.h"

namespace {

TEST(BuiltTables, EveryStageIdButTheUnusedOneBuildsItsStage) {
    testing_support::HeadlessEnv env;
    for (int id = kStageLogo; id <= kStageSpecialCutInLast; ++id) {
        const std::unique_ptr<CStage> stage = CreateGameStage(id);
        if (id == kStageUnused31) {
            EXPECT_EQ(stage, nullptr);
            continue;
        }
        EXPECT_NE(stage, nullptr) << "stage " << id;
    }
    // Past the table nothing is built.
    EXPECT_EQ(CreateGameStage(kStageSpecialCutInLast + 1), nullptr);
    EXPECT_EQ(CreateGameStage(kStageNone), nullptr);
}

TEST(BuiltTables, EveryScriptCommandHasItsOwnBody) {
    testing_support::HeadlessEnv env;
    RegisterAdvCommands();
    RegisterBattleCommands();
    int rows = 0;
    using Table = std::span<const script::CommandSpec>;
    for (Table table : {Table(script::kAdvCommands), Table(script::kGameCommands)}) {
        for (const script::CommandSpec& s : table) {
            ++rows;
            EXPECT_TRUE(script::HasCommandBody(s.name)) << s.name;
        }
    }
    EXPECT_EQ(rows, 148);
    script::ForgetCommandBodies();
}

}  // namespace
