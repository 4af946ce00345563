// The binding of the script interpreter library: loaded once at run time by
// its name from the program folder and bound by export name. Every call
// below goes to the export of the same name ("ORPL_" + name); when the
// library lacks that export (or is not loaded) the call does nothing and
// gives the value noted.
#pragma once

#include <string>

#include "platform/Types.h"

namespace scriptlib {

using Handler = int (*)(int call);

// The library file for a library name: "orpl.dll" is "liborpl.so" in the
// program folder.
std::string LibraryPath(const char* name);

// Loads the library (once), binds the exports and initialises it with
// ORPL_InitEx(initText) when exported, else ORPL_Init(). False when it cannot
// be loaded or its initialisation fails; a library that loaded but failed
// stays loaded until UnloadScriptLibrary.
bool LoadScriptLibrary(const char* name, const char* initText);
// ORPL_End, then the library is freed and forgotten; nothing when not loaded.
void UnloadScriptLibrary();
bool IsLoaded();

bool AddJobFunc(const char* name, Handler handler);  // false
int LoadScript(const char* file);                    // -1
void UpdateSyscallLink(int script);
int BeginCall(int script, const char* name);  // -1
bool Step(int call);                          // false
void EndCall(int call);
int GetArgInt(int call);             // 0
const char* GetArgString(int call);  // NULL
void SetRetInt(int call, int value);
const char* GetFuncName(int call);  // NULL
void ReleaseScript(int script);

// The exports a test library stands in for. Installing a table replaces a
// loaded library (null entries act as missing exports); null removes it.
struct Exports {
    bool (*InitEx)(const char*) = nullptr;
    bool (*Init)() = nullptr;
    bool (*AddJobFunc)(const char*, Handler) = nullptr;
    int (*LoadScript)(const char*) = nullptr;
    void (*UpdateSyscallLink)(int) = nullptr;
    int (*BeginCall)(int, const char*) = nullptr;
    bool (*Step)(int, char*, int) = nullptr;
    void (*EndCall)(int) = nullptr;
    int (*GetArgInt)(int) = nullptr;
    const char* (*GetArgString)(int) = nullptr;
    void (*SetRetInt)(int, int) = nullptr;
    const char* (*GetFuncName)(int) = nullptr;
    void (*ReleaseScript)(int) = nullptr;
    void (*End)() = nullptr;
    void (*SetTraceFunc)(void (*)(const char*)) = nullptr;
};
void InstallExportsForTest(const Exports* exports);

}  // namespace scriptlib
