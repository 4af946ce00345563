/*
 * Decides for a command handler whether its body runs and tallies each decision, using a
 * suppression flag, a watcher and counts shared by all handlers.
 */
#include "script/CommandGate.h"

#include "game/GameSystem.h"
#include "script/CommandRegistry.h"
#include "script/ScriptLibrary.h"

namespace script {

namespace {
bool g_suppressed = false;
CallWatcher g_watcher = nullptr;
}  // namespace

void SuppressBodies(bool suppressed) { g_suppressed = suppressed; }

GateCounts& Counts() {
    static GateCounts counts;
    return counts;
}

void SetCallWatcher(CallWatcher watcher) { g_watcher = watcher; }

void NoteCall(int call) {
    if (!g_watcher) return;
    const char* signature = scriptlib::GetFuncName(call);
    g_watcher(signature ? signature : "");
}

bool BodyRuns(BodyKind kind) {
    if (kind == kSilentInReplay && g_game.loadReplay) {
        ++Counts().silenced;
        return false;
    }
    // A suppressed body still counts as run, because the tally records the decision.
    ++Counts().run;
    return !g_suppressed;
}

bool CountCheckpoint() {
    ++Counts().checkpoints;
    if (g_suppressed) return false;
    const CheckpointHooks& hooks = GetCheckpointHooks();
    // Without a checkpoint hook the answer is false, as if the replay went on.
    return hooks.checkpoint && hooks.checkpoint() != 0;
}

}  // namespace script
