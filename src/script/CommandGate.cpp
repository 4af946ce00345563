#include "script/CommandGate.h"

#include "game/GameSystem.h"
#include "script/CommandRegistry.h"

namespace script {

namespace {
bool g_suppressed = false;
}  // namespace

void SuppressBodies(bool suppressed) { g_suppressed = suppressed; }

GateCounts& Counts() {
    static GateCounts counts;
    return counts;
}

bool BodyRuns(BodyKind kind) {
    if (kind == kSilentInReplay && g_game.loadReplay) {
        ++Counts().silenced;
        return false;
    }
    ++Counts().run;
    return !g_suppressed;
}

bool CountCheckpoint() {
    ++Counts().checkpoints;
    if (g_suppressed) return false;
    const CheckpointHooks& hooks = GetCheckpointHooks();
    return hooks.checkpoint && hooks.checkpoint() != 0;
}

}  // namespace script
