// Whether two units stand on one cell of the party grid while a special
// cut-in runs: the cut-in's own units (the effect pool's) and the battle's
// standing units, each counted while its sprite shows.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace testing_support {

class CellSharing {
public:
    void AfterFrame();
    // Each stage and cell where it happened, once: "127:(0,2,1)".
    std::vector<std::string> Shared() const { return {shared_.begin(), shared_.end()}; }

private:
    std::set<std::string> shared_;
};

}  // namespace testing_support
