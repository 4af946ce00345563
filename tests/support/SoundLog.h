// Every sound effect and voice that starts in a run (its name, the stage on
// top and the frame), and whether the effect and cut-in stages sound every
// cue they have. An effect with a track table has a cue on each channel it
// loads, as many on a channel as its table's frame cues name it (at least
// one): some run of the stage must start each channel that often. For the
// other effect, pair attack, cut-in and special cut-in stages each sound
// they load on their way in is a cue that some run must start while the
// stage is on top.
#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class SoundLog {
public:
    // The stages whose loaded sounds are cues: the magic, pair, special,
    // item and monster effects and the character and special cut-ins.
    static bool Cued(int stageId);

    // A stage enters: the run of that id before it is over.
    void OnEntering(int stageId);
    void OnLoaded(int stageOnTop, const char* name, const void* player);
    void OnStarted(int stageOnTop, const char* name, const void* player, bool voice, int frame);

    struct Start {
        std::string name;
        bool voice;
        int stage, frame;
    };
    std::vector<Start> starts;

    // "stage:name" for each cue never started ("stage:name@channel x
    // most/cues" for a channel started too few times in every run), in
    // stage order.
    std::vector<std::string> CuesNeverStarted() const;
    // One line per start: frame, stage on top, se or voice, name.
    void Write(std::ostream& out) const;

private:
    using Key = std::pair<int, std::string>;  // stage, sound
    std::set<Key> loaded_, started_;
    // Effect channels: stage -> channel -> starts in its open run, and the
    // most in any run.
    std::map<int, std::map<int, int>> runStarts_, mostStarts_;
    void CloseRun(int stageId);
};

}  // namespace testing_support
