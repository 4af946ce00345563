// Script command handlers made from the rows of the command set. A handler
// reads exactly its row's arguments, in order (so that reading stays in step
// with the script whatever the body then does), counts a checkpoint when the
// row says so, asks the gate whether the body runs, calls it and, for a row
// with a result, sets the result (0 when the body did not run).
//
// A service that owns commands lists them in a table of its own:
//     constexpr script::CommandBody kSceneCommands[] = {
//         script::Row<"Talk", BodyTalk>(), script::Row<"Mess", BodyMess>(), ...};
// and registers the table (CommandRegistry.h) before the script host starts.
// The body's parameters must match the row's argument letters ('i' int,
// 's' const char*) and a row with a result needs a body that returns int:
// both are checked when the table is compiled.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "script/CommandGate.h"
#include "script/CommandSet.h"
#include "script/ScriptLibrary.h"

namespace script {

// A command name as a template argument.
template <size_t N>
struct CommandName {
    char text[N];
    constexpr CommandName(const char (&name)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = name[i];
    }
};

// Where a command's row stands: its place in the ADV table, or the game
// table's count after it (kGameRowBase + place); -1 for no such command.
inline constexpr int kGameRowBase = 1000;
constexpr int FindCommandRow(std::string_view name) {
    for (size_t i = 0; i < kAdvCommandCount; ++i) {
        if (name == kAdvCommands[i].name) return static_cast<int>(i);
    }
    for (size_t i = 0; i < kGameCommandCount; ++i) {
        if (name == kGameCommands[i].name) return kGameRowBase + static_cast<int>(i);
    }
    return -1;
}
constexpr const CommandSpec& CommandRowAt(int row) {
    return row >= kGameRowBase ? kGameCommands[row - kGameRowBase] : kAdvCommands[row];
}

// A handler as the interpreter calls it, paired with the command's name.
struct CommandBody {
    const char* name;
    scriptlib::Handler handler;
};

// One argument of the call, read as the row's letter says. Never null: a
// missing export reads as an empty text.
int CallArgInt(int call);
const char* CallArgText(int call);

namespace detail {

template <typename T>
constexpr char ArgLetter() {
    if constexpr (std::is_same_v<T, int>) return 'i';
    else if constexpr (std::is_same_v<T, const char*>) return 's';
    else return '?';
}

template <typename T>
T ReadArg(int call) {
    if constexpr (std::is_same_v<T, int>) return CallArgInt(call);
    else return CallArgText(call);
}

template <typename F>
struct BodyTraits;
template <typename R, typename... A>
struct BodyTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr bool Matches(std::string_view letters) {
        constexpr char mine[] = {ArgLetter<A>()..., '\0'};
        return letters == std::string_view(mine, sizeof...(A));
    }
    // Braced initialisation reads the arguments left to right.
    static Args Read([[maybe_unused]] int call) { return Args{ReadArg<A>(call)...}; }
};

template <int RowIndex, typename F, F Body>
int CallRow(int call) {
    using Traits = BodyTraits<F>;
    constexpr const CommandSpec& spec = CommandRowAt(RowIndex);
    constexpr int flags = spec.flags;
    static_assert(Traits::Matches(spec.args), "body parameters differ from the command's arguments");
    static_assert(!(flags & kCmdResult) || std::is_same_v<typename Traits::Result, int>,
                  "a command with a result needs a body that returns int");
    static_assert(!(flags & kCmdQuietAtRestore) || ((flags & kCmdCheckpoint) && !(flags & kCmdResult)),
                  "only a checkpoint command without a result can stay quiet at a restore");
    NoteCall(call);
    auto args = Traits::Read(call);
    if constexpr ((flags & kCmdCheckpoint) != 0) {
        // The scene the load restored at this checkpoint is the one saved:
        // such a command leaves it as it stands.
        if (CountCheckpoint() && (flags & kCmdQuietAtRestore) != 0) return 0;
    }
    constexpr BodyKind kind = (flags & kCmdActs) ? kActsInReplay : kSilentInReplay;
    if constexpr ((flags & kCmdResult) != 0) {
        scriptlib::SetRetInt(call, BodyRuns(kind) ? std::apply(Body, args) : 0);
    } else if (BodyRuns(kind)) {
        std::apply(Body, args);
    }
    return 0;
}

template <scriptlib::Handler Handler>
int WatchedCall(int call) {
    NoteCall(call);
    return Handler(call);
}

}  // namespace detail

// The handler of command Name, calling Body.
template <CommandName Name, auto Body>
constexpr CommandBody Row() {
    constexpr int row = FindCommandRow(Name.text);
    static_assert(row >= 0, "no such command in the command set");
    return {CommandRowAt(row).name, &detail::CallRow<row, decltype(Body), Body>};
}

// Command Name served by the handler of command Other: the two rows must
// read the same arguments and share their flags.
template <CommandName Name, CommandName Other, auto Body>
constexpr CommandBody SharedRow() {
    constexpr int row = FindCommandRow(Name.text);
    constexpr int other = FindCommandRow(Other.text);
    static_assert(row >= 0 && other >= 0, "no such command in the command set");
    static_assert(std::string_view(CommandRowAt(row).args) == CommandRowAt(other).args &&
                      CommandRowAt(row).flags == CommandRowAt(other).flags,
                  "shared handlers need rows of the same shape");
    return {CommandRowAt(row).name, Row<Other, Body>().handler};
}

// A hand-written handler for a row whose reading the letters cannot say
// (an optional argument told by the call's signature, a body that acts
// differently while a load replays).
template <CommandName Name, scriptlib::Handler Handler>
constexpr CommandBody CustomRow() {
    constexpr int row = FindCommandRow(Name.text);
    static_assert(row >= 0, "no such command in the command set");
    return {CommandRowAt(row).name, &detail::WatchedCall<Handler>};
}

}  // namespace script
