// The single-instance lock takes a folder only when no other user can have
// made it or change it, and never opens its lock file through a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/SingleInstance.h"
#include "support/HeadlessEnv.h"

namespace {

namespace fs = std::filesystem;

struct FolderCase {
    const char* what;
    const char* xdg;     // what XDG_RUNTIME_DIR names ("" when unset)
    const char* shared;  // what the shared name under /tmp holds
    const char* chosen;  // "xdg", "shared", "fallback" or ""
};

// "private": a folder of mode 0700; "open": mode 0777; "link": a link to a
// private folder; "file": a plain file; "others": a private folder of
// another user; "": nothing (made by the choice).
void Make(const std::string& path, const std::string& kind, const std::string& spare) {
    if (kind == "private" || kind == "open" || kind == "others") {
        fs::create_directories(path);
        chmod(path.c_str(), kind == "open" ? 0777 : 0700);
        if (kind == "others" && chown(path.c_str(), 4242, 4242) != 0) GTEST_SKIP() << "chown needs root";
    } else if (kind == "link") {
        fs::create_directories(spare);
        chmod(spare.c_str(), 0700);
        fs::create_symlink(spare, path);
    } else if (kind == "file") {
        testing_support::WriteFile(path, {1});
    }
}

TEST(SingleInstance, TheRuntimeFolderIsOneOnlyThisUserCanChange) {
    const FolderCase cases[] = {
        {"XDG_RUNTIME_DIR private", "private", "", "xdg"},
        {"XDG_RUNTIME_DIR writable by all", "open", "", "shared"},
        {"XDG_RUNTIME_DIR a link", "link", "", "shared"},
        {"no XDG_RUNTIME_DIR, /tmp folder made", "", "", "shared"},
        {"/tmp folder already the user's", "", "private", "shared"},
        {"/tmp folder writable by all", "", "open", "fallback"},
        {"/tmp folder a link", "", "link", "fallback"},
        {"/tmp name a file", "", "file", "fallback"},
        {"/tmp folder made by another user", "", "others", "fallback"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder root;
        const std::string xdg = root.File("xdg"), shared = root.File("tmp-veltrane2"),
                          fallback = root.File("config/veltrane2/runtime");
        Make(xdg, c.xdg, root.File("spare1"));
        Make(shared, c.shared, root.File("spare2"));
        if (IsSkipped()) return;
        const std::string chosen = platform::ChooseRuntimeFolder(*c.xdg ? xdg.c_str() : nullptr, shared, fallback);
        const std::string expected = std::string(c.chosen) == "xdg"      ? xdg
                                     : std::string(c.chosen) == "shared" ? shared
                                                                         : fallback;
        EXPECT_EQ(chosen, expected);
        struct stat st;
        ASSERT_EQ(lstat(chosen.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
}

TEST(SingleInstance, NoPrivateFolderMeansNoLock) {
    testing_support::TempFolder root;
    Make(root.File("shared"), "open", "");
    testing_support::WriteFile(root.File("config"), {1});  // the fallback cannot be made
    EXPECT_EQ(platform::ChooseRuntimeFolder(nullptr, root.File("shared"), root.File("config/runtime")), "");
}

TEST(SingleInstance, TheLockFileIsNeverOpenedThroughALink) {
    testing_support::TempFolder root, elsewhere;
    platform::SetRuntimeFolder(root.path());
    const std::string target = elsewhere.File("target");
    ASSERT_EQ(symlink(target.c_str(), root.File("$_MUTEX_TEST_$.lock").c_str()), 0);
    EXPECT_EQ(platform::CreateNamedMutex("$_MUTEX_TEST_$"), platform::MutexResult::Failed);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(platform::CreateNamedMutex("$_MUTEX_OTHER_$"), platform::MutexResult::Created);
    platform::ReleaseNamedMutex();
    platform::SetRuntimeFolder("");
}

}  // namespace
