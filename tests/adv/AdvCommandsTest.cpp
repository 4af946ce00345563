// The scenario's command tables: registration and the handlers' argument
// reading, over every row of the command set.
#include <gtest/gtest.h>

#include <set>

#include "FakeLibrary.h"
#include "adv/AdvCommands.h"
#include "game/GameSystem.h"
#include "script/CommandGate.h"
#include "script/CommandRegistry.h"
#include "script/CommandSet.h"
#include "script/ScriptHost.h"
#include "support/HeadlessEnv.h"

namespace {

using script_test::FakeLibrary;

class Commands : public testing::Test {
protected:
    void SetUp() override {
        g_scriptHost = CScriptHost();
        RegisterAdvCommands();
        fake.Install();
        script::Counts() = {};
        // The handlers alone: what they read and decide, not what the bodies do.
        script::SuppressBodies(true);
    }
    void TearDown() override {
        script::SuppressBodies(false);
        g_scriptHost.Shutdown();
        FakeLibrary::Remove();
        g_scriptHost = CScriptHost();
        g_game.loadReplay = 0;
    }
    std::vector<script::CommandSpec> AllSpecs() const {
        std::vector<script::CommandSpec> all(std::begin(script::kAdvCommands), std::end(script::kAdvCommands));
        all.insert(all.end(), std::begin(script::kGameCommands), std::end(script::kGameCommands));
        return all;
    }

    testing_support::HeadlessEnv env;
    FakeLibrary fake;
};

TEST_F(Commands, BothTablesRegisterInOrder) {
    ASSERT_TRUE(g_scriptHost.Init());
    const std::vector<script::CommandSpec> specs = AllSpecs();
    ASSERT_EQ(fake.added.size(), 148u);
    for (size_t i = 0; i < specs.size(); ++i) EXPECT_EQ(fake.added[i].first, specs[i].name) << i;
    EXPECT_EQ(fake.added[0].first, "Talk");
    EXPECT_EQ(fake.added[121].first, "Change");
    // "TextTitleOff" twice, with the same handler.
    EXPECT_EQ(fake.added[104].first, "TextTitleOff");
    EXPECT_EQ(fake.added[105].first, "TextTitleOff");
    EXPECT_EQ(fake.added[104].second, fake.added[105].second);
    std::set<std::string> names;
    for (const auto& [name, h] : fake.added) names.insert(name);
    EXPECT_EQ(names.size(), 147u);
}

TEST_F(Commands, IdenticalHandlersAreShared) {
    const std::vector<std::vector<const char*>> shared = {
        {"PlaySeStop", "PlaySeLoopStop"}, {"GameClearSave", "ExtraClearSave"}, {"CE_PowG03", "CE_Seal11", "CE_Seal21"}};
    std::set<scriptlib::Handler> handlers;
    for (const script::CommandSpec& s : AllSpecs()) handlers.insert(script::HandlerOf(s.name));
    EXPECT_EQ(handlers.size(), 143u);  // 147 names, four of them sharing a handler
    for (const auto& group : shared) {
        for (const char* name : group) EXPECT_EQ(script::HandlerOf(name), script::HandlerOf(group[0])) << name;
    }
    EXPECT_EQ(script::HandlerOf("NoSuchCommand"), nullptr);
}

// Every handler reads exactly its arguments, in order, and sets a result
// once when the command has one; during a silent replay it reads the same
// arguments and only the body's running changes.
TEST_F(Commands, HandlersReadTheirArgumentsInOrder) {
    for (int replay : {0, 1}) {
        g_game.loadReplay = replay;
        for (const script::CommandSpec& s : AllSpecs()) {
            fake.signature = std::string(s.name) + "$" + s.args;
            fake.reads.clear();
            fake.results = 0;
            script::Counts() = {};
            env.traces.clear();
            ASSERT_EQ(script::HandlerOf(s.name)(1), 0);
            EXPECT_EQ(fake.reads, s.args) << s.name;
            EXPECT_EQ(fake.results, (s.flags & script::kCmdResult) ? 1 : 0) << s.name;
            const script::GateCounts& c = script::Counts();
            EXPECT_EQ(c.checkpoints, (s.flags & script::kCmdCheckpoint) ? 1 : 0) << s.name;
            if (std::string(s.name) == "ScrollEnd") {
                EXPECT_EQ(c.run + c.silenced, 0);  // a handler that does nothing
                continue;
            }
            if (!script::HasCommandBody(s.name)) {
                // A command of a service not built yet keeps the script in
                // step and says so.
                EXPECT_EQ(c.run + c.silenced, 0) << s.name;
                EXPECT_TRUE(env.Traced(std::string("script command ") + s.name + ": body not built yet")) << s.name;
                continue;
            }
            const bool runs = !replay || (s.flags & script::kCmdActs);
            EXPECT_EQ(c.run, runs ? 1 : 0) << s.name << " replay " << replay;
            EXPECT_EQ(c.silenced, runs ? 0 : 1) << s.name << " replay " << replay;
        }
    }
}

TEST_F(Commands, QuakeTakesItsOptionalTextByTheSignature) {
    struct {
        const char* signature;
        const char* reads;
        int bodies;
    } cases[] = {{"Quake$i", "i", 1}, {"Quake$is", "is", 1}, {"QUAKE$IS", "is", 1},  {"Quake$ii", "", 0},
                 {"Quake$", "", 0},   {"Quake2$i", "i", 1},  {"quake2$is", "is", 1}, {"Quake2$s", "", 0}};
    for (const auto& c : cases) {
        fake.signature = c.signature;
        fake.reads.clear();
        script::Counts() = {};
        const bool second = std::string(c.signature).size() > 6 && (c.signature[5] == '2');
        script::HandlerOf(second ? "Quake2" : "Quake")(1);
        EXPECT_EQ(fake.reads, c.reads) << c.signature;
        EXPECT_EQ(script::Counts().run, c.bodies) << c.signature;
    }
}

}  // namespace
