/*
 * Works out where the player's files live and prepares such folders. The lookups take an absolute
 * path from the environment first and fall back to the home folder, which itself falls back to the
 * password database; an empty string means that no folder was found. Choosing a save root only
 * tests and returns a path, and MakePrivateFolder alone creates anything.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

bool Absolute(const char* path) { return path && path[0] == '/'; }

// $<variable> when absolute, else the home folder joined with `underHome`.
std::string XdgFolder(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); Absolute(value)) return value;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + underHome;
}

}  // namespace

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); Absolute(home)) return home;
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fixed size.
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return Absolute(found->pw_dir) ? found->pw_dir : std::string();
}

std::string ConfigHome() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }
std::string DataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

bool FolderWritable(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

std::string ChooseSaveRoot(const std::string& programFolder, bool (*writable)(const std::string&)) {
    struct stat st{};
    const std::string saves = programFolder + "/save";
    // lstat does not follow links, so a link named save does not count, and the program folder
    // itself is tested instead.
    const bool savesThere = lstat(saves.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (savesThere ? writable(saves) : writable(programFolder)) return programFolder;
    const std::string data = DataHome();
    return data.empty() ? programFolder : data + "/veltrane2";
}

bool MakePrivateFolder(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        errno = EINVAL;
        return false;
    }
    // Each prefix that ends before a slash or at the end is made in turn: "/a/b" gives "/a" at p =
    // 2 and "/a/b" at p = 4.
    for (size_t p = 1; p <= path.size(); ++p) {
        if (p < path.size() && path[p] != '/') continue;
        const std::string step = path.substr(0, p);
        if (mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

}  // namespace platform
