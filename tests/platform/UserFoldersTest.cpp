#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/UserFolders.h"
#include "support/HeadlessEnv.h"

namespace {

namespace fs = std::filesystem;

// Sets (or with nullopt unsets) one environment variable for the life of
// the object.
class EnvValue {
public:
    EnvValue(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied before the variable changes, because the pointer from getenv may not survive
        // setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvValue() {
        // An empty old_ means the variable did not exist, which differs from existing with an
        // empty value, so it is removed again.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

std::string PasswordHome() {
    // getpwuid returns null when the user has no entry; the result is then an empty string.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(UserFolders, XdgFoldersTakeOnlyAbsolutePathsAndFallBackOnTheHomeFolder) {
    const std::optional<std::string> unset;
    struct Case {
        std::optional<std::string> home, config, data;
        std::string wantConfig, wantData;
    } cases[] = {
        {"/home/p", "/x/config", "/x/data", "/x/config", "/x/data"},
        {"/home/p", unset, unset, "/home/p/.config", "/home/p/.local/share"},
        {"/home/p", "", "", "/home/p/.config", "/home/p/.local/share"},
        // Relative values are ignored, as the XDG base directory rules say.
        {"/home/p", "rel/config", "./data", "/home/p/.config", "/home/p/.local/share"},
        // No usable HOME: the password database's home folder, never /tmp.
        {unset, unset, unset, PasswordHome() + "/.config", PasswordHome() + "/.local/share"},
        {"relative", unset, unset, PasswordHome() + "/.config", PasswordHome() + "/.local/share"},
    };
    for (const Case& c : cases) {
        // These last for one pass of the loop and are restored at its end. The folders therefore
        // have to be worked out from the environment at each call, not remembered from the first.
        EnvValue home("HOME", c.home), config("XDG_CONFIG_HOME", c.config), data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(platform::ConfigHome(), c.wantConfig) << c.home.value_or("(unset)");
        EXPECT_EQ(platform::DataHome(), c.wantData) << c.home.value_or("(unset)");
    }
}

bool g_folderWritable = false, g_savesWritable = false;
// Answers for the save folder and for the folder around it separately, by the path's ending. The
// length test keeps size() - 5 from wrapping round on short paths.
bool InjectedWritable(const std::string& path) {
    return path.size() > 5 && path.compare(path.size() - 5, 5, "/save") == 0 ? g_savesWritable : g_folderWritable;
}

TEST(UserFolders, ThePlayersFilesStayBesideAProgramThePlayerMayWrite) {
    testing_support::TempFolder program;
    EnvValue data("XDG_DATA_HOME", "/x/data");
    struct Case {
        bool savesThere, folderWritable, savesWritable;
        std::string want;
    } cases[] = {
        {false, true, false, program.path()},
        {false, false, false, "/x/data/veltrane2"},
        // An existing save/ decides, whatever the folder around it.
        {true, false, true, program.path()},
        {true, true, false, "/x/data/veltrane2"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // Each case starts without a save folder. The error_code form does not throw, and a folder
        // that is not there is no error.
        fs::remove(program.File("save"), ec);
        if (c.savesThere) fs::create_directory(program.File("save"));
        g_folderWritable = c.folderWritable;
        g_savesWritable = c.savesWritable;
        EXPECT_EQ(platform::ChooseSaveRoot(program.path(), InjectedWritable), c.want)
            << c.savesThere << c.folderWritable << c.savesWritable;
    }
}

TEST(UserFolders, APrivateFolderIsMadeForTheUserAloneAndALinkOrASharedFolderIsRefused) {
    testing_support::TempFolder root;
    const std::string saves = root.File("share/veltrane2/save");
    ASSERT_TRUE(platform::MakePrivateFolder(saves));
    // The parents created on the way must be closed to others too, not just the last folder.
    for (const std::string& made : {root.File("share"), root.File("share/veltrane2"), saves}) {
        struct stat st{};
        ASSERT_EQ(stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(platform::MakePrivateFolder(saves)) << "an existing folder of the user's own";

    fs::create_directory(root.File("elsewhere"));
    // The link leads to a folder of the user's own, so the refusal has to come from the link
    // itself.
    fs::create_directory_symlink(root.File("elsewhere"), root.File("share/veltrane2/linked"));
    EXPECT_FALSE(platform::MakePrivateFolder(root.File("share/veltrane2/linked")));

    fs::create_directory(root.File("shared"));
    // Set explicitly, because the umask would usually take write permission from a newly created
    // folder.
    chmod(root.File("shared").c_str(), 0777);
    EXPECT_FALSE(platform::MakePrivateFolder(root.File("shared")));
    EXPECT_FALSE(platform::MakePrivateFolder("relative/save"));
}

}  // namespace
