// The file writer thread behind DeferredFileSyncs (Files.h): the second half
// of an atomic write (flush, rename, the folder's flush), done in the order
// the writes were made. Internal to the platform's file calls.
#pragma once

#include <string>

namespace platform {

// Flushes the written temporary file `fd` to the disk, closes it and renames
// it over `path`, then flushes the folder; on failure the temporary file is
// removed and `path` is left as it was. False with errno on failure.
bool CompleteAtomicWrite(int fd, const std::string& temp, const std::string& path);

// Hands the rest of a write to the writer thread (started on first use).
// False, with nothing taken, when no thread can be had.
bool QueueAtomicWrite(int fd, const std::string& temp, const std::string& path);

// Blocks while a handed-over write of a file named as `path`'s last part
// has not ended (an empty name waits for every write).
void WaitForQueuedWritesOf(const std::string& path);

}  // namespace platform
