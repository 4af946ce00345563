/*
 * Checks a compiled script and converts it to and from its byte form. Serialize writes the counts,
 * then the tables in a fixed order, and Deserialize reads that order back through a bounds-checked
 * Reader, so the two must change together. Deserialize finishes with Verify and hands over the
 * module only if that passes. The interpreter uses operand indexes without range checks of its own
 * and so depends on Verify, while stack depth and value kinds are checked only as the code runs.
 */
#include "Module.h"

#include <algorithm>
#include <unordered_set>

namespace orpl {

namespace {

struct OpInfo {
    const char* name;
    int operands;
};

// Indexed by opcode, so the entries must stay in the order of the Op enum. A list that is too
// short still compiles and leaves null names and zero operands at its end.
constexpr OpInfo kOps[kOpCount] = {
    {"const", 1}, {"text", 1}, {"load", 1}, {"store", 1}, {"pop", 0},     {"neg", 0},    {"not", 0}, {"bitnot", 0},
    {"add", 0},   {"sub", 0},  {"mul", 0},  {"div", 0},   {"mod", 0},     {"shl", 0},    {"shr", 0}, {"and", 0},
    {"or", 0},    {"xor", 0},  {"eq", 0},   {"ne", 0},    {"lt", 0},      {"le", 0},     {"gt", 0},  {"ge", 0},
    {"jump", 1},  {"jz", 1},   {"jnz", 1},  {"call", 2},  {"command", 3}, {"return", 0},
};

constexpr char kMagic[4] = {'O', 'R', 'S', 'B'};
constexpr uint32_t kVersion = 1;
// No count in a file may exceed this (it also bounds what a bad file can make
// the loader allocate before the size checks below refuse it).
constexpr uint32_t kMaxCount = 1u << 24;

// The result is false in every case, so a caller can report and leave in one return statement. A
// null error pointer drops the message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Lowest byte first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool U32(uint32_t* v) {
        // pos_ never passes size_, so this subtraction cannot wrap, whereas pos_ + 4 could in
        // principle. A failed read leaves the position and the output unchanged.
        if (size_ - pos_ < 4) return false;
        *v = static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
             static_cast<uint32_t>(data_[pos_ + 2]) << 16 | static_cast<uint32_t>(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    bool Bytes(size_t n, std::string* out) {
        if (size_ - pos_ < n) return false;
        out->assign(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return true;
    }
    size_t Remaining() const { return size_ - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

// The -1 for an unknown opcode is what Verify tests for. Run adds the count to its pc without
// looking, which works only on verified code.
int OperandCount(int32_t op) { return op >= 0 && op < kOpCount ? kOps[op].operands : -1; }
const char* OpName(int32_t op) { return op >= 0 && op < kOpCount ? kOps[op].name : "?"; }

int Module::FindFunction(std::string_view name) const {
    for (size_t i = 0; i < functions.size(); ++i) {
        if (texts[functions[i].name] == name) return static_cast<int>(i);
    }
    return -1;
}

uint32_t Module::LineAt(uint32_t pc) const {
    auto it = std::upper_bound(lines.begin(), lines.end(), pc, [](uint32_t p, const LineEntry& e) { return p < e.pc; });
    if (it == lines.begin()) return 0;
    return std::prev(it)->line;
}

bool Verify(const Module& m, std::string* error) {
    for (const std::string& t : m.texts) {
        if (t.size() > kMaxTextBytes) return Fail(error, "text too long");
        // Texts reach command handlers as C strings, where a zero byte would cut them short.
        if (t.find('\0') != std::string::npos) return Fail(error, "text holds a zero byte");
    }
    // The views point into m.texts, which does not change here. Names are compared by content, so
    // two equal texts at different indexes still count as a duplicate.
    std::unordered_set<std::string_view> names;
    for (const Function& f : m.functions) {
        if (f.name >= m.texts.size() || m.texts[f.name].empty()) return Fail(error, "bad function name");
        if (!names.insert(m.texts[f.name]).second) return Fail(error, "function defined twice: " + m.texts[f.name]);
        // A call grows the stack by locals minus params in unsigned arithmetic, so params above
        // locals would wrap to a huge size.
        if (f.params > f.locals || f.locals > kMaxLocals) return Fail(error, "bad local count");
        if (f.codeBegin >= f.codeEnd || f.codeEnd > m.code.size()) return Fail(error, "bad code range");
    }
    // Functions and commands are separate name spaces: a command may share its name with a
    // function.
    names.clear();
    for (uint32_t c : m.commands) {
        if (c >= m.texts.size() || m.texts[c].empty()) return Fail(error, "bad command name");
        if (!names.insert(m.texts[c]).second) return Fail(error, "command listed twice");
    }
    for (const Function& f : m.functions) {
        const std::string& fname = m.texts[f.name];
        // First pass: instruction starts; second: operands and jump targets.
        std::vector<bool> starts(f.codeEnd - f.codeBegin, false);
        for (uint32_t pc = f.codeBegin; pc < f.codeEnd;) {
            const int n = OperandCount(m.code[pc]);
            if (n < 0) return Fail(error, "bad opcode in " + fname);
            // The loop condition keeps pc below codeEnd, so the subtraction cannot wrap. A jump in
            // the last word has 1 word left but needs 2 and is refused.
            if (f.codeEnd - pc < static_cast<uint32_t>(n) + 1) return Fail(error, "instruction cut off in " + fname);
            starts[pc - f.codeBegin] = true;
            pc += static_cast<uint32_t>(n) + 1;
        }
        for (uint32_t pc = f.codeBegin; pc < f.codeEnd;) {
            const int32_t op = m.code[pc];
            const int32_t* a = &m.code[pc + 1];
            // As unsigned, a negative operand becomes a very large number, so the single
            // upper-bound tests below refuse it too.
            auto u = [&](int i) { return static_cast<uint32_t>(a[i]); };
            switch (op) {
            case kOpText:
                if (u(0) >= m.texts.size()) return Fail(error, "bad text index in " + fname);
                break;
            case kOpLoad:
            case kOpStore:
                if (u(0) >= f.locals) return Fail(error, "bad local in " + fname);
                break;
            case kOpJump:
            case kOpJumpIfZero:
            case kOpJumpIfNonZero:
                // The two range tests must come first, because they keep the index into starts
                // valid. A target inside the range can still be an operand word, which would then
                // run as an opcode.
                if (u(0) < f.codeBegin || u(0) >= f.codeEnd || !starts[u(0) - f.codeBegin])
                    return Fail(error, "bad jump in " + fname);
                break;
            case kOpCall:
                if (u(0) >= m.functions.size()) return Fail(error, "bad function index in " + fname);
                // The callee's frame is placed argc values below the top of the stack, so a
                // differing count would shift its locals.
                if (u(1) != m.functions[u(0)].params) return Fail(error, "argument count mismatch in " + fname);
                break;
            case kOpCommand:
                if (u(0) >= m.commands.size()) return Fail(error, "bad command index in " + fname);
                if (u(1) > kMaxCommandArgs) return Fail(error, "too many command arguments in " + fname);
                if (u(2) >= m.texts.size()) return Fail(error, "bad signature in " + fname);
                break;
            default: break;
            }
            pc += static_cast<uint32_t>(OperandCount(op)) + 1;
        }
    }
    // LineAt does a binary search and needs this order. Equal pcs are allowed, and the later entry
    // then wins.
    for (size_t i = 1; i < m.lines.size(); ++i) {
        if (m.lines[i].pc < m.lines[i - 1].pc) return Fail(error, "line table out of order");
    }
    return true;
}

std::vector<uint8_t> Serialize(const Module& m) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    Put32(out, kVersion);
    Put32(out, static_cast<uint32_t>(m.texts.size()));
    Put32(out, static_cast<uint32_t>(m.functions.size()));
    Put32(out, static_cast<uint32_t>(m.commands.size()));
    Put32(out, static_cast<uint32_t>(m.code.size()));
    Put32(out, static_cast<uint32_t>(m.lines.size()));
    for (const std::string& t : m.texts) {
        Put32(out, static_cast<uint32_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
    for (const Function& f : m.functions) {
        Put32(out, f.name);
        Put32(out, f.params);
        Put32(out, f.locals);
        Put32(out, f.codeBegin);
        Put32(out, f.codeEnd);
    }
    for (uint32_t c : m.commands) Put32(out, c);
    for (int32_t w : m.code) Put32(out, static_cast<uint32_t>(w));
    for (const LineEntry& l : m.lines) {
        Put32(out, l.pc);
        Put32(out, l.line);
    }
    return out;
}

bool Deserialize(const uint8_t* data, size_t size, Module* out, std::string* error) {
    if (size < 8 || !std::equal(kMagic, kMagic + 4, data)) return Fail(error, "not a compiled script");
    Reader r(data + 4, size - 4);
    uint32_t version = 0, nTexts = 0, nFunctions = 0, nCommands = 0, nCode = 0, nLines = 0;
    if (!r.U32(&version) || version != kVersion) return Fail(error, "unsupported script version");
    if (!r.U32(&nTexts) || !r.U32(&nFunctions) || !r.U32(&nCommands) || !r.U32(&nCode) || !r.U32(&nLines))
        return Fail(error, "truncated header");
    for (uint32_t n : {nTexts, nFunctions, nCommands, nCode, nLines}) {
        if (n > kMaxCount) return Fail(error, "count out of range");
    }
    // Each record takes at least four bytes: a count larger than what is left
    // is refused before anything is allocated for it.
    const uint64_t least = 4ull * nTexts + 20ull * nFunctions + 4ull * nCommands + 4ull * nCode + 8ull * nLines;
    // For 1000 texts and 10 functions alone, at least 4000 + 200 = 4200 bytes must follow. A text
    // counts only with its length word here; its bytes are checked when it is read.
    if (least > r.Remaining()) return Fail(error, "truncated script");

    // Filled locally, so that the caller's module stays untouched when a later step fails.
    Module m;
    m.texts.resize(nTexts);
    for (std::string& t : m.texts) {
        uint32_t len = 0;
        if (!r.U32(&len) || len > kMaxTextBytes || !r.Bytes(len, &t)) return Fail(error, "truncated text");
    }
    m.functions.resize(nFunctions);
    for (Function& f : m.functions) {
        if (!r.U32(&f.name) || !r.U32(&f.params) || !r.U32(&f.locals) || !r.U32(&f.codeBegin) || !r.U32(&f.codeEnd))
            return Fail(error, "truncated function table");
    }
    m.commands.resize(nCommands);
    for (uint32_t& c : m.commands) {
        if (!r.U32(&c)) return Fail(error, "truncated command table");
    }
    m.code.resize(nCode);
    for (int32_t& w : m.code) {
        uint32_t v = 0;
        if (!r.U32(&v)) return Fail(error, "truncated code");
        w = static_cast<int32_t>(v);
    }
    m.lines.resize(nLines);
    for (LineEntry& l : m.lines) {
        if (!r.U32(&l.pc) || !r.U32(&l.line)) return Fail(error, "truncated line table");
    }
    if (r.Remaining() != 0) return Fail(error, "trailing bytes after the script");
    if (!Verify(m, error)) return false;
    *out = std::move(m);
    return true;
}

}  // namespace orpl
