// The voices and sounds of hurt and knocked-out units: characters 0..10
// have their own, by a key per character.
#pragma once

#include <cstdio>

#include "battle/UnitStats.h"

inline constexpr const char* kBattleVoiceKeys[11] = {"VBA", "VBB", "VBC", "VBD", "VBE", "VBF",
                                                     "VBH", "VBI", "VBJ", "VBK", "VBL"};
inline constexpr const char kKnockOutSe[] = "SEB_0199";

inline bool HasBattleVoice(int id) { return id >= 0 && id < 11; }

// "VBA07_00": the knock-out voice; false for a unit without voices.
inline bool KnockOutVoiceName(int id, char (&out)[16]) {
    if (!HasBattleVoice(id)) return false;
    std::snprintf(out, sizeof out, "%s07_00", kBattleVoiceKeys[id]);
    return true;
}

// The hurt voice by what is left: above 66 % "06_00", 34..66 "06_01", up to
// 33 "06_02". A maximum of 0 counts as unhurt.
inline bool HurtVoiceName(int id, const UnitStats& s, char (&out)[16]) {
    if (!HasBattleVoice(id)) return false;
    const int r = s.HpMax() > 0 ? PercentOf(s.Hp(), s.HpMax()) : 100;
    std::snprintf(out, sizeof out, "%s06_%02d", kBattleVoiceKeys[id], r > 66 ? 0 : r >= 34 ? 1 : 2);
    return true;
}
