/*
 * Gathers the sounds each stage loads and starts, and works out which cues no run sounded. For a
 * stage with an effect table, starts are counted per channel in the open run, and CloseRun folds
 * them into the best count so far when that stage is entered again. Other stages are judged by
 * sound name alone.
 */
#include "support/SoundLog.h"

#include <algorithm>
#include <iterator>

#include "battle/Battle.h"
#include "battlefx/EffectTables.h"
#include "stage/StageIds.h"

namespace testing_support {

namespace {

// The effect channel a player is, or -1.
int ChannelOf(const void* player) {
    // Compares addresses one by one, since the player may lie outside this array, where
    // subtracting pointers would be undefined.
    const CSePlayer* first = std::begin(g_battle.effectSe);
    for (size_t c = 0; c < std::size(g_battle.effectSe); ++c)
        if (player == first + c) return static_cast<int>(c);
    return -1;
}

// Channel -> the starts its table asks of it in one run.
std::map<int, int> CuesOf(const fx::EffectDef& def) {
    // A load with first 2 and count 3 asks one start each of channels 2, 3 and 4; two frame cues
    // on channel 3 raise that one to 2.
    std::map<int, int> cues, framed;
    for (const fx::SoundLoad& s : def.sounds)
        for (int c = s.first; c < s.first + s.count; ++c) cues[c] = 1;
    for (const fx::Cue& c : def.cues) ++framed[c.channel];
    for (const auto& [c, n] : framed) cues[c] = std::max(cues[c], n);
    return cues;
}

std::string NameOf(const fx::EffectDef& def, int channel) {
    for (const fx::SoundLoad& s : def.sounds)
        if (channel >= s.first && channel < s.first + s.count) return s.name;
    return "?";
}

// Sounds a stage loads with its others and never plays: not cues. The
// four close-ups' finisher loads five and plays the first four.
const std::set<std::pair<int, std::string>> kLoadedNeverPlayed = {{134, "SEB_0174"}};

}  // namespace

bool SoundLog::Cued(int id) {
    return (id >= kStageMagicEffectFirst && id <= kStageMonsterSkillLast) ||
           (id >= kStageCutInFirst && id <= kStageSpecialCutInLast);
}

void SoundLog::CloseRun(int stageId) {
    auto run = runStarts_.find(stageId);
    if (run == runStarts_.end()) return;
    // Takes the maximum, not the sum: runs with 2 and 1 starts leave 2, so a channel that needs 3
    // is still reported.
    for (const auto& [c, n] : run->second) mostStarts_[stageId][c] = std::max(mostStarts_[stageId][c], n);
    runStarts_.erase(run);
}

void SoundLog::OnEntering(int stageId) { CloseRun(stageId); }

void SoundLog::OnLoaded(int stage, const char* name, const void*) {
    if (Cued(stage) && !kLoadedNeverPlayed.count({stage, name})) loaded_.emplace(stage, name);
}

void SoundLog::OnStarted(int stage, const char* name, const void* player, bool voice, int frame) {
    starts.push_back({name, voice, stage, frame});
    if (voice) return;
    started_.emplace(stage, name);
    if (const int c = ChannelOf(player); c >= 0 && fx::EffectClassFor(stage)) ++runStarts_[stage][c];
}

std::vector<std::string> SoundLog::CuesNeverStarted() const {
    // Works on a copy, so that runs still open are counted without ending them in the log itself.
    // Each CloseRun erases its entry, which ends the loop.
    SoundLog closed = *this;
    while (!closed.runStarts_.empty()) closed.CloseRun(closed.runStarts_.begin()->first);
    std::vector<std::string> out;
    std::set<int> tabled;
    for (const Key& cue : loaded_) {
        const fx::EffectClass* effect = fx::EffectClassFor(cue.first);
        if (!effect) {
            if (!started_.count(cue)) out.push_back(std::to_string(cue.first) + ":" + cue.second);
            continue;
        }
        // Several loaded sounds share a stage, but its table covers all channels at once, so it is
        // gone through only for the first.
        if (!tabled.insert(cue.first).second) continue;
        const auto most = closed.mostStarts_.find(cue.first);
        for (const auto& [c, n] : CuesOf(*effect->def)) {
            int got = 0;
            if (most != closed.mostStarts_.end())
                if (auto it = most->second.find(c); it != most->second.end()) got = it->second;
            if (got >= n) continue;
            std::string entry = std::to_string(cue.first) + ":" + NameOf(*effect->def, c) + "@" + std::to_string(c);
            // One start out of two adds " x1/2"; a channel with no start at all gets no count.
            if (got > 0) entry += " x" + std::to_string(got) + "/" + std::to_string(n);
            out.push_back(entry);
        }
    }
    return out;
}

void SoundLog::Write(std::ostream& out) const {
    for (const Start& s : starts)
        out << s.frame << " " << s.stage << " " << (s.voice ? "voice " : "se ") << s.name << "\n";
}

}  // namespace testing_support
