/*
 * Reads and changes INI-style text by working on a list of its lines. Both public functions load
 * the file through ReadLines and walk it once, using IsSection to follow which section they are in
 * and IsKey to find the entry. The reader turns the value into an int, while the writer changes or
 * adds one line and writes the whole list back. No state is kept between calls, so each call sees
 * the file as it is then.
 */
#include "platform/Profile.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/Files.h"

namespace platform {
namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A file that cannot be read gives no lines. A last line without a newline still counts, and a
// newline at the end adds no empty line.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::vector<std::string> lines;
    if (!ReadWholeFile(path, &bytes)) return lines;
    std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

bool IsSection(const std::string& line, std::string* name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    *name = Trim(t.substr(1, t.size() - 2));
    return true;
}

bool IsKey(const std::string& line, const std::string& key, std::string* value) {
    // Splits at the first equals sign, so "a=b=c" has the key "a" and the value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    if (strcasecmp(Trim(line.substr(0, eq)).c_str(), key.c_str()) != 0) return false;
    *value = Trim(line.substr(eq + 1));
    return true;
}

}  // namespace

int GetProfileInt(const std::string& path, const std::string& section, const std::string& key, int defaultValue) {
    std::string current;
    bool inSection = false;
    for (const std::string& line : ReadLines(path)) {
        std::string name;
        if (IsSection(line, &name)) {
            inSection = strcasecmp(name.c_str(), section.c_str()) == 0;
            continue;
        }
        std::string value;
        if (inSection && IsKey(line, key, &value)) {
            // An empty value counts as missing rather than as 0.
            if (value.empty()) return defaultValue;
            // strtoll sets errno on overflow but does not clear it on success.
            errno = 0;
            const long long v = std::strtoll(value.c_str(), nullptr, 10);
            // A number that does not fit is refused rather than wrapped.
            if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return defaultValue;
            return static_cast<int>(v);
        }
    }
    return defaultValue;
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    std::vector<std::string> lines = ReadLines(path);
    bool inSection = false;
    // Where a new key goes: just after the section's last line that is not blank. For "[A]",
    // "x=1", "", "[B]" it is 2, so the blank line stays between the sections. -1 means the section
    // was not found.
    int sectionEnd = -1;
    bool done = false;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name, old;
        if (IsSection(lines[i], &name)) {
            if (inSection) break;
            inSection = strcasecmp(name.c_str(), section.c_str()) == 0;
            if (inSection) sectionEnd = static_cast<int>(i) + 1;
            continue;
        }
        if (!inSection) continue;
        if (IsKey(lines[i], key, &old)) {
            lines[i] = key + "=" + value;
            done = true;
        } else if (!Trim(lines[i]).empty()) {
            sectionEnd = static_cast<int>(i) + 1;
        }
    }
    if (!done) {
        if (sectionEnd < 0) {
            lines.push_back("[" + section + "]");
            lines.push_back(key + "=" + value);
        } else {
            lines.insert(lines.begin() + sectionEnd, key + "=" + value);
        }
    }
    std::string text;
    // Line ends come out as CR LF, whichever kind the file had.
    for (const std::string& l : lines) text += l + "\r\n";
    return WriteFileAtomic(path, text.data(), text.size());
}

}  // namespace platform
