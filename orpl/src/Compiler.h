// The orpl compiler: UTF-8 source text in, a verified Module out. Text
// literals are converted to code page 932 (Shift-JIS) as they are compiled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Module.h"

namespace orpl {

struct SourceFile {
    std::string name;  // for messages
    std::string text;  // UTF-8
};

// One command call in the source, for checkers: where it is, what it calls
// and with what. Text arguments are compile-time values, so they are known.
struct CallSite {
    std::string file;
    uint32_t line = 0;
    std::string command;
    std::string signature;           // "Quake$is"
    std::vector<std::string> texts;  // per argument: its text (CP932), or empty for an integer
    bool resultUsed = false;
};

struct CompileResult {
    bool ok = false;
    std::string error;  // "file:line:column: message" when not ok
    Module module;
    std::vector<CallSite> calls;
};

// All files form one script; functions may be called before they appear.
CompileResult Compile(const std::vector<SourceFile>& sources);

}  // namespace orpl
