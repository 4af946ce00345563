// The enemy tables of the battles in the hills (demo/scenario/
// battles_enemy.orpl): two packs of nine quick, frail monsters, each of
// which uses one skill of its own on every turn, and the guardian, a
// single large enemy. Together the packs' skills play every monster
// skill's effect that the guardian does not (its own are called by the
// scenario) and the plain blow.
#include <string>

#include "DemoData.h"
#include "EnemyTableLines.h"

namespace {

using namespace demodata;

// Quicker than any heroine: every monster acts before the party's first
// turn. Frail: a spell fells what it reaches.
constexpr int kPackAr = 200;
constexpr int kPackHp = 12;
constexpr int kPackPower = 1;
// They give no growth: the heroines' records leave the hills as they came
// (but for the shrine's HP, which the scenario takes back).
constexpr bool kTeaches = false;

// Skill rows by cell. A monster skill row plays stage 97 + its effect
// index; the special rows (type 5) give the AI no target, nor does row
// 104, whose range pattern takes no cell, so the effects of rows 101, 104,
// 107, 113 and 119 come from rows 124, 127, 130, 136 and 142, which carry
// the same effect indexes. Row 52 (a technique, not a monster
// skill) is the plain blow, stage 120.
constexpr int kNormalBlow = 52;
constexpr int kFirstPack[9] = {115, 116, 117, 118, 142, 120, 121, 122, kNormalBlow};  // stages 97..104, 120
constexpr int kSecondPack[9] = {100, 124, 102, 103, 127, 105, 106, 130, 108};        // stages 105..113

// The monster of the plain blow is a wolf whose animation set (44) has
// attack sounds, three of them on the blow's after-cast frames.
constexpr int kSoundingSet = 44;

std::string Pack(const int (&skills)[9]) {
    std::string s = kEnemyTableHeader + "\r\n";
    for (int cell = 0; cell < 9; ++cell) {
        const bool bat = cell % 2 == 1, wolf = skills[cell] == kNormalBlow;
        const int id = wolf ? 3 : bat ? 2 : 1, set = wolf ? kSoundingSet : bat ? 14 : 13;
        const char* name = wolf ? "オオカミ" : bat ? "コウモリ" : "スライム";
        s += EnemyLine(cell, id, set, name, kPackHp, kPackAr, 0, AlwaysActions(skills[cell]), kPackPower, kTeaches) +
             "\r\n";
    }
    return s;
}

}  // namespace

DEMODATA_GENERATOR(EnemyShowcaseTables) {
    sink.Add("data\\btl\\csv\\enemy005.csv", kData01, PACK_LZSS, TextBytes(Pack(kFirstPack)));
    sink.Add("data\\btl\\csv\\enemy006.csv", kData01, PACK_LZSS, TextBytes(Pack(kSecondPack)));
    // The guardian on the middle cell: strikes with plain blows and the
    // monster skill of stage 114; under 1000 HP, so its panel shows its
    // numbers.
    std::string guardian = kEnemyTableHeader + "\r\n";
    for (int cell = 0; cell < 4; ++cell)
        guardian += EnemyLine(cell, -1, 13, "-", 0, 0, 0, AlwaysActions(kNormalBlow)) + "\r\n";
    guardian += EnemyLine(4, 4, 40, "ガーディアン", 150, 300, 0, "109,0,52,0,52,0,109,0,109,0,52,0,52,0,109,0",
                          kPackPower, kTeaches) +
                "\r\n";
    sink.Add("data\\btl\\csv\\enemy007.csv", kData01, PACK_LZSS, TextBytes(guardian));
    return true;
}
