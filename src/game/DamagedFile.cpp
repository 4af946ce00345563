/*
 * Puts a damaged file's contents, or a link found in its place, under a ".damaged" name and
 * reports it on the console and in the trace. KeepDamagedFile works from bytes already read and
 * leaves the original where it is, so it belongs between the read and the next write. SetAsideLink
 * renames the link itself and belongs before the read. Both look through the same hundred names,
 * ".damaged", then ".damaged.1" to ".damaged.99".
 */
#include "game/DamagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/DebugTrace.h"
#include "platform/Console.h"
#include "platform/Files.h"

namespace {

constexpr int kMaxCopies = 100;

// Only a forward slash separates folders here; a path without one is returned whole.
std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first name an earlier copy does not hold; a copy of the same bytes
// counts as this one.
std::string CopyName(const std::string& path, const std::vector<uint8_t>& bytes, bool* same) {
    std::string name;
    for (int n = 0; n < kMaxCopies; ++n) {
        name = path + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
        std::vector<uint8_t> earlier;
        if (!platform::FileExists(name)) return name;
        // An earlier copy that differs or cannot be read is left alone and the next number is
        // tried. Matching bytes stop the search, so loading the same damaged file repeatedly does
        // not pile up copies.
        if (platform::ReadWholeFile(name, &earlier) && earlier == bytes) {
            *same = true;
            return name;
        }
    }
    return name;  // every name taken: the last copy gives way
}

}  // namespace

std::string KeepDamagedFile(const std::string& path, const std::vector<uint8_t>& bytes, const char* what) {
    bool same = false;
    const std::string copy = CopyName(path, bytes, &same);
    const std::string file = "save\\" + FileName(path), kept = "save\\" + FileName(copy);
    std::string words;
    // When an identical copy exists nothing is written, and it still counts as kept.
    const bool written = same || platform::WriteFileAtomic(copy, bytes.data(), bytes.size());
    if (written) {
        words = std::string(what) + "のファイル（" + file + "）が壊れていました。元のファイルは " + kept +
                " として残し、読めた内容で続けます。";
        DebugTrace("KeepDamagedFile // %s kept as %s\n", path.c_str(), copy.c_str());
    } else {
        words = std::string(what) + "のファイル（" + file + "）が壊れていました。元のファイルを " + kept +
                " として残せませんでした。読めた内容で続けます。";
        DebugTrace("KeepDamagedFile // %s could not be kept as %s: %s\n", path.c_str(), copy.c_str(),
                   std::strerror(errno));
    }
    platform::WriteConsoleLine(words);
    DebugTrace("%s\n", words.c_str());
    return written ? copy : std::string();
}

bool SetAsideLink(const std::string& path, const char* what) {
    if (!platform::IsLink(path)) return false;
    std::string copy;
    for (int n = 0; n < kMaxCopies; ++n) {
        copy = path + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
        // Links are tested as well as files, so an earlier link set aside is not replaced while a
        // free name remains.
        if (!platform::FileExists(copy) && !platform::IsLink(copy)) break;
    }
    // rename moves the link itself, never what it names.
    const bool moved = std::rename(path.c_str(), copy.c_str()) == 0;
    const std::string file = "save\\" + FileName(path), kept = "save\\" + FileName(copy);
    std::string words = std::string(what) + "のファイル（" + file + "）がリンクになっていたため、読み書きしません。";
    if (moved) words += "リンクは " + kept + " として残しました。";
    else DebugTrace("SetAsideLink // %s could not be moved: %s\n", path.c_str(), std::strerror(errno));
    platform::WriteConsoleLine(words);
    DebugTrace("%s\n", words.c_str());
    // True even when the rename failed: the caller is told that a link was found, not that it was
    // moved.
    return true;
}
