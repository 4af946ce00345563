// Battle paths a run takes, seen from the battle's state after each frame:
// every unit status and field status set at least once, healing that
// raised a unit's HP while an action's result was shown, and each of the
// HUD's status icons shown on a unit panel; and ways into and through a
// battle: a field without the enemies' floor, a monster casting a magic, a
// party effect cut short by a click, a battle fought with the animations
// off, a pair attack called from an item, and a normal attack that sounds
// its animation set's attack sounds (seen through the sounds that start).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace testing_support {

class PathsTaken {
public:
    void AfterFrame();
    // A sound effect starts with that stage on top.
    void OnSoundStarted(int stageOnTop, const char* name);
    // The paths' names that were never taken, in the table's order.
    std::vector<std::string> NeverTaken() const;

private:
    static constexpr int kPaths = 17;
    std::array<bool, kPaths> taken_{};
    std::array<int, 18> lastHp_{};
    // The ways into and through a battle (PathsTaken.cpp's kBattlePaths).
    std::array<bool, 6> battleTaken_{};
    int strikingEffect_ = -1;  // the party magic effect striking on the last frame
    bool open_ = false;
};

}  // namespace testing_support
