/*
 * Works out what one battle action does and applies it to the live units, while the ActionOutcome
 * records what there is to show. Fixed damage from a script is settled at once; a skill first
 * yields its power and MP cost, then each cell of its area goes to healing, status, support or
 * damage. Damage works in two passes: the first collects values per cell and may move units, the
 * second takes the sums off HP and settles knockouts, growth scores and drops. Ctx carries the
 * shared state between the helpers. The call spends MP and random numbers, so it must run once per
 * action and cannot serve as a preview.
 */
#include "battle/BattleOutcome.h"

#include <algorithm>
#include <cstring>

#include "archive/GameData.h"
#include "battle/Battle.h"
#include "platform/Random.h"

namespace {

int Rand() { return platform::Rand(); }

struct Ctx {
    CBattle& b;
    const CGameData& tables;
    ActionOutcome& out;
    MvpScore* score;  // the growth owner's, or none
    int bonus;

    bool Has(const UnitStats& s, const char* keyword) const {
        return s.heldItem != -1 && tables.ItemHasEffect(s.heldItem, ItemEffectIndex(keyword));
    }
    void Score(int stat, int64_t amount) {
        // Enemy attackers have no score record, so callers can report growth without asking who
        // acts.
        if (score) score->growth[stat] = static_cast<int32_t>(score->growth[stat] + amount);
    }
    // The scores of a status or support effect.
    void EffectScores() {
        Score(GROW_MP, 200 * bonus);
        Score(GROW_AP, 100 * bonus);
        Score(GROW_MG, 100 * bonus);
        Score(GROW_SP, 200 * bonus);
    }
    void AddValue(int cell, int32_t v) {
        // The shown flag, not the value, tells whether a cell has a number, so a hit for 0 is
        // still displayed.
        out.values[cell] = out.shown[cell] ? out.values[cell] + v : v;
        out.shown[cell] = true;
    }
};

// Damage position factor: the front rows (party row 0, enemy row 2) 3.
int PositionFactor(const CellPos& c) {
    // Party rows 0, 1, 2 give 3, 2, 1 and enemy rows give 1, 2, 3. A row outside the grid counts
    // as the nearest one.
    const int row = std::clamp(c.row, 0, 2);
    return c.side == 0 ? 3 - row : row + 1;
}

void Heal(Ctx& c, int skillId, int power, int cell, UnitStats& t) {
    int h = 0;
    bool show = true;
    // The remainder gives the same kind of healing to ids 24 apart, such as 6 and 30.
    if (skillId % 24 == 6) {
        h = power;
    } else if (skillId % 24 == 9) {
        // A share of maximum HP, from 40 up to 70 percent: power 70 gives 20 + 40 = 60 percent,
        // and the limit is reached at power 105.
        h = std::min(power * 100 / 350 + 40, 70) * t.HpMax() / 100;
    } else if (skillId == 52) {
        t.Mp() = t.MpMax();
        h = t.HpMax();
        show = false;
    }
    // Cut to the HP that is missing, so the number shown is what the unit really gains. Healing
    // changes HP here, not in the second pass.
    h = std::min(h, t.HpMax() - t.Hp());
    t.Hp() += h;
    if (show) c.AddValue(cell, h);
    t.Hp() = std::min(t.Hp(), t.HpMax());
    // Growth follows the skill's power, not the HP restored, so healing a unit at full HP still
    // scores.
    const int p = PercentOf(power, t.HpMax());
    c.Score(GROW_MP, 4 * p * c.bonus);
    c.Score(GROW_AP, 2 * p * c.bonus);
    c.Score(GROW_MG, 2 * p * c.bonus);
    c.Score(GROW_SP, 4 * p * c.bonus);
}

void ApplyStatus(Ctx& c, int skillId, UnitStatus& st) {
    bool applied = false;
    if (skillId == 2 || skillId == 26) {
        // 2 to 6 turns, without a chance to miss; a new hit replaces the turns left.
        st.defenceDown = Rand() % 5 + 2;
        applied = true;
    } else if (skillId == 19 || skillId == 43) {
        // The turns are drawn only for a unit that is not berserk already;
        // the scores count when the 60 % roll succeeded.
        if (Rand() % 100 < 60) {
            if (st.berserk == 0) st.berserk = Rand() % 5 + 4;
            applied = true;
        }
    } else if (skillId == 22) {
        if (Rand() % 100 < 60) {
            st.sleep = Rand() % 5 + 2;
            applied = true;
        }
    } else if (skillId == 73) {
        // An effect already running is not extended, but the action still scores.
        if (st.moveOnly == 0) st.moveOnly = 7;
        applied = true;
    }
    if (applied) c.EffectScores();
}

void ApplySupport(Ctx& c, int skillId, UnitStatus& st) {
    switch (skillId) {
    case 8:
        st.barrierHits = 3;
        st.barrierPercent = 10;
        break;
    case 32:
        st.barrierHits = 3;
        st.barrierPercent = 0;
        break;
    case 14: st.haste = 20; break;
    case 60: st.extraMagic = 2; break;
    case 61: st.reflect = 1; break;
    case 62: st.nullify = 1; break;
    default: break;
    }
    c.EffectScores();
}

// The percentage is the share of damage let through, and it grows with each hit: a barrier
// starting at 10 passes 10, 40 and then 70 percent.
int NextBarrierPercent(int p) {
    switch (p) {
    case 0:
    case 10: return 40;
    case 40: return 70;
    case 70: return 100;
    default: return p;
    }
}

// One damaged cell. A unit knocked back into a later cell of the area is
// hit again there, and the values on that cell add up.
void Damage(Ctx& c, const BattleResultRequest& r, int type, int skillId, int power, CBattleUnitSprite& attacker,
            int attackerSlot, int cell, int index) {
    CBattle& b = c.b;
    CBattleUnitSprite& target = b.Unit(r.targetSide, index);
    UnitStats& t = target.stats;
    UnitStatus& st = b.Status(r.targetSide, index);
    // Integer steps, so their order matters. Power 100 from the front row gives 3 * 100 / 2 = 150;
    // a target with 70 SP takes off 10 percent, leaving 135, and its own front row makes that 202.
    // Between two back rows the same hit gives 22.
    const int hBase = PositionFactor(attacker.cell) * power / 2;
    int s = t.Sp();
    if (st.defenceDown > 0) s = s * 3 / 4;
    const int tt = s * 50 / 350;
    int d = (((100 - tt) * hBase / 100) * PositionFactor(target.cell)) / 2;
    d = std::max(d, 1);
    d += Rand() % 6;
    if (b.critical[attackerSlot]) d = d * 15 / 10;
    if (c.Has(t, "DMG10")) d = d * 90 / 100;
    if (c.Has(t, "DMG30")) d = d * 70 / 100;
    if (st.barrierHits > 0) {
        d = d * st.barrierPercent / 100;
        st.barrierPercent = NextBarrierPercent(st.barrierPercent);
        --st.barrierHits;
    }
    if (c.Has(t, "DmgUp")) d = d * 15 / 10;
    if (c.Has(attacker.stats, "AtkUp")) d = d * 2;
    int attr = 100;
    const AttributeRow* row = c.tables.Attribute(skillId);
    // The row holds a percentage per animation set, starting at column 2. Without a row or a
    // matching column the damage stays at 100 percent.
    if (row && target.animSet >= 0 && 2 + target.animSet < 54) attr = row->v[2 + target.animSet];
    if (attr < 100 && c.Has(attacker.stats, "Attr0")) attr = 100;
    d = d * attr / 100;
    if (st.nullify == 1) {
        d = 0;
        st.nullify = 0;
    }
    if (st.reflect == 1) {
        // Reflected damage is summed for the attacker. The early return leaves the target without
        // value, hurt mark or knockback.
        c.out.reflected += d;
        st.reflect = 0;
        c.out.reflectSound[cell] = true;
        return;
    }
    int valueCell = cell;
    if (type == MAGIC_NORMAL && Rand() % 2 == 1) {
        if (r.targetSide == 0) {
            const CellPos behind{0, target.cell.column, target.cell.row + 1};
            if (target.cell.row == 2) {
                // No row is left behind the unit, so it takes half as much again instead of
                // moving.
                d = d * 15 / 10;
            } else if (int u = b.FindUnitAt(behind, true); u >= 0) {
                d = d * 15 / 10;
                // The unit behind takes a fifth of the raised damage: 100 becomes 150 and passes
                // on 30.
                const int pushed = d * 20 / 100;
                c.AddValue(behind.column + 3 * behind.row, pushed);
                if (pushed != 0) c.out.hurt[u] = true;
            } else {
                // The unit moves at once, and its value goes to the new cell, because the second
                // pass finds the units by cell again.
                target.cell = behind;
                c.out.moved[index] = true;
                valueCell = behind.column + 3 * behind.row;
            }
        }
        c.out.restack = true;
    }
    // The request's cell entry is a percentage of the damage for that cell.
    d = d * r.cells[cell] / 100;
    d = std::min(d, t.Hp());
    c.AddValue(valueCell, d);
    if (d != 0) c.out.hurt[index] = true;
}

}  // namespace

bool ComputeOutcome(CBattle& b, const CGameData& tables, const BattleResultRequest& r, ActionOutcome* out) {
    std::memset(out, 0, sizeof *out);
    if (r.targetSide < 0 || r.targetSide > 1) return false;
    Ctx c{b, tables, *out, nullptr, 1};

    if (r.attackerSide == -1) {
        // Fixed damage from the script: no power, no MP, no scores.
        for (int k = 0; k < 9; ++k) {
            const int v = r.cells[k];
            const int index = b.FindUnitAt(CellPos{r.targetSide, k % 3, k / 3}, true);
            // In a scripted request -1 marks a cell to leave alone, while 0 is a hit that shows 0.
            if (v == -1 || index < 0) continue;
            UnitStats& t = b.Unit(r.targetSide, index).stats;
            if (v < 0) {
                // Damage below 0 heals, up to the maximum; the amount healed
                // is shown (the digit strips have no minus sign).
                const int h = std::clamp(-v, 0, std::max(t.HpMax() - t.Hp(), 0));
                t.Hp() += h;
                c.AddValue(k, h);
                continue;
            }
            c.AddValue(k, v);
            if (v != 0) out->hurt[index] = true;
            t.Hp() -= v;
            if (t.Hp() < 1) {
                t.Hp() = 0;
                out->knockedOut[index] = true;
            }
        }
        return true;
    }
    const MagicRow* row = tables.Magic(r.skill);
    // Refused before any MP is spent, so a false return leaves the battle unchanged.
    if (r.attackerSide < 0 || r.attackerSide > 1 || r.attacker < 0 || r.attacker >= kSideSlots || !row) return false;
    CBattleUnitSprite& attacker = b.Unit(r.attackerSide, r.attacker);
    UnitStats& a = attacker.stats;
    const int attackerSlot = r.attackerSide * kSideSlots + r.attacker;
    const int type = row->v[MV_TYPE];
    const int skillId = row->v[0];

    // With base 40, 120 MG at factor 50 and no SP share, the power is 40 + 60 = 100. Types other
    // than MAGIC_ATTACK halve it to 50, and berserk lifts a damaging one to 75.
    int power = row->v[MV_POWER] + a.Mg() * row->v[MV_MG_FACTOR] / 100 + a.Sp() * row->v[MV_SP_FACTOR] / 100;
    if (type != MAGIC_ATTACK) power = power / 2;
    const bool damage = type == MAGIC_ATTACK || type == MAGIC_NORMAL;
    if (damage && b.statuses[attackerSlot].berserk > 0) power = power * 15 / 10;

    int cost = row->v[MV_MP_COST];
    if (r.noMpCost == 1) {
        cost = 0;
    } else {
        // The reductions build on each other: a cost of 20 becomes 16, then 8 if both effects are
        // present.
        if (c.Has(a, "UseMP20")) cost = cost * 80 / 100;
        if (c.Has(a, "UseMP50")) cost = cost * 50 / 100;
        if (c.Has(a, "UseMP100")) cost = 0;
    }
    a.Mp() -= cost;  // an enemy's MP may fall below 0
    c.bonus = c.Has(a, "Bonus") ? 2 : 1;
    if (r.attackerSide == 0 && attacker.id >= 0 && attacker.id < kScoredCharacters) c.score = &b.scores[attacker.id];

    for (int k = 0; k < 9; ++k) {
        if (r.cells[k] == 0) continue;
        // The single large enemy counts on the cell it stands on only, so
        // it is resolved once.
        const int index = b.FindUnitAt(CellPos{r.targetSide, k % 3, k / 3}, true);
        if (index < 0) continue;
        UnitStats& t = b.Unit(r.targetSide, index).stats;
        switch (type) {
        case MAGIC_HEAL:
            Heal(c, skillId, power, k, t);
            break;
        case MAGIC_STATUS:
            ApplyStatus(c, skillId, b.Status(r.targetSide, index));
            break;
        case MAGIC_SUPPORT:
            ApplySupport(c, skillId, b.Status(r.targetSide, index));
            break;
        case MAGIC_ATTACK:
        case MAGIC_NORMAL: Damage(c, r, type, skillId, power, attacker, attackerSlot, k, index); break;
        default: break;
        }
    }

    // Settled after all cells, so several reflecting targets add up to one loss for the attacker.
    if (out->reflected > 0) {
        a.Hp() -= out->reflected;
        if (a.Hp() < 1) {
            a.Hp() = 0;
            out->attackerKnockedOut = true;
        }
        out->attackerHit = true;
    }
    // These effects belong to the whole battle, so they apply and score once, whatever the area
    // holds.
    if (type == MAGIC_SPECIAL) {
        if (skillId == 21) b.partyBarrier = 2;
        if (skillId == 51) b.timeStop = 15;
        c.EffectScores();
    }
    if (damage) {
        for (int k = 0; k < 9; ++k) {
            // Goes by the cells with a value rather than the area, so units pushed or struck
            // behind it are included.
            if (!out->shown[k]) continue;
            const int index = b.FindUnitAt(CellPos{r.targetSide, k % 3, k / 3}, true);
            if (index < 0) continue;
            UnitStats& t = b.Unit(r.targetSide, index).stats;
            const int v = out->values[k];
            t.Hp() -= v;
            const int p = PercentOf(v, t.HpMax());
            const GrowthWeights& w = b.growth[index];
            // Weights from 6 on reward the share of maximum HP dealt; the first ones, used below,
            // reward the knockout.
            for (int j = 0; j < kGrowthStats; ++j) c.Score(j, int64_t(w.v[6 + j]) * p * c.bonus);
            if (t.Hp() < 1) {
                t.Hp() = 0;
                out->knockedOut[index] = true;
                if (c.Has(t, "ReHP")) {
                    // The item is used up to undo the knockout and restore full HP.
                    out->knockedOut[index] = false;
                    t.heldItem = -1;
                    t.Hp() = t.HpMax();
                }
                for (int j = 0; j < kGrowthStats; ++j) c.Score(j, int64_t(w.v[j]) * c.bonus * 100);
                if (r.attackerSide == 0) {
                    DropTable& drop = b.dropTables[index];
                    drop.defeated = 1;
                    if (c.Has(a, "ITEM")) {
                        drop.rate = 100;
                        drop.firstChance = 100;
                        // With this effect the drop is certain and its first item is one of ids 20
                        // to 27.
                        drop.items[0] = Rand() % 8 + 20;
                    }
                }
            }
            out->hitReaction[index] = true;
        }
    }
    return true;
}
