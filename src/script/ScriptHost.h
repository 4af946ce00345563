// CScriptHost: the single scheduler of script calls. It loads the
// interpreter library and the scenario at start-up, registers the command
// tables, keeps a first-in first-out queue of script functions, starts them
// one at a time and steps the running call once per frame while the scenario
// stage lets it, and saves and restores its queue as one block of a save.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

#include "platform/Types.h"

// One queued call of a script function by name; also the record of the save
// block (1028 bytes on disk).
struct ScriptJob {
    int32_t kind = 0;  // 0 none; 1 call `name` without arguments; others never start
    char name[256] = {};
    char text1[256] = {};  // carried, saved and restored, never used
    char text2[256] = {};
    char text3[256] = {};
};

constexpr size_t kScriptJobBytes = 4 + 4 * 256;

// The interpreter library and the scenario the host loads at start.
constexpr const char* kScriptLibraryName = "orpl.dll";
constexpr const char* kScenarioFileName = "veltrane2.sb";
static_assert(kScriptJobBytes == 1028);

class CScriptHost {
public:
    // Most jobs a save block may hold; a block claiming more is refused.
    static constexpr int32_t kMaxSavedJobs = 1024;
    // The largest block LoadBlock takes: active, current job, count and
    // kMaxSavedJobs jobs.
    static constexpr size_t kMaxBlockBytes = 4 + kScriptJobBytes + 4 + kMaxSavedJobs * kScriptJobBytes;

    BOOL Init();
    void Shutdown();
    BOOL RegisterSyscall(const char* name, int (*handler)(int call));
    void Step();
    BOOL Start(const ScriptJob& job);
    void EndCall();
    void Clear();
    BOOL Push(int32_t kind, const char* name, const char* text1, const char* text2, const char* text3);

    // The ScriptQueueBlock: active, current job, count, pending jobs.
    BOOL WriteState(FILE* file) const;
    // FALSE (and the host unchanged) for a block that is cut short or holds
    // more than kMaxSavedJobs jobs.
    BOOL ReadState(FILE* file);
    // The same block in memory.
    std::vector<uint8_t> SaveBlock() const;
    // Reads one block from the front of `data`; `used` gets its size.
    BOOL LoadBlock(const uint8_t* data, size_t size, size_t* used);

    int32_t call = -1;
    int32_t script = -1;
    int32_t active = 1;
    ScriptJob current;
    std::deque<ScriptJob> pending;
};

extern CScriptHost g_scriptHost;
