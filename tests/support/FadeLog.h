// The crossfades the player sees: the steps of every crossfade present that
// composes, in order, as the game's compose observer sees them.
#pragma once

#include <vector>

#include "game/GameSystem.h"

namespace testing_support {

class FadeLog {
public:
    FadeLog() {
        g_game.composeObserver = [this](bool begins) {
            if (begins && g_game.presentRequest.mode == kPresentCrossfade) steps.push_back(g_game.presentRequest.steps);
        };
    }
    ~FadeLog() { g_game.composeObserver = nullptr; }
    FadeLog(const FadeLog&) = delete;
    FadeLog& operator=(const FadeLog&) = delete;

    std::vector<int> steps;
};

}  // namespace testing_support
