/*
 * Runs verified scripts on a stack machine and exposes this through a C interface of integer
 * handles. The host initialises the library, registers command handlers, loads a script, begins a
 * call and steps it until ORPL_Step returns true. Each step runs instructions up to and including
 * one command, whose handler reads its arguments and sets its result through the same call handle.
 * One Library object holds the commands, scripts and calls; nothing here takes a lock, so the
 * interface must not be entered from two threads at once.
 */
#include "Runtime.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Arith.h"
#include "Module.h"
#include "orpl/orpl.h"

namespace orpl {

namespace {

// Null means that messages are dropped. ORPL_End leaves it set.
void (*g_trace)(const char*) = nullptr;

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* format, ...) {
    if (!g_trace) return;
    // vsnprintf cuts a longer message to 511 characters and still ends it with a zero byte.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    g_trace(line);
}

// With text set, v is an index into the module's texts rather than a number. Arithmetic and
// conditional jumps test the flag, while loads, stores and returns carry either kind.
struct Value {
    int32_t v = 0;
    bool text = false;
};

struct Script {
    Module module;
    // Handler fills these on first use and ORPL_UpdateSyscallLink binds them all again. The size
    // matches module.commands, so a verified command index fits both.
    std::vector<ORPL_Handler> links;  // per command of the module, null until bound
};

struct Frame {
    uint32_t function = 0;
    uint32_t pc = 0;
    // The frame's values lie in order: parameters, other locals, then working values. The caller's
    // values are below base.
    uint32_t base = 0;  // first local on the stack
};

struct Call {
    // Shared ownership keeps the module alive for this call even after the script's handle is
    // released.
    std::shared_ptr<Script> script;
    std::vector<Value> stack;
    std::vector<Frame> frames;
    bool finished = false;
    bool ending = false;  // EndCall came while the call was being stepped
    bool stepping = false;
    // The command running now.
    bool inCommand = false;
    std::vector<Value> args;
    size_t nextArg = 0;
    uint32_t command = 0;
    uint32_t signature = 0;
    int32_t result = 0;
    bool resultSet = false;
};

// Handles are generation * kMaxSlots + index, generation from 1: always
// positive, and a handle of a freed slot no longer matches its generation.
template <class T>
class SlotTable {
public:
    int Add(std::shared_ptr<T> item) {
        size_t i = 0;
        while (i < slots_.size() && slots_[i].item) ++i;
        if (i == slots_.size()) {
            if (slots_.size() >= static_cast<size_t>(kMaxSlots)) return -1;
            slots_.emplace_back();
        }
        Slot& s = slots_[i];
        // Steps from 0 to 1 on first use and from kMaxGeneration back to 1, so it is never 0 for a
        // filled slot. The first item of a fresh table gets generation 1 in slot 0, which makes
        // its handle equal to kMaxSlots.
        s.generation = s.generation % kMaxGeneration + 1;
        s.item = std::move(item);
        return static_cast<int>(s.generation) * kMaxSlots + static_cast<int>(i);
    }
    std::shared_ptr<T> Get(int handle) const {
        Slot const* s = Find(handle);
        return s ? s->item : nullptr;
    }
    void Remove(int handle) {
        if (Slot* s = const_cast<Slot*>(Find(handle))) s->item.reset();
    }
    // The slots and their generations stay, so handles given out before ORPL_End do not match
    // items added after a new start.
    void Clear() {
        for (Slot& s : slots_) s.item.reset();
    }
    template <class F>
    void ForEach(F f) {
        for (Slot& s : slots_) {
            if (s.item) f(*s.item);
        }
    }

private:
    static constexpr uint32_t kMaxGeneration = 1u << 22;
    struct Slot {
        uint32_t generation = 0;
        std::shared_ptr<T> item;
    };
    const Slot* Find(int handle) const {
        // Generation 1 starts at kMaxSlots, so a smaller number, including the -1 of a failed load
        // or begin, cannot be a handle.
        if (handle < kMaxSlots) return nullptr;
        const size_t i = static_cast<size_t>(handle % kMaxSlots);
        const uint32_t generation = static_cast<uint32_t>(handle / kMaxSlots);
        if (i >= slots_.size() || !slots_[i].item || slots_[i].generation != generation) return nullptr;
        return &slots_[i];
    }
    std::vector<Slot> slots_;
};

struct Library {
    bool up = false;
    std::unordered_map<std::string, ORPL_Handler> commands;
    SlotTable<Script> scripts;
    SlotTable<Call> calls;
};

Library& Lib() {
    static Library library;
    return library;
}

const char* FunctionOf(const Call& c) {
    if (c.frames.empty()) return "?";
    return c.script->module.FunctionName(c.frames.back().function).c_str();
}

// Ends the call with a diagnostic. Always true ("finished").
bool Trap(Call& c, uint32_t pc, const char* why) {
    // The message has to come before the frames are cleared, since FunctionOf takes the name from
    // the top frame.
    Trace("orpl: trap in %s at line %u: %s\n", FunctionOf(c), c.script->module.LineAt(pc), why);
    c.finished = true;
    c.frames.clear();
    c.stack.clear();
    return true;
}

// Only a successful lookup is remembered. A missing command is looked up again next time, so it
// can be registered after the script is loaded, as long as that happens before the command is
// reached.
ORPL_Handler Handler(Script& s, uint32_t command) {
    if (!s.links[command]) {
        auto it = Lib().commands.find(s.module.CommandName(command));
        if (it != Lib().commands.end()) s.links[command] = it->second;
    }
    return s.links[command];
}

// Runs until one command has run (false) or the call is over (true).
bool Run(Call& c, int handle) {
    const Module& m = c.script->module;
    // Counts afresh for each Run, so it limits the instructions between two commands and not the
    // length of the whole call.
    uint32_t budget = kStepBudget;
    while (true) {
        // Tested before the frames, because a call ended by its own handler must not run on.
        if (c.ending) return true;
        if (c.frames.empty()) {
            c.finished = true;
            return true;
        }
        Frame& fr = c.frames.back();
        const Function& fn = m.functions[fr.function];
        const uint32_t pc = fr.pc;
        if (pc >= fn.codeEnd) return Trap(c, pc, "ran past the end of a function");
        if (budget-- == 0) return Trap(c, pc, "too many instructions without a command (endless loop?)");
        const int32_t* ins = &m.code[pc];
        const int32_t op = ins[0];
        // Moved on before the instruction runs: jumps overwrite it, and a caller's frame already
        // points past its call when the callee returns. Traps use the saved pc to report the right
        // line.
        fr.pc = pc + 1 + static_cast<uint32_t>(OperandCount(op));
        // Values below this belong to the frame's locals (or its caller).
        const size_t floor = fr.base + fn.locals;
        // Keeps an instruction from popping the locals as if they were working values. With base 8
        // and 5 locals the floor is 13, so one working value needs a stack of at least 14.
        auto avail = [&](size_t n) { return c.stack.size() >= floor + n; };
        auto room = [&](size_t n) { return c.stack.size() + n <= kMaxStack; };

        switch (op) {
        case kOpConst:
        case kOpText:
            if (!room(1)) return Trap(c, pc, "stack overflow");
            c.stack.push_back({ins[1], op == kOpText});
            break;
        case kOpLoad:
            if (!room(1)) return Trap(c, pc, "stack overflow");
            c.stack.push_back(c.stack[fr.base + static_cast<uint32_t>(ins[1])]);
            break;
        case kOpStore:
            if (!avail(1)) return Trap(c, pc, "stack underflow");
            c.stack[fr.base + static_cast<uint32_t>(ins[1])] = c.stack.back();
            c.stack.pop_back();
            break;
        case kOpPop:
            if (!avail(1)) return Trap(c, pc, "stack underflow");
            c.stack.pop_back();
            break;
        case kOpNeg:
        case kOpNot:
        case kOpBitNot: {
            if (!avail(1)) return Trap(c, pc, "stack underflow");
            Value& a = c.stack.back();
            if (a.text) return Trap(c, pc, "a text used as a number");
            a.v = ApplyUnary(op, a.v);
            break;
        }
        case kOpJump: fr.pc = static_cast<uint32_t>(ins[1]); break;
        case kOpJumpIfZero:
        case kOpJumpIfNonZero: {
            if (!avail(1)) return Trap(c, pc, "stack underflow");
            const Value a = c.stack.back();
            c.stack.pop_back();
            if (a.text) return Trap(c, pc, "a text used as a number");
            // Jumps when both sides agree. For jnz with the value 5, both are false and the jump
            // is taken; with 0 they differ and the code runs on.
            if ((a.v == 0) == (op == kOpJumpIfZero)) fr.pc = static_cast<uint32_t>(ins[1]);
            break;
        }
        case kOpCall: {
            const uint32_t target = static_cast<uint32_t>(ins[1]);
            const uint32_t argc = static_cast<uint32_t>(ins[2]);
            const Function& callee = m.functions[target];
            if (!avail(argc)) return Trap(c, pc, "stack underflow");
            if (c.frames.size() >= kMaxFrames) return Trap(c, pc, "script functions nested too deeply");
            if (!room(callee.locals - callee.params)) return Trap(c, pc, "stack overflow");
            Frame next;
            next.function = target;
            next.pc = callee.codeBegin;
            // The arguments already on the stack become the callee's first locals without being
            // copied. With 10 values, 2 arguments and 5 locals, base is 8 and the stack grows to
            // 13, the 3 new locals starting as integer 0.
            next.base = static_cast<uint32_t>(c.stack.size() - argc);
            c.stack.resize(c.stack.size() + (callee.locals - callee.params));
            c.frames.push_back(next);  // fr is not used past this point
            break;
        }
        case kOpCommand: {
            const uint32_t command = static_cast<uint32_t>(ins[1]);
            const uint32_t argc = static_cast<uint32_t>(ins[2]);
            if (!avail(argc)) return Trap(c, pc, "stack underflow");
            // Looked up before the stack or the argument list is touched, so an unknown command
            // traps without half-starting.
            ORPL_Handler handler = Handler(*c.script, command);
            if (!handler) {
                Trace("orpl: command %s is not registered\n", m.CommandName(command).c_str());
                return Trap(c, pc, "unknown command");
            }
            // Copied in push order, so the handler reads the first argument first. They leave the
            // stack now, and the result takes their place afterwards.
            c.args.assign(c.stack.end() - argc, c.stack.end());
            c.stack.resize(c.stack.size() - argc);
            c.nextArg = 0;
            c.command = command;
            c.signature = static_cast<uint32_t>(ins[3]);
            // A handler that sets no result leaves 0. The value is pushed in either case, since
            // the code after the command expects one.
            c.result = 0;
            c.resultSet = false;
            c.inCommand = true;
            // The handler may call back into the interface, even to end this very call. inCommand
            // opens the argument and result functions for just this span.
            handler(handle);
            c.inCommand = false;
            c.args.clear();
            if (c.ending) return true;
            c.stack.push_back({c.result, false});
            return false;
        }
        case kOpReturn: {
            if (!avail(1)) return Trap(c, pc, "stack underflow");
            // Copied before the resize, which drops the whole frame, arguments included. For a
            // frame with base 8 the caller is left with 9 values, the last being the result. The
            // outermost function's result is discarded.
            const Value result = c.stack.back();
            c.stack.resize(fr.base);
            c.frames.pop_back();
            if (c.frames.empty()) {
                c.finished = true;
                return true;
            }
            c.stack.push_back(result);
            break;
        }
        default: {
            if (!avail(2)) return Trap(c, pc, "stack underflow");
            const Value b = c.stack.back();
            c.stack.pop_back();
            // The result overwrites the left operand in place. For 7 - 2 the 7 was pushed first,
            // so it is a and the 2 is b.
            Value& a = c.stack.back();
            if (a.text || b.text) return Trap(c, pc, "a text used as a number");
            if (!ApplyBinary(op, a.v, b.v, &a.v)) return Trap(c, pc, "division by zero");
            break;
        }
        }
    }
}

// The call a handler may read from: the one running a command.
Call* CommandCall(int handle, const char* what) {
    std::shared_ptr<Call> c = Lib().calls.Get(handle);
    if (!c || !c->inCommand) {
        Trace("orpl: %s outside a command (call %d)\n", what, handle);
        return nullptr;
    }
    return c.get();  // kept alive by the Step running it
}

// Arguments are read strictly in order, and a read of the wrong kind still uses one up, so the
// reads after it stay aligned. Reading past the end counts on as well: with 2 arguments, the
// messages say 3 of 2, then 4 of 2.
const Value* NextArg(Call& c, bool wantText) {
    const std::string& name = c.script->module.CommandName(c.command);
    if (c.nextArg >= c.args.size()) {
        Trace("orpl: %s read argument %zu of %zu\n", name.c_str(), c.nextArg + 1, c.args.size());
        ++c.nextArg;
        return nullptr;
    }
    const Value& v = c.args[c.nextArg++];
    if (v.text != wantText) {
        Trace("orpl: %s argument %zu is %s, read as %s\n", name.c_str(), c.nextArg, v.text ? "a text" : "an integer",
              wantText ? "a text" : "an integer");
        return nullptr;
    }
    return &v;
}

}  // namespace

int LoadScriptBytes(const uint8_t* data, size_t size) {
    if (!Lib().up) {
        Trace("orpl: not initialised\n");
        return -1;
    }
    auto s = std::make_shared<Script>();
    std::string error;
    if (!Deserialize(data, size, &s->module, &error)) {
        Trace("orpl: script refused: %s\n", error.c_str());
        return -1;
    }
    // Needed before the script is added, because Handler indexes links directly.
    s->links.assign(s->module.commands.size(), nullptr);
    const int handle = Lib().scripts.Add(std::move(s));
    if (handle < 0) Trace("orpl: too many scripts\n");
    return handle;
}

}  // namespace orpl

using namespace orpl;

extern "C" {

ORPL_API void ORPL_SetTraceFunc(void (*trace)(const char* line)) { g_trace = trace; }

ORPL_API bool ORPL_InitEx(const char* options) {
    Lib().up = true;
    return true;
}

ORPL_API bool ORPL_Init(void) { return ORPL_InitEx(""); }

ORPL_API void ORPL_End(void) {
    Library& l = Lib();
    // A call being stepped right now keeps its own reference and unwinds.
    l.calls.Clear();
    l.scripts.Clear();
    l.commands.clear();
    l.up = false;
}

// Refused before initialisation and after ORPL_End, which also forgets the commands. Registering a
// name again replaces its handler, but links already bound keep the old one until
// ORPL_UpdateSyscallLink.
ORPL_API bool ORPL_AddJobFunc(const char* name, ORPL_Handler handler) {
    if (!Lib().up || !name || !*name || !handler) return false;
    Lib().commands[name] = handler;
    return true;
}

ORPL_API int ORPL_LoadScript(const char* file) {
    if (!file) return -1;
    std::FILE* f = std::fopen(file, "rb");
    if (!f) {
        Trace("orpl: cannot open %s\n", file);
        return -1;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n = 0;
    bool tooLarge = false;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
        // Tested before the chunk is appended, so the buffer never grows past the limit.
        if (bytes.size() + n > kMaxScriptFile) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end of the file and on an error. Only ferror tells them apart,
    // and it must be asked before the file is closed.
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLarge || readError) {
        Trace("orpl: cannot read %s\n", file);
        return -1;
    }
    return LoadScriptBytes(bytes.data(), bytes.size());
}

ORPL_API void ORPL_UpdateSyscallLink(int script) {
    std::shared_ptr<Script> s = Lib().scripts.Get(script);
    if (!s) return;
    for (size_t i = 0; i < s->links.size(); ++i) {
        // Cleared first, because Handler would otherwise keep the old link. A command still
        // missing stays null and is tried again when the script reaches it.
        s->links[i] = nullptr;
        if (!Handler(*s, static_cast<uint32_t>(i)))
            Trace("orpl: command %s is not registered\n", s->module.CommandName(i).c_str());
    }
}

// Calls already begun hold their own reference and can run to their end; only new calls are
// refused.
ORPL_API void ORPL_ReleaseScript(int script) { Lib().scripts.Remove(script); }

ORPL_API int ORPL_BeginCall(int script, const char* name) {
    std::shared_ptr<Script> s = Lib().scripts.Get(script);
    if (!s || !name) return -1;
    std::string function(name);
    const size_t dollar = function.find('$');
    if (dollar != std::string::npos) {
        // Arguments cannot be passed: only "name$" can be begun.
        if (dollar + 1 != function.size()) return -1;
        function.resize(dollar);
    }
    const int index = s->module.FindFunction(function);
    if (index < 0 || s->module.functions[static_cast<size_t>(index)].params != 0) return -1;
    const Function& fn = s->module.functions[static_cast<size_t>(index)];
    auto c = std::make_shared<Call>();
    c->script = s;
    // No caller supplies values here, so every local starts as integer 0 and the frame's base is
    // 0.
    c->stack.resize(fn.locals);
    c->frames.push_back({static_cast<uint32_t>(index), fn.codeBegin, 0});
    const int handle = Lib().calls.Add(std::move(c));
    if (handle < 0) Trace("orpl: too many calls\n");
    return handle;
}

ORPL_API bool ORPL_Step(int call, char* scratch, int mode) {
    std::shared_ptr<Call> c = Lib().calls.Get(call);
    if (!c) return true;  // nothing left to run
    // Happens when a handler steps the call it is serving. Running on would disturb the frames and
    // arguments of the command in progress.
    if (c->stepping) {
        Trace("orpl: call %d is already being stepped\n", call);
        return false;
    }
    // A finished or trapped call keeps its slot and goes on returning true until ORPL_EndCall
    // frees it.
    if (c->finished) return true;
    c->stepping = true;
    bool done = Run(*c, call);
    c->stepping = false;
    if (c->ending) {
        // Carries out the ORPL_EndCall that arrived during the step, now that Run no longer uses
        // the call.
        Lib().calls.Remove(call);
        done = true;
    }
    return done;
}

ORPL_API void ORPL_EndCall(int call) {
    std::shared_ptr<Call> c = Lib().calls.Get(call);
    if (!c) return;
    if (c->stepping) {
        // Run is still active further up the stack, so the call is only marked here and ORPL_Step
        // removes it.
        c->ending = true;
        return;
    }
    Lib().calls.Remove(call);
}

ORPL_API int ORPL_GetArgInt(int call) {
    Call* c = CommandCall(call, "ORPL_GetArgInt");
    if (!c) return 0;
    const Value* v = NextArg(*c, false);
    return v ? v->v : 0;
}

ORPL_API const char* ORPL_GetArgString(int call) {
    Call* c = CommandCall(call, "ORPL_GetArgString");
    if (!c) return "";
    const Value* v = NextArg(*c, true);
    // The pointer leads into the script's own text pool and stays valid while the script or one of
    // its calls exists.
    return v ? c->script->module.texts[static_cast<uint32_t>(v->v)].c_str() : "";
}

ORPL_API void ORPL_SetRetInt(int call, int value) {
    Call* c = CommandCall(call, "ORPL_SetRetInt");
    if (!c) return;
    // Only reported: the later value replaces the earlier one.
    if (c->resultSet) Trace("orpl: %s set its result twice\n", c->script->module.CommandName(c->command).c_str());
    c->result = value;
    c->resultSet = true;
}

ORPL_API const char* ORPL_GetFuncName(int call) {
    std::shared_ptr<Call> c = Lib().calls.Get(call);
    // Outside a command the result is null, with no message, unlike the argument functions.
    if (!c || !c->inCommand) return nullptr;
    return c->script->module.texts[c->signature].c_str();
}

}  // extern "C"
