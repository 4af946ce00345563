// Handlers made from the command set's rows, and the registry that pairs
// rows with the bodies their services register.
#include <gtest/gtest.h>

#include <string>

#include "FakeLibrary.h"
#include "game/GameSystem.h"
#include "script/CommandGate.h"
#include "script/CommandRegistry.h"
#include "support/HeadlessEnv.h"

namespace {

using script_test::FakeLibrary;

// The void bodies append to this text, so one comparison shows which ran, in what order and with
// which arguments. It is global, hence the clear in SetUp.
std::string g_calls;
void BodySetreg(int n, int v) { g_calls += "Setreg " + std::to_string(n) + " " + std::to_string(v) + ";"; }
int BodyGetreg(int n) { return n * 2; }
void BodyTitleOff() { g_calls += "off;"; }

// Setreg takes two integers and returns nothing, Getreg takes one and returns one, so the tests
// cover both argument reading and result passing.
constexpr script::CommandBody kTestBodies[] = {
    script::Row<"Setreg", BodySetreg>(),
    script::Row<"Getreg", BodyGetreg>(),
    script::Row<"TextTitleOff", BodyTitleOff>(),
};

class Registry : public testing::Test {
protected:
    void SetUp() override {
        script::ForgetCommandBodies();
        fake.Install();
        fake.signature = "X$";
        script::Counts() = {};
        g_calls.clear();
    }
    void TearDown() override {
        // The registered bodies and the replay switch are global, so both are undone here; a
        // loadReplay left at 1 would silence bodies in later tests.
        script::ForgetCommandBodies();
        FakeLibrary::Remove();
        g_game.loadReplay = 0;
    }
    testing_support::HeadlessEnv env;
    FakeLibrary fake;
};

TEST_F(Registry, RegisteredBodiesRunWithTheirArgumentsAndResults) {
    script::RegisterCommandBodies(kTestBodies);
    ASSERT_TRUE(script::HasCommandBody("Setreg"));
    // The 1 is a call id, which the fake ignores.
    script::HandlerOf("Setreg")(1);
    EXPECT_EQ(fake.reads, "ii");
    EXPECT_EQ(g_calls, "Setreg 7 7;");  // the fake reads every integer as 7
    fake.reads.clear();
    script::HandlerOf("Getreg")(1);
    EXPECT_EQ(fake.reads, "i");
    EXPECT_EQ(fake.results, 1);
    // The argument reads as 7 and BodyGetreg doubles it: 7 * 2 = 14.
    EXPECT_EQ(fake.lastResult, 14);
    // A replay silences a body without a flag to act, and a result is still given.
    g_game.loadReplay = 1;
    g_calls.clear();
    script::HandlerOf("Setreg")(1);
    EXPECT_EQ(g_calls, "");
    EXPECT_EQ(script::Counts().silenced, 1);
}

TEST_F(Registry, ANameOfTwoRowsServesBoth) {
    script::RegisterCommandBodies(kTestBodies);
    int rows = 0;
    // The lambda captures nothing, so what it shares with the test must be static; count points at
    // the local rows and is set again on each run. The check on *count keeps the writes inside
    // seen.
    static scriptlib::Handler seen[2];
    static int* count;
    count = &rows;
    script::ForEachCommand([](const char* name, scriptlib::Handler h) {
        if (std::string(name) == "TextTitleOff" && *count < 2) seen[(*count)++] = h;
    });
    ASSERT_EQ(rows, 2);
    EXPECT_EQ(seen[0], seen[1]);
    seen[0](1);
    EXPECT_EQ(g_calls, "off;");
}

TEST_F(Registry, ARowWithoutABodyStaysInStepAndSaysSo) {
    // BattlePre reads two integers and counts a checkpoint.
    EXPECT_FALSE(script::HasCommandBody("BattlePre"));
    script::HandlerOf("BattlePre")(1);
    EXPECT_EQ(fake.reads, "ii");
    EXPECT_EQ(script::Counts().checkpoints, 1);
    EXPECT_EQ(script::Counts().run, 0);
    EXPECT_TRUE(env.Traced("script command BattlePre: body not built yet"));
    // A result is answered with 0.
    fake.reads.clear();
    script::HandlerOf("Chkflag0")(1);
    EXPECT_EQ(fake.reads, "i");
    // lastResult starts at 0 in the fake, so it is the count of results that shows an answer was
    // sent. BattlePre above sent none.
    EXPECT_EQ(fake.results, 1);
    EXPECT_EQ(fake.lastResult, 0);
}

TEST_F(Registry, NamesOutsideTheCommandSetAreRefused) {
    // The row borrows the handler of a real command, so only its name can be the reason it is
    // refused.
    const script::CommandBody stray[] = {{"NoSuchCommand", script::HandlerOf("Setreg")}};
    script::RegisterCommandBodies(stray);
    EXPECT_TRUE(env.Traced("NoSuchCommand is not a script command"));
    EXPECT_EQ(script::HandlerOf("NoSuchCommand"), nullptr);
    EXPECT_FALSE(script::HasCommandBody("NoSuchCommand"));
}

TEST_F(Registry, ForgettingGoesBackToTheUnbuiltHandlers) {
    // SetUp has forgotten all bodies, so this is the handler the row has before any registration.
    const scriptlib::Handler unbuilt = script::HandlerOf("Setreg");
    script::RegisterCommandBodies(kTestBodies);
    EXPECT_NE(script::HandlerOf("Setreg"), unbuilt);
    script::ForgetCommandBodies();
    EXPECT_EQ(script::HandlerOf("Setreg"), unbuilt);
}

}  // namespace
