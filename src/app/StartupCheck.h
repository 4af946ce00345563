// The files without which the game cannot run, checked once at start after
// the main game object is up: both archives (each must open and yield a
// small entry), the six game tables (each must read whole), the script
// interpreter library and the scenario. A single asset
// that is missing is not checked here: its loader traces it and the game
// goes on.
#pragma once

#include <string>

// Empty when every file is there; otherwise the line (Shift-JIS) that names
// the first file missing or damaged, for a message box and stderr.
std::string FindMissingGameFile();
