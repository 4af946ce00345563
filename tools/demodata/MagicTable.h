// The demo's magic table as the pictures that show magic read it.
#pragma once

#include <string>
#include <vector>

#include "DemoData.h"
#include "archive/GameData.h"

namespace demodata {

// The magic table's rows 0..count-1 (names in Shift-JIS), "魔法NN" aimed
// at the enemies where a row is missing.
std::vector<MagicRow> MagicRows(const DemoContext& context, size_t count);
// The side a magic aims at, as its info says it.
std::string AimedAt(const MagicRow& row);

}  // namespace demodata
