/*
 * Checks how registering a user-defined font changes one stored value and how unloading undoes it.
 * The tests go through Load, Register and Unload in that order and read the value back with the
 * fixture's Value helper. Unload puts back a value that named another font, but removes the value
 * where there was none before or where it already named this font. The fixture's environment
 * supplies the folder for the font's path, while the enabling switch and the rasterizer's font
 * file outlive a test and are reset after it.
 */
#include <gtest/gtest.h>

#include "gfx/EudcFont.h"
#include "platform/KeyValueStore.h"
#include "platform/TextRasterizer.h"
#include "support/HeadlessEnv.h"

namespace {

class EudcFontTest : public ::testing::Test {
protected:
    // WithoutTheSwitchNothingIsRegistered turns the switch off; left so, later Load and Register
    // calls in the process would fail.
    void TearDown() override {
        CEudcFont::SetEnableFunctionForTests(nullptr, true);
        platform::SetUserDefinedFontFile("");
    }
    static bool Value(std::string* v) { return platform::GetStoredValue(platform::kUserDefinedFontKey, v); }
    testing_support::HeadlessEnv env;
    // Built from env, so it must stay declared after it: members are initialised in declaration
    // order.
    const std::string ours = env.folder.File("TOLVE.TTE");
};

TEST_F(EudcFontTest, TheFourStatesOfTheRegistration) {
    struct Case {
        const char* name;
        bool before;        // a value exists before the run
        std::string value;  // and names this
        bool after;         // a value exists after the run
        std::string afterValue;
    };
    const Case cases[] = {
        {"none before", false, "", false, ""},
        {"another font", true, "/usr/share/other.tte", true, "/usr/share/other.tte"},
        {"this font already", true, ours, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DeleteStoredValue(platform::kUserDefinedFontKey);
        if (c.before) platform::SetStoredValue(platform::kUserDefinedFontKey, c.value);
        {
            CEudcFont font;
            ASSERT_TRUE(font.Load());
            EXPECT_TRUE(font.Register(ours.c_str()));
            std::string during;
            ASSERT_TRUE(Value(&during));
            EXPECT_EQ(during, ours);
            font.Unload();
        }
        std::string v;
        EXPECT_EQ(Value(&v), c.after);
        if (c.after) {
            EXPECT_EQ(v, c.afterValue);
        }
    }
}

TEST_F(EudcFontTest, RegisteringTwiceRestoresBetweenAndRemembersTheFirstValue) {
    platform::SetStoredValue(platform::kUserDefinedFontKey, "/old.tte");
    CEudcFont font;
    font.Load();
    font.Register(ours.c_str());
    // The second call first undoes the first. Were it to read the value as it stood, it would
    // remember this font's own path and Unload would delete the value, losing /old.tte.
    font.Register(ours.c_str());
    EXPECT_STREQ(font.previousValue(), "/old.tte");
    font.Unload();
    std::string v;
    ASSERT_TRUE(Value(&v));
    EXPECT_EQ(v, "/old.tte");
}

TEST_F(EudcFontTest, RegistrationMakesTheRasterizerUseTheFace) {
    CEudcFont font;
    font.Load();
    ASSERT_TRUE(font.Register(VELTRANE_EUDC_FONT));
    EXPECT_EQ(platform::UserDefinedFontFile(), VELTRANE_EUDC_FONT);
    font.Unload();
    EXPECT_EQ(platform::UserDefinedFontFile(), "");
}

TEST_F(EudcFontTest, WithoutTheSwitchNothingIsRegistered) {
    CEudcFont::SetEnableFunctionForTests(nullptr, false);
    CEudcFont font;
    EXPECT_FALSE(font.Load());
    EXPECT_FALSE(font.Register(ours.c_str()));
    std::string v;
    EXPECT_FALSE(Value(&v));
}

TEST_F(EudcFontTest, AFailedWriteReportsFailure) {
    platform::SetKeyValueStorePath(env.folder.File("missing-and-a-file/registry"));
    testing_support::WriteFile(env.folder.File("missing-and-a-file"), {1});  // a file where the folder should be
    CEudcFont font;
    font.Load();
    EXPECT_FALSE(font.Register(ours.c_str()));
    EXPECT_FALSE(font.written());
}

TEST_F(EudcFontTest, OverlongPreviousValueCountsAsAbsent) {
    platform::SetStoredValue(platform::kUserDefinedFontKey, std::string(2000, 'x'));
    CEudcFont font;
    font.Load();
    font.Register(ours.c_str());
    EXPECT_TRUE(font.deleteAtExit());
    EXPECT_STREQ(font.previousValue(), "");
    // With nothing remembered, Unload deletes the value instead of writing back a cut-off path.
    font.Unload();
    std::string v;
    EXPECT_FALSE(Value(&v));
}

}  // namespace
