// The game's table of stage classes by id, which the program hands to the
// stage manager when it brings the services up.
#pragma once

#include <memory>

class CStage;

std::unique_ptr<CStage> CreateGameStage(int id);
