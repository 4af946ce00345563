// A fresh folder under /tmp for one fuzz run, removed with everything in it
// when the run ends (libFuzzer's ordinary exit; a crash leaves it for the
// artifact's sake).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

inline std::string MakeTempFolder(const char* prefix) {
    static std::vector<std::string> made;
    std::string pattern = std::string("/tmp/") + prefix + ".XXXXXX";
    if (!mkdtemp(pattern.data())) return "/tmp";
    if (made.empty()) {
        std::atexit([] {
            std::error_code ec;
            for (const std::string& f : made) std::filesystem::remove_all(f, ec);
        });
    }
    made.push_back(pattern);
    return pattern;
}

}  // namespace fuzz
