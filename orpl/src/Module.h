// A compiled script: functions, the names of the commands it calls, a pool
// of texts (already in the host's code page), the code and a line table.
// The same record is what the compiler produces, what ".sb" files hold and
// what the interpreter runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orpl {

// One instruction is an opcode word followed by its operand words.
enum Op : int32_t {
    kOpConst,  // value            push an integer
    kOpText,   // text index       push a text
    kOpLoad,   // local            push a local
    kOpStore,  // local            pop into a local
    kOpPop,    //                  drop the top value
    kOpNeg,    //                  unary operators on the top value
    kOpNot,
    kOpBitNot,
    kOpAdd,  //                  binary operators: pop b, pop a, push a op b
    kOpSub,
    kOpMul,
    kOpDiv,
    kOpMod,
    kOpShl,
    kOpShr,
    kOpAnd,
    kOpOr,
    kOpXor,
    kOpEq,
    kOpNe,
    kOpLt,
    kOpLe,
    kOpGt,
    kOpGe,
    kOpJump,           // target
    kOpJumpIfZero,     // target           pop; jump when 0
    kOpJumpIfNonZero,  // target           pop; jump when not 0
    kOpCall,           // function, argc   call a script function
    kOpCommand,        // command, argc, signature text   run a command
    kOpReturn,         //                  pop the result and return it
    kOpCount
};

// Operand words of each opcode.
int OperandCount(int32_t op);
const char* OpName(int32_t op);

struct Function {
    uint32_t name = 0;    // text index
    uint32_t params = 0;  // integer parameters, the first locals
    uint32_t locals = 0;  // all locals, parameters included
    uint32_t codeBegin = 0;
    uint32_t codeEnd = 0;
};

struct LineEntry {
    uint32_t pc = 0;
    uint32_t line = 0;
};

struct Module {
    std::vector<std::string> texts;  // no text holds a zero byte
    std::vector<Function> functions;
    std::vector<uint32_t> commands;  // text index of each command name
    std::vector<int32_t> code;
    std::vector<LineEntry> lines;  // sorted by pc

    // -1 when the script has no function of that name.
    int FindFunction(std::string_view name) const;
    const std::string& FunctionName(size_t index) const { return texts[functions[index].name]; }
    const std::string& CommandName(size_t index) const { return texts[commands[index]]; }
    // The source line of the instruction at pc (0 when unknown).
    uint32_t LineAt(uint32_t pc) const;
};

// Limits that every module keeps (checked by Verify).
constexpr uint32_t kMaxLocals = 4096;
constexpr uint32_t kMaxCommandArgs = 64;
constexpr uint32_t kMaxTextBytes = 65536;

// The checks that make a module safe to run whatever file it came from:
// every index in range, every instruction wholly inside its function, every
// jump onto an instruction of the same function, argument counts matching.
bool Verify(const Module& module, std::string* error);

// ".sb" file form: "ORSB", version, counts, then texts, functions,
// commands, code and lines, every integer 32-bit little-endian.
std::vector<uint8_t> Serialize(const Module& module);
// False (with a reason) for anything but a well-formed, verified module.
bool Deserialize(const uint8_t* data, size_t size, Module* module, std::string* error);

}  // namespace orpl
