/*
 * Runs queued script functions one after another through the scriptlib wrappers. Push appends a
 * job, Step advances the running call and starts the next job once it has ended, and EndCall,
 * Start and Clear keep call and current in step. An id of -1 in call or script means none. Because
 * current describes the running call, SaveBlock can write it ahead of the pending jobs, and
 * LoadBlock queues it first again.
 */
#include "script/ScriptHost.h"

#include <cstring>

#include "base/DebugTrace.h"
#include "base/LittleEndian.h"
#include "script/CommandRegistry.h"
#include "script/ScriptLibrary.h"

CScriptHost g_scriptHost;

namespace {

// Zeroes the whole field first, since all 256 bytes go into the save block. Null text gives an
// empty field, and longer text is cut to 255 bytes so the last byte stays zero.
void CopyField(char (&field)[256], const char* text) {
    std::memset(field, 0, sizeof(field));
    if (text) std::strncpy(field, text, sizeof(field) - 1);
}

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void Put32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void PutJob(std::vector<uint8_t>& out, const ScriptJob& job) {
    Put32(out, job.kind);
    for (const char* field : {job.name, job.text1, job.text2, job.text3}) out.insert(out.end(), field, field + 256);
}

// The stored fields are taken as they are, except that each is cut to 255
// bytes and terminated, whatever the file held.
ScriptJob GetJob(const uint8_t* p) {
    ScriptJob job;
    job.kind = LoadLeInt32(p);
    char* fields[] = {job.name, job.text1, job.text2, job.text3};
    for (int i = 0; i < 4; ++i) {
        // The fields follow the four bytes of kind, so text2 (i = 2) starts at 4 + 512 = 516.
        std::memcpy(fields[i], p + 4 + 256 * i, 255);
        fields[i][255] = '\0';
    }
    return job;
}

// Active flag, current job and count: 4 + 1028 + 4 = 1036 bytes, with the count at offset 1032.
constexpr size_t kBlockHead = 4 + kScriptJobBytes + 4;

}  // namespace

BOOL CScriptHost::Init() {
    // Brought up again without a Shutdown: the old script goes first.
    EndCall();
    if (script != -1) {
        scriptlib::ReleaseScript(script);
        script = -1;
    }
    if (!scriptlib::LoadScriptLibrary(kScriptLibraryName, "")) {
        DebugTrace("CScriptHost::Init: no script interpreter; the story cannot run\n");
        return FALSE;
    }
    // Registration goes through the library's exports, so it has to follow the load above.
    script::ForEachCommand(
        [](const char* name, scriptlib::Handler handler) { g_scriptHost.RegisterSyscall(name, handler); });
    script = scriptlib::LoadScript(kScenarioFileName);
    // A missing scenario does not fail Init: script stays -1 and Start then refuses each job.
    if (script == -1) DebugTrace("CScriptHost::Init: veltrane2.sb not loaded; the story cannot run\n");
    else DebugTrace("CScriptHost::Init: veltrane2.sb loaded\n");
    scriptlib::UpdateSyscallLink(script);
    return TRUE;
}

void CScriptHost::Shutdown() {
    // Nothing queued outlives the host: a later Init starts on an empty queue.
    Clear();
    // The script is released while the library is still loaded; after the unload the wrappers
    // would do nothing.
    if (script != -1) {
        scriptlib::ReleaseScript(script);
        script = -1;
    }
    scriptlib::UnloadScriptLibrary();
}

BOOL CScriptHost::RegisterSyscall(const char* name, int (*handler)(int call)) {
    return scriptlib::AddJobFunc(name, handler) ? TRUE : FALSE;
}

void CScriptHost::Step() {
    if (!active) return;
    if (call != -1) {
        // A true result means the call has finished. EndCall then sets call to -1 and control
        // falls through to the queue, so the next job starts in the same frame but gets its first
        // step in the next one.
        if (scriptlib::Step(call)) EndCall();
        if (call != -1) return;
    }
    while (!pending.empty()) {
        // Copied because pop_front destroys the queued element before Start reads it.
        const ScriptJob job = pending.front();
        pending.pop_front();
        // Jobs of kind 0 and jobs that fail to start are dropped, and the loop goes on until one
        // starts or the queue is empty.
        if (job.kind != 0 && Start(job)) break;
    }
}

BOOL CScriptHost::Start(const ScriptJob& job) {
    if (script == -1) return FALSE;
    EndCall();
    if (job.kind == 1) {
        char name[300];
        // The interpreter is asked for the name with a dollar sign appended: "intro" becomes
        // "intro$". At most 255 + 1 characters and the terminator fit in 300.
        std::snprintf(name, sizeof(name), "%.255s$", job.name);
        call = scriptlib::BeginCall(script, name);
    }
    // EndCall left call at -1, so a kind other than 1 ends here too. The earlier call is gone by
    // then even though nothing new started.
    if (call == -1) return FALSE;
    current = job;
    if (const auto reset = script::GetCheckpointHooks().resetCount) reset();
    return TRUE;
}

void CScriptHost::EndCall() {
    if (call != -1) scriptlib::EndCall(call);
    call = -1;
    // Kind 0 marks current as empty; its old texts remain, but Step skips such a job after a load.
    current.kind = 0;
}

void CScriptHost::Clear() {
    EndCall();
    pending.clear();
    active = 1;
}

BOOL CScriptHost::Push(int32_t kind, const char* name, const char* text1, const char* text2, const char* text3) {
    ScriptJob job;
    job.kind = kind;
    CopyField(job.name, name);
    CopyField(job.text1, text1);
    CopyField(job.text2, text2);
    CopyField(job.text3, text3);
    pending.push_back(job);
    return TRUE;
}

std::vector<uint8_t> CScriptHost::SaveBlock() const {
    std::vector<uint8_t> out;
    Put32(out, active);
    PutJob(out, current);
    Put32(out, static_cast<int32_t>(pending.size()));
    for (const ScriptJob& job : pending) PutJob(out, job);
    return out;
}

BOOL CScriptHost::LoadBlock(const uint8_t* data, size_t size, size_t* used) {
    if (size < kBlockHead) return FALSE;
    const int32_t count = LoadLeInt32(data + 4 + kScriptJobBytes);
    // A negative count must be refused before the cast to size_t below turns it into a huge
    // number.
    if (count < 0 || count > kMaxSavedJobs) return FALSE;
    const size_t total = kBlockHead + static_cast<size_t>(count) * kScriptJobBytes;
    if (size < total) return FALSE;

    // Every check lies above this point, so a refused block leaves the running call and the queue
    // untouched.
    EndCall();
    // The stored active flag (the first word) is not taken: stepping is
    // always allowed after a load.
    active = 1;
    pending.clear();
    // The interrupted function starts again from its beginning.
    pending.push_back(GetJob(data + 4));
    for (int32_t i = 0; i < count; ++i) pending.push_back(GetJob(data + kBlockHead + i * kScriptJobBytes));
    if (used) *used = total;
    return TRUE;
}

BOOL CScriptHost::WriteState(FILE* file) const {
    const std::vector<uint8_t> block = SaveBlock();
    return file && std::fwrite(block.data(), 1, block.size(), file) == block.size() ? TRUE : FALSE;
}

BOOL CScriptHost::ReadState(FILE* file) {
    if (!file) return FALSE;
    // The head is read first because its count gives the length of the rest: two pending jobs mean
    // another 2056 bytes. The file is left just behind the block.
    std::vector<uint8_t> block(kBlockHead);
    if (std::fread(block.data(), 1, block.size(), file) != block.size()) return FALSE;
    const int32_t count = LoadLeInt32(block.data() + 4 + kScriptJobBytes);
    if (count < 0 || count > kMaxSavedJobs) return FALSE;
    block.resize(kBlockHead + static_cast<size_t>(count) * kScriptJobBytes);
    const size_t rest = block.size() - kBlockHead;
    if (std::fread(block.data() + kBlockHead, 1, rest, file) != rest) return FALSE;
    return LoadBlock(block.data(), block.size(), nullptr);
}
