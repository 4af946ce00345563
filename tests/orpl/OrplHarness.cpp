/*
 * Compiles small programs in memory, steps them to their end and turns what they did into one
 * string to compare. The command handlers append to g_trace, which Run clears before a call and
 * copies into its result, so only one run can be recorded at a time. A trap leaves no mark there;
 * Run finds it in the lines the library traced and adds TRAP. A Library must exist first, because
 * it starts the runtime and registers the commands that Load links.
 */
#include "OrplHarness.h"

#include <algorithm>
#include <string>

#include "Compiler.h"
#include "Module.h"
#include "Runtime.h"
#include "orpl/orpl.h"

namespace orpl_test {

namespace {

std::string g_trace;

void Record(const std::string& s) {
    if (!g_trace.empty()) g_trace += ' ';
    g_trace += s;
}

// "Out$is" gives "is". Without a "$", npos + 1 wraps to 0 and the whole string comes back.
std::string Signature(int call) {
    const char* sig = ORPL_GetFuncName(call);
    std::string s = sig ? sig : "";
    return s.substr(s.find('$') + 1);
}

int Out(int call) {
    std::string s = "Out(";
    const std::string sig = Signature(call);
    for (size_t i = 0; i < sig.size(); ++i) {
        if (i) s += ',';
        // Each getter takes the next argument, so the reads must follow the signature's order and
        // types.
        s += sig[i] == 'i' ? std::to_string(ORPL_GetArgInt(call)) : std::string(ORPL_GetArgString(call));
    }
    Record(s + ")");
    return 0;
}

int Val(int call) {
    const int v = ORPL_GetArgInt(call);
    Record("Val(" + std::to_string(v) + ")");
    ORPL_SetRetInt(call, v);
    return 0;
}

int Stop(int call) {
    ORPL_EndCall(call);
    // Only marked: the call stays readable until its step unwinds.
    Record(ORPL_GetFuncName(call) ? "Stop" : "StopFreedTooEarly");
    return 0;
}

// A read of the wrong type gives 0 or an empty text and does not leave the argument for the next
// read: ("x", 5) records 0, nothing, 0.
int Wrong(int call) {
    const int a = ORPL_GetArgInt(call);
    const std::string b = ORPL_GetArgString(call);
    const int c = ORPL_GetArgInt(call);
    Record("Wrong(" + std::to_string(a) + "," + b + "," + std::to_string(c) + ")");
    return 0;
}

void CollectTrace(const char* line) { Library::Traces().push_back(line); }

}  // namespace

std::vector<std::string>& Library::Traces() {
    static std::vector<std::string> traces;
    return traces;
}

Library::Library() {
    Traces().clear();
    ORPL_SetTraceFunc(CollectTrace);
    // Comes before the registrations, which are refused while the library is stopped.
    ORPL_InitEx("");
    ORPL_AddJobFunc("Out", Out);
    ORPL_AddJobFunc("Val", Val);
    ORPL_AddJobFunc("Stop", Stop);
    ORPL_AddJobFunc("Wrong", Wrong);
}

Library::~Library() {
    ORPL_End();
    ORPL_SetTraceFunc(nullptr);
}

int Library::Load(const std::string& utf8Source, std::string* error) {
    orpl::CompileResult r = orpl::Compile({{"t.orpl", utf8Source}});
    if (!r.ok) {
        if (error) *error = r.error;
        return -1;
    }
    const std::vector<uint8_t> bytes = orpl::Serialize(r.module);
    const int script = orpl::LoadScriptBytes(bytes.data(), bytes.size());
    ORPL_UpdateSyscallLink(script);
    return script;
}

RunResult Library::Run(int script, const char* entry) {
    RunResult result;
    g_trace.clear();
    // Marks where this run's lines begin, so an earlier trap is not reported again.
    const size_t tracesBefore = Traces().size();
    const int call = ORPL_BeginCall(script, entry);
    if (call == -1) {
        result.trace = "NOCALL";
        return result;
    }
    for (int guard = 0; guard < 100000; ++guard) {
        const size_t before = g_trace.size();
        const bool done = ORPL_Step(call, nullptr, 1);
        if (done) break;
        ++result.falseSteps;
        // Exactly one recorded command per unfinished step ("Val" and "Out"
        // record one entry each).
        const std::string added = g_trace.substr(before);
        // Commands are counted by their "(", so a text passed to Out must not contain one. Stop
        // records none and is added by name.
        const size_t words =
            std::count(added.begin(), added.end(), '(') + (added.find("Stop") != std::string::npos ? 1 : 0);
        if (words != 1) result.oneCommandPerStep = false;
    }
    ORPL_EndCall(call);
    for (size_t i = tracesBefore; i < Traces().size(); ++i) {
        if (Traces()[i].find("trap") != std::string::npos) {
            Record("TRAP");
            break;
        }
    }
    result.trace = g_trace;
    return result;
}

}  // namespace orpl_test
