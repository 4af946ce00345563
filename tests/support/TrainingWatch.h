// What a run meets of the training week and the synthesis, seen from the
// stage on top after each frame: the paths it takes (each setup layout, a
// week without the mock battle on offer, the material list scrolled by its
// arrow and by its thumb, a material picked from below the list's first
// rows), and whether the pictures those screens show stay legible: no text
// of a picture stands where the screen draws its numbers into it, or where
// another of its pictures lies over it.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace testing_support {

class TrainingWatch {
public:
    TrainingWatch();
    void AfterFrame();
    // The paths' names that were never taken, in the table's order.
    std::vector<std::string> NeverTaken() const;
    // Each picture area that should stay plain but holds a text, or each
    // named picture that shows no name, as "atlas: what".
    const std::vector<std::string>& Covered() const { return covered_; }

private:
    void CheckPictures(int stageId);

    std::vector<bool> taken_;
    std::set<std::string> checkedSheets_;
    std::vector<std::string> covered_;
};

}  // namespace testing_support
