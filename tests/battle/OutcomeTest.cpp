// The rules of a battle on seeded draws: the outcome of an action, the
// turn order, regeneration, the critical roll and the judgement.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BattleTestUtil.h"
#include "battle/BattleCommands.h"
#include "battle/BattleOutcome.h"
#include "platform/DebugOutput.h"
#include "stage/StageManager.h"

namespace {

// The first two draws after a seed.
std::pair<int, int> Draws(uint32_t seed) {
    platform::SeedRand(seed);
    const int a = platform::Rand();
    return {a, platform::Rand()};
}

// A seed whose second draw is odd (or even).
uint32_t SeedWithSecondDraw(int parity) {
    for (uint32_t s = 1;; ++s)
        if (Draws(s).second % 2 == parity) return s;
}

class Outcome : public battle_test::BattleFixture {
public:
    void SetUp() override {
        BattleFixture::SetUp();
        // Items 1.. carry one effect each, by keyword. The attacker: the
        // enemy; targets: party units.
        SetUpSkirmish();
    }

    UnitStats& Party(int i) { return g_battle.Unit(0, i).stats; }
    UnitStats& Enemy() { return g_battle.Unit(1, 0).stats; }
    MagicRow& Skill(int id, int type, int power) {
        MagicRow& row = g_game.tables.magic[static_cast<size_t>(id)];
        row.v[MV_TYPE] = type;
        row.v[MV_POWER] = power;
        return row;
    }
    // An item whose first effect is the keyword.
    int Item(const char* keyword) {
        static int next = 1;
        const int i = next++ % 60 + 1;
        g_game.tables.items[static_cast<size_t>(i)] = ItemRow{{i, 0, 0, ItemEffectIndex(keyword), -1}};
        return i;
    }
    ActionOutcome Act(int skill, int targetSide, std::array<int, 9> cells, int attackerSide = 1) {
        BattleResultRequest r{};
        r.attacker = 0;
        r.attackerSide = attackerSide;
        r.skill = skill;
        r.targetSide = targetSide;
        std::copy(cells.begin(), cells.end(), r.cells);
        ActionOutcome out;
        EXPECT_TRUE(ComputeOutcome(g_battle, g_game.tables, r, &out));
        return out;
    }
};

constexpr std::array<int, 9> kCell0 = {100, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(Outcome, KeywordsTheRulesReadExist) {
    for (const char* k : {"First", "HpAutoS", "HpAutoL", "CritUp", "Crit100", "UseMP20", "UseMP50", "UseMP100", "Bonus",
                          "DMG10", "DMG30", "DmgUp", "AtkUp", "Attr0", "ReHP", "ITEM"})
        EXPECT_GE(ItemEffectIndex(k), 0) << k;
}

// Damage 90 + draw % 6 from a front-row enemy of power 40 on a front-row
// party unit with Sp 0.
TEST_F(Outcome, DamageCases) {
    const uint32_t seed = SeedWithSecondDraw(1);
    const int roll = Draws(seed).first % 6;
    const int base = 90 + roll;
    struct Case {
        const char* name;
        int type;
        std::function<void(Outcome&)> setUp;
        int shown;  // on cell 0
        std::function<void(Outcome&, const ActionOutcome&)> check;
        std::array<int, 9> cells = kCell0;
    };
    // Physical actions count half the power.
    const int physical = 45 + roll;
    const Case cases[] = {
        {"plain", MAGIC_ATTACK, [](Outcome&) {}, base, nullptr},
        {"capped at HP", MAGIC_ATTACK, [](Outcome& t) { t.Party(0).Hp() = 12; }, 12,
         [](Outcome& t, const ActionOutcome& o) {
             EXPECT_TRUE(o.knockedOut[0]);
             EXPECT_EQ(t.Party(0).Hp(), 0);
         }},
        {"critical", MAGIC_ATTACK, [](Outcome&) { g_battle.critical[9] = 1; }, base * 15 / 10, nullptr},
        {"defence down", MAGIC_ATTACK,
         [](Outcome& t) {
             t.Party(0).stats[STAT_SP] = 350;
             g_battle.Status(0, 0).defenceDown = 2;
         },
         // s = 262, t = 37: ((63 x 60 / 100) x 3) / 2
         ((63 * 60 / 100) * 3) / 2 + roll, nullptr},
        {"nullified", MAGIC_ATTACK, [](Outcome&) { g_battle.Status(0, 0).nullify = 1; }, 0,
         [](Outcome&, const ActionOutcome&) { EXPECT_EQ(g_battle.Status(0, 0).nullify, 0); }},
        {"reflected", MAGIC_ATTACK, [](Outcome&) { g_battle.Status(0, 0).reflect = 1; }, -1,
         [](Outcome& t, const ActionOutcome& o) {
             EXPECT_EQ(o.reflected, 90 + Draws(SeedWithSecondDraw(1)).first % 6);
             EXPECT_TRUE(o.reflectSound[0]);
             EXPECT_TRUE(o.attackerHit);
             EXPECT_EQ(t.Party(0).Hp(), 500);
         }},
        {"barrier", MAGIC_ATTACK,
         [](Outcome&) { g_battle.Status(0, 0).barrierHits = 3, g_battle.Status(0, 0).barrierPercent = 10; },
         base * 10 / 100,
         [](Outcome&, const ActionOutcome&) {
             EXPECT_EQ(g_battle.Status(0, 0).barrierPercent, 40);
             EXPECT_EQ(g_battle.Status(0, 0).barrierHits, 2);
         }},
        {"revived by its item", MAGIC_ATTACK,
         [](Outcome& t) { t.Party(0).Hp() = 5, t.Party(0).heldItem = t.Item("ReHP"); }, 5,
         [](Outcome& t, const ActionOutcome& o) {
             EXPECT_FALSE(o.knockedOut[0]);
             EXPECT_EQ(t.Party(0).Hp(), 500);
             EXPECT_EQ(t.Party(0).heldItem, -1);
         }},
        {"knocked back from the back row",
         MAGIC_NORMAL,
         [](Outcome&) {
             g_battle.Unit(0, 0).cell = CellPos{0, 0, 2};
         },
         -1,
         // P(target) 1: ((30 x 1) / 2 + roll) x 1.5 on cell 6
         [roll](Outcome&, const ActionOutcome& o) {
             EXPECT_FALSE(o.moved[0]);
             EXPECT_EQ(o.values[6], (15 + roll) * 15 / 10);
         },
         {0, 0, 0, 0, 0, 0, 100, 0, 0}},
        {"knocked back into a free cell", MAGIC_NORMAL, [](Outcome&) {}, -1,
         [physical](Outcome&, const ActionOutcome& o) {
             EXPECT_TRUE(o.moved[0]);
             EXPECT_EQ(g_battle.Unit(0, 0).cell.row, 1);
             EXPECT_TRUE(o.shown[3]);
             EXPECT_EQ(o.values[3], physical);
         }},
        {"knocked back onto a unit", MAGIC_NORMAL,
         [](Outcome&) {
             g_battle.Unit(0, 1).cell = CellPos{0, 0, 1};
         },
         physical * 15 / 10,
         [physical](Outcome&, const ActionOutcome& o) {
             EXPECT_EQ(o.values[3], physical * 15 / 10 * 20 / 100);
             EXPECT_TRUE(o.hurt[1]);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        Skill(40, c.type, 40);
        c.setUp(*this);
        platform::SeedRand(seed);
        const ActionOutcome o = Act(40, 0, c.cells);
        if (c.shown >= 0) {
            EXPECT_TRUE(o.shown[0]) << c.name;
            EXPECT_EQ(o.values[0], c.shown) << c.name;
        } else {
            EXPECT_FALSE(o.shown[0]) << c.name;
        }
        if (c.check) c.check(*this, o);
        TearDown();
    }
}

TEST_F(Outcome, AKnockedBackUnitIsHitAgainOnALaterCellOfTheArea) {
    Skill(40, MAGIC_NORMAL, 40);
    // Draws per hit: the damage roll, then the knock-back roll. The first
    // hit knocks party unit 0 back from row 0 onto cell 3; the second, there,
    // leaves it in place.
    int draws[4] = {};
    uint32_t seed = 1;
    for (;; ++seed) {
        platform::SeedRand(seed);
        for (int& d : draws) d = platform::Rand();
        if (draws[1] % 2 == 1 && draws[3] % 2 == 0) break;
    }
    platform::SeedRand(seed);
    const ActionOutcome o = Act(40, 0, {100, 0, 0, 100, 0, 0, 0, 0, 0});
    EXPECT_TRUE(o.moved[0]);
    EXPECT_EQ(g_battle.Unit(0, 0).cell.row, 1);
    // Row 0 counts 3 halves, row 1 two: 45 and 30 before the rolls.
    const int first = 45 + draws[0] % 6, second = 30 + draws[2] % 6;
    EXPECT_EQ(o.values[3], first + second);
    EXPECT_EQ(Party(0).Hp(), 500 - first - second);
}

TEST_F(Outcome, HealingStatusAndSupport) {
    Skill(6, MAGIC_HEAL, 80);
    ActionOutcome o = Act(6, 1, {0, 0, 0, 0, 0, 0, 100, 0, 0});
    EXPECT_TRUE(o.shown[6]);
    EXPECT_EQ(o.values[6], 0);  // a heal at full HP shows 0

    Skill(19, MAGIC_STATUS, 0);
    g_battle.Status(0, 0).berserk = 2;
    for (uint32_t s = 1; s < 40; ++s) {
        platform::SeedRand(s);
        Act(19, 0, kCell0);
        EXPECT_EQ(g_battle.Status(0, 0).berserk, 2);  // not renewed
    }
    Skill(8, MAGIC_SUPPORT, 0);
    Act(8, 0, kCell0);
    EXPECT_EQ(g_battle.Status(0, 0).barrierHits, 3);
    // MP costs are charged even below 0.
    Skill(41, MAGIC_ATTACK, 1).v[MV_MP_COST] = 12;
    Enemy().Mp() = 0;
    Act(41, 0, kCell0);
    EXPECT_EQ(Enemy().Mp(), -12);
}

TEST_F(Outcome, PartyScoresAndDropMarks) {
    // Party unit 0 (character 0) knocks out enemy 0.
    Skill(40, MAGIC_ATTACK, 400);
    Enemy().Hp() = 10;
    Enemy().HpMax() = 0;  // a maximum of 0 divides nothing
    g_battle.growth[0].v[GROW_SP] = 2;
    g_battle.growth[0].v[6 + GROW_SP] = 3;
    const ActionOutcome o = Act(40, 1, {0, 0, 0, 0, 0, 0, 100, 0, 0}, 0);
    EXPECT_TRUE(o.knockedOut[0]);
    EXPECT_EQ(g_battle.dropTables[0].defeated, 1);
    EXPECT_EQ(g_battle.scores[0].growth[GROW_SP], 200);
}

TEST_F(Outcome, FixedDamageFromTheScript) {
    BattleResultRequest r{};
    r.attackerSide = -1;
    r.targetSide = 0;
    // Below 0 heals, up to the maximum, and shows what was healed.
    Party(2).Hp() = 490;
    const int cells[9] = {30, 0, -25, -1, -1, -1, -1, -1, -1};
    std::copy(cells, cells + 9, r.cells);
    ActionOutcome o;
    ASSERT_TRUE(ComputeOutcome(g_battle, g_game.tables, r, &o));
    EXPECT_EQ(o.values[0], 30);
    EXPECT_EQ(o.values[2], 10);
    EXPECT_FALSE(o.hurt[2]);
    EXPECT_TRUE(o.shown[1]);  // 0 still counts
    EXPECT_FALSE(o.hurt[1]);
    EXPECT_FALSE(o.shown[3]);
    EXPECT_EQ(Party(0).Hp(), 470);
    EXPECT_EQ(Party(2).Hp(), 500);  // never above the maximum
}

TEST_F(Outcome, JudgeLooksAtTheFirstSixPartySlots) {
    EXPECT_EQ(g_battle.Judge(), 0);
    g_battle.Unit(1, 0).state = UNIT_KNOCKED_OUT;
    EXPECT_EQ(g_battle.Judge(), 1);
    for (int i = 0; i < 3; ++i) g_battle.Unit(0, i).state = UNIT_KNOCKED_OUT;
    EXPECT_EQ(g_battle.Judge(), 2);  // both sides gone: lost
    for (int i = 3; i < 7; ++i) PlaceBattleUnit(0, i % 3, 1 + i / 6, 5 + i, 0);
    for (int i = 3; i < 6; ++i) g_battle.Unit(0, i).state = UNIT_KNOCKED_OUT;
    EXPECT_TRUE(g_battle.Unit(0, 6).Standing());
    EXPECT_EQ(g_battle.Judge(), 2);  // slot 6 does not keep the battle going
}

TEST_F(Outcome, TurnOrderBuildsPredictsAndPrunes) {
    g_battle.Unit(1, 0).stats.stats[STAT_AR] = 20;
    const int ar[3] = {10, 15, 30};
    for (int i = 0; i < 3; ++i) Party(i).stats[STAT_AR] = ar[i];
    g_battle.speedBase = 30 * 33 / 10;
    g_battle.speedCap = 90;
    g_battle.BuildTurnOrder();
    ASSERT_EQ(g_battle.turnOrder.size(), 4u);
    EXPECT_EQ(g_battle.turnOrder[2].wait, 0);  // Ar 30 is first
    EXPECT_EQ(g_battle.turnOrder[3].wait, 10);
    ASSERT_EQ(g_battle.prediction.size(), 30u);
    EXPECT_EQ(g_battle.prediction[0].index, 2);
    ASSERT_TRUE(g_battle.NextActor());
    EXPECT_EQ(g_battle.actor.side, 0);
    EXPECT_EQ(g_battle.actor.index, 2);
    g_battle.AdvanceTurn();
    ASSERT_TRUE(g_battle.NextActor());
    EXPECT_EQ(g_battle.actor.side, 1);  // Ar 20 next
    g_battle.Unit(1, 0).state = UNIT_KNOCKED_OUT;
    g_battle.PruneTurnOrder();
    EXPECT_EQ(g_battle.turnOrder[3].active, 0);
    EXPECT_EQ(g_battle.turnOrder.size(), 4u);
}

TEST_F(Outcome, TurnsPassWithNoSpeedAndNoUnits) {
    for (int i = 0; i < 3; ++i) Party(i).stats[STAT_AR] = 0;
    g_battle.speedBase = g_battle.speedCap = 0;
    g_battle.BuildTurnOrder();
    EXPECT_EQ(g_battle.prediction.size(), 30u);
    EXPECT_TRUE(g_battle.NextActor());
    g_battle.AdvanceTurn();
    EXPECT_TRUE(g_battle.NextActor());
    RemoveBattleUnits(-1);
    g_battle.BuildTurnOrder();
    EXPECT_TRUE(g_battle.turnOrder.empty());
    EXPECT_FALSE(g_battle.NextActor());
    EXPECT_FALSE(g_battle.HasActors());
    EXPECT_TRUE(g_battle.prediction.empty());
}

TEST_F(Outcome, RegenerationByActionAndRow) {
    Party(0).MpMax() = 100;
    Party(0).Mp() = 0;
    g_battle.Unit(0, 0).cell.row = 2;  // back row: 3.0
    Party(1).MpMax() = 100;
    Party(1).Mp() = 0;
    g_battle.Unit(0, 1).acted = 1;  // acted only: 1.3 at the front
    Party(2).heldItem = Item("HpAutoS");
    Party(2).Hp() = 495;
    g_battle.Status(0, 2).haste = 2;
    g_battle.Regenerate();
    EXPECT_EQ(Party(0).Mp(), 10);  // 3.0 x 3.0 x 100 x 0.01 + 1
    EXPECT_EQ(Party(1).Mp(), 2);   // 1.3 + 1
    EXPECT_EQ(Party(2).Hp(), 500);
    EXPECT_EQ(Party(2).Mp(), 0);  // a maximum of 0 caps the one point
    EXPECT_EQ(g_battle.Status(0, 2).haste, 1);
}

}  // namespace

namespace {

TEST_F(Outcome, CriticalRollsByTheHeldItem) {
    // t = (Mg + Sp) / 28: 0 never hits; "Crit100" always; enemies ignore it.
    Party(0).stats[STAT_MG] = Party(0).stats[STAT_SP] = 0;
    Party(1).heldItem = Item("Crit100");
    Enemy().stats[STAT_MG] = Enemy().stats[STAT_SP] = 0;
    Enemy().heldItem = Party(1).heldItem;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        platform::SeedRand(seed);
        g_battle.RollCritical(0, 0);
        g_battle.RollCritical(0, 1);
        g_battle.RollCritical(1, 0);
        EXPECT_EQ(g_battle.critical[0], 0);
        EXPECT_EQ(g_battle.critical[1], 1);
        EXPECT_EQ(g_battle.critical[9], 0);
    }
}

// The stage is the command's number from its family's first, past the
// family too, as long as it plays a battle action (not a pair attack, not
// past the normal attack).
TEST_F(Outcome, ScriptEffectNumbersReachEveryBattleActionStage) {
    g_game.tables.magic.resize(130);
    struct Case {
        int rowBase, n, stage;  // 0: nothing pushed
    } const cases[] = {
        {0, 36, 82},   {0, 37, 0},    {0, 42, 88},  // magic; 83..87 are pair attacks
        {60, 4, 92},   {60, 5, 93},   {60, 8, 96},  {60, 32, 120}, {60, 33, 0},
        {100, 22, 119}, {100, 23, 120}, {100, 24, 0}, {100, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowBase << " + " << c.n);
        g_stageManager.Reset();
        RequestBattleAction(CellPos{0, 1, 0}, CellPos{1, 2, 2}, c.n, c.rowBase);
        if (c.stage == 0) {
            EXPECT_FALSE(g_stageManager.HasPendingRequest());
            continue;
        }
        EXPECT_EQ(g_stageManager.PendingRequest().id, c.stage);
    }
    g_stageManager.Reset();
}

TEST_F(Outcome, ScriptRequestsPushTheirStages) {
    // "BattleCallMagic" 5 pushes stage 51 whatever row 5's effect index.
    g_game.tables.magic[5].v[MV_EFFECT] = 20;
    g_game.tables.magic[5].v[MV_OFFENSIVE] = 1;
    g_game.tables.magic[5].v[MV_RANGE] = 2;
    RequestBattleAction(CellPos{0, 1, 0}, CellPos{1, 2, 2}, 5, 0);
    ASSERT_EQ(g_stageManager.PendingRequest().id, 51);
    const auto* a = static_cast<const BattleAction*>(g_stageManager.PendingRequest().args.data);
    EXPECT_EQ(a->sides, 1);
    EXPECT_EQ(a->targets[6], 100);  // a row of three at the last column: columns 0..2
    EXPECT_EQ(a->targets[8], 100);
    EXPECT_EQ(a->caster.column, 1);
    g_stageManager.Reset();
    const int values[9] = {30, 0, -1, -1, -1, -1, -1, -1, -1};
    std::string traced;
    platform::SetDebugOutputSink([&](std::string_view t) { traced += t; });
    RequestBattleResult(0, values);  // no battle is open: nothing but a trace
    platform::SetDebugOutputSink({});
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    EXPECT_NE(traced.find("BattleSetDamage // no battle is open"), std::string::npos);
    g_battle.open = 1;
    RequestBattleResult(0, values);
    ASSERT_EQ(g_stageManager.PendingRequest().id, 122);
    const auto* r = static_cast<const BattleResultRequest*>(g_stageManager.PendingRequest().args.data);
    EXPECT_EQ(r->attackerSide, -1);
    EXPECT_EQ(r->cells[2], -1);
    g_stageManager.Reset();
}

}  // namespace
