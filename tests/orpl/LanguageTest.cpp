// The language: small programs and the commands they run, in order.
#include <gtest/gtest.h>

#include "Compiler.h"
#include "OrplHarness.h"
#include "support/HeadlessEnv.h"

namespace {

using orpl_test::Library;

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The trace is compared whole with what Library::Run returns.
struct ProgramCase {
    const char* name;
    const char* source;
    const char* trace;
};

// Division rounds toward zero (-7 / 2 is -3, -7 % 3 is -1) and >> keeps the sign (-7 >> 1 is -4).
// Shift counts wrap at 32, so 1 << 33 is 2, and the lowest integer divided by -1 gives itself
// instead of a trap. Constants folded by the compiler follow the same rules. && and || give 0 or
// 1, never the operand: Val(0) || Val(3) is 1. CompoundAssignment runs 5, 8, 16, 15, 5, 1, 4, 5,
// 6, 6, 3, then 4, 5, 4.
const ProgramCase kPrograms[] = {
    {"ArithmeticAtRunTime",
     "func main() { int a = 7; int b = 2; int c = -7; int d = 3;"
     "  Out(a + b, a - b, a * b, a / b, a % b, c / b, c % d);"
     "  Out(a << 4, c >> 1, a & d, a | 8, a ^ d, ~a, -a, !a, !0);"
     "  Out(a < b, a <= 7, a > b, b >= a, a == 7, a != 7); }",
     "Out(9,5,14,3,1,-3,-1) Out(112,-4,3,15,4,-8,-7,0,1) Out(0,1,1,0,1,0)"},
    {"FoldedConstantsAgree", "func main() { Out(7 / 2, -7 % 3, 1 << 4, -16 >> 2, ~0, !5, 1 + 2 * 3, (1 + 2) * 3); }",
     "Out(3,-1,16,-4,-1,0,7,9)"},
    {"Wrapping32Bits",
     "func main() { int m = 2147483647; int n = -2147483648; int one = 1; int minus = -1;"
     "  Out(m + one, n - one, n / minus, n % minus, one << 33, m * 2); }",
     "Out(-2147483648,2147483647,-2147483648,0,2,-2)"},
    {"HexAndLargeLiterals", "func main() { Out(0xFF, 0xFFFFFFFF, 4294967295, 0x7fffffff); }",
     "Out(255,-1,-1,2147483647)"},
    {"IfElseChain",
     "func pick(n) { if (n == 1) return 10; else if (n == 2) return 20; else return 30; }"
     "func main() { Out(pick(1), pick(2), pick(3)); }",
     "Out(10,20,30)"},
    {"WhileBreakContinue",
     "func main() { int i = 0; int sum = 0;"
     "  while (1) { i++; if (i > 10) break; if (i % 2) continue; sum += i; }"
     "  Out(i, sum); }",
     "Out(11,30)"},
    {"CompoundAssignment",
     "func main() { int x = 5; x += 3; x *= 2; x -= 1; x /= 3; x %= 4; x <<= 2; x |= 1; x ^= 3; x &= 7;"
     "  x >>= 1; x++; x++; x--; Out(x); }",
     "Out(4)"},
    {"Recursion",
     "func fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }"
     "func fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }"
     "func main() { Out(fact(10), fib(15)); }",
     "Out(3628800,610)"},
    {"ShortCircuit",
     "func main() { if (Val(0) && Val(1)) Out(1); if (Val(1) || Val(2)) Out(2);"
     "  Out(Val(0) || Val(3), Val(4) && Val(0)); }",
     "Val(0) Val(1) Out(2) Val(0) Val(3) Val(4) Val(0) Out(1,0)"},
    {"ArgumentsLeftToRight", "func main() { Out(Val(1), \"t\", Val(2) * 10); }", "Val(1) Val(2) Out(1,t,20)"},
    {"CommandResultsAsExpressions", "func main() { int x = Val(6) * Val(7); if (Val(x) == 42) Out(x); }",
     "Val(6) Val(7) Val(42) Out(42)"},
    {"Conditional", "func main() { int a = 3; Out(a > 1 ? 10 : 20, a > 5 ? 10 : 20, 1 ? 7 : 8); }", "Out(10,20,7)"},
    {"Constants",
     "const A = 3 * 4; const B = A + 1; const T = \"hi\";\n"
     "func main() { Out(A, B, T); }",
     "Out(12,13,hi)"},
    {"ScopesShadow", "func main() { int x = 1; { int x = 2; Out(x); } Out(x); }", "Out(2) Out(1)"},
    {"CommentsAndJoinedTexts", "// line\nfunc main() { /* block\n comment */ Out(\"a\" \"b\"); }", "Out(ab)"},
    {"FunctionsBeforeDefinition", "func main() { Out(later()); } func later() { return 5; }", "Out(5)"},
    {"FallingOffTheEndReturnsZero", "func f() { } func main() { Out(f()); }", "Out(0)"},
    {"DivisionByZeroTraps", "func main() { int z = 0; Out(1); Out(5 / z); Out(2); }", "Out(1) TRAP"},
    {"RemainderByZeroTraps", "func main() { int z = 0; Out(5 % z); }", "TRAP"},
    {"EndlessLoopTraps", "func main() { Out(1); while (1) { } }", "Out(1) TRAP"},
    {"LongLoopUnderTheBudget", "func main() { int i = 0; while (i < 100000) i++; Out(i); }", "Out(100000)"},
    {"RunawayRecursionTraps", "func r(n) { return r(n + 1); } func main() { Out(r(0)); }", "TRAP"},
    {"StopEndsTheCallInsideItsHandler", "func main() { Out(1); Stop(); Out(2); }", "Out(1) Stop"},
    {"UnreadArgumentsAreDropped", "func main() { Val(1, 2, 3); Out(Val(4)); }", "Val(1) Val(4) Out(4)"},
    {"WrongReadsGiveZeroOrEmpty", "func main() { Wrong(\"x\", 5); }", "Wrong(0,,0)"},
    {"UnknownCommandTraps", "func main() { Out(1); Nowhere(); Out(2); }", "Out(1) TRAP"},
};

class ProgramTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, RunsItsCommands) {
    Library lib;
    std::string error;
    const int script = lib.Load(GetParam().source, &error);
    // Stops here with the compiler's message, since Run needs a valid script.
    ASSERT_NE(script, -1) << error;
    const orpl_test::RunResult r = lib.Run(script);
    EXPECT_EQ(r.trace, GetParam().trace);
    // This holds for the trapping programs too: a step that traps records no command, so it must
    // report finished or the flag would drop.
    EXPECT_TRUE(r.oneCommandPerStep);
}

// The last argument names each test after its case instead of its index, so a failure shows which
// program broke.
INSTANTIATE_TEST_SUITE_P(Language, ProgramTest, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& i) { return std::string(i.param.name); });

// The source is UTF-8, but handlers get Shift-JIS. The script's \x81\x40 puts two raw bytes into
// the text, which together are the full-width space in Shift-JIS. The expected literal has no u8
// prefix, so this file must be compiled with Shift-JIS as its execution character set.
TEST(Language, TextsArriveInShiftJis) {
    Library lib;
    const int script = lib.Load(testing_support::Utf8(u8"func main() { Out(\"日本語／テスト\\n\\x81\\x40\"); }"));
    ASSERT_NE(script, -1);
    EXPECT_EQ(lib.Run(script).trace, std::string("Out(日本語／テスト\n　)"));
}

// Load passes the module through its byte form, so the function name and line must survive
// serialising. The division stands on the third line of the source.
TEST(Language, TrapNamesFunctionAndLine) {
    Library lib;
    const int script = lib.Load("func main() {\n  int z = 0;\n  Out(1 / z);\n}");
    lib.Run(script);
    bool found = false;
    // Searches every line since the Library was built, because the library may trace other things
    // as well.
    for (const std::string& t : Library::Traces()) {
        if (t.find("trap in main at line 3: division by zero") != std::string::npos) found = true;
    }
    EXPECT_TRUE(found);
}

// The message only has to occur in the error, so most cases leave out the position. Where given,
// it is file:line:column, counted from 1: the x in the first case is the 19th character.
struct ErrorCase {
    const char* source;
    const char* message;
};

// Some cases sit right next to a valid one. 4294967296 is one more than the largest literal
// accepted above. The four-byte character is valid UTF-8 without a Shift-JIS form, while a lone
// 0xFF is not UTF-8 at all. In the last case a parameter must not be visible after its function
// ends.
const ErrorCase kErrors[] = {
    {"func main() { Out(x); }", "t.orpl:1:19: unknown name 'x'"},
    {"func main() {\n  break;\n}", "t.orpl:2:3: 'break' outside a loop"},
    {"func main() { continue; }", "'continue' outside a loop"},
    {"func main() { int x = \"a\"; }", "a text can only be a command argument"},
    {"func main() { Out(\"a\" + 1); }", "a text can only be a command argument"},
    {"const A = 1; func main() { A = 2; }", "cannot assign to constant 'A'"},
    {"func f() {} func f() {}", "function 'f' defined twice"},
    {"func f(a) {} func main() { f(); }", "'f' takes 1 arguments"},
    {"func f(a) {} func main() { f(\"x\"); }", "script functions take only integers"},
    {"func main() { int a; int a; }", "'a' declared twice"},
    {"func main() { Out(\"abc); }", "unterminated text"},
    {"func main() { Out(\"\\q\"); }", "unknown escape"},
    {"func main() { Out(\"\\x00\"); }", "zero byte"},
    {"func main() { Out(\"\xF0\x9F\x98\x80\"); }", "Shift-JIS cannot write"},
    {"func main() { Out(\"\xFF\"); }", "not UTF-8"},
    {"func main() { Out(4294967296); }", "does not fit 32 bits"},
    {"func main() { 1 + 2; }", "a statement must be a call or an assignment"},
    {"func main() { /* open", "unterminated comment"},
    {"const A = Val(1); func main() {}", "a constant needs a value known when compiling"},
    {"func main() { Out(1) }", "expected ';'"},
    {"func main() { Out(1); ", "unterminated function"},
    {"int x;", "expected 'func' or 'const'"},
    {"func main() { x = 1; }", "unknown variable 'x'"},
    {"func main() { @ }", "unexpected character"},
    {"func main() { int if = 1; }", "expected a name"},
    {"func f(a) {} const B = a;", "unknown name 'a'"},
};

// Compiling needs no running library, so no Library is built here.
TEST(Language, CompileErrorsSayWhereAndWhat) {
    for (const ErrorCase& c : kErrors) {
        const orpl::CompileResult r = orpl::Compile({{"t.orpl", c.source}});
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.source << " -> " << r.error;
    }
}

// Input of any size must end in an error message, not exhaust the compiler. Parentheses and blocks
// share the nesting error. The chain of 3000 additions has no such nesting in its text and meets a
// separate limit on the expression.
TEST(Language, NestingAndSizeAreBounded) {
    std::string deep = "func main() { Out(" + std::string(300, '(') + "1" + std::string(300, ')') + "); }";
    EXPECT_NE(orpl::Compile({{"t", deep}}).error.find("nested too deeply"), std::string::npos);
    std::string blocks = "func main() " + std::string(300, '{') + std::string(300, '}');
    EXPECT_NE(orpl::Compile({{"t", blocks}}).error.find("nested too deeply"), std::string::npos);
    std::string chain = "func main() { int x = 1; Out(x";
    for (int i = 0; i < 3000; ++i) chain += " + x";
    chain += "); }";
    EXPECT_NE(orpl::Compile({{"t", chain}}).error.find("expression too complex"), std::string::npos);
}

}  // namespace
