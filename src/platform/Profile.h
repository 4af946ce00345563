// INI-style profile files (the latest-slot file): "[section]" lines and
// "key=value" lines. Reads tolerate any junk; writes keep the other lines
// and replace the file atomically.
#pragma once

#include <string>

namespace platform {

// The integer of `key` in `section` (case-insensitive names), or
// `defaultValue` when the file, the section or the key is missing. A value
// takes its leading decimal digits with an optional sign, as the system call
// does ("12abc" is 12, "abc" is 0); a number outside the range of int gives
// `defaultValue`.
int GetProfileInt(const std::string& path, const std::string& section, const std::string& key, int defaultValue);
// Sets `key` in `section` to `value`, creating the file, the section or the
// key as needed. False when the file cannot be written.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace platform
