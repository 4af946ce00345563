// The lines of the demo's enemy tables (data\btl\csv\enemyNNN.csv): a
// header and one line of 61 fields per cell of the enemy grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

inline const std::string kEnemyTableHeader = "名前,ID,動作,名前,HP,HP最大,MP,MP最大,AP,Mg,Sp,Ar,ST,性格";

// An enemy line of the table (61 fields): actions are the two action
// tables' eight (skill row, pose) pairs; Mg and Sp are both `power`; an
// enemy that teaches nothing gives the party no growth points.
inline std::string EnemyLine(int row, int id, int set, const std::string& name, int hp, int ar, int personality,
                             const std::string& actions, int power = 20, bool teaches = true) {
    const std::string p = std::to_string(power);
    std::string s = "敵" + std::to_string(row) + "," + std::to_string(id) + "," + std::to_string(set) + "," + name +
                    "," + std::to_string(hp) + "," + std::to_string(hp) + ",20,20,30," + p + "," + p + "," +
                    std::to_string(ar) + ",10," + std::to_string(personality) + "," + actions + ",60,3,50,5,50,7,0";
    for (int i = 37; i <= 42; ++i) s += teaches ? ",2" : ",0";
    for (int i = 43; i <= 48; ++i) s += teaches ? ",1" : ",0";
    for (int i = 49; i <= 60; ++i) s += ",0";
    return s;
}

// Both action tables with the one skill row in all four candidates: the
// enemy uses it on every turn.
inline std::string AlwaysActions(int skill) {
    const std::string c = std::to_string(skill) + ",0";
    std::string s = c;
    for (int k = 1; k < 8; ++k) s += "," + c;
    return s;
}

inline std::vector<uint8_t> TextBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace demodata
