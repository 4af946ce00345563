// The game's own end-user-defined-character font, "TOLVE.TTE" in the program
// folder: registered for the length of a run as the user's default
// user-defined-character font for code page 932, so that every text drawn
// shows those characters, and the user's previous setting put back at exit.
#pragma once

#include "platform/Types.h"

class CEudcFont {
public:
    using EnableFn = bool (*)(bool);
    static constexpr int kValueSize = 1024;

    CEudcFont() = default;
    ~CEudcFont() { Unload(); }
    CEudcFont(const CEudcFont&) = delete;
    CEudcFont& operator=(const CEudcFont&) = delete;

    BOOL Load();
    // Undoes an earlier registration first. FALSE when the characters could
    // not be switched or the value could not be written.
    BOOL Register(const char* path);
    BOOL Restore();
    void Unload();
    void UnloadFwd() { Unload(); }

    // The lookup of the switch function; tests play a system without it.
    static void SetEnableFunctionForTests(EnableFn fn, bool available);

    bool written() const { return written_ != 0; }
    bool deleteAtExit() const { return deleteAtExit_ != 0; }
    const char* previousValue() const { return previous_; }

private:
    BOOL WriteValue(const char* data, BOOL rememberOld);
    BOOL DeleteValue();

    EnableFn enable_ = nullptr;
    bool moduleLoaded_ = false;
    BOOL written_ = FALSE;
    char previous_[kValueSize] = {};
    BOOL deleteAtExit_ = FALSE;
};
