// The scenario checker: the command set's rules applied to compiled calls.
#include <gtest/gtest.h>

#include "Compiler.h"
#include "ScenarioCheck.h"
#include "support/HeadlessEnv.h"

namespace {

std::vector<std::string> Check(const std::string& body, std::vector<std::string> entries = {}) {
    const orpl::CompileResult r = orpl::Compile({{"s.orpl", "func main() {\n" + body + "\n}"}});
    EXPECT_TRUE(r.ok) << r.error;
    return orplc::CheckScenario(r, entries);
}

// The problem is searched for inside the reported line, so a case may leave out the position.
struct CheckCase {
    const char* body;
    const char* problem;  // empty: no problem
};

// Quake is accepted with and without its text, while Talk has just one form. Arguments are counted
// from 1, so the text of TextTitle is argument 3. It holds 100 + 28 = 128 bytes, one over the
// limit.
const CheckCase kChecks[] = {
    {"Talk(1, 2); Mess(1, \"abc\"); Hitret();", ""},
    {"Quake(5); Quake(5, \"se\"); Quake2(1); Quake2(1, \"x\");", ""},
    {"int r = Res(); if (Chkflag1(3)) r = Random(0, 4);", ""},
    {"Frobnicate(1);", "s.orpl:2: unknown command Frobnicate"},
    {"Talk(1);", "Talk takes (ii), called with (i)"},
    {"Talk(1, \"a\");", "Talk takes (ii), called with (is)"},
    {"Quake(1, 2);", "Quake takes (is), called with (ii)"},
    {"int x = Talk(1, 2);", "Talk gives no result"},
    {"Mess(1, \"<fs=30>ab\");", ""},
    {"Change(\"nowhere\");", "Change to nowhere, which the script lacks"},
    {"Change(\"main\");", ""},
    {"TextTitle(0, 0, "
     "\"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567\", 20, \"t\");",
     "TextTitle argument 3 is 128 bytes, more than 127"},
};

TEST(Checker, CommandCallsAgainstTheCommandSet) {
    for (const CheckCase& c : kChecks) {
        const std::vector<std::string> problems = Check(c.body);
        if (*c.problem == '\0') {
            EXPECT_TRUE(problems.empty()) << c.body << " -> " << (problems.empty() ? "" : problems[0]);
        } else {
            // One mistake must give exactly one report. The assertion also stops the test before
            // problems[0] is read from an empty list.
            ASSERT_EQ(problems.size(), 1u) << c.body;
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}

// A message has two separate limits, glyphs and bytes. Exactly 100 glyphs pass and 101 do not.
TEST(Checker, MessageLimits) {
    const std::string hundred(100, 'a');
    EXPECT_TRUE(Check("Mess(1, \"" + hundred + "\");").empty());
    // Slashes become line breaks and tags are not glyphs.
    EXPECT_TRUE(
        Check(testing_support::Utf8(u8"Mess(1, \"") + hundred + testing_support::Utf8(u8"／<fc=red>\");")).empty());
    const auto tooMany = Check("Mess(1, \"" + hundred + "b\");");
    ASSERT_EQ(tooMany.size(), 1u);
    EXPECT_NE(tooMany[0].find("101 glyphs, more than 100"), std::string::npos);
    // The long tag adds no glyphs but takes 300 + 2 = 302 bytes, so only the byte limit is
    // reported.
    const auto tooLong = Check("Mess(1, \"<" + std::string(300, 'x') + ">\");");
    ASSERT_EQ(tooLong.size(), 1u);
    EXPECT_NE(tooLong[0].find("302 bytes, more than 255"), std::string::npos);
}

TEST(Checker, EntryPoints) {
    EXPECT_TRUE(Check("", {"main"}).empty());
    const auto missing = Check("", {"main", "fS0000010"});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("entry point fS0000010 is missing"), std::string::npos);
}

// Neither a line feed nor a full-width slash counts, and a tag counts as nothing whatever its
// length.
TEST(Checker, GlyphCount) {
    EXPECT_EQ(orplc::CountLabelGlyphs("ab\ncd"), 4);
    EXPECT_EQ(orplc::CountLabelGlyphs("日本<fs=20>語"), 3);
    EXPECT_EQ(orplc::CountLabelGlyphs("あ／い"), 2);
}

}  // namespace
