/*
 * Rolls what one training period gives the present girls, in two stages. RollPeriod draws an
 * outcome and the gains, scales them by outcome and item, and books them in the week's totals and
 * the caller's array. Base stats stay as they were until ApplyGains is called with that array, so
 * each roll needs one such call per girl.
 */
#include "training/TrainingRoll.h"

#include <algorithm>
#include <utility>

#include "game/GameSystem.h"
#include "platform/Random.h"
#include "training/TrainingGeometry.h"

namespace ts = training_screen;

namespace training_roll {

namespace {

constexpr int kLoveEffect = 38;
// Item effects on a gain: keyword index, stat, and the factor as a ratio.
struct GainEffect {
    int keyword, stat, times, per;
};
constexpr GainEffect kGainEffects[] = {
    {12, STAT_HP, 15, 10}, {13, STAT_MP, 15, 10}, {14, STAT_AP, 13, 10}, {15, STAT_MG, 15, 10},
    {16, STAT_SP, 15, 10}, {17, STAT_AR, 15, 10}, {18, STAT_HP, 2, 1},   {19, STAT_MP, 2, 1},
    {20, STAT_AP, 2, 1},   {21, STAT_MG, 2, 1},   {22, STAT_SP, 2, 1},   {23, STAT_AR, 2, 1},
};
// The six stat gains drawn from pairs 0..5 of a row, then fatigue.
constexpr int kDrawnStat[6] = {STAT_HP, STAT_MP, STAT_AP, STAT_MG, STAT_SP, STAT_AR};

void ApplyEffect(int keyword, int32_t gains[kStatCount]) {
    for (const GainEffect& e : kGainEffects)
        if (e.keyword == keyword) gains[e.stat] = gains[e.stat] * e.times / e.per;
}

// A period's gains added to a stat block (the HP and MP gains count for
// their maximums too), held within int32: the block may come from a save
// as any numbers.
void AddGains(int32_t s[kStatCount], const int32_t g[kStatCount]) {
    s[STAT_HP] = SumHeld(s[STAT_HP], g[STAT_HP]);
    s[STAT_HP_MAX] = SumHeld(s[STAT_HP_MAX], g[STAT_HP]);
    s[STAT_MP] = SumHeld(s[STAT_MP], g[STAT_MP]);
    s[STAT_MP_MAX] = SumHeld(s[STAT_MP_MAX], g[STAT_MP]);
    for (int stat : {STAT_AP, STAT_MG, STAT_SP, STAT_AR, STAT_ST}) s[stat] = SumHeld(s[stat], g[stat]);
}

}  // namespace

int DrawRange(int32_t min, int32_t max) {
    if (max < min) std::swap(min, max);
    // Both ends can come up: 3 and 5 give 3 + (0..2). Equal ends still use up one draw.
    return min + platform::Rand() % (max - min + 1);
}

void RollPeriod(int period, int32_t gains[5][kStatCount], int outcomes[5]) {
    CSaveData& save = g_game.saveData;
    for (int girl = 0; girl < ts::kGirls; ++girl) {
        std::fill(gains[girl], gains[girl] + kStatCount, 0);
        outcomes[girl] = OUTCOME_NONE;
    }
    if (!ts::ValidPeriod(period)) return;
    for (int girl = 0; girl < ts::kGirls; ++girl) {
        if (!save.TestFlag(ts::kFirstGirlFlag + girl)) continue;
        const int kind = save.trainingSchedule[ts::Cell(girl, period)];
        if (!ts::ValidKind(kind) || kind == ts::kMockKind) continue;
        // Five rows per girl, four trainings and rest: girl 2 with kind 3 reads row 13. The mock
        // battle, kind 5, would land on the next girl's first row, hence the check above.
        const TrainingRow* row = g_game.tables.Training(girl * ts::kPeriods + kind);
        if (!row) continue;
        const CharacterRecord& c = save.characters[girl];

        // Chance of a poor outcome, rising with fatigue: 5 gives 15 and so 10, 6 gives 18, 33 and
        // up give 99. The product is 64-bit because the stat may be any number.
        int64_t chance = 3 * int64_t{c.baseStats[STAT_ST]};
        if (chance < 18) chance = 10;
        else if (chance > 99) chance = 99;
        int outcome = OUTCOME_POOR;
        // The second draw is taken just when the first is not poor, so the number of draws varies.
        if (platform::Rand() % 101 >= chance) outcome = platform::Rand() % 100 < 30 ? OUTCOME_GREAT : OUTCOME_NORMAL;
        outcomes[girl] = outcome;

        int32_t g[kStatCount] = {};
        for (int k = 0; k < 6; ++k) g[kDrawnStat[k]] = DrawRange(row->v[1 + 2 * k], row->v[2 + 2 * k]);
        int f = DrawRange(row->v[13], row->v[14]);
        for (int stat : kDrawnStat) {
            if (outcome == OUTCOME_POOR) g[stat] = g[stat] * 6 / 10;
            else if (outcome == OUTCOME_GREAT) g[stat] = g[stat] * 12 / 10;
        }
        if (outcome == OUTCOME_POOR) f *= 2;
        else if (outcome == OUTCOME_GREAT) f = f * 7 / 10;
        const int item = c.equippedItem;
        if (outcome == OUTCOME_GREAT && item != -1 && g_game.tables.ItemHasEffect(item, kLoveEffect))
            save.SetRegister(ts::kAffectionRegister + girl,
                             SumHeld(save.GetRegister(ts::kAffectionRegister + girl), 1));
        // Rest takes the full amount off fatigue, training adds half, cut toward zero: 15 becomes
        // -15 or 7.
        g[STAT_ST] = kind == ts::kRestKind ? -f : f * 50 / 100;
        if (const ItemRow* r = item != -1 ? g_game.tables.Item(item) : nullptr) {
            ApplyEffect(r->v[3], g);
            ApplyEffect(r->v[4], g);
        }
        std::copy(g, g + kStatCount, gains[girl]);

        int32_t* totals = save.trainingTotals[girl];
        AddGains(totals, g);
        // Rest cannot bank a negative total against later periods; gains[girl] keeps the negative
        // value for ApplyGains.
        if (totals[STAT_ST] < 0) totals[STAT_ST] = 0;
    }
}

void ApplyGains(int girl, const int32_t gains[kStatCount]) {
    int32_t* s = g_game.saveData.characters[girl].baseStats;
    AddGains(s, gains);
    ClampStats(s);
}

}  // namespace training_roll
