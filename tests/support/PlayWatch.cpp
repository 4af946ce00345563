/*
 * Callbacks handed to the stage manager, the script calls and the sound code find the live
 * PlayWatch through a file-level pointer and sort what they hear into its sets and sub-watchers.
 * The constructor sets that pointer before installing them, and the destructor removes them before
 * clearing it, so a callback never meets a null pointer. The two "never" queries then subtract
 * what was gathered from the range of stage ids and from the command tables.
 */
#include "support/PlayWatch.h"

#include <algorithm>

#include "battlefx/EffectStage.h"
#include "script/CommandGate.h"
#include "script/CommandSet.h"
#include "sound/SoundWatch.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"
#include "stage/StageRequest.h"

namespace testing_support {

namespace {

PlayWatch* g_watch = nullptr;

void OnEntering(CStage& stage) {
    g_watch->entered.insert(stage.stageId);
    g_watch->sounds.OnEntering(stage.stageId);
    g_watch->effects.OnEntering(stage);
}

// The signature is the name, '$' and the argument letters.
void OnCall(const char* signature) {
    const char* end = signature;
    while (*end && *end != '$') ++end;
    // "Wait$i" would be kept as "Wait"; without a '$' the scan stops at the terminator and the
    // whole string is kept.
    g_watch->called.emplace(signature, end);
}

void OnSound(sound::SoundEvent event, const char* name, const void* player) {
    const int top = g_stageManager.GetTopStageId();
    // Anything but a load counts as a start, so a voice goes to the sound log too, marked by the
    // flag; the paths below hear effect starts only.
    if (event == sound::SoundEvent::SeLoaded) g_watch->sounds.OnLoaded(top, name, player);
    else g_watch->sounds.OnStarted(top, name, player, event == sound::SoundEvent::VoiceStarted, g_watch->frames);
    if (event == sound::SoundEvent::SeStarted) g_watch->paths.OnSoundStarted(top, name);
}

}  // namespace

void PlayWatch::NoteStrikesOnTheParty() {
    const CStage* top = g_stageManager.GetTopStage();
    if (!top || top->stageId < kStageMonsterSkillFirst || top->stageId > kStageMonsterSkillLast) return;
    // The id range alone does not prove the class: another kind of stage gives null here and is
    // passed over.
    const auto* effect = dynamic_cast<const CEffectStage*>(top);
    constexpr int kEnemyOnTheParty = 3;
    if (effect && effect->action.sides == kEnemyOnTheParty && effect->targetCopyCount > 0)
        struckTheParty.insert(top->stageId);
}

PlayWatch::PlayWatch() {
    // The callbacks carry no context, so a second instance would take over the events, and
    // destroying either would silence both.
    g_watch = this;
    CStageManager::SetEnteringWatcher(OnEntering);
    script::SetCallWatcher(OnCall);
    sound::SetSoundWatcher(OnSound);
}

PlayWatch::~PlayWatch() {
    CStageManager::SetEnteringWatcher(nullptr);
    script::SetCallWatcher(nullptr);
    sound::SetSoundWatcher(nullptr);
    g_watch = nullptr;
}

std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    auto add = [&](const script::CommandSpec& spec) {
        // A linear search instead of a set keeps the tables' order; a name in both tables stays at
        // its first place.
        if (std::find(names.begin(), names.end(), spec.name) == names.end()) names.emplace_back(spec.name);
    };
    for (const script::CommandSpec& spec : script::kAdvCommands) add(spec);
    for (const script::CommandSpec& spec : script::kGameCommands) add(spec);
    return names;
}

// Ids the factory builds that nothing in the game ever requests, so that no
// play can enter them: 31 builds nothing, 22 is the training run's second id
// (its battle runs under 21), and 141 and 143 build the seal of 138, which
// is requested only by its own id.
static bool NeverRequested(int id) {
    return id == kStageUnused31 || id == kStageTrainingRunBattle || id == 141 || id == 143;
}

std::vector<int> PlayWatch::StagesNeverEntered() const {
    std::vector<int> out;
    for (int id = 1; id <= kMaxStageId; ++id)
        if (!NeverRequested(id) && !entered.count(id)) out.push_back(id);
    return out;
}

std::vector<std::string> PlayWatch::CommandsNeverCalled() const {
    std::vector<std::string> out;
    for (const std::string& name : CommandNames())
        if (!called.count(name)) out.push_back(name);
    return out;
}

}  // namespace testing_support
