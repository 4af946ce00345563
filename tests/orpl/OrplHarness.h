// Runs small orpl programs through the library's C interface with a few
// recording commands, for the language and stepping tests.
//
//   Out(...)     records "Out(a,b,...)" (integers, texts as they arrived)
//   Val(n)       records "Val(n)", result n
//   Stop()       records "Stop" and ends its own call from inside the handler
//   Wrong(...)   reads int, text, int whatever was passed, records what came
#pragma once

#include <string>
#include <vector>

namespace orpl_test {

struct RunResult {
    std::string trace;   // commands, space-separated; "TRAP" when the call trapped
    int falseSteps = 0;  // steps that reported "not finished"
    bool oneCommandPerStep = true;
};

// Starts the library, registers the commands; ends it in the destructor.
class Library {
public:
    Library();
    ~Library();
    // -1 when the source does not compile or load.
    int Load(const std::string& utf8Source, std::string* error = nullptr);
    RunResult Run(int script, const char* entry = "main$");
    static std::vector<std::string>& Traces();
};

}  // namespace orpl_test
