// Checks a compiled scenario against the game's command set: every command
// call's name, arity and argument types, results used only where a command
// gives one, texts within the fields and labels that receive them, and the
// script functions the game and the script's "Change" calls start by name.
#pragma once

#include <string>
#include <vector>

#include "Compiler.h"

namespace orplc {

// One message per problem, "file:line: message".
std::vector<std::string> CheckScenario(const orpl::CompileResult& compiled,
                                       const std::vector<std::string>& entryPoints);

// Glyphs a text label lays out for `text` (Shift-JIS): one per character,
// none for line breaks (a full-width slash becomes one) or tags in <...>.
int CountLabelGlyphs(const std::string& text);

}  // namespace orplc
