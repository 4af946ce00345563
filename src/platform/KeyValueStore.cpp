#include "platform/KeyValueStore.h"

#include <cstdlib>
#include <map>

#include "platform/Files.h"
#include "platform/UserFolders.h"

namespace platform {
namespace {

// Never destroyed, so that a value written back from a destructor at exit
// still goes to this file and not to a name read from freed memory.
std::string& PathOverride() {
    static std::string& path = *new std::string();
    return path;
}

using Values = std::map<std::string, std::string>;

Values ReadAll() {
    Values values;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(KeyValueStorePath(), &bytes)) return values;
    std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        size_t eq = line.find('=');
        if (eq != std::string::npos && eq > 0) values[line.substr(0, eq)] = line.substr(eq + 1);
        pos = end + 1;
    }
    return values;
}

bool WriteAll(const Values& values) {
    std::string path = KeyValueStorePath();
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        // Create the folders on the way (at most a few levels).
        std::string dir = path.substr(0, slash);
        for (size_t p = 1; p <= dir.size(); ++p) {
            if (p == dir.size() || dir[p] == '/') MakeDirectory(dir.substr(0, p));
        }
    }
    std::string text;
    for (const auto& [k, v] : values) text.append(k).append("=").append(v).append("\n");
    return WriteFileAtomic(path, text.data(), text.size());
}

bool ValidKey(const std::string& key) {
    return !key.empty() && key.find('=') == std::string::npos && key.find('\n') == std::string::npos;
}

}  // namespace

std::string KeyValueStorePath() {
    if (!PathOverride().empty()) return PathOverride();
    // No home folder at all: no store, rather than one in a shared folder.
    const std::string base = ConfigHome();
    return base.empty() ? std::string() : base + "/veltrane2/registry";
}

void SetKeyValueStorePath(const std::string& path) { PathOverride() = path; }

bool GetStoredValue(const std::string& key, std::string* value) {
    Values values = ReadAll();
    auto it = values.find(key);
    if (it == values.end()) return false;
    *value = it->second;
    return true;
}

bool SetStoredValue(const std::string& key, const std::string& value) {
    if (!ValidKey(key) || value.find('\n') != std::string::npos) return false;
    Values values = ReadAll();
    values[key] = value;
    return WriteAll(values);
}

bool DeleteStoredValue(const std::string& key) {
    Values values = ReadAll();
    if (values.erase(key) == 0) return true;
    return WriteAll(values);
}

}  // namespace platform
