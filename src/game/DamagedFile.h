// A file of the save folder that the game reads whole at start-up (the
// settings, the read record, the latest-slot file) and writes again later:
// when it is damaged, what it held is copied beside it before anything
// overwrites it, and the player is told once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Copies `bytes` (the damaged file as read) to "<path>.damaged" (or
// "<path>.damaged.N" when that name is taken by an earlier copy) and tells
// on stderr and in the trace, in words, what was set aside: `what` names
// the file's content for the player. The name of the copy, or "" when it
// could not be written.
std::string KeepDamagedFile(const std::string& path, const std::vector<uint8_t>& bytes, const char* what);

// When `path` is a symbolic link (planted in the file's place: the game
// never writes one), moves the link aside as a damaged file is kept
// (renamed, never followed), tells so as KeepDamagedFile does and returns
// true; false when it is no link.
bool SetAsideLink(const std::string& path, const char* what);
