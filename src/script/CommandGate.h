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

// Told of every command call before the command reads its arguments, with
// the interpreter's signature of the call (the name, '$' and one letter per
// argument), or "" when the interpreter gives none. None is set in the game;
// a test sets one to see which commands a story reaches.
using CallWatcher = void (*)(const char* signature);
void SetCallWatcher(CallWatcher watcher);
// Every handler calls this first.
void NoteCall(int call);

}  // namespace script
