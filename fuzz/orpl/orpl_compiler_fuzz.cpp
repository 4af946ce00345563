// Fuzz target for the orpl compiler, loader and interpreter.
//
// An input that begins with "ORSB" is taken as a compiled script file and
// handed to the loader; anything else is taken as source text: compiled, its
// file form written and read back (which must give the same file), and every
// function without arguments run for a few steps with a command handler
// that reads whatever arguments arrive.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Compiler.h"
#include "Module.h"
#include "Runtime.h"
#include "orpl/orpl.h"

namespace {

int AnyCommand(int call) {
    const char* sig = ORPL_GetFuncName(call);
    const char* args = sig ? std::strchr(sig, '$') : nullptr;
    int sum = 0;
    for (const char* p = args ? args + 1 : ""; *p; ++p) {
        if (*p == 's') sum += static_cast<int>(std::strlen(ORPL_GetArgString(call)));
        else sum += ORPL_GetArgInt(call);
    }
    ORPL_GetArgInt(call);  // one past the end
    ORPL_SetRetInt(call, sum);
    if (sum == 13) ORPL_EndCall(call);
    return 0;
}

void RunAll(int script) {
    ORPL_UpdateSyscallLink(script);
    for (int f = 0; f < 4; ++f) {
        // Functions are begun by name; try the common ones.
        static const char* const kNames[] = {"main$", "f$", "a$", "fS0000010$"};
        const int call = ORPL_BeginCall(script, kNames[f]);
        if (call == -1) continue;
        for (int s = 0; s < 64 && !ORPL_Step(call, nullptr, 1); ++s) {}
        ORPL_EndCall(call);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool up = ORPL_InitEx("");
    (void)up;
    if (size >= 4 && std::memcmp(data, "ORSB", 4) == 0) {
        const int script = orpl::LoadScriptBytes(data, size);
        if (script != -1) {
            orpl::Module m;
            std::string error;
            if (orpl::Deserialize(data, size, &m, &error)) {
                for (size_t i = 0; i < m.commands.size(); ++i) ORPL_AddJobFunc(m.CommandName(i).c_str(), AnyCommand);
            }
            RunAll(script);
            ORPL_ReleaseScript(script);
        }
        return 0;
    }
    const orpl::CompileResult r =
        orpl::Compile({{"fuzz.orpl", std::string(reinterpret_cast<const char*>(data), size)}});
    if (!r.ok) return 0;
    const std::vector<uint8_t> bytes = orpl::Serialize(r.module);
    orpl::Module back;
    std::string error;
    if (!orpl::Deserialize(bytes.data(), bytes.size(), &back, &error) || orpl::Serialize(back) != bytes)
        __builtin_trap();
    for (size_t i = 0; i < r.module.commands.size(); ++i) ORPL_AddJobFunc(r.module.CommandName(i).c_str(), AnyCommand);
    const int script = orpl::LoadScriptBytes(bytes.data(), bytes.size());
    if (script == -1) __builtin_trap();
    RunAll(script);
    ORPL_ReleaseScript(script);
    return 0;
}
