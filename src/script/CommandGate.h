// What every command body shares: whether it runs during a silent replay
// (the load-replay flag of the main game object), and the checkpoint count
// of the checkpoint commands. Handlers ask here before calling their body.
#pragma once

namespace script {

enum BodyKind {
    kSilentInReplay,  // does nothing while a load replays silently
    kActsInReplay,    // runs while a load replays too
};

// True when the body is to run now.
bool BodyRuns(BodyKind kind);
// Counts one checkpoint for a checkpoint command, before anything else the
// command does; true when it ended the silent replay (the command then runs
// live).
bool CountCheckpoint();

// While set, the decisions above are made and counted but no body runs
// (BodyRuns gives false, CountCheckpoint counts without asking the scene):
// for tests of the handlers alone.
void SuppressBodies(bool suppressed);

// Tallies of the decisions above, for diagnostics and tests.
struct GateCounts {
    int run = 0;
    int silenced = 0;
    int checkpoints = 0;
};
GateCounts& Counts();

}  // namespace script
