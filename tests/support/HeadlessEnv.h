// A clean, headless world for one test: the headless backend, the manual
// clock at 0, a fresh program folder, runtime folder and value store under a
// temporary folder, a fast processor probe, and the traced lines collected.
#pragma once

#include <string>
#include <vector>

#include "platform/HeadlessBackend.h"
#include "platform/Types.h"

class CMainFrame;

namespace testing_support {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class HeadlessEnv {
public:
    HeadlessEnv();
    ~HeadlessEnv();

    platform::HeadlessBackend* backend = nullptr;
    TempFolder folder;
    std::vector<std::string> traces;
    CMainFrame* frame = nullptr;

    bool Traced(const std::string& fragment) const;
    // Creates the game's frame window (shown when asked) and makes it the
    // main game object's window, without the rest of the start-up.
    HWND OpenWindow(bool show = true);
    // Dispatches every waiting message, as the message loop would.
    void DispatchWaiting();
    const std::string& programFolder() const { return folder.path(); }
    // Makes the program folder the built program's: links to the build's
    // archives, script library, scenario and user-defined font.
    void LinkBuiltProgram(const std::string& buildFolder);
    // The built program's folder, an open and active window and the game
    // object started on them with the program's key of the first archive
    // (so that its enciphered tables load), and the second archive open as
    // the logo would have opened it.
    HWND StartBuiltProgram(const std::string& buildFolder, const char* firstArchiveKey);
};

// Constructs the main game object and the display manager afresh and takes
// the sprite layers and overlays down.
void ResetGlobals();

// A UTF-8 literal as a std::string (plain literals are Shift-JIS here).
inline std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// While it lives, every write of one of these files fails (errno EACCES)
// as in a full or read-only folder, and the old file stays.
class RefusedWrites {
public:
    explicit RefusedWrites(std::vector<std::string> paths);
    ~RefusedWrites();
};

// Writes bytes to a file (creating it).
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace testing_support
