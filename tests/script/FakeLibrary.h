// A stand-in for the interpreter's exports that records what the game asks
// of it, for the host's queue rules and the command handlers.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "script/ScriptLibrary.h"

namespace script_test {

struct FakeLibrary {
    // Calls.
    std::set<std::string> functions;  // names BeginCall accepts ("A$")
    std::vector<std::string> begun;
    std::vector<int> ended;
    std::deque<bool> stepResults;  // what Step reports next (false when empty)
    int steps = 0;
    int nextCall = 100;
    int scriptHandle = 7;
    std::vector<int> released;
    int endCalls = 0;
    // Registration.
    std::vector<std::pair<std::string, scriptlib::Handler>> added;
    // Handlers.
    std::string signature;  // what GetFuncName gives
    std::string reads;      // 'i' and 's' for each argument read
    int results = 0;
    int lastResult = 0;

    // Makes this the library of the binding (until Remove).
    void Install();
    static void Remove();
};

}  // namespace script_test
