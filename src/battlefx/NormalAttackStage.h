// The normal attack (stage 120): the attacker's own attack animation on its
// copy, with the attack sounds of its animation set, and no cut-in or pan.
#pragma once

#include "battlefx/EffectStage.h"
#include "stage/StageIds.h"

// One attack sound: loaded into an effect channel and played when the
// attack's frame script shows the frame at this position.
struct AttackCue {
    int channel;
    int position;
    const char* name;
};

// The attack sounds of a group of animation sets; a set may also depend on
// whether the attack plays pattern 3.
struct AttackSoundRow {
    enum PatternRule { ANY_PATTERN, PATTERN_3, NOT_PATTERN_3 };
    int sets[4];  // -1 unused
    PatternRule rule;
    AttackCue cues[3];  // name null: unused
};

inline constexpr AttackSoundRow kAttackSoundRows[] = {
    {{19, 47, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0138"}, {1, 14, "SEB_0139"}}},
    {{20, 48, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0140"}, {1, 14, "SEB_0141"}}},
    {{21, 22, 49, 50}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0142"}, {1, 10, "SEB_0143"}}},
    {{23, 24, 51, 52}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0144"}, {1, 6, "SEB_0145"}}},
    {{29, -1, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0146"}, {1, 5, "SEB_0147"}}},
    {{30, 31, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0148"}, {1, 5, "SEB_0149"}}},
    {{32, -1, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0150"}, {1, 5, "SEB_0151"}}},
    {{33, -1, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0152"}, {1, 5, "SEB_0153"}}},
    {{34, 35, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0154"}, {1, 5, "SEB_0155"}}},
    {{36, -1, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0156"}, {1, 5, "SEB_0157"}}},
    {{41, 45, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 6, "SEB_0158"}}},
    {{42, -1, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0160"}, {1, 4, "SEB_0161"}}},
    {{43, -1, -1, -1}, AttackSoundRow::PATTERN_3, {{0, 0, "SEB_0191"}, {1, 5, "SEB_0192"}}},
    {{43, -1, -1, -1}, AttackSoundRow::NOT_PATTERN_3, {{0, 0, "SEB_0193"}, {1, 5, "SEB_0194"}}},
    {{44, -1, -1, -1}, AttackSoundRow::ANY_PATTERN, {{0, 0, "SEB_0195"}, {1, 6, "SEB_0196"}, {2, 9, "SEB_0197"}}},
};

// The row of an attacker's animation set and current pattern; null: the
// attack is silent.
const AttackSoundRow* AttackSoundsFor(int animSet, int pattern);

class CNormalAttackStage : public CEffectStage {
public:
    CNormalAttackStage() : CEffectStage(kStageNormalAttack) {}
    void Setup() override;
    void Step() override;
};
