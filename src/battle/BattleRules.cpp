// The turn order and the rules between turns. Every draw of the game's one
// generator is taken in the order the rules give, so a seeded generator
// replays a battle exactly.
#include <algorithm>
#include <cmath>

#include "archive/GameData.h"
#include "battle/Battle.h"
#include "platform/Random.h"

namespace {

bool HeldItemHas(const UnitStats& s, const char* keyword) {
    return s.heldItem != -1 && ItemHasEffect(s.heldItem, ItemEffectIndex(keyword));
}

// The entry with the smallest wait strictly below the speed base (the
// earliest on a tie), or -1.
int SmallestWait(const std::vector<TurnEntry>& list, int speedBase) {
    int best = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].active || list[i].wait >= speedBase) continue;
        if (best < 0 || list[i].wait < list[static_cast<size_t>(best)].wait) best = static_cast<int>(i);
    }
    return best;
}

}  // namespace

int CBattle::NewWait(const TurnEntry& e) {
    int s = e.speed;
    if (statuses[e.side * kSideSlots + e.index].haste > 0) s = s * (15 + platform::Rand() % 6) / 10;
    return speedBase - std::min(speedCap, s);
}

void CBattle::BuildTurnOrder() {
    turnOrder.clear();
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < Count(side); ++i) {
            const CBattleUnitSprite& u = Unit(side, i);
            if (!u.Standing()) continue;
            TurnEntry e{1, side, i, u.stats.Ar(), speedBase - u.stats.Ar()};
            if (side == 0 && HeldItemHas(u.stats, "First")) e.wait = 0;
            turnOrder.push_back(e);
        }
    int m = speedBase;
    for (const TurnEntry& e : turnOrder) m = std::min(m, e.wait);
    for (TurnEntry& e : turnOrder) e.wait -= m;
    ShowTurnOrder(true);
}

bool CBattle::NextActor() {
    // An empty list has no actor: the battle stage ends the battle then.
    if (turnOrder.empty()) {
        actorIndex = -1;
        return false;
    }
    int best = SmallestWait(turnOrder, speedBase);
    // When every unit's Ar is 0 the speed base is 0 and no wait lies below
    // it: the first active entry still takes its turn.
    if (best < 0) {
        best = 0;
        for (size_t i = 0; i < turnOrder.size(); ++i)
            if (turnOrder[i].active) {
                best = static_cast<int>(i);
                break;
            }
    }
    actorIndex = best;
    actor = turnOrder[static_cast<size_t>(best)];
    return actor.active && Unit(actor.side, actor.index).Standing();
}

bool CBattle::HasActors() const {
    for (const TurnEntry& e : turnOrder)
        if (e.active && Unit(e.side, e.index).Standing()) return true;
    return false;
}

void CBattle::AdvanceTurn() {
    if (actorIndex >= 0 && static_cast<size_t>(actorIndex) < turnOrder.size()) {
        TurnEntry& e = turnOrder[static_cast<size_t>(actorIndex)];
        e.wait = NewWait(e);
    }
    int m = speedBase;
    for (const TurnEntry& e : turnOrder)
        if (e.active) m = std::min(m, e.wait);
    for (TurnEntry& e : turnOrder)
        if (e.active) e.wait -= m;
    Regenerate();
    ShowTurnOrder(true);
}

void CBattle::PredictTurns() {
    prediction.clear();
    std::vector<TurnEntry> copy;
    for (const TurnEntry& e : turnOrder)
        if (e.active) copy.push_back(e);
    if (copy.empty()) return;
    for (int n = 0; n < 30; ++n) {
        int k = SmallestWait(copy, speedBase);
        if (k < 0) k = 0;  // a speed base of 0: the first entry, as NextActor takes it
        const int w = copy[static_cast<size_t>(k)].wait;
        for (TurnEntry& e : copy) e.wait -= w;
        prediction.push_back(copy[static_cast<size_t>(k)]);
        copy[static_cast<size_t>(k)].wait = NewWait(copy[static_cast<size_t>(k)]);
    }
}

void CBattle::PruneTurnOrder() {
    for (TurnEntry& e : turnOrder)
        if (!Unit(e.side, e.index).Standing()) e.active = 0;
}

void CBattle::Regenerate() {
    static constexpr double kPositionFactor[2][3] = {{1.0, 1.5, 3.0}, {3.0, 1.5, 1.0}};
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kSideSlots; ++i) {
            CBattleUnitSprite& u = Unit(side, i);
            if (u.state == UNIT_FREE) continue;
            UnitStatus& st = Status(side, i);
            if (st.haste > 0) --st.haste;
            UnitStats& s = u.stats;
            if (s.heldItem != -1) {
                if (HeldItemHas(s, "HpAutoS")) s.Hp() += 10;
                else if (HeldItemHas(s, "HpAutoL")) s.Hp() += 30;
                s.Hp() = std::min(s.Hp(), s.HpMax());
            }
            const double f = !u.acted && !u.moved ? 3.0 : u.moved && !u.acted ? 1.7 : u.acted && !u.moved ? 1.3 : 1.0;
            const double q = kPositionFactor[side][std::clamp(u.cell.row, 0, 2)];
            // In double precision, truncated toward zero, as the original's
            // x87 unit at 53 bits computed it.
            s.Mp() += static_cast<int32_t>(f * q * s.MpMax() * 0.01 + 1.0);
            s.Mp() = std::min(s.Mp(), s.MpMax());
        }
}

void CBattle::RollCritical(int side, int index) {
    const UnitStats& s = Unit(side, index).stats;
    int t = (s.Mg() + s.Sp()) / 28;
    if (side == 0) {
        if (HeldItemHas(s, "CritUp")) t = 2 * t;
        else if (HeldItemHas(s, "Crit100")) t = 100;
    }
    critical[side * kSideSlots + index] = platform::Rand() % 100 < t ? 1 : 0;
}

int CBattle::Judge() {
    result = 0;
    bool party = false, enemies = false;
    for (int i = 0; i < kMaxPartyUnits; ++i) party = party || Unit(0, i).Standing();
    for (int i = 0; i < kSideSlots; ++i) enemies = enemies || Unit(1, i).Standing();
    if (!party) result = 2;
    else if (!enemies) result = 1;
    return result;
}
