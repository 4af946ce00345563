/*
 * Checks the settings file calls by writing values with WriteProfileString, or a whole file by
 * hand, and reading them back with GetProfileInt. Each test has its own temporary folder, so no
 * value carries over from one to the next.
 */
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "support/HeadlessEnv.h"

TEST(Profile, ReadWriteAndDefaults) {
    testing_support::TempFolder dir;
    const std::string path = dir.File("latest.dat");
    // The file does not exist yet, so the read gives back the caller's default.
    EXPECT_EQ(platform::GetProfileInt(path, "latest", "user", -1), -1);
    ASSERT_TRUE(platform::WriteProfileString(path, "latest", "user", "7"));
    ASSERT_TRUE(platform::WriteProfileString(path, "latest", "auto", "-1"));
    ASSERT_TRUE(platform::WriteProfileString(path, "other", "user", "3"));
    ASSERT_TRUE(platform::WriteProfileString(path, "latest", "user", "42"));
    // Section and key match without regard to case, and 42 shows that the later write replaced the
    // 7.
    EXPECT_EQ(platform::GetProfileInt(path, "LATEST", "User", -1), 42);
    // The default is 5 here so that the stored -1 cannot be mistaken for it.
    EXPECT_EQ(platform::GetProfileInt(path, "latest", "auto", 5), -1);
    EXPECT_EQ(platform::GetProfileInt(path, "other", "user", -1), 3);
    EXPECT_EQ(platform::GetProfileInt(path, "latest", "quick", -1), -1);
}

TEST(Profile, JunkValuesReadLikeTheSystemCall) {
    testing_support::TempFolder dir;
    const std::string path = dir.File("latest.dat");
    testing_support::WriteFile(path,
                               {'g', 'a', 'r', 'b', 'a', 'g', 'e', '\n', '[',  'l', 'a', 't', 'e', 's', 't', ']', '\n',
                                'u', 's', 'e', 'r', '=', '1', '2', 'x',  '\n', 'a', 'u', 't', 'o', '=', 'x', '\n'});
    // Reading stops at the first character that is not a digit, so "12x" gives 12. A value with no
    // digits, "x", gives 0 and not the default, because the key is there.
    EXPECT_EQ(platform::GetProfileInt(path, "latest", "user", -1), 12);
    EXPECT_EQ(platform::GetProfileInt(path, "latest", "auto", -1), 0);
}

TEST(Profile, NumbersBeyondIntReadAsTheDefault) {
    testing_support::TempFolder dir;
    const std::string path = dir.File("latest.dat");
    struct Case {
        const char* text;
        int read;
    };
    // The last two rows are the ends of the int range and the first three lie outside it. The
    // lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {{"99999999999999", -1},
                          {"2147483648", -1},
                          {"-2147483649", -1},
                          {"2147483647", 2147483647},
                          {"-2147483648", -2147483647 - 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::WriteProfileString(path, "latest", "user", c.text));
        EXPECT_EQ(platform::GetProfileInt(path, "latest", "user", -1), c.read) << c.text;
    }
}
