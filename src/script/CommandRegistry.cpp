/*
 * Keeps one handler slot for each script command row, the ADV rows first and the game rows after
 * them. Registration fills slots by name; lookups and the full walk return a slot's handler, or a
 * generated fallback when the slot is empty. Registrations and checkpoint hooks live in globals,
 * so a lookup reflects whatever was registered up to that moment.
 */
#include "script/CommandRegistry.h"

#include <array>
#include <cstring>
#include <utility>

#include "base/DebugTrace.h"

namespace script {

int CallArgInt(int call) { return scriptlib::GetArgInt(call); }

const char* CallArgText(int call) {
    const char* text = scriptlib::GetArgString(call);
    return text ? text : "";
}

namespace {

constexpr size_t kRowCount = kAdvCommandCount + kGameCommandCount;

// Maps a dense slot to the row number CommandRowAt expects: with 121 ADV rows, slot 120 stays 120
// and slot 121 becomes kGameRowBase.
constexpr int RowIndexAt(size_t slot) {
    return slot < kAdvCommandCount ? static_cast<int>(slot) : kGameRowBase + static_cast<int>(slot - kAdvCommandCount);
}

// A row without a body keeps the script in step: it reads what the row
// says, counts its checkpoint, answers 0 where a result is due.
template <size_t Slot>
int UnbuiltRow(int call) {
    // A handler receives only the call, so the row is fixed by the template argument; as a
    // constant it can also drive the if constexpr tests below.
    constexpr const CommandSpec& spec = CommandRowAt(RowIndexAt(Slot));
    NoteCall(call);
    for (const char* letter = spec.args; *letter; ++letter) {
        if (*letter == 'i') CallArgInt(call);
        else CallArgText(call);
    }
    if constexpr ((spec.flags & kCmdCheckpoint) != 0) CountCheckpoint();
    if constexpr ((spec.flags & kCmdResult) != 0) scriptlib::SetRetInt(call, 0);
    DebugTrace("script command %s: body not built yet\n", spec.name);
    return 0;
}

template <size_t... Slots>
constexpr std::array<scriptlib::Handler, kRowCount> MakeUnbuilt(std::index_sequence<Slots...>) {
    return {&UnbuiltRow<Slots>...};
}

constexpr std::array<scriptlib::Handler, kRowCount> kUnbuilt = MakeUnbuilt(std::make_index_sequence<kRowCount>());

// A null entry means no body is registered, and the fallback at the same slot answers instead.
std::array<scriptlib::Handler, kRowCount> g_registered{};
CheckpointHooks g_hooks;

const CommandSpec& SpecAt(size_t slot) { return CommandRowAt(RowIndexAt(slot)); }

}  // namespace

void RegisterCommandBodies(std::span<const CommandBody> bodies) {
    for (const CommandBody& body : bodies) {
        bool found = false;
        for (size_t slot = 0; slot < kRowCount; ++slot) {
            if (std::strcmp(SpecAt(slot).name, body.name) != 0) continue;
            // The scan goes on after a match: TextTitleOff occupies two rows and both must receive
            // the handler.
            g_registered[slot] = body.handler;
            found = true;
        }
        if (!found) DebugTrace("RegisterCommandBodies: %s is not a script command\n", body.name);
    }
}

void ForgetCommandBodies() { g_registered = {}; }

scriptlib::Handler HandlerOf(const char* name) {
    for (size_t slot = 0; slot < kRowCount; ++slot) {
        if (std::strcmp(SpecAt(slot).name, name) == 0) return g_registered[slot] ? g_registered[slot] : kUnbuilt[slot];
    }
    return nullptr;
}

bool HasCommandBody(const char* name) {
    for (size_t slot = 0; slot < kRowCount; ++slot) {
        if (std::strcmp(SpecAt(slot).name, name) == 0) return g_registered[slot] != nullptr;
    }
    return false;
}

void ForEachCommand(void (*visit)(const char* name, scriptlib::Handler handler)) {
    for (size_t slot = 0; slot < kRowCount; ++slot) {
        visit(SpecAt(slot).name, g_registered[slot] ? g_registered[slot] : kUnbuilt[slot]);
    }
}

void SetCheckpointHooks(CheckpointHooks hooks) { g_hooks = hooks; }
const CheckpointHooks& GetCheckpointHooks() { return g_hooks; }

}  // namespace script
