// The program folder and the small file-system calls the game makes.
//
// Game paths are written as in the Windows program, with backslashes
// ("save\\config.dat"); NativePath turns them into this system's form.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder that holds the executable, without a trailing separator.
// Tests may point it elsewhere with SetProgramFolder.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

// Backslashes become slashes.
std::string NativePath(std::string_view gamePath);
// `folder` (a native path) joined with a game path ("save\\config.dat").
std::string JoinGamePath(const std::string& folder, std::string_view gamePath);

// Creates one folder; an existing folder counts as success.
bool MakeDirectory(const std::string& path);
bool SetCurrentDirectory(const std::string& path);
bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);

// Whether `path` itself is a symbolic link.
bool IsLink(const std::string& path);
// The status of `path` itself (a link's own, not its target's), as lstat
// gives it. False with errno when there is none.
bool StatOf(const std::string& path, struct stat* out);

// Reads a whole plain file. False when it cannot be opened or read, when it
// is no plain file, and when `path` is a link (errno ELOOP): the player's
// files are never read through a link.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out);

// Writes a file so that a crash mid-write never leaves a damaged one: the
// bytes go to a new temporary file beside it, of a name no one can foresee
// (TemporaryNameFor), made only where no file or link stood; they are
// flushed, the temporary file is renamed over the old one (a link in the
// file's place is replaced, never written through) and the folder is
// flushed, so that a power cut after the call keeps the new file. False
// when any step fails (the old file, if any, is then unchanged); errno then
// tells why.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);

// While one of these lives on a thread, WriteFileAtomic on that thread
// makes the temporary file and writes the bytes at once (a failure there is
// returned as always) and leaves the flush, the rename and the folder's
// flush to a writer thread of its own, which does them in the order the
// writes were made: the old file stays whole until the new one is on the
// disk. Until then a read, a test, a removal or another write of a file of
// that name (and any listing of files) waits for it. A failure there
// removes the temporary file, keeps the old one and is traced. For saves
// whose failure the player is not told of at once.
class DeferredFileSyncs {
public:
    DeferredFileSyncs();
    ~DeferredFileSyncs();
    DeferredFileSyncs(const DeferredFileSyncs&) = delete;
    DeferredFileSyncs& operator=(const DeferredFileSyncs&) = delete;
};

// Blocks until every write left to the writer thread has ended; false when
// one of them (since the last call) failed. The program's end waits so:
// exit() and a lost display.
bool FinishFileWrites();

// The temporary name WriteFileAtomic uses for `path` with a random tag of
// eight letters and digits: "<path>.<tag>.tmp".
std::string TemporaryNameFor(const std::string& path, const std::string& tag);
// Whether the file name `name` is one that a write of the file named `file`
// (no folder) leaves when it is cut short, now or by earlier versions
// ("<file>.tmp").
bool IsTemporaryNameOf(const std::string& name, const std::string& file);

// WriteFileAtomic fails with EACCES, writing nothing, for each path this
// returns true for; nullptr for none. For tests (a full or read-only
// folder for one file).
void SetFileWriteRefusal(bool (*refused)(const std::string& path));

// Called with each path WriteFileAtomic flushes to the disk (the temporary
// file, then its folder); nullptr for none. For tests.
void SetFileSyncObserver(void (*observer)(const std::string& path));

// The call WriteFileAtomic writes each step with (write(2) when nullptr). A
// step that writes no byte fails the write with ENOSPC. For tests.
void SetFileWriteStep(ssize_t (*step)(int fd, const void* data, size_t size));

// The names of the plain files in `folder` (no "." or ".."), in no order.
std::vector<std::string> ListFiles(const std::string& folder);

// Whether WriteFileAtomic waits for the bytes to reach the disk before the
// rename (on by default). Tests and fuzz targets that write thousands of
// throw-away files turn it off; the write stays atomic, only a power cut
// could then lose it.
void SetFileWritesSynced(bool synced);
bool FileWritesSynced();

// Finds `name` in `folder` ignoring the case of letters; returns the name as
// stored, or an empty string.
std::string FindFileNoCase(const std::string& folder, std::string_view name);

}  // namespace platform
