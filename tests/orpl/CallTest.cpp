// Calls, steps and handles through the C interface.
#include <gtest/gtest.h>

#include <cstdio>

#include "Compiler.h"
#include "Module.h"
#include "OrplHarness.h"
#include "Runtime.h"
#include "orpl/orpl.h"
#include "support/HeadlessEnv.h"

namespace {

using orpl_test::Library;

// Calling a script function does not end a step. helper runs inside the second step, which ends
// only when Out records its result, so three commands make three unfinished steps.
TEST(Calls, OneCommandPerStepThenFinished) {
    Library lib;
    const int script = lib.Load("func helper() { return 2; } func main() { Out(1); Out(helper()); Out(3); }");
    const orpl_test::RunResult r = lib.Run(script);
    EXPECT_EQ(r.trace, "Out(1) Out(2) Out(3)");
    EXPECT_EQ(r.falseSteps, 3);  // the fourth step returns from main
    EXPECT_TRUE(r.oneCommandPerStep);
}

// ORPL_EndCall inside a handler only marks the call. The first step runs Out(1) and is unfinished;
// the second runs Stop and reports finished although Out(2) is still ahead. The slot can be taken
// again after that step has returned.
TEST(Calls, EndCallFromItsHandlerFreesTheCallWhenTheStepUnwinds) {
    Library lib;
    const int script = lib.Load("func main() { Out(1); Stop(); Out(2); }");
    const int call = ORPL_BeginCall(script, "main$");
    EXPECT_FALSE(ORPL_Step(call, nullptr, 1));
    EXPECT_TRUE(ORPL_Step(call, nullptr, 1));  // Stop ran and ended the call
    const int next = ORPL_BeginCall(script, "main$");
    EXPECT_NE(next, call);                     // the slot's new call has a new handle
    EXPECT_TRUE(ORPL_Step(call, nullptr, 1));  // the old handle runs nothing
    // This is the new call's first command. Had the old handle reached the reused slot, the step
    // above would have run Out(1) here and returned false.
    EXPECT_FALSE(ORPL_Step(next, nullptr, 1));
    ORPL_EndCall(next);
}

// An entry name may be bare or carry "$" with an empty signature, and upper and lower case differ.
// A function with a parameter cannot be an entry, so "withArg$" is refused, and so is "main$i",
// because main takes nothing.
TEST(Calls, BeginCallNames) {
    Library lib;
    const int script = lib.Load("func main() { Out(1); } func withArg(a) { }");
    struct {
        const char* name;
        bool ok;
    } cases[] = {{"main$", true},     {"main", true},      {"main$i", false},
                 {"withArg$", false}, {"missing$", false}, {"Main$", false}};
    for (const auto& c : cases) {
        const int call = ORPL_BeginCall(script, c.name);
        EXPECT_EQ(call != -1, c.ok) << c.name;
        // Runs for the refused names too, so ORPL_EndCall has to accept -1.
        ORPL_EndCall(call);
    }
    EXPECT_EQ(ORPL_BeginCall(-1, "main$"), -1);
    EXPECT_EQ(ORPL_BeginCall(script, nullptr), -1);
}

// A handle stays dead after its call ends, even when a later call is running. Stepping it reports
// finished, so a loop that steps until finished stops at once. The getters answer 0 and null.
TEST(Calls, StaleHandlesAreRefused) {
    Library lib;
    const int script = lib.Load("func main() { Out(1); Out(2); }");
    const int first = ORPL_BeginCall(script, "main$");
    ORPL_EndCall(first);
    const int second = ORPL_BeginCall(script, "main$");
    EXPECT_NE(first, second);
    EXPECT_TRUE(ORPL_Step(first, nullptr, 1));  // nothing to run
    EXPECT_EQ(ORPL_GetArgInt(first), 0);
    EXPECT_EQ(ORPL_GetFuncName(first), nullptr);
    // The second call still has its first command to run, so the uses of the old handle did not
    // advance it.
    EXPECT_FALSE(ORPL_Step(second, nullptr, 1));
    ORPL_EndCall(second);

    ORPL_ReleaseScript(script);
    EXPECT_EQ(ORPL_BeginCall(script, "main$"), -1);
}

// Releasing a script stops new calls on it, but a call already begun keeps what it needs to
// finish. Both Out commands still run, and the third step returns from main.
TEST(Calls, ReleasingTheScriptKeepsARunningCallWhole) {
    Library lib;
    const int script = lib.Load("func main() { Out(1); Out(2); }");
    const int call = ORPL_BeginCall(script, "main$");
    ORPL_ReleaseScript(script);
    EXPECT_FALSE(ORPL_Step(call, nullptr, 1));
    EXPECT_FALSE(ORPL_Step(call, nullptr, 1));
    EXPECT_TRUE(ORPL_Step(call, nullptr, 1));
    ORPL_EndCall(call);
}

// A handler that steps its own call again is refused.
int g_reentered = -2;
// g_reentered starts at -2, so a 0 or 1 also proves that the handler ran. The refused inner step
// gives false, unlike a step on a dead handle, which gives true.
int Reenter(int call) {
    g_reentered = ORPL_Step(call, nullptr, 1) ? 1 : 0;
    return 0;
}

TEST(Calls, SteppingACallFromItsOwnHandlerIsRefused) {
    Library lib;
    ORPL_AddJobFunc("Reenter", Reenter);
    const int script = lib.Load("func main() { Reenter(); Out(1); }");
    // A single Out(1) and no TRAP: the refused inner step neither moved the script forward nor
    // stopped the outer call.
    EXPECT_EQ(lib.Run(script).trace, "Out(1)");
    EXPECT_EQ(g_reentered, 0);
}

// The part after "$" is built from the arguments of each call, so one command can be called with
// several signatures. A constant text counts as "s" like a literal, and 2 + 3 arrives as a single
// "i".
TEST(Calls, SignatureNamesThePassedTypes) {
    Library lib;
    // Static, so the handler can reach it without a capture, just as Reenter uses a global.
    static std::string seen;
    // The handler reads none of its arguments. They must not leak into the next command, or the
    // later signatures would be wrong.
    ORPL_AddJobFunc("Quake", [](int call) {
        seen += ORPL_GetFuncName(call);
        seen += ' ';
        return 0;
    });
    const int script =
        lib.Load("const S = \"se\"; func main() { Quake(1); Quake(1, S); Quake(); Quake(\"a\", 2 + 3); }");
    lib.Run(script);
    EXPECT_EQ(seen, "Quake$i Quake$is Quake$ Quake$si ");
    EXPECT_EQ(ORPL_GetFuncName(ORPL_BeginCall(script, "main$")), nullptr);  // outside a command
}

// The first ORPL_End puts the library in the stopped state whatever ran before, so it must be
// harmless without a matching start. Compiling and serialising work in that state. The same bytes
// load after ORPL_Init, which shows that the state caused the refusal and not the bytes.
TEST(Calls, UninitialisedLibraryRefuses) {
    ORPL_End();
    EXPECT_FALSE(ORPL_AddJobFunc("Out", [](int) { return 0; }));
    const std::vector<uint8_t> bytes = orpl::Serialize(orpl::Compile({{"t", "func main() {}"}}).module);
    EXPECT_EQ(orpl::LoadScriptBytes(bytes.data(), bytes.size()), -1);
    EXPECT_TRUE(ORPL_Init());
    EXPECT_NE(orpl::LoadScriptBytes(bytes.data(), bytes.size()), -1);
    ORPL_End();
}

// The loader takes a file only if its contents are used up exactly: three bytes too few or one
// byte too many is refused. Source text is refused as well, since only compiled scripts load.
TEST(ScriptFiles, LoadFromFileAndRefuseBadOnes) {
    testing_support::TempFolder folder;
    Library lib;
    const std::vector<uint8_t> good = orpl::Serialize(orpl::Compile({{"t", "func main() { Out(7); }"}}).module);
    testing_support::WriteFile(folder.File("good.sb"), good);
    const int script = ORPL_LoadScript(folder.File("good.sb").c_str());
    ASSERT_NE(script, -1);
    EXPECT_EQ(lib.Run(script).trace, "Out(7)");

    EXPECT_EQ(ORPL_LoadScript(folder.File("missing.sb").c_str()), -1);
    std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    testing_support::WriteFile(folder.File("cut.sb"), cut);
    EXPECT_EQ(ORPL_LoadScript(folder.File("cut.sb").c_str()), -1);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    testing_support::WriteFile(folder.File("long.sb"), longer);
    EXPECT_EQ(ORPL_LoadScript(folder.File("long.sb").c_str()), -1);
    testing_support::WriteFile(folder.File("text.sb"), {'f', 'u', 'n', 'c'});
    EXPECT_EQ(ORPL_LoadScript(folder.File("text.sb").c_str()), -1);
}

// Every single-byte change of a compiled script either is refused at load
// or runs to an end (finished or trapped) without touching memory it must
// not: the loader's checks and the machine's own keep it safe.
TEST(ScriptFiles, DamagedScriptsLoadSafelyOrNotAtAll) {
    Library lib;
    const std::vector<uint8_t> good =
        orpl::Serialize(orpl::Compile({{"t",
                                        "func f(a) { if (a > 1) return a * f(a - 1); return 1; }"
                                        "func main() { int i = 0; while (i < 3) { Out(f(i), \"x\"); i++; } Val(2); }"}})
                            .module);
    int loaded = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        // The three masks change the lowest bit, the highest bit and all bits of the byte.
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> bad = good;
            bad[i] ^= flip;
            const int script = orpl::LoadScriptBytes(bad.data(), bad.size());
            if (script == -1) continue;
            ++loaded;
            // LoadScriptBytes is used directly here, so the commands must be linked by hand, as
            // Library::Load does.
            ORPL_UpdateSyscallLink(script);
            const int call = ORPL_BeginCall(script, "main$");
            // Undamaged, the program finishes on its fifth step: three Out, one Val, then the
            // return. The cap of 50 ends runs whose loop limit was damaged to a large number. The
            // test for -1 comes before the step because the damage may leave no "main" to begin.
            for (int s = 0; s < 50 && call != -1 && !ORPL_Step(call, nullptr, 1); ++s) {}
            ORPL_EndCall(call);
            ORPL_ReleaseScript(script);
        }
    }
    EXPECT_GT(loaded, 0);  // some changes (integer constants, line numbers) stay loadable
}

TEST(ScriptFiles, VerifierRefusesBadCode) {
    orpl::Module base = orpl::Compile({{"t", "func main() { int a = 1; Out(a); }"}}).module;
    // The undamaged module has to pass, or the refusals below would prove nothing.
    ASSERT_TRUE(orpl::Verify(base, nullptr));
    // Each entry makes one edit that depends on how this small program compiles, such as which
    // word of code holds an opcode or a local's index. Changing the source above means checking
    // these positions again. main has one local, so an index of 5 or a count of 3 parameters
    // cannot fit.
    struct Damage {
        const char* what;
        void (*apply)(orpl::Module&);
    } damages[] = {
        {"bad opcode", [](orpl::Module& m) { m.code[0] = 999; }},
        {"local out of range", [](orpl::Module& m) { m.code[3] = 5; }},
        {"code range", [](orpl::Module& m) { m.functions[0].codeEnd = 100000; }},
        {"locals", [](orpl::Module& m) { m.functions[0].params = 3; }},
        {"command index", [](orpl::Module& m) { m.commands.clear(); }},
        {"duplicate function", [](orpl::Module& m) { m.functions.push_back(m.functions[0]); }},
        {"zero byte", [](orpl::Module& m) { m.texts[0] += '\0'; }},
    };
    for (const Damage& d : damages) {
        // A fresh copy for each case, so that one edit cannot hide behind an earlier one.
        orpl::Module m = base;
        d.apply(m);
        EXPECT_FALSE(orpl::Verify(m, nullptr)) << d.what;
    }
}

}  // namespace
