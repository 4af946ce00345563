// The effect stages of the magic (46..82), the character specials (88..92),
// the item skills (93..96) and the monster skills (97..119) by stage id,
// for the stage factory.
#pragma once

#include <memory>

class CStage;

// Null for an id no effect class serves yet.
std::unique_ptr<CStage> CreateBattleEffect(int stageId);
