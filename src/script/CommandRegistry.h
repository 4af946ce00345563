// Which handler serves each row of the command set. The services that own
// commands register their tables (CommandHandler.h) before the script host
// starts; the host then hands every row to the interpreter in the command
// set's order. A row nobody registered still reads its arguments (and counts
// its checkpoint) in step with the script and traces that it is not built.
#pragma once

#include <span>

#include "script/CommandHandler.h"
#include "script/ScriptLibrary.h"

namespace script {

// Registers bodies by command name; a name listed twice in the command set
// gets the handler for both rows. A later registration replaces an earlier.
void RegisterCommandBodies(std::span<const CommandBody> bodies);
// Forgets every registration (tests).
void ForgetCommandBodies();

// The handler of a command name (the registered one, or the row's own that
// traces it is not built), or null for a name that is not a command.
scriptlib::Handler HandlerOf(const char* name);
// Whether a body was registered for the name.
bool HasCommandBody(const char* name);

// Every row in the command set's order, ADV table first, with its handler.
void ForEachCommand(void (*visit)(const char* name, scriptlib::Handler handler));

// The scene's checkpoint counter, which the gate and the host use without
// knowing the scene: checkpoint counts one and returns nonzero when that
// ended a silent replay; resetCount starts a new count.
struct CheckpointHooks {
    int (*checkpoint)() = nullptr;
    void (*resetCount)() = nullptr;
};
void SetCheckpointHooks(CheckpointHooks hooks);
const CheckpointHooks& GetCheckpointHooks();

}  // namespace script
