// Reads of the player's files that take no more than their format can hold,
// so that a file of any size under a save's name costs at most that much.
// Links are not followed: a link in a file's place reads as a failure.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class BoundedRead {
    kRead,      // out holds the whole file
    kMissing,   // no file of that name
    kTooLarge,  // the file holds more than the limit; nothing was read
    kFailed,    // not a plain file, a link, or a read error
};

// Opens a plain file for reading without following a link, with its
// status in st; -1 otherwise (errno ENOENT when there is nothing of that
// name, ELOOP for a link, EINVAL for a pipe, a device or a folder).
int OpenPlain(const std::string& path, struct stat* st);

// The whole file when it holds at most `limit` bytes.
BoundedRead ReadFileAtMost(const std::string& path, size_t limit, std::vector<uint8_t>* out);

// The first `count` bytes of the file, fewer when it is shorter. False when
// it cannot be opened or read.
bool ReadFileHead(const std::string& path, size_t count, std::vector<uint8_t>* out);

}  // namespace platform
