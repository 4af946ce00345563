// What one run of the program reaches, seen through the game's watchers:
// every stage it enters (also one pushed and left within a frame, or under
// another), every script command the story calls, and, through
// EffectVisibility, whether the sprites of the effect and cut-in stages it
// enters reach the screen, through SoundLog every sound that starts, and
// through PathsTaken the battle statuses set, through TrainingWatch the
// training and synthesis paths and those screens' legibility, through
// CellSharing the units standing on one cell during a special cut-in, and
// through WhiteFlashes the field sprites a special cut-in flashes to a plain
// white box. One at a time: it installs the watchers when made and removes
// them when it goes.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/CellSharing.h"
#include "support/EffectVisibility.h"
#include "support/PathsTaken.h"
#include "support/SoundLog.h"
#include "support/TrainingWatch.h"
#include "support/WhiteFlashes.h"

namespace testing_support {

class PlayWatch {
public:
    PlayWatch();
    ~PlayWatch();
    PlayWatch(const PlayWatch&) = delete;
    PlayWatch& operator=(const PlayWatch&) = delete;

    // After each frame of the run.
    void AfterFrame() {
        effects.AfterFrame();
        paths.AfterFrame();
        training.AfterFrame();
        cells.AfterFrame();
        whiteFlashes.AfterFrame();
        NoteStrikesOnTheParty();
        ++frames;
    }

    // Every stage id the factory builds (1 to the last, but 31) that was
    // not entered, and every command name of the command set (each once, in
    // the set's order) that was not called.
    std::vector<int> StagesNeverEntered() const;
    std::vector<std::string> CommandsNeverCalled() const;

    std::set<int> entered;
    std::set<std::string> called;
    EffectVisibility effects;
    SoundLog sounds;
    PathsTaken paths;
    TrainingWatch training;
    CellSharing cells;
    WhiteFlashes whiteFlashes;
    // Monster skill stages that played a strike on the party with at least
    // one heroine standing in its area (drawn as a target).
    std::set<int> struckTheParty;
    int frames = 0;  // frames run since it was made

private:
    void NoteStrikesOnTheParty();
};

// The command names of the command set, each once, in its order.
std::vector<std::string> CommandNames();

}  // namespace testing_support
