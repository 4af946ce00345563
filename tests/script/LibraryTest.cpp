// The host over the real interpreter library, loaded from the program
// folder as the game loads it, and over a library that lacks exports.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Compiler.h"
#include "Module.h"
#include "game/GameSystem.h"
#include "script/CommandGate.h"
#include "script/CommandRegistry.h"
#include "script/CommandSet.h"
#include "script/ScriptHost.h"
#include "script/ScriptLibrary.h"
#include "support/HeadlessEnv.h"

namespace {

// What the recording commands below noted, in order.
std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
}

class Library : public testing::Test {
protected:
    void SetUp() override {
        g_scriptHost = CScriptHost();
        char cwd[4096];
        oldDir_ = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        // The game makes the program folder current before the host starts.
        ASSERT_EQ(chdir(env.programFolder().c_str()), 0);
    }
    void TearDown() override {
        script::SuppressBodies(false);
        Seen().clear();
        g_scriptHost.Shutdown();
        g_scriptHost = CScriptHost();
        if (chdir(oldDir_.c_str()) != 0) ADD_FAILURE();
    }
    void Copy(const char* from, const std::string& to) {
        std::filesystem::copy_file(from, env.folder.File(to), std::filesystem::copy_options::overwrite_existing);
    }
    void WriteScript(const std::string& source) {
        const orpl::CompileResult r = orpl::Compile({{"test.orpl", source}});
        ASSERT_TRUE(r.ok) << r.error;
        testing_support::WriteFile(env.folder.File("veltrane2.sb"), orpl::Serialize(r.module));
    }
    // Steps until nothing runs and nothing waits; false if it never ends.
    bool RunToIdle() {
        for (int i = 0; i < 1000; ++i) {
            if (g_scriptHost.call == -1 && g_scriptHost.pending.empty()) return true;
            g_scriptHost.Step();
        }
        return false;
    }
    // Puts a recorder in front of every game command: it notes the command
    // and hands the call on to the game's own handler (whose body is
    // suppressed: the bodies belong to the scene and game-state code).
    void RecordCommands() {
        for (const script::CommandSpec& s : script::kAdvCommands) scriptlib::AddJobFunc(s.name, Recorder);
        for (const script::CommandSpec& s : script::kGameCommands) scriptlib::AddJobFunc(s.name, Recorder);
        scriptlib::UpdateSyscallLink(g_scriptHost.script);
        script::SuppressBodies(true);
    }
    static int Recorder(int call) {
        const char* signature = scriptlib::GetFuncName(call);
        std::string name = signature ? signature : "";
        name.resize(name.find('$') == std::string::npos ? name.size() : name.find('$'));
        Seen().push_back(name);
        auto handler = script::HandlerOf(name.c_str());
        return handler ? handler(call) : -1;
    }

    testing_support::HeadlessEnv env;
    std::string oldDir_;
};

TEST_F(Library, LoadsTheLibraryAndTheScenarioAtStartUp) {
    Copy(ORPL_LIBRARY_FILE, "liborpl.so");
    Copy(DEMO_SCENARIO_FILE, "veltrane2.sb");
    EXPECT_TRUE(g_scriptHost.Init());
    EXPECT_NE(g_scriptHost.script, -1);
    EXPECT_TRUE(env.Traced("liborpl.so loaded"));
    EXPECT_TRUE(env.Traced("veltrane2.sb loaded"));
}

TEST_F(Library, ThePushedDemoEntryRunsItsCommandsOnePerStep) {
    Copy(ORPL_LIBRARY_FILE, "liborpl.so");
    Copy(DEMO_SCENARIO_FILE, "veltrane2.sb");
    ASSERT_TRUE(g_scriptHost.Init());
    RecordCommands();
    g_scriptHost.Push(1, "fS0000010", nullptr, nullptr, nullptr);
    g_scriptHost.Step();
    EXPECT_NE(g_scriptHost.call, -1);
    EXPECT_TRUE(Seen().empty());  // begun, first stepped on the next frame
    int steps = 0;
    while (g_scriptHost.call != -1 && steps < 1000) {
        const size_t before = Seen().size();
        g_scriptHost.Step();
        ++steps;
        const size_t ran = Seen().size() - before;
        // One command per step, or none on the step that finds the end.
        EXPECT_TRUE(ran == 1 || (ran == 0 && g_scriptHost.call == -1)) << "step " << steps;
    }
    EXPECT_EQ(g_scriptHost.call, -1);
    ASSERT_FALSE(Seen().empty());
    for (const std::string& name : Seen()) EXPECT_NE(script::HandlerOf(name.c_str()), nullptr) << name;
}

// A command that switches the function from inside the call being stepped.
int TestChange(int call) {
    const char* name = scriptlib::GetArgString(call);
    g_scriptHost.Push(1, name, nullptr, nullptr, nullptr);
    g_scriptHost.EndCall();
    return 0;
}

// Notes its argument.
int Rec(int call) {
    Seen().push_back(std::to_string(scriptlib::GetArgInt(call)));
    return 0;
}

TEST_F(Library, EndingTheCallFromItsHandlerStartsTheNextInTheSameStep) {
    Copy(ORPL_LIBRARY_FILE, "liborpl.so");
    WriteScript(
        "func first() { Rec(1); TestChange(\"second\"); Rec(2); }"
        "func second() { Rec(3); }");
    ASSERT_TRUE(g_scriptHost.Init());
    ASSERT_TRUE(scriptlib::AddJobFunc("TestChange", TestChange));
    ASSERT_TRUE(scriptlib::AddJobFunc("Rec", Rec));
    g_scriptHost.Push(1, "first", nullptr, nullptr, nullptr);
    g_scriptHost.Step();  // begins "first"
    g_scriptHost.Step();  // Rec(1)
    const int firstCall = g_scriptHost.call;
    g_scriptHost.Step();  // TestChange: ends "first", begins "second"
    EXPECT_STREQ(g_scriptHost.current.name, "second");
    EXPECT_NE(g_scriptHost.call, -1);
    EXPECT_NE(g_scriptHost.call, firstCall);
    ASSERT_TRUE(RunToIdle());
    EXPECT_EQ(Seen(), (std::vector<std::string>{"1", "3"}));
}

TEST_F(Library, AFunctionTheScriptLacksIsDropped) {
    Copy(ORPL_LIBRARY_FILE, "liborpl.so");
    WriteScript("func real() { Setreg(1, 2); }");
    ASSERT_TRUE(g_scriptHost.Init());
    g_scriptHost.Push(1, "imaginary", nullptr, nullptr, nullptr);
    g_scriptHost.Push(1, "real", nullptr, nullptr, nullptr);
    g_scriptHost.Step();
    EXPECT_STREQ(g_scriptHost.current.name, "real");
}

TEST_F(Library, WithoutTheScenarioNothingRuns) {
    Copy(ORPL_LIBRARY_FILE, "liborpl.so");
    EXPECT_TRUE(g_scriptHost.Init());
    EXPECT_EQ(g_scriptHost.script, -1);
    EXPECT_TRUE(env.Traced("veltrane2.sb not loaded; the story cannot run"));
    g_scriptHost.Push(1, "fS0000010", nullptr, nullptr, nullptr);
    g_scriptHost.Step();
    EXPECT_EQ(g_scriptHost.call, -1);
    EXPECT_TRUE(g_scriptHost.pending.empty());
}

TEST_F(Library, WithoutTheLibraryInitFails) {
    EXPECT_FALSE(g_scriptHost.Init());
    EXPECT_FALSE(scriptlib::IsLoaded());
    EXPECT_TRUE(env.Traced("no script interpreter; the story cannot run"));
    g_scriptHost.Push(1, "fS0000010", nullptr, nullptr, nullptr);
    g_scriptHost.Step();
    EXPECT_TRUE(g_scriptHost.pending.empty());
}

// A library file cut short maps segments past its end: loading it would
// kill the program (SIGBUS), so it is refused before it is loaded.
TEST_F(Library, ACutShortLibraryIsRefusedBeforeItLoads) {
    const std::vector<uint8_t> whole = testing_support::ReadFile(ORPL_LIBRARY_FILE);
    ASSERT_GT(whole.size(), 100000u);
    // Inside the header, the program header table and the first segments.
    for (size_t length :
         {size_t{0}, size_t{40}, size_t{64}, size_t{200}, size_t{4096}, size_t{65536}, size_t{100000}}) {
        SCOPED_TRACE(length);
        testing_support::WriteFile(env.folder.File("liborpl.so"),
                                   std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length)));
        env.traces.clear();
        EXPECT_FALSE(g_scriptHost.Init());
        EXPECT_FALSE(scriptlib::IsLoaded());
        EXPECT_TRUE(env.Traced("the file is damaged"));
        g_scriptHost.Shutdown();
    }
    testing_support::WriteFile(env.folder.File("liborpl.so"), whole);
    EXPECT_TRUE(g_scriptHost.Init());
    EXPECT_TRUE(scriptlib::IsLoaded());
}

TEST_F(Library, MissingExportsGiveTheirFailureValues) {
    Copy(ORPL_PARTIAL_FILE, "liborpl.so");
    void* self = dlopen(env.folder.File("liborpl.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(self, nullptr);
    auto added = reinterpret_cast<int (*)()>(dlsym(self, "Partial_AddedCount"));
    ASSERT_NE(added, nullptr);

    // No ORPL_InitEx: ORPL_Init is used. No ORPL_LoadScript: no script.
    EXPECT_TRUE(g_scriptHost.Init());
    EXPECT_EQ(added(), 148);
    EXPECT_EQ(g_scriptHost.script, -1);
    EXPECT_EQ(scriptlib::LoadScript("veltrane2.sb"), -1);
    EXPECT_EQ(scriptlib::BeginCall(1, "x$"), -1);
    EXPECT_FALSE(scriptlib::Step(1));
    EXPECT_EQ(scriptlib::GetArgInt(1), 0);
    EXPECT_EQ(scriptlib::GetArgString(1), nullptr);
    EXPECT_EQ(scriptlib::GetFuncName(1), nullptr);
    scriptlib::SetRetInt(1, 5);
    scriptlib::EndCall(1);
    g_scriptHost.Shutdown();
    EXPECT_FALSE(scriptlib::IsLoaded());
    dlclose(self);
}

TEST_F(Library, AFailedInitialisationRegistersNothingAndKeepsTheLibrary) {
    Copy(ORPL_PARTIAL_FILE, "liborpl.so");
    void* self = dlopen(env.folder.File("liborpl.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(self, nullptr);
    reinterpret_cast<void (*)(bool)>(dlsym(self, "Partial_SetInitResult"))(false);
    auto added = reinterpret_cast<int (*)()>(dlsym(self, "Partial_AddedCount"));
    const int before = added();
    EXPECT_FALSE(g_scriptHost.Init());
    EXPECT_EQ(added(), before);
    EXPECT_TRUE(scriptlib::IsLoaded());
    EXPECT_TRUE(env.Traced("script library failed to initialise"));
    g_scriptHost.Shutdown();
    EXPECT_FALSE(scriptlib::IsLoaded());
    reinterpret_cast<void (*)(bool)>(dlsym(self, "Partial_SetInitResult"))(true);
    dlclose(self);
}

}  // namespace
