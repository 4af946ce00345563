// The game's script commands with hostile arguments, through the real
// interpreter library: the input becomes a script function that calls
// commands of the game's command set with chosen arguments (extreme
// integers, names of the demo's assets, over-long texts, raw bytes), which
// is compiled, loaded by the library and run by the script host on the
// scenario stage of a game booted headless on the demo data, with clicks
// on the way through every wait.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Compiler.h"
#include "FuzzFolder.h"
#include "HeadlessGame.h"
#include "Module.h"
#include "ScriptCommandsInput.h"
#include "gfx/AssetCache.h"
#include "script/CommandSet.h"
#include "script/ScriptHost.h"
#include "script/ScriptLibrary.h"
#include "stage/StageManager.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Empty() const { return p_ == end_; }
    uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    uint32_t Word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return v;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

int64_t IntValue(Input& in) {
    const uint8_t b = in.Byte();
    if (b < fuzz::kIntCount) return fuzz::kInts[b];
    return static_cast<int32_t>(in.Word());
}

// Waits and repeats a script asks for are done in full, as the game does (a Wait of
// 2^31 ms blocks for weeks); the target keeps them short, with room past
// the game's own bounds (50 flashes, a blend of 100 steps) so that those
// are still met.
struct TimeArgument {
    const char* command;
    int argument;
    int most;
};
constexpr TimeArgument kTimeArguments[] = {{"Wait", 0, 500},      {"HitWait", 0, 500}, {"ScrollStart", 1, 500},
                                           {"FadeOut", 1, 200},   {"FadeIn", 0, 200},  {"Flash", 1, 60},
                                           {"CE_Cleanup", 0, 120}};

// The argument's value as the target passes it.
int64_t Bounded(const char* command, int argument, int64_t value) {
    for (const TimeArgument& t : kTimeArguments) {
        if (std::string_view(t.command) == command && t.argument == argument)
            return std::clamp<int64_t>(value, -5, t.most);
    }
    return value;
}

std::string TextArg(Input& in) {
    const uint8_t b = in.Byte();
    if (b < fuzz::kNameCount) return std::string("\"") + fuzz::kNames[b] + "\"";
    std::string out = "\"";
    if (b < 0x80) {
        // Raw bytes from the input (never a zero byte), escaped.
        const int length = in.Byte();
        char hex[8];
        for (int i = 0; i < length; ++i) {
            const uint8_t c = in.Byte();
            std::snprintf(hex, sizeof(hex), "\\x%02X", c ? c : 0x20);
            out += hex;
        }
    } else {
        // A long repeat of one character, up to a few kilobytes.
        const int length = 1 + (b - 0x80) * 32;
        out.append(static_cast<size_t>(length), (b & 1) ? 'A' : '/');
    }
    return out + "\"";
}

// "func fz() { ... }" with up to 12 command calls (ScriptCommandsInput.h).
std::string MakeSource(Input& in) {
    std::string body;
    for (int k = 0; k < 12 && !in.Empty(); ++k) {
        const size_t total = script::kAdvCommandCount + script::kGameCommandCount;
        const size_t pick = (static_cast<size_t>(in.Byte()) | static_cast<size_t>(in.Byte()) << 8) % total;
        const script::CommandSpec& c = pick < script::kAdvCommandCount
                                           ? script::kAdvCommands[pick]
                                           : script::kGameCommands[pick - script::kAdvCommandCount];
        std::string call = std::string("    ") + c.name + "(";
        for (const char* a = c.args; *a; ++a) {
            if (a != c.args) call += ", ";
            if (*a == 's') {
                call += TextArg(in);
                continue;
            }
            call += std::to_string(Bounded(c.name, static_cast<int>(a - c.args), IntValue(in)));
        }
        body += call + ");\n";
    }
    return "func fz() {\n" + body + "}\n";
}

// The units open the demo's screens in any order: with the game's own
// budgets the shared pictures and tile sets they load (some 130 MB of the
// demo's) push each other out, and most units decoded again what the last
// one let go. The decoders meet hostile bytes in their own targets; here
// they only read the demo's files.
void KeepEveryPicture() {
    gfx_cache::Pictures().SetBudget(size_t(256) << 20);
    gfx_cache::Planes().SetBudget(size_t(32) << 20);
    gfx_cache::Tiles().SetBudget(size_t(96) << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool booted = (fuzz::BootGame(), KeepEveryPicture(), true);
    (void)booted;
    Input in(data, size);
    const orpl::CompileResult compiled = orpl::Compile({{"fz.orpl", MakeSource(in)}});
    if (!compiled.ok) return 0;
    const std::vector<uint8_t> bytes = orpl::Serialize(compiled.module);
    const std::string file = fuzz::ProgramFolder() + "/fz.sb";
    fuzz::WriteFile(file, bytes.data(), bytes.size());

    const int script = scriptlib::LoadScript(file.c_str());
    if (script == -1) return 0;
    scriptlib::UpdateSyscallLink(script);
    const int story = g_scriptHost.script;
    g_scriptHost.script = script;
    g_scriptHost.Clear();
    g_scriptHost.Push(1, "fz", "", "", "");
    g_stageManager.SetStage(4, STAGE_RESET);
    for (int i = 0; i < 48; ++i) {
        fuzz::GameFrame();
        if (i % 2 == 1) fuzz::Click(400, 300);
        if (g_scriptHost.call == -1 && g_scriptHost.pending.empty() && i > 8) break;
    }
    // Back to a clean scene for the next input.
    g_scriptHost.Clear();
    g_stageManager.Reset();
    scriptlib::ReleaseScript(script);
    g_scriptHost.script = story;
    g_game.replayMode = 0;
    g_game.loadReplay = 0;
    g_game.saveData.ResetForNewGame(0);
    return 0;
}
