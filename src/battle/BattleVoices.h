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

// The sound of a hit: one for every party unit, and for an enemy one by its
// animation set (a set outside the table makes no sound). A reflected hit
// has its own.
inline constexpr const char kPartyHitSe[] = "SEB_0200";
inline constexpr const char kReflectedHitSe[] = "SEB_0090";
struct EnemyHitSe {
    int firstSet, lastSet;
    const char* name;
};
inline constexpr EnemyHitSe kEnemyHitSe[] = {
    {19, 24, "SEB_0201"}, {25, 27, "SEB_0202"}, {28, 29, "SEB_0203"}, {30, 30, "SEB_0204"},
    {31, 32, "SEB_0205"}, {33, 33, "SEB_0206"}, {34, 35, "SEB_0207"}, {36, 36, "SEB_0208"},
    {39, 39, "SEB_0209"}, {40, 40, "SEB_0210"}, {41, 41, "SEB_0211"}, {45, 45, "SEB_0211"},
    {42, 43, "SEB_0212"}, {44, 44, "SEB_0213"}, {46, 46, "SEB_0214"}, {47, 52, "SEB_0215"},
};

// Null when the unit's hit makes no sound.
inline const char* HitSeName(int side, int animSet) {
    if (side == 0) return kPartyHitSe;
    for (const EnemyHitSe& e : kEnemyHitSe)
        if (animSet >= e.firstSet && animSet <= e.lastSet) return e.name;
    return nullptr;
}
