// The single-instance guard: the stand-in for a named mutex and a window
// property by which a second copy finds the first.
//
// - The "mutex" is a lock file named after it in the user's runtime folder,
//   held with flock for the life of the process.
// - The "property" is a local socket named after it, listened on by the
//   first copy while its window exists. A second copy connects and asks; the
//   first copy's window is then restored if minimised and raised (through the
//   next event pump).
#pragma once

#include <string>

namespace platform {

enum class MutexResult {
    Failed,        // could not be created
    Created,       // this process is the first
    AlreadyExists  // another process holds it
};

// Creates or opens the named lock; held until ReleaseNamedMutex or exit.
MutexResult CreateNamedMutex(const std::string& name);
void ReleaseNamedMutex();

// Starts answering requests under `name` (the window property is set).
bool SetInstanceProperty(const std::string& name);
void RemoveInstanceProperty();
// Asks the copy that set `name` to restore and raise its window. False when
// no such copy answers.
bool RaiseInstanceWithProperty(const std::string& name);
// Takes waiting requests (called by the event pump).
void PollInstanceRequests();

// The folder of the lock file and the socket: $XDG_RUNTIME_DIR, else
// /tmp/veltrane2-<uid>, else "runtime" in the settings folder, the first of
// them that is a private folder of this user (made when missing); "" when
// none is. Tests point it elsewhere.
std::string RuntimeFolder();
// The choice of RuntimeFolder among its candidates (`xdgRuntime` may be
// null): the first private folder of this user, `shared` and `fallback`
// made when missing; what is refused is traced.
std::string ChooseRuntimeFolder(const char* xdgRuntime, const std::string& shared, const std::string& fallback);
void SetRuntimeFolder(const std::string& folder);

}  // namespace platform
