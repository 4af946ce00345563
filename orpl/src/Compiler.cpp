/*
 * Turns UTF-8 script sources into one bytecode module and a list of the command calls it makes.
 * Each source is cut into tokens, then a quick pass collects function names and parameter counts,
 * and a second pass parses the bodies. Statements emit code directly and patch jump targets once
 * these are known, while expressions become trees, folded where their values are known, before
 * code is generated from them. All sources share one set of functions, constants and interned
 * texts. The first error ends the work, and a finished module must pass Verify before it is handed
 * out.
 */
#include "Compiler.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "Arith.h"

namespace orpl {

namespace {

// ---------------------------------------------------------------- text ---

// Converts UTF-8 to code page 932; false when the input is not UTF-8 or holds
// a character that code page 932 cannot write.
bool Utf8ToCp932(const std::string& in, std::string* out) {
    // Cleared first and filled only on success, so a failed conversion leaves the output empty.
    out->clear();
    if (in.empty()) return true;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // A UTF-8 character takes at least one byte and code page 932 writes it in at most two, so
    // twice the input is enough room. Three input bytes give a buffer of 22.
    std::string buffer(in.size() * 2 + 16, '\0');
    // The signature of iconv asks for a non-const pointer, but it only reads the input and moves
    // src along it.
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // iconv gives -1 for malformed input and also for a sequence cut off at the end, so a lone
    // lead byte fails here too.
    if (r == static_cast<size_t>(-1) || srcLeft != 0) return false;
    // iconv lowered dstLeft by what it wrote, so this keeps just the written bytes: 22 with 20
    // left gives 2.
    buffer.resize(buffer.size() - dstLeft);
    *out = std::move(buffer);
    return true;
}

// --------------------------------------------------------------- lexer ---

enum TokKind { kTokEnd, kTokIdent, kTokNumber, kTokText, kTokPunct };

// A token starts out as the end token and stays one unless the lexer finds something. Columns
// count bytes from 1, so a character of three UTF-8 bytes moves the column by three.
struct Token {
    TokKind kind = kTokEnd;
    std::string text;  // identifier, punctuator, or the CP932 bytes of a text
    int32_t number = 0;
    uint32_t line = 1;
    uint32_t column = 1;
};

// The lexer returns this in an optional where an empty one means success, the reverse of the bool
// results in Compiler.
struct CompileError {
    uint32_t line, column;
    std::string message;
};

// The first entry that matches wins, so a longer punctuator must stand before its own prefixes.
// With "<" ahead of "<<=", the input "<<=" would come out as three tokens.
const char* const kPuncts[] = {
    "<<=", ">>=", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>", "+=", "-=", "*=", "/=",
    "%=",  "&=",  "|=", "^=", "++", "--", "(",  ")",  "{",  "}",  ",",  ";",  "=",  "+",
    "-",   "*",   "/",  "%",  "&",  "|",  "^",  "~",  "!",  "<",  ">",  "?",  ":",
};

// Names are ASCII only. Apart from a leading byte-order mark, a non-ASCII byte is accepted only
// inside texts and comments.
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Gives -1 for anything but a hexadecimal digit, so callers test the sign before they use the
// value or move on.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pass over one source. It keeps a reference to the text, which must outlive the lexer.
class Lexer {
public:
    explicit Lexer(const std::string& src) : s_(src) {}

    // Appends the tokens to out and closes them with one kTokEnd token, so a successful run never
    // leaves the list empty. The parser's Peek depends on that. On an error the list is left half
    // filled.
    std::optional<CompileError> Run(std::vector<Token>* out) {
        while (true) {
            if (auto e = SkipSpace()) return e;
            Token t;
            t.line = line_;
            t.column = Column();
            if (pos_ >= s_.size()) {
                out->push_back(t);
                return std::nullopt;
            }
            const char c = s_[pos_];
            if (IsIdentStart(c)) {
                size_t b = pos_;
                while (pos_ < s_.size() && (IsIdentStart(s_[pos_]) || IsDigit(s_[pos_]))) ++pos_;
                // Keywords come out as identifiers too; the parser tells them apart with IsWord
                // and IsKeyword.
                t.kind = kTokIdent;
                t.text = s_.substr(b, pos_ - b);
            } else if (IsDigit(c)) {
                if (auto e = Number(&t)) return e;
            } else if (c == '"') {
                if (auto e = Text(&t)) return e;
            } else {
                bool found = false;
                for (const char* p : kPuncts) {
                    const size_t n = std::strlen(p);
                    // Near the end of the source compare clips the length to what is left, so a
                    // short remainder just fails to match.
                    if (s_.compare(pos_, n, p) == 0) {
                        t.kind = kTokPunct;
                        t.text = p;
                        pos_ += n;
                        found = true;
                        break;
                    }
                }
                if (!found) return Error(t, "unexpected character");
            }
            out->push_back(std::move(t));
        }
    }

private:
    // Depends on lineStart_, which has to move with every newline passed, inside comments as well.
    uint32_t Column() const { return static_cast<uint32_t>(pos_ - lineStart_ + 1); }
    CompileError Error(const Token& t, const std::string& m) const { return {t.line, t.column, m}; }

    std::optional<CompileError> SkipSpace() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '\n') {
                ++pos_;
                ++line_;
                lineStart_ = pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (s_.compare(pos_, 2, "//") == 0) {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else if (s_.compare(pos_, 2, "/*") == 0) {
                // Keeps the place where the comment opens, since by the time the end of the source
                // is reached line_ and pos_ are far past it.
                const uint32_t l = line_, col = Column();
                pos_ += 2;
                while (pos_ < s_.size() && s_.compare(pos_, 2, "*/") != 0) {
                    if (s_[pos_] == '\n') {
                        ++line_;
                        lineStart_ = pos_ + 1;
                    }
                    ++pos_;
                }
                if (pos_ >= s_.size()) return CompileError{l, col, "unterminated comment"};
                pos_ += 2;
            } else if (pos_ == 0 && s_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                pos_ = 3;  // a byte-order mark
                // Makes the first character after the mark column 1 instead of 4.
                lineStart_ = 3;
            } else {
                break;
            }
        }
        return std::nullopt;
    }

    // Reads a decimal or 0x number of up to 32 bits. There is no octal form: 010 is ten. The sign
    // is not part of the number; Unary applies it.
    std::optional<CompileError> Number(Token* t) {
        uint64_t v = 0;
        t->kind = kTokNumber;
        if (s_.compare(pos_, 2, "0x") == 0 || s_.compare(pos_, 2, "0X") == 0) {
            pos_ += 2;
            if (pos_ >= s_.size() || HexValue(s_[pos_]) < 0) return Error(*t, "bad hexadecimal number");
            while (pos_ < s_.size() && HexValue(s_[pos_]) >= 0) {
                v = v * 16 + static_cast<uint64_t>(HexValue(s_[pos_++]));
                // Tested after each digit, so v is at most 0xFFFFFFFF before the next one and the
                // 64-bit arithmetic cannot overflow, however long the number is.
                if (v > 0xFFFFFFFFull) return Error(*t, "number does not fit 32 bits");
            }
        } else {
            while (pos_ < s_.size() && IsDigit(s_[pos_])) {
                v = v * 10 + static_cast<uint64_t>(s_[pos_++] - '0');
                if (v > 0xFFFFFFFFull) return Error(*t, "number does not fit 32 bits");
            }
        }
        // Refuses "12ab" or "0x1g" as a whole, where it would otherwise split into a number and a
        // name.
        if (pos_ < s_.size() && (IsIdentStart(s_[pos_]) || IsDigit(s_[pos_]))) return Error(*t, "bad number");
        // The upper half of the range wraps to negative values: 0xFFFFFFFF becomes -1 and
        // 2147483648 becomes INT_MIN, so -2147483648 can be written, because negating INT_MIN
        // wraps back to itself.
        t->number = static_cast<int32_t>(static_cast<uint32_t>(v));
        return std::nullopt;
    }

    // A text literal: UTF-8 between double quotes, with the escapes \n \t
    // \\ \" and \xHH (one raw byte, written as it stands).
    std::optional<CompileError> Text(Token* t) {
        t->kind = kTokText;
        ++pos_;
        std::string pending;  // UTF-8 not yet converted
        std::string bytes;
        // Converts what has been gathered so far and appends it to bytes. It runs before every raw
        // byte and at the closing quote, which keeps converted text and raw bytes in source order.
        auto flush = [&]() {
            std::string converted;
            if (!Utf8ToCp932(pending, &converted)) return false;
            bytes += converted;
            pending.clear();
            return true;
        };
        while (true) {
            // A text cannot run over a line end, and a backslash before a newline is an unknown
            // escape. So no newline is passed in here and line_ needs no update.
            if (pos_ >= s_.size() || s_[pos_] == '\n') return Error(*t, "unterminated text");
            const char c = s_[pos_++];
            if (c == '"') break;
            // Bytes are scanned while still UTF-8, where a quote or backslash byte is never part
            // of a longer character. In code page 932 a backslash byte can be the second half of
            // one, so converting first would break this test.
            if (c != '\\') {
                pending += c;
                continue;
            }
            if (pos_ >= s_.size()) return Error(*t, "unterminated text");
            const char e = s_[pos_++];
            switch (e) {
            case 'n': pending += '\n'; break;
            case 't': pending += '\t'; break;
            case '\\': pending += '\\'; break;
            case '"': pending += '"'; break;
            case 'x': {
                // Both digits are checked before either is read. Exactly two are taken, so \x414
                // is the byte 0x41 followed by the character 4.
                if (pos_ + 1 >= s_.size() || HexValue(s_[pos_]) < 0 || HexValue(s_[pos_ + 1]) < 0)
                    return Error(*t, "\\x needs two hexadecimal digits");
                const int b = HexValue(s_[pos_]) * 16 + HexValue(s_[pos_ + 1]);
                pos_ += 2;
                // Handlers receive a text as a C string, which a zero byte would cut short.
                if (b == 0) return Error(*t, "a text cannot hold a zero byte");
                // The raw byte goes straight to bytes and must not pass through the conversion, so
                // the characters before it are converted first.
                if (!flush()) return Error(*t, "text is not UTF-8 or has a character Shift-JIS cannot write");
                bytes += static_cast<char>(b);
                break;
            }
            default: return Error(*t, "unknown escape");
            }
        }
        if (!flush()) return Error(*t, "text is not UTF-8 or has a character Shift-JIS cannot write");
        // The limit counts converted bytes, not the UTF-8 bytes of the source.
        if (bytes.size() > kMaxTextBytes) return Error(*t, "text too long");
        t->text = std::move(bytes);
        return std::nullopt;
    }

    const std::string& s_;
    size_t pos_ = 0;
    uint32_t line_ = 1;
    size_t lineStart_ = 0;
};

// ---------------------------------------------------------------- AST ---

struct Expr {
    // A name is settled while parsing: a local becomes its slot and a constant its value. Later
    // declarations therefore cannot change what a finished tree means.
    enum Kind { kNumber, kText, kLocal, kUnary, kBinary, kAnd, kOr, kCond, kCall } kind = kNumber;
    int32_t value = 0;  // number, local slot, operator
    std::string text;   // text bytes, or the called name
    // Kept in source order: operands left to right, condition then both choices for kCond, and the
    // arguments for kCall.
    std::vector<std::unique_ptr<Expr>> kids;
    // Points into the token lists in Compiler::files_, so the tree must not outlive them. Gives
    // error places and line records.
    const Token* at = nullptr;
    int height = 1;  // of the tree below, bounded so that walking it cannot exhaust the stack
    bool IsText() const { return kind == kText; }
};
using ExprPtr = std::unique_ptr<Expr>;

// A constant is copied into each expression that names it; no storage for it exists in the module.
struct Constant {
    bool isText = false;
    int32_t value = 0;
    std::string text;
};

// Filled by the first pass; index is the function's place in module_.functions.
struct FunctionInfo {
    uint32_t index = 0;
    uint32_t params = 0;
};

// Bounds the parser's own recursion, for nested statements and for nested expressions separately.
constexpr int kMaxDepth = 200;
// A separate bound is needed because a chain such as a + b + c + ... is parsed in a loop. It adds
// no nesting depth, yet each operator makes the tree one taller, and Generate recurses over that
// height.
constexpr int kMaxHeight = 2000;

// Precedences run from 3 to 10, the levels Binary climbs through; a higher number binds tighter.
struct BinaryOp {
    const char* token;
    int precedence;
    int32_t op;
};

// C's precedence, loosest first (|| and && are handled apart for their
// short circuit, ?: above them).
constexpr BinaryOp kBinaryOps[] = {
    {"|", 3, kOpOr},  {"^", 4, kOpXor},  {"&", 5, kOpAnd},  {"==", 6, kOpEq},  {"!=", 6, kOpNe},  {"<", 7, kOpLt},
    {"<=", 7, kOpLe}, {">", 7, kOpGt},   {">=", 7, kOpGe},  {"<<", 8, kOpShl}, {">>", 8, kOpShr}, {"+", 9, kOpAdd},
    {"-", 9, kOpSub}, {"*", 10, kOpMul}, {"/", 10, kOpDiv}, {"%", 10, kOpMod},
};

// The lexer already took the longest punctuator, so whole tokens are compared here and the order
// does not matter.
constexpr std::pair<const char*, int32_t> kAssignOps[] = {
    {"+=", kOpAdd}, {"-=", kOpSub}, {"*=", kOpMul}, {"/=", kOpDiv},  {"%=", kOpMod},
    {"&=", kOpAnd}, {"|=", kOpOr},  {"^=", kOpXor}, {"<<=", kOpShl}, {">>=", kOpShr},
};

// Words that Name and Primary refuse as names, so none of them can become a variable, constant or
// function.
const char* const kKeywords[] = {"func", "int", "const", "if", "else", "while", "break", "continue", "return"};

bool IsKeyword(const std::string& s) {
    for (const char* k : kKeywords) {
        if (s == k) return true;
    }
    return false;
}

// -------------------------------------------------------------- parser ---

class Compiler {
public:
    // Works once per object: the tables keep their contents and the module is moved out at the
    // end. All files are lexed and declared before any body is parsed, so an error in a later
    // file's declarations is reported ahead of one in an earlier file's body.
    CompileResult Run(const std::vector<SourceFile>& sources) {
        CompileResult result;
        // Sized once, before any token is read. Trees and local references point at tokens in
        // these lists, which must not move afterwards.
        files_.resize(sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            Lexer lexer(sources[i].text);
            if (auto e = lexer.Run(&files_[i])) {
                result.error = Where(sources[i].name, e->line, e->column) + e->message;
                return result;
            }
        }
        // First pass: every function's name and parameter count, so that
        // calls may come before definitions.
        for (size_t i = 0; i < sources.size(); ++i) {
            file_ = &sources[i];
            if (!Declare(files_[i])) return Failed(&result);
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            file_ = &sources[i];
            toks_ = &files_[i];
            pos_ = 0;
            if (!Program()) return Failed(&result);
        }
        std::string verifyError;
        // Checks the generated code as a whole. A failure here points at the compiler and not at
        // the script, hence the wording and the absence of a source place.
        if (!Verify(module_, &verifyError)) {
            result.error = "internal error: " + verifyError;
            return result;
        }
        result.ok = true;
        result.module = std::move(module_);
        result.calls = std::move(calls_);
        return result;
    }

private:
    static std::string Where(const std::string& file, uint32_t line, uint32_t column) {
        return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
    }
    CompileResult& Failed(CompileResult* r) {
        r->error = error_;
        return *r;
    }
    // Returns false so that callers can write return Error(...). Only the first message is kept,
    // so a later one cannot cover the cause. file_ must already be the source being parsed.
    bool Error(const Token& t, const std::string& message) {
        if (error_.empty()) error_ = Where(file_->name, t.line, t.column) + message;
        return false;
    }

    // Looking past the end gives the end token again, so lookahead needs no bounds check even
    // after pos_ has run beyond it.
    const Token& Peek(size_t ahead = 0) const {
        const size_t i = std::min(pos_ + ahead, toks_->size() - 1);
        return (*toks_)[i];
    }
    bool IsPunct(const char* p, size_t ahead = 0) const {
        const Token& t = Peek(ahead);
        return t.kind == kTokPunct && t.text == p;
    }
    bool IsWord(const char* w) const { return Peek().kind == kTokIdent && Peek().text == w; }
    bool Accept(const char* p) {
        if (!IsPunct(p)) return false;
        ++pos_;
        return true;
    }
    bool Expect(const char* p) {
        if (Accept(p)) return true;
        return Error(Peek(), std::string("expected '") + p + "'");
    }
    // Leaves pos_ where it is on failure, so the error names the offending token.
    bool Name(std::string* out) {
        const Token& t = Peek();
        if (t.kind != kTokIdent || IsKeyword(t.text)) return Error(t, "expected a name");
        *out = t.text;
        ++pos_;
        return true;
    }

    // Equal texts share one index. Literals, function names, command names and signatures all go
    // through this table, so a literal that equals a function name has the same index as that
    // name.
    uint32_t Intern(const std::string& text) {
        auto it = textIndex_.find(text);
        if (it != textIndex_.end()) return it->second;
        const uint32_t i = static_cast<uint32_t>(module_.texts.size());
        module_.texts.push_back(text);
        textIndex_.emplace(text, i);
        return i;
    }

    // Settles a new node's height; a tree too tall is refused.
    bool Grown(const ExprPtr& e) {
        // The children are finished, so one level is enough: children of heights 1 and 3 make a
        // node of height 4. A leaf stays at 1.
        for (const ExprPtr& k : e->kids) e->height = std::max(e->height, k->height + 1);
        if (e->height > kMaxHeight) return Error(*e->at, "expression too complex");
        return true;
    }

    // Reads function headers and skips bodies and constants. Indexes are given in order over all
    // files, so Generate can emit a call to a function whose code does not exist yet.
    bool Declare(const std::vector<Token>& toks) {
        toks_ = &toks;
        pos_ = 0;
        while (Peek().kind != kTokEnd) {
            if (IsWord("func")) {
                ++pos_;
                const Token& at = Peek();
                std::string name;
                if (!Name(&name) || !Expect("(")) return false;
                uint32_t params = 0;
                if (!IsPunct(")")) {
                    do {
                        if (IsWord("int")) ++pos_;
                        std::string p;
                        if (!Name(&p)) return false;
                        ++params;
                    } while (Accept(","));
                }
                if (!Expect(")")) return false;
                // Functions share one set of names over all files, so two files cannot define the
                // same one.
                if (functions_.count(name)) return Error(at, "function '" + name + "' defined twice");
                if (params > kMaxLocals) return Error(at, "too many parameters");
                FunctionInfo info;
                info.index = static_cast<uint32_t>(module_.functions.size());
                info.params = params;
                functions_.emplace(name, info);
                // Only the name and parameter count are known now; FunctionDef fills in the code
                // range and the number of locals.
                Function f;
                f.name = Intern(name);
                f.params = params;
                module_.functions.push_back(f);
                if (!IsPunct("{")) return Error(Peek(), "expected '{'");
                int depth = 0;
                // Skips the body by counting braces. A brace inside a text is part of a text token
                // and one in a comment is gone already, so neither upsets the count. For "{ { } }"
                // the depth goes 1, 2, 1, 0.
                do {
                    if (IsPunct("{")) ++depth;
                    if (IsPunct("}")) --depth;
                    if (Peek().kind == kTokEnd) return Error(Peek(), "unterminated function");
                    ++pos_;
                } while (depth > 0);
            } else if (IsWord("const")) {
                while (!IsPunct(";")) {
                    if (Peek().kind == kTokEnd) return Error(Peek(), "expected ';'");
                    ++pos_;
                }
                ++pos_;
            } else {
                return Error(Peek(), "expected 'func' or 'const'");
            }
        }
        return true;
    }

    // Second pass. Declare has already refused anything at the top level but func and const, so
    // whatever is not const is a function here.
    bool Program() {
        while (Peek().kind != kTokEnd) {
            if (IsWord("const")) {
                if (!ConstDecl()) return false;
            } else {
                if (!FunctionDef()) return false;
            }
        }
        return true;
    }

    // Constants are entered in source order, files in the order given, so one must be defined
    // before it is used. Functions have no such rule.
    bool ConstDecl() {
        ++pos_;
        const Token& at = Peek();
        std::string name;
        if (!Name(&name) || !Expect("=")) return false;
        if (consts_.count(name)) return Error(at, "constant '" + name + "' defined twice");
        ExprPtr e;
        if (!Expression(&e, 0)) return false;
        Constant c;
        // Folding has already happened, so 2 * 3 arrives as the number 6. An expression with && or
        // || is never folded, and a division by zero is not either, so both are refused below.
        if (e->IsText()) {
            c.isText = true;
            c.text = e->text;
        } else if (e->kind == Expr::kNumber) {
            c.value = e->value;
        } else {
            return Error(at, "a constant needs a value known when compiling");
        }
        if (!Expect(";")) return false;
        // Entered only now, so a constant cannot be used in its own value.
        consts_.emplace(name, std::move(c));
        return true;
    }

    // ------------------------------------------------------- functions ---

    struct Loop {
        // Code position of the condition, known before the body is parsed. The end is not, so each
        // break records its jump word in breaks to be patched when the loop closes.
        uint32_t continueTarget;
        std::vector<uint32_t> breaks;
    };

    // Parses one function and appends its code to the module. Declare accepted the header and the
    // braces before, so the lookup with at() succeeds and the results of Expect on the parentheses
    // can be ignored.
    bool FunctionDef() {
        ++pos_;  // func
        std::string name;
        if (!Name(&name)) return false;
        const FunctionInfo info = functions_.at(name);
        Function& f = module_.functions[info.index];
        f.codeBegin = static_cast<uint32_t>(module_.code.size());
        // The parameters get a scope of their own and the first slots, in order. Block opens
        // another scope, so the body may declare a local with a parameter's name.
        scopes_.assign(1, {});
        localCount_ = 0;
        loops_.clear();
        Expect("(");
        if (!IsPunct(")")) {
            do {
                if (IsWord("int")) ++pos_;
                const Token& at = Peek();
                std::string p;
                if (!Name(&p) || !DeclareLocal(p, at)) return false;
            } while (Accept(","));
        }
        Expect(")");
        if (!Block(0)) return false;
        // Block has just passed the closing brace, so the token before pos_ is that brace. The
        // added return 0 serves a body that runs off its end and is credited to the brace's line.
        const Token& closing = (*toks_)[pos_ - 1];
        Emit(kOpConst, {0}, closing);
        Emit(kOpReturn, {}, closing);
        Function& done = module_.functions[info.index];
        done.locals = localCount_;
        done.codeEnd = static_cast<uint32_t>(module_.code.size());
        scopes_.clear();  // constants that follow see no locals
        return true;
    }

    // Each declaration takes a new slot, and a slot is not reused when its scope closes. The
    // kMaxLocals limit therefore counts all parameters and locals of the function, not just those
    // visible together.
    bool DeclareLocal(const std::string& name, const Token& at) {
        if (scopes_.back().count(name)) return Error(at, "'" + name + "' declared twice");
        if (localCount_ >= kMaxLocals) return Error(at, "too many locals");
        scopes_.back().emplace(name, localCount_++);
        return true;
    }

    // Searches from the innermost scope outwards, so an inner name hides an outer one. Gives -1
    // when the name is no local.
    int FindLocal(const std::string& name) const {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            auto f = it->find(name);
            if (f != it->end()) return static_cast<int>(f->second);
        }
        return -1;
    }

    void Emit(int32_t op, std::initializer_list<int32_t> operands, const Token& at) {
        const uint32_t pc = static_cast<uint32_t>(module_.code.size());
        if (module_.lines.empty() || module_.lines.back().line != at.line) module_.lines.push_back({pc, at.line});
        module_.code.push_back(op);
        module_.code.insert(module_.code.end(), operands);
    }
    // Emits a jump and returns the position of its target word.
    uint32_t EmitJump(int32_t op, const Token& at) {
        Emit(op, {0}, at);
        return static_cast<uint32_t>(module_.code.size() - 1);
    }
    // Targets are absolute positions in the code of the whole module, not relative to the function
    // or the jump.
    void Patch(uint32_t slot, uint32_t target) { module_.code[slot] = static_cast<int32_t>(target); }
    uint32_t Here() const { return static_cast<uint32_t>(module_.code.size()); }

    // ------------------------------------------------------ statements ---

    bool Block(int depth) {
        if (!Expect("{")) return false;
        // The scope is closed only on success; after an error the whole compilation stops, so
        // nothing needs to be undone.
        scopes_.emplace_back();
        while (!IsPunct("}")) {
            if (Peek().kind == kTokEnd) return Error(Peek(), "expected '}'");
            if (!Statement(depth + 1)) return false;
        }
        ++pos_;
        scopes_.pop_back();
        return true;
    }

    bool Statement(int depth) {
        const Token& at = Peek();
        // Blocks, branches and loop bodies each go one deeper, and so does each else if in a
        // chain, since it is a statement inside the else.
        if (depth > kMaxDepth) return Error(at, "statements nested too deeply");
        if (IsPunct("{")) return Block(depth);
        if (Accept(";")) return true;
        if (IsWord("int")) {
            ++pos_;
            do {
                const Token& nameTok = Peek();
                std::string name;
                if (!Name(&name)) return false;
                ExprPtr init;
                if (Accept("=")) {
                    if (!IntExpression(&init)) return false;
                }
                // The new name is visible only after its initialiser.
                if (!DeclareLocal(name, nameTok)) return false;
                if (init) {
                    if (!Generate(*init)) return false;
                } else {
                    // A local without an initialiser is set to 0 each time the declaration runs,
                    // so in a loop it does not keep the value of the previous round.
                    Emit(kOpConst, {0}, nameTok);
                }
                // The initialiser's names were settled before the new one was declared. With an
                // outer x in slot 0, an inner int x = x + 1 loads slot 0, adds 1 and stores to the
                // new slot.
                Emit(kOpStore, {FindLocal(name)}, nameTok);
            } while (Accept(","));
            return Expect(";");
        }
        if (IsWord("if")) {
            ++pos_;
            ExprPtr cond;
            if (!Expect("(") || !IntExpression(&cond) || !Expect(")") || !Generate(*cond)) return false;
            const uint32_t toElse = EmitJump(kOpJumpIfZero, at);
            if (!Statement(depth + 1)) return false;
            if (IsWord("else")) {
                const Token& elseTok = Peek();
                ++pos_;
                // The jump over the else part must be emitted before toElse is patched, so that a
                // false condition lands behind it and not on it.
                const uint32_t toEnd = EmitJump(kOpJump, elseTok);
                Patch(toElse, Here());
                if (!Statement(depth + 1)) return false;
                Patch(toEnd, Here());
            } else {
                Patch(toElse, Here());
            }
            return true;
        }
        if (IsWord("while")) {
            ++pos_;
            // Taken before the condition is generated, because each round and each continue must
            // evaluate the condition again.
            const uint32_t top = Here();
            ExprPtr cond;
            if (!Expect("(") || !IntExpression(&cond) || !Expect(")") || !Generate(*cond)) return false;
            const uint32_t toEnd = EmitJump(kOpJumpIfZero, at);
            // Pushed after the condition and popped after the body, so break and continue always
            // meet the innermost loop on top.
            loops_.push_back({top, {}});
            if (!Statement(depth + 1)) return false;
            Emit(kOpJump, {static_cast<int32_t>(top)}, at);
            Patch(toEnd, Here());
            // Every break gets the same target as a failed condition: the first instruction after
            // the jump back.
            for (uint32_t b : loops_.back().breaks) Patch(b, Here());
            loops_.pop_back();
            return true;
        }
        if (IsWord("break") || IsWord("continue")) {
            const bool isBreak = IsWord("break");
            ++pos_;
            if (loops_.empty()) return Error(at, std::string(isBreak ? "'break'" : "'continue'") + " outside a loop");
            if (isBreak) {
                loops_.back().breaks.push_back(EmitJump(kOpJump, at));
            } else {
                Emit(kOpJump, {static_cast<int32_t>(loops_.back().continueTarget)}, at);
            }
            return Expect(";");
        }
        if (IsWord("return")) {
            ++pos_;
            if (IsPunct(";")) {
                Emit(kOpConst, {0}, at);
            } else {
                ExprPtr value;
                if (!IntExpression(&value) || !Generate(*value)) return false;
            }
            Emit(kOpReturn, {}, at);
            return Expect(";");
        }
        if (IsWord("func") || IsWord("const") || IsWord("else")) return Error(at, "unexpected '" + at.text + "'");
        // A name not followed by an opening parenthesis can only start an assignment; with one it
        // is a call and goes through Expression below.
        if (at.kind == kTokIdent && !IsKeyword(at.text) && !IsPunct("(", 1)) return Assignment();
        // A call made for its effect.
        ExprPtr e;
        if (!Expression(&e, 0)) return false;
        if (e->kind != Expr::kCall) return Error(at, "a statement must be a call or an assignment");
        // A call leaves its result on the stack, and here nothing takes it. Discarding it keeps
        // the stack at the same height after each statement.
        if (!Generate(*e, /*discard=*/true)) return false;
        return Expect(";");
    }

    bool Assignment() {
        const Token& at = Peek();
        std::string name;
        if (!Name(&name)) return false;
        const int slot = FindLocal(name);
        // Locals are searched first, so a local that shares a constant's name can be assigned; the
        // constant message appears only when no such local is visible.
        if (slot < 0)
            return Error(at, consts_.count(name) ? "cannot assign to constant '" + name + "'"
                                                 : "unknown variable '" + name + "'");
        // Both forms are statements only, with no value of their own. x++ becomes load x, constant
        // 1, add, store x.
        if (Accept("++") || Accept("--")) {
            const bool inc = (*toks_)[pos_ - 1].text == "++";
            Emit(kOpLoad, {slot}, at);
            Emit(kOpConst, {1}, at);
            Emit(inc ? kOpAdd : kOpSub, {}, at);
            Emit(kOpStore, {slot}, at);
            return Expect(";");
        }
        int32_t op = -1;
        if (!Accept("=")) {
            for (const auto& [tok, o] : kAssignOps) {
                if (Accept(tok)) {
                    op = o;
                    break;
                }
            }
            if (op < 0) return Error(Peek(), "expected an assignment");
        }
        ExprPtr value;
        if (!IntExpression(&value)) return false;
        // The old value goes on the stack before the right side runs, as the left operand. x -= 3
        // with x at 10 loads 10, pushes 3, subtracts and stores 7.
        if (op >= 0) Emit(kOpLoad, {slot}, at);
        if (!Generate(*value)) return false;
        if (op >= 0) Emit(op, {}, at);
        Emit(kOpStore, {slot}, at);
        return Expect(";");
    }

    // ----------------------------------------------------- expressions ---

    bool IntExpression(ExprPtr* out) {
        // Taken before parsing so that the error points at the start of the expression. Text is
        // legal only as a direct command argument, and this is the gate for all statements.
        const Token& at = Peek();
        if (!Expression(out, 0)) return false;
        if ((*out)->IsText()) return Error(at, "a text can only be a command argument");
        return true;
    }

    bool Expression(ExprPtr* out, int depth) { return Conditional(out, depth); }

    bool Conditional(ExprPtr* out, int depth) {
        if (depth > kMaxDepth) return Error(Peek(), "expression nested too deeply");
        if (!LogicalOr(out, depth)) return false;
        if (!IsPunct("?")) return true;
        const Token& at = Peek();
        ++pos_;
        ExprPtr a, b;
        // The last part is read by Conditional again, so a ? b : c ? d : e groups as a ? b : (c ?
        // d : e).
        if (!Expression(&a, depth + 1) || !Expect(":") || !Conditional(&b, depth + 1)) return false;
        if ((*out)->IsText() || a->IsText() || b->IsText()) return Error(at, "a text can only be a command argument");
        // With a known condition only the chosen side survives. The other is still checked for
        // syntax and names but produces no code, and its command calls do not reach the call list.
        if ((*out)->kind == Expr::kNumber) {
            *out = std::move((*out)->value ? a : b);
            return true;
        }
        auto e = std::make_unique<Expr>();
        e->kind = Expr::kCond;
        e->at = &at;
        e->kids.push_back(std::move(*out));
        e->kids.push_back(std::move(a));
        e->kids.push_back(std::move(b));
        if (!Grown(e)) return false;
        *out = std::move(e);
        return true;
    }

    bool LogicalOr(ExprPtr* out, int depth) { return Logical(out, depth, "||"); }

    // Serves both levels: for || the operands are read by the && level, and for && by Binary from
    // its loosest precedence. So a || b && c groups as a || (b && c).
    bool Logical(ExprPtr* out, int depth, const char* token) {
        const bool isOr = std::strcmp(token, "||") == 0;
        if (isOr ? !Logical(out, depth, "&&") : !Binary(out, depth, 3)) return false;
        while (IsPunct(token)) {
            const Token& at = Peek();
            ++pos_;
            ExprPtr rhs;
            if (isOr ? !Logical(&rhs, depth, "&&") : !Binary(&rhs, depth, 3)) return false;
            if ((*out)->IsText() || rhs->IsText()) return Error(at, "a text can only be a command argument");
            auto e = std::make_unique<Expr>();
            e->kind = isOr ? Expr::kOr : Expr::kAnd;
            e->at = &at;
            e->kids.push_back(std::move(*out));
            e->kids.push_back(std::move(rhs));
            if (!Grown(e)) return false;
            *out = std::move(e);
        }
        return true;
    }

    const BinaryOp* BinaryAt(int precedence) const {
        for (const BinaryOp& b : kBinaryOps) {
            if (b.precedence == precedence && IsPunct(b.token)) return &b;
        }
        return nullptr;
    }

    // Precedence climbing: each level reads operands from the next tighter one, up to Unary. In 2
    // + 3 * 4 the right operand of + is read at level 10 and folds to 12, then the sum folds to
    // 14.
    bool Binary(ExprPtr* out, int depth, int precedence) {
        if (precedence > 10) return Unary(out, depth);
        if (!Binary(out, depth, precedence + 1)) return false;
        while (const BinaryOp* b = BinaryAt(precedence)) {
            const Token& at = Peek();
            ++pos_;
            ExprPtr rhs;
            // Reading the right side one level tighter groups equal operators to the left: 10 - 3
            // - 2 is 7 - 2, which is 5.
            if (!Binary(&rhs, depth, precedence + 1)) return false;
            if ((*out)->IsText() || rhs->IsText()) return Error(at, "a text can only be a command argument");
            int32_t folded = 0;
            // Folding uses the shared operators of Arith.h. When ApplyBinary refuses, as for 1 /
            // 0, the node is kept and the division is left to run time. x + 1 + 2 does not fold,
            // since its left operand is not a number.
            if ((*out)->kind == Expr::kNumber && rhs->kind == Expr::kNumber &&
                ApplyBinary(b->op, (*out)->value, rhs->value, &folded)) {
                (*out)->value = folded;
                continue;
            }
            auto e = std::make_unique<Expr>();
            e->kind = Expr::kBinary;
            e->value = b->op;
            e->at = &at;
            e->kids.push_back(std::move(*out));
            e->kids.push_back(std::move(rhs));
            if (!Grown(e)) return false;
            *out = std::move(e);
        }
        return true;
    }

    bool Unary(ExprPtr* out, int depth) {
        if (depth > kMaxDepth) return Error(Peek(), "expression nested too deeply");
        const Token& at = Peek();
        int32_t op = -1;
        if (IsPunct("-")) op = kOpNeg;
        else if (IsPunct("!")) op = kOpNot;
        else if (IsPunct("~")) op = kOpBitNot;
        else if (IsPunct("+")) op = kOpCount;  // unary plus: nothing to do
        if (op < 0) return Primary(out, depth);
        ++pos_;
        // The operand is read first, so stacked operators apply from the inside out: !-1 negates
        // to -1 and then gives 0.
        if (!Unary(out, depth + 1)) return false;
        if ((*out)->IsText()) return Error(at, "a text can only be a command argument");
        if (op == kOpCount) return true;
        if ((*out)->kind == Expr::kNumber) {
            (*out)->value = ApplyUnary(op, (*out)->value);
            return true;
        }
        auto e = std::make_unique<Expr>();
        e->kind = Expr::kUnary;
        e->value = op;
        e->at = &at;
        e->kids.push_back(std::move(*out));
        if (!Grown(e)) return false;
        *out = std::move(e);
        return true;
    }

    // Reads a number, text, parenthesised expression, call or name. A plain name is looked up as a
    // local first and then as a constant, so locals hide constants.
    bool Primary(ExprPtr* out, int depth) {
        const Token& at = Peek();
        auto e = std::make_unique<Expr>();
        e->at = &at;
        if (at.kind == kTokNumber) {
            ++pos_;
            e->kind = Expr::kNumber;
            e->value = at.number;
        } else if (at.kind == kTokText) {
            e->kind = Expr::kText;
            while (Peek().kind == kTokText) {  // adjacent texts join, as in C
                e->text += Peek().text;
                ++pos_;
            }
            // Each piece met the limit in the lexer, but their joined length may not.
            if (e->text.size() > kMaxTextBytes) return Error(at, "text too long");
        } else if (Accept("(")) {
            // The inner tree is passed on as it is, with no node for the parentheses, so a text or
            // a call keeps its kind inside them.
            if (!Expression(out, depth + 1)) return false;
            return Expect(")");
        } else if (at.kind == kTokIdent && !IsKeyword(at.text)) {
            ++pos_;
            if (Accept("(")) {
                e->kind = Expr::kCall;
                e->text = at.text;
                if (!IsPunct(")")) {
                    do {
                        ExprPtr arg;
                        if (!Expression(&arg, depth + 1)) return false;
                        e->kids.push_back(std::move(arg));
                    } while (Accept(","));
                }
                if (!Expect(")") || !Grown(e)) return false;
                // A called name that is no script function is taken as a command and is not an
                // error here. Only calls to script functions have their argument count checked.
                auto f = functions_.find(at.text);
                if (f != functions_.end()) {
                    if (e->kids.size() != f->second.params)
                        return Error(at, "'" + at.text + "' takes " + std::to_string(f->second.params) + " arguments");
                    for (const ExprPtr& k : e->kids) {
                        if (k->IsText()) return Error(*k->at, "script functions take only integers");
                    }
                } else if (e->kids.size() > kMaxCommandArgs) {
                    return Error(at, "too many arguments");
                }
            } else if (int slot = FindLocal(at.text); slot >= 0) {
                e->kind = Expr::kLocal;
                e->value = slot;
            } else if (auto c = consts_.find(at.text); c != consts_.end()) {
                e->kind = c->second.isText ? Expr::kText : Expr::kNumber;
                e->value = c->second.value;
                e->text = c->second.text;
            } else {
                return Error(at, "unknown name '" + at.text + "'");
            }
        } else {
            return Error(at, at.kind == kTokEnd ? "unexpected end of file" : "expected an expression");
        }
        *out = std::move(e);
        return true;
    }

    // ------------------------------------------------------ generation ---

    uint32_t CommandIndex(const std::string& name) {
        // The index is the place in module_.commands, which in turn holds the index of the name in
        // the text table. Two calls of one command share an entry.
        auto it = commandIndex_.find(name);
        if (it != commandIndex_.end()) return it->second;
        const uint32_t i = static_cast<uint32_t>(module_.commands.size());
        module_.commands.push_back(Intern(name));
        commandIndex_.emplace(name, i);
        return i;
    }

    // Emits code that leaves exactly one value on the stack, or none with discard. Operands come
    // first and the operator last: x * 2 gives load x, constant 2, multiply.
    bool Generate(const Expr& e, bool discard = false) {
        const Token& at = *e.at;
        switch (e.kind) {
        case Expr::kNumber: Emit(kOpConst, {e.value}, at); break;
        case Expr::kText: Emit(kOpText, {static_cast<int32_t>(Intern(e.text))}, at); break;
        case Expr::kLocal: Emit(kOpLoad, {e.value}, at); break;
        case Expr::kUnary:
            if (!Generate(*e.kids[0])) return false;
            Emit(e.value, {}, at);
            break;
        case Expr::kBinary:
            if (!Generate(*e.kids[0]) || !Generate(*e.kids[1])) return false;
            Emit(e.value, {}, at);
            break;
        case Expr::kAnd:
        case Expr::kOr: {
            // a && b: 0 unless both are nonzero, b evaluated only when a is
            // nonzero; a || b the other way round. The result is 0 or 1.
            const int32_t skip = e.kind == Expr::kAnd ? kOpJumpIfZero : kOpJumpIfNonZero;
            if (!Generate(*e.kids[0])) return false;
            // Both skips lead to the same place. For a && b the code is: a, jump if zero to F, b,
            // jump if zero to F, constant 1, jump to the end; F: constant 0. Either way a single 0
            // or 1 remains.
            const uint32_t j1 = EmitJump(skip, at);
            if (!Generate(*e.kids[1])) return false;
            const uint32_t j2 = EmitJump(skip, at);
            Emit(kOpConst, {e.kind == Expr::kAnd ? 1 : 0}, at);
            const uint32_t toEnd = EmitJump(kOpJump, at);
            Patch(j1, Here());
            Patch(j2, Here());
            Emit(kOpConst, {e.kind == Expr::kAnd ? 0 : 1}, at);
            Patch(toEnd, Here());
            break;
        }
        case Expr::kCond: {
            if (!Generate(*e.kids[0])) return false;
            // Only one of the two choices runs, and each leaves one value, so the stack has the
            // same height wherever the paths meet.
            const uint32_t toElse = EmitJump(kOpJumpIfZero, at);
            if (!Generate(*e.kids[1])) return false;
            const uint32_t toEnd = EmitJump(kOpJump, at);
            Patch(toElse, Here());
            if (!Generate(*e.kids[2])) return false;
            Patch(toEnd, Here());
            break;
        }
        case Expr::kCall: {
            // Arguments are generated left to right, so a command nested in an argument runs, and
            // enters the call list, before the outer one.
            for (const ExprPtr& k : e.kids) {
                if (!Generate(*k)) return false;
            }
            const int32_t argc = static_cast<int32_t>(e.kids.size());
            auto f = functions_.find(e.text);
            if (f != functions_.end()) {
                Emit(kOpCall, {static_cast<int32_t>(f->second.index), argc}, at);
            } else {
                CallSite site;
                site.file = file_->name;
                site.line = at.line;
                site.command = e.text;
                // One letter per argument follows the dollar sign: Show(x + 1, "ab") gives
                // "Show$is", with texts holding an empty entry and then "ab". An empty text
                // literal looks the same in texts, so the letter tells which kind it was.
                site.signature = e.text + "$";
                for (const ExprPtr& k : e.kids) {
                    site.signature += k->IsText() ? 's' : 'i';
                    site.texts.push_back(k->IsText() ? k->text : std::string());
                }
                site.resultUsed = !discard;
                const uint32_t cmd = CommandIndex(e.text);
                const uint32_t sig = Intern(site.signature);
                Emit(kOpCommand, {static_cast<int32_t>(cmd), argc, static_cast<int32_t>(sig)}, at);
                // Added right after the command is emitted, so the list has the same order as the
                // command instructions in the code.
                calls_.push_back(std::move(site));
            }
            break;
        }
        }
        if (discard) Emit(kOpPop, {}, at);
        return true;
    }

    // One token list per source, kept for the whole run because trees and references point into
    // it.
    std::vector<std::vector<Token>> files_;
    // Source being parsed, named in errors and call sites; it must change together with toks_
    // except while lexing, when neither is used.
    const SourceFile* file_ = nullptr;
    const std::vector<Token>* toks_ = nullptr;
    size_t pos_ = 0;
    std::string error_;

    Module module_;
    std::vector<CallSite> calls_;
    std::unordered_map<std::string, uint32_t> textIndex_;
    std::unordered_map<std::string, uint32_t> commandIndex_;
    // Complete after the first pass and only read in the second.
    std::unordered_map<std::string, FunctionInfo> functions_;
    // Shared by all files and, unlike functions_, filled while the second pass runs.
    std::unordered_map<std::string, Constant> consts_;
    // Innermost scope last. Empty outside a function, so a constant's value finds no locals.
    std::vector<std::map<std::string, uint32_t>> scopes_;
    // The next free slot of the function being parsed, and at its end the number of slots it
    // needs.
    uint32_t localCount_ = 0;
    std::vector<Loop> loops_;
};

}  // namespace

// A fresh Compiler for each call, so nothing carries over from one compilation to the next.
CompileResult Compile(const std::vector<SourceFile>& sources) {
    Compiler compiler;
    return compiler.Run(sources);
}

}  // namespace orpl
