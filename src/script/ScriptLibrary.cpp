/*
 * Binds the interpreter library at run time and forwards calls through a table of function
 * pointers. LoadScriptLibrary opens the file, fills g_exports and runs the library's
 * initialisation; UnloadScriptLibrary undoes this in reverse. The wrappers test their own pointer
 * rather than g_handle, so an empty table makes them all fall back to their default results.
 */
#include "script/ScriptLibrary.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstring>

#include "base/DebugTrace.h"
#include "platform/Files.h"
#include "platform/LibraryFile.h"

namespace scriptlib {

namespace {

// Non-null means loaded. It holds either a dlopen handle or, for an installed test table, the
// address of g_exports as a marker.
void* g_handle = nullptr;
Exports g_exports;

// The library's own diagnostics join the game's.
void TraceFromLibrary(const char* line) { DebugTrace("%s", line); }

// F is deduced from the slot, so the pointer type comes from Exports and is not checked against
// the library. A name dlsym cannot find leaves the slot null.
template <class F>
void Bind(F* slot, const char* name) {
    *slot = reinterpret_cast<F>(dlsym(g_handle, name));
}

}  // namespace

std::string LibraryPath(const char* name) {
    std::string base = name ? name : "";
    const size_t n = base.size();
    // The extension is matched without regard to case and must follow at least one character:
    // "orpl.DLL" (n = 8) is cut to "orpl", while ".dll" alone stays whole.
    if (n > 4 && strcasecmp(base.c_str() + n - 4, ".dll") == 0) base.resize(n - 4);
    return platform::ProgramFolder() + "/lib" + base + ".so";
}

bool LoadScriptLibrary(const char* name, const char* initText) {
    // With a library or test table already in place, the name is ignored and just the
    // initialisation below runs again.
    if (!g_handle) {
        const std::string path = LibraryPath(name);
        // A cut-short file would kill the program inside dlopen.
        if (platform::FileExists(path) && !platform::LibraryFileIsWhole(path)) {
            DebugTrace("script library %s not loaded: the file is damaged\n", path.c_str());
            return false;
        }
        // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
        // keeps the library's symbols out of later symbol lookups by other libraries.
        g_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!g_handle) {
            // dlerror clears the message as it returns it, so it is read once and kept.
            const char* why = dlerror();
            DebugTrace("script library %s not loaded: %s\n", path.c_str(), why ? why : "?");
            return false;
        }
        Exports e;
        Bind(&e.InitEx, "ORPL_InitEx");
        Bind(&e.Init, "ORPL_Init");
        Bind(&e.AddJobFunc, "ORPL_AddJobFunc");
        Bind(&e.LoadScript, "ORPL_LoadScript");
        Bind(&e.UpdateSyscallLink, "ORPL_UpdateSyscallLink");
        Bind(&e.BeginCall, "ORPL_BeginCall");
        Bind(&e.Step, "ORPL_Step");
        Bind(&e.EndCall, "ORPL_EndCall");
        Bind(&e.GetArgInt, "ORPL_GetArgInt");
        Bind(&e.GetArgString, "ORPL_GetArgString");
        Bind(&e.SetRetInt, "ORPL_SetRetInt");
        Bind(&e.GetFuncName, "ORPL_GetFuncName");
        Bind(&e.ReleaseScript, "ORPL_ReleaseScript");
        Bind(&e.End, "ORPL_End");
        Bind(&e.SetTraceFunc, "ORPL_SetTraceFunc");
        g_exports = e;
        // Set before initialisation, so that messages from it already reach the trace.
        if (g_exports.SetTraceFunc) g_exports.SetTraceFunc(TraceFromLibrary);
        DebugTrace("script library %s loaded\n", path.c_str());
    }
    bool ok = false;
    // InitEx wins when both are exported. With neither, ok stays false and the load counts as
    // failed, though the handle is kept.
    if (g_exports.InitEx) ok = g_exports.InitEx(initText ? initText : "");
    else if (g_exports.Init) ok = g_exports.Init();
    if (!ok) DebugTrace("script library failed to initialise\n");
    return ok;
}

void UnloadScriptLibrary() {
    if (!g_handle) return;
    // End runs while the trace function is still set, so its last messages get through.
    if (g_exports.End) g_exports.End();
    if (g_exports.SetTraceFunc) g_exports.SetTraceFunc(nullptr);
    // The table is emptied before dlclose, because its pointers lead into code that may then be
    // unmapped.
    g_exports = Exports();
    if (g_handle != reinterpret_cast<void*>(&g_exports)) dlclose(g_handle);
    g_handle = nullptr;
}

bool IsLoaded() { return g_handle != nullptr; }

void InstallExportsForTest(const Exports* exports) {
    // A real library is closed before its handle is overwritten, which would otherwise lose it.
    if (g_handle && g_handle != reinterpret_cast<void*>(&g_exports)) dlclose(g_handle);
    // The table is copied, so the caller need not keep its own.
    g_exports = exports ? *exports : Exports();
    // A stand-in counts as loaded; its handle is never handed to dlclose.
    g_handle = exports ? reinterpret_cast<void*>(&g_exports) : nullptr;
}

bool AddJobFunc(const char* name, Handler handler) {
    return g_exports.AddJobFunc ? g_exports.AddJobFunc(name, handler) : false;
}
// The fallback -1 is the same value CScriptHost uses for no script, and BeginCall does likewise
// for no call.
int LoadScript(const char* file) { return g_exports.LoadScript ? g_exports.LoadScript(file) : -1; }
void UpdateSyscallLink(int script) {
    if (g_exports.UpdateSyscallLink) g_exports.UpdateSyscallLink(script);
}
int BeginCall(int script, const char* name) { return g_exports.BeginCall ? g_exports.BeginCall(script, name) : -1; }
bool Step(int call) {
    // The scratch byte is handed over as the interface has it; it is not read.
    char scratch = 0;
    return g_exports.Step ? g_exports.Step(call, &scratch, 1) : false;
}
void EndCall(int call) {
    if (g_exports.EndCall) g_exports.EndCall(call);
}
// A result of 0 may be a real argument or a missing export; the two cannot be told apart here.
int GetArgInt(int call) { return g_exports.GetArgInt ? g_exports.GetArgInt(call) : 0; }
// Null when the export is missing, so callers must check before using the text.
const char* GetArgString(int call) { return g_exports.GetArgString ? g_exports.GetArgString(call) : nullptr; }
void SetRetInt(int call, int value) {
    if (g_exports.SetRetInt) g_exports.SetRetInt(call, value);
}
const char* GetFuncName(int call) { return g_exports.GetFuncName ? g_exports.GetFuncName(call) : nullptr; }
void ReleaseScript(int script) {
    if (g_exports.ReleaseScript) g_exports.ReleaseScript(script);
}

}  // namespace scriptlib
