/*
 * Notes which of a fixed list of battle situations came up at least once, so that NeverTaken can
 * name the rest. AfterFrame reads the battle's state and turns flags on, while OnSoundStarted
 * covers the path that shows itself as a sound. Healing and the cut-short effect need memory from
 * one frame to the next, kept in lastHp_ and strikingEffect_. Flags and names are matched by
 * index, so the tables and the constants beside them must change together.
 */
#include "support/PathsTaken.h"

#include <cstring>

#include "battle/Battle.h"
#include "battlefx/EffectStage.h"
#include "battlefx/NormalAttackStage.h"
#include "battlefx/PairAttackStage.h"
#include "game/GameSystem.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

namespace testing_support {

namespace {

// A unit status counter, by its field.
struct StatusPath {
    const char* name;
    int32_t UnitStatus::*field;
};
constexpr StatusPath kStatusPaths[] = {
    {"status:defence-down", &UnitStatus::defenceDown}, {"status:berserk", &UnitStatus::berserk},
    {"status:sleep", &UnitStatus::sleep},              {"status:move-only", &UnitStatus::moveOnly},
    {"status:barrier", &UnitStatus::barrierHits},      {"status:haste", &UnitStatus::haste},
    {"status:extra-magic", &UnitStatus::extraMagic},   {"status:reflect", &UnitStatus::reflect},
    {"status:nullify", &UnitStatus::nullify},
};
constexpr int kStatusCount = static_cast<int>(std::size(kStatusPaths));
// taken_ holds the unit counters first and the kFieldPaths entries after them. With nine counters,
// the party barrier is 9, time stop 10, healing 11 and the icons 12 to 16.
constexpr int kPartyBarrier = kStatusCount, kTimeStop = kStatusCount + 1, kHealing = kStatusCount + 2;
// The HUD's five status icons of a unit panel, in the panel's order, each
// counted once it is shown on a panel.
constexpr int kIconFirst = kHealing + 1, kIcons = 5;
constexpr const char* kFieldPaths[] = {"status:party-barrier", "status:time-stop",  "healing",      "icon:barrier",
                                       "icon:haste",           "icon:defence-down", "icon:berserk", "icon:sleep"};

// Ways into and through a battle, each seen once on a frame.
struct BattlePath {
    const char* name;
    // Null where the path is set elsewhere; AfterFrame skips such a row instead of calling it.
    bool (*taken)();
};
bool MonsterCastsMagic() {
    const int top = g_stageManager.GetTopStageId();
    // The acting side is tested as well, because the party's magic runs on the same range of
    // stages.
    return g_battle.actor.side == 1 && top >= kStageMagicEffectFirst && top <= kStageMagicEffectLast;
}
bool PairAttackFromItem() {
    const auto* pair = dynamic_cast<const CPairAttackStage*>(g_stageManager.GetTopStage());
    return pair && pair->Action.fromItem != 0;
}
constexpr BattlePath kBattlePaths[] = {
    {"battle:no-enemy-floor", [] { return g_battle.noFloor != 0; }},
    {"battle:monster-magic", MonsterCastsMagic},
    {"battle:party-effect-cut-short", nullptr},  // seen across frames, in AfterFrame
    {"battle:animations-off", [] { return g_game.config[CFG_ANIMATIONS] == 0 && g_battle.turnCount > 0; }},
    {"battle:pair-attack-from-item", PairAttackFromItem},
    {"battle:normal-attack-sounds", nullptr},  // seen in OnSoundStarted
};
// Positions of the two null rows in kBattlePaths; moving a row there means changing these.
constexpr size_t kCutShort = 2, kAttackSounds = 5;

bool IsAttackSound(const char* name) {
    for (const AttackSoundRow& row : kAttackSoundRows)
        for (const AttackCue& cue : row.cues)
            if (cue.name && std::strcmp(cue.name, name) == 0) return true;
    return false;
}

// A party magic effect that strikes: it ends only through its recovery, or
// by a click.
bool PartyEffectStrikes() {
    const int top = g_stageManager.GetTopStageId();
    if (top < kStageMagicEffectFirst || top > kStageMagicEffectLast) return false;
    const auto* effect = dynamic_cast<const CEffectStage*>(g_stageManager.GetTopStage());
    return effect && effect->action.caster.side == 0 &&
           (effect->state == EFFECT_CAST || effect->state == EFFECT_IMPACT);
}

}  // namespace

void PathsTaken::AfterFrame() {
    // These stop the build when a table and its flag array differ in length, which would shift
    // names or run past an end.
    static_assert(std::size(kBattlePaths) == std::tuple_size_v<decltype(battleTaken_)>);
    static_assert(kIconFirst + kIcons == kPaths && kStatusCount + static_cast<int>(std::size(kFieldPaths)) == kPaths);
    if (!g_battle.open) {
        // With open_ false, the first frame of the next battle records hit points without
        // comparing them to the last battle's. Clearing the effect keeps one that ended along with
        // its battle from counting as cut short.
        open_ = false;
        strikingEffect_ = -1;
        return;
    }
    const bool showingResult = g_stageManager.GetTopStageId() == kStageBattleResult;
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        // Slots run through side 0 and then side 1: were kSideSlots 10, slot 12 would be side 1,
        // index 2.
        const int side = slot / kSideSlots, index = slot % kSideSlots;
        if (index >= g_battle.Count(side)) continue;
        const CBattleUnitSprite& u = g_battle.Unit(side, index);
        if (u.state == UNIT_FREE) continue;
        const UnitStatus& s = g_battle.Status(side, index);
        for (int k = 0; k < kStatusCount; ++k) taken_[k] = taken_[k] || s.*kStatusPaths[k].field > 0;
        const int hp = u.stats.Hp();
        // A rise from 40 to 55 under the result screen counts, but one from 0 does not. The old
        // value is needed here, so lastHp_ is updated afterwards.
        if (open_ && showingResult && hp > lastHp_[slot] && lastHp_[slot] > 0) taken_[kHealing] = true;
        lastHp_[slot] = hp;
        for (int k = 0; k < kIcons; ++k) {
            const CSpriteImageSV& icon = g_battle.gfx.statusIcons[slot][k];
            // The visible flag alone is not enough: the icon must also be in a list and have a
            // picture.
            taken_[kIconFirst + k] = taken_[kIconFirst + k] || (icon.visible && icon.InList() && icon.image);
        }
    }
    for (size_t k = 0; k < std::size(kBattlePaths); ++k)
        if (kBattlePaths[k].taken) battleTaken_[k] = battleTaken_[k] || kBattlePaths[k].taken();
    // The effect that struck on the last frame is off the stack now.
    if (strikingEffect_ >= 0) {
        // An effect that reaches its recovery is still stacked on that frame, and strikingEffect_
        // then falls back to -1, so its later end goes unnoticed here. One that vanishes straight
        // from cast or impact is caught. The whole stack is searched, as another stage may lie on
        // top.
        bool stacked = false;
        for (int i = 0; i < g_stageManager.StageCount(); ++i)
            stacked = stacked || g_stageManager.StageAt(i)->stageId == strikingEffect_;
        if (!stacked) battleTaken_[kCutShort] = true;
    }
    // After the check above, which needs the value of the frame before.
    strikingEffect_ = PartyEffectStrikes() ? g_stageManager.GetTopStageId() : -1;
    taken_[kPartyBarrier] = taken_[kPartyBarrier] || g_battle.partyBarrier > 0;
    taken_[kTimeStop] = taken_[kTimeStop] || g_battle.timeStop > 0;
    open_ = true;
}

void PathsTaken::OnSoundStarted(int stageOnTop, const char* name) {
    if (stageOnTop == kStageNormalAttack && name && IsAttackSound(name)) battleTaken_[kAttackSounds] = true;
}

std::vector<std::string> PathsTaken::NeverTaken() const {
    std::vector<std::string> out;
    // Index 11, for example, is past the nine counters and reads kFieldPaths[2], "healing". An
    // empty result means every path was seen.
    for (int k = 0; k < kPaths; ++k)
        if (!taken_[k]) out.emplace_back(k < kStatusCount ? kStatusPaths[k].name : kFieldPaths[k - kStatusCount]);
    for (size_t k = 0; k < std::size(kBattlePaths); ++k)
        if (!battleTaken_[k]) out.emplace_back(kBattlePaths[k].name);
    return out;
}

}  // namespace testing_support
