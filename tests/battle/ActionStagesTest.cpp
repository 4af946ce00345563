// The magic, special, pair-attack and item stages driven by hand on the
// skirmish: the lists, the targeting, the effect pushes, the result request
// and the return. The effect, cut-in and result stages are not run: each
// test resumes the stage with the closed id they would return with.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BattleTestUtil.h"
#include "battle/BattleRequests.h"
#include "battle/ItemUseStage.h"
#include "battle/MagicSelectStage.h"
#include "battle/PairAttackSelectStage.h"
#include "battle/SpecialSelectStage.h"
#include "gfx/ScreenOverlay.h"
#include "platform/Clock.h"
#include "stage/StageManager.h"

namespace {

// Cells are numbered row by row, three to a row: 2 * 3 + 0 = 6. At() splits the number the other
// way.
constexpr int kEnemyCell = 6;  // the skirmish's enemy: column 0, row 2

// Keeps one stage alive at a time and stands in for the stage manager's loop: Enter starts the
// stage, Click and Button feed it input, and Pending, Returned and Block read the request it left.
// A test then calls Suspend or Resume itself.
class ActionStages : public battle_test::BattleFixture {
public:
    void SetUp() override {
        BattleFixture::SetUp();
        SetUpSkirmish();
        g_game.tables.magic.resize(140);
        // Each row carries its own index. The 140 rows reach past 130, the highest row a test
        // names.
        for (int i = 0; i < 140; ++i) g_game.tables.magic[static_cast<size_t>(i)].v[0] = i;
        for (ItemRow& item : g_game.tables.items) item.v[3] = item.v[4] = -1;
        for (int i = 0; i < 3; ++i) {
            // A slot of -1 holds no magic, so a test's list shows just the magics that test puts
            // in.
            for (int32_t& slot : Stats(i).magicSlots) slot = -1;
            Stats(i).heldItem = -1;
        }
        g_game.viewport.Init(800, 600, 1200, 800);
        g_battle.open = 1;
        g_stageManager.Reset();
    }
    void TearDown() override {
        // The stage is destroyed first, while the battle it was entered on is still set up.
        stage.reset();
        g_stageManager.Reset();
        BattleFixture::TearDown();
    }

    static UnitStats& Stats(int i) { return g_battle.Unit(0, i).stats; }
    static MagicRow& Row(int i) { return g_game.tables.magic[static_cast<size_t>(i)]; }
    // A row's effect index, offensive flag, range pattern and MP cost.
    static void SetRow(int i, int effect, int offensive, int range = 0, int cost = 0) {
        Row(i).v[MV_EFFECT] = effect;
        Row(i).v[MV_OFFENSIVE] = offensive;
        Row(i).v[MV_RANGE] = range;
        Row(i).v[MV_MP_COST] = cost;
    }
    // Unit 0's held item 5 names skill row `row` (and effect `effect`).
    static void HoldItem(int row, int effect = -1) {
        // A row of -1 leaves the item without a skill, and an effect of -1 without a special
        // effect.
        g_game.tables.items[5].v[2] = row;
        g_game.tables.items[5].v[3] = effect;
        Stats(0).heldItem = 5;
    }

    template <class T>
    T& Enter(int unit) {
        // The new stage replaces the old one, which is destroyed, so a reference from an earlier
        // Enter must not be used afterwards. The reference returned here stays valid because only
        // the pointer moves. A request left by the old stage is not cleared: tests call Reset
        // where it could be mistaken for a new one.
        auto s = std::make_unique<T>();
        T& typed = *s;
        stage = std::move(s);
        StageArgs args;
        args.arg = unit;
        stage->Enter(&args);
        return typed;
    }
    // 0 stands for no request. Nothing here carries requests out, so one stays readable until a
    // later request or Reset replaces it.
    static int Pending() { return g_stageManager.HasPendingRequest() ? g_stageManager.PendingRequest().id : 0; }
    // The return must also name the current stage's own id, so a return left by a different stage
    // type does not pass.
    bool Returned() const {
        return Pending() == STAGE_RETURN && g_stageManager.PendingRequest().args.arg == stage->stageId;
    }
    template <class T>
    static T Block(StageDataType type) {
        const T* block = nullptr;
        // A missing block fails the test but yields a zeroed T, so the caller's checks run on
        // without a null dereference.
        EXPECT_TRUE(ReadStageData(&g_stageManager.PendingRequest().args, type, &block));
        return block ? *block : T{};
    }
    // The screen point at the centre of a cell.
    static POINT At(int side, int cell) { return g_battle.GetCellPos(side, cell % 3, cell / 3, true); }
    void Send(UINT msg, POINT p) { stage->OnMessage(msg, 0, MAKELPARAM(p.x, p.y)); }
    // The move comes first, so the stage has seen the pointer over the cell before the button is
    // released there.
    void Click(int side, int cell) {
        Send(WM_MOUSEMOVE, At(side, cell));
        Send(WM_LBUTTONUP, At(side, cell));
    }
    // The value is the commandValue of a list row, which counts from 0: Button(0) picks the first
    // row.
    void Button(int value) { stage->OnMessage(UIM_BUTTON_CLICK, 0, value); }
    // Pair 0 for unit 1: its partner, character 0, stands next to it.
    static void StrongPartner() {
        Stats(0).stats[5] = 331;
        Stats(0).stats[6] = 351;
    }

    std::unique_ptr<CStage> stage;
};

TEST_F(ActionStages, MagicRowsAreEnabledByMpAndAnEmptyListLeavesByRightClickOnly) {
    // The used slots have gaps between them, but the list packs them: slots 1 and 4 become rows 0
    // and 1. With 10 MP, a cost of 10 is still affordable and 11 is not.
    Stats(0).magicSlots[1] = 3;
    Stats(0).magicSlots[4] = 30;
    Stats(0).Mp() = 10;
    SetRow(3, 3, 1, 0, 10);
    SetRow(30, 3, 1, 0, 11);
    CMagicSelectStage& magic = Enter<CMagicSelectStage>(0);
    ASSERT_EQ(magic.list.count, 2);
    EXPECT_EQ(magic.list.listed[0], 3);
    EXPECT_EQ(magic.list.listed[1], 30);
    EXPECT_EQ(magic.list.rows[0].enabled, 1);
    EXPECT_EQ(magic.list.rows[0].state, CUIButton::NORMAL);
    EXPECT_EQ(magic.list.rows[1].enabled, 0);  // one MP short
    EXPECT_EQ(magic.list.rows[1].state, CUIButton::DISABLED);
    // Rows start at y 120 and are 38 pixels apart.
    EXPECT_EQ(magic.list.rows[1].rect.top, 120 + 38);
    EXPECT_EQ(magic.list.rows[1].commandValue, 1);

    // Unit 1 has no magic at all. This Enter destroys the stage that the reference above points
    // to.
    CMagicSelectStage& empty = Enter<CMagicSelectStage>(1);
    EXPECT_EQ(empty.list.count, 0);
    Button(0);
    Click(1, kEnemyCell);
    Click(0, 1);
    EXPECT_EQ(Pending(), 0);
    Send(WM_RBUTTONUP, At(0, 1));
    EXPECT_TRUE(Returned());
}

TEST_F(ActionStages, MagicIsAimedAtACellWithAStandingUnitAndRightClickGoesBackToTheList) {
    Stats(1).magicSlots[0] = 3;
    SetRow(3, 3, 1);
    CMagicSelectStage& magic = Enter<CMagicSelectStage>(1);
    Button(0);
    EXPECT_EQ(magic.mode, CMagicSelectStage::MODE_TARGET);
    // The rows are switched off while aiming, so they cannot be picked then, and come back on with
    // the list.
    EXPECT_EQ(magic.list.rows[0].enabled, 0);
    Click(1, 8);  // no enemy there
    EXPECT_EQ(Pending(), 0);
    // The first right click only cancels the aim. No return is requested, unlike a right click in
    // the list.
    Send(WM_RBUTTONUP, At(1, 8));
    EXPECT_EQ(magic.mode, CMagicSelectStage::MODE_LIST);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(magic.list.rows[0].enabled, 1);

    Button(0);
    g_battle.critical[1] = 1;
    Click(1, kEnemyCell);
    // The effect stage's id is the family's first id plus the row's effect index, here 3.
    ASSERT_EQ(Pending(), kStageMagicEffectFirst + 3);
    const BattleAction a = Block<BattleAction>(kStageDataBattleAction);
    EXPECT_EQ(a.skill, 3);
    EXPECT_EQ(a.sides, 1);
    // Targets are indexed by cell, and 100 marks the one aimed at.
    EXPECT_EQ(a.targets[kEnemyCell], 100);
    EXPECT_EQ(a.critical, 1);
    EXPECT_EQ(a.caster.column, 1);
}

TEST_F(ActionStages, Magic21LaunchesWithoutATarget) {
    Stats(0).magicSlots[2] = CMagicSelectStage::kUntargetedMagic;
    SetRow(21, 21, 0);
    Enter<CMagicSelectStage>(0);
    // Picking the row is enough: no cell is clicked before the effect is requested.
    Button(0);
    ASSERT_EQ(Pending(), kStageMagicEffectFirst + 21);
    EXPECT_EQ(Block<BattleAction>(kStageDataBattleAction).skill, 21);
}

// Each stage aimed at the enemy (the special at its own cell), with its
// effect index in range and out of it: the result request it makes after
// the effect, or at once when the effect is refused.
TEST_F(ActionStages, EachStageRequestsTheResultOfItsAction) {
    // setUp writes the table rows and must run before drive, which enters the stage and aims it.
    // The stage that drive returns belongs to the fixture and lasts until the next Enter.
    struct Case {
        const char* name;
        std::function<void(int effect)> setUp;
        std::function<CStage&()> drive;  // up to the effect push
        EffectFamily family;
        int unit, skill, targetSide, cell, noMpCost;
    };
    // The special needs no click, as entering it launches it on unit 2's own cell. The item first
    // asks for a cut-in, so its drive resumes from that to reach the effect. Only the item's
    // result is free of MP cost.
    const Case cases[] = {
        {"magic", [](int e) { Stats(1).magicSlots[0] = 3, SetRow(3, e, 1); },
         [&]() -> CStage& {
             CStage& s = Enter<CMagicSelectStage>(1);
             Button(0);
             Click(1, kEnemyCell);
             return s;
         },
         kMagicEffects, 1, 3, 1, kEnemyCell, 0},
        {"special", [](int e) { SetRow(62, e, 0); }, [&]() -> CStage& { return Enter<CSpecialSelectStage>(2); },
         kSpecialEffects, 2, 62, 0, 2, 0},
        {"pair", [](int e) { StrongPartner(), SetRow(50, e, 1); },
         [&]() -> CStage& {
             CStage& s = Enter<CPairAttackSelectStage>(1);
             Button(0);
             Click(1, kEnemyCell);
             return s;
         },
         kPairEffects, 1, 50, 1, kEnemyCell, 0},
        {"item", [](int e) { HoldItem(7), SetRow(7, e, 1); },
         [&]() -> CStage& {
             CStage& s = Enter<CItemUseStage>(0);
             Click(1, kEnemyCell);
             EXPECT_EQ(Pending(), kStageCutInLast);
             s.Resume(kStageCutInLast, nullptr);
             return s;
         },
         kMagicEffects, 0, 7, 1, kEnemyCell, 1},
    };
    for (const Case& c : cases) {
        for (const bool inRange : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (inRange ? " in range" : " out of range"));
            // Clears the previous round's result request, which would otherwise satisfy the checks
            // below.
            g_stageManager.Reset();
            // The out-of-range index is the first one past the family: first + (last - first + 1)
            // is last + 1. The index 2 differs from every skill row used, so a mix-up of the two
            // would show.
            const int effect = inRange ? 2 : c.family.last - c.family.first + 1;
            c.setUp(effect);
            CStage& s = c.drive();
            // A refused effect pushes no stage, so there is nothing to resume from and the result
            // is already pending.
            if (inRange) {
                ASSERT_EQ(Pending(), c.family.first + effect);
                s.Resume(c.family.first + effect, nullptr);
            }
            ASSERT_EQ(Pending(), kStageBattleResult);
            const BattleResultRequest r = Block<BattleResultRequest>(kStageDataBattleResult);
            EXPECT_EQ(r.attacker, c.unit);
            EXPECT_EQ(r.attackerSide, 0);
            EXPECT_EQ(r.skill, c.skill);
            EXPECT_EQ(r.targetSide, c.targetSide);
            // All nine cells are compared, so a hit spilling onto a neighbour fails too.
            for (int k = 0; k < 9; ++k) EXPECT_EQ(r.cells[k], k == c.cell ? 100 : 0) << k;
            EXPECT_EQ(r.noMpCost, c.noMpCost);
        }
    }
}

TEST_F(ActionStages, TheResultEndsTheActionAndMagicUsesUpAnExtraCast) {
    Stats(1).magicSlots[0] = 3;
    SetRow(3, 3, 1);
    g_battle.Status(0, 1).extraMagic = 2;
    Enter<CMagicSelectStage>(1);
    Button(0);
    Click(1, kEnemyCell);
    // The manager would suspend the stage while the effect runs. The counter sprite is hidden for
    // that time and shown again by the end.
    stage->Suspend(kStageMagicEffectFirst + 3);
    EXPECT_FALSE(g_battle.gfx.counterSprite.visible);
    stage->Resume(kStageMagicEffectFirst + 3, nullptr);
    // The second resume, from the result, closes the action: extra casts drop from 2 to 1 and the
    // unit is marked as having acted.
    stage->Resume(kStageBattleResult, nullptr);
    EXPECT_EQ(g_battle.Status(0, 1).extraMagic, 1);
    EXPECT_EQ(g_battle.Unit(0, 1).acted, 1);
    EXPECT_TRUE(g_battle.gfx.counterSprite.visible);
    EXPECT_TRUE(Returned());
}

TEST_F(ActionStages, ASpecialBelongsToCharacters0To4) {
    // 5 is the first id past the range, and the stage returns on entry.
    g_battle.Unit(0, 0).id = 5;
    Enter<CSpecialSelectStage>(0);
    EXPECT_TRUE(Returned());
}

TEST_F(ActionStages, TheRandomEnemyTargetWithNoEnemyStandingIsNone) {
    SetRow(63, 3, 1);
    // Character 3's special is row 63. With the enemy knocked out the action is still launched,
    // with every target left at 0.
    g_battle.Unit(0, 0).id = 3;
    g_battle.Unit(1, 0).state = UNIT_KNOCKED_OUT;
    Enter<CSpecialSelectStage>(0);
    ASSERT_EQ(Pending(), kStageCharacterSkillFirst + 3);
    for (int32_t t : Block<BattleAction>(kStageDataBattleAction).targets) EXPECT_EQ(t, 0);

    // The item that casts the same special.
    g_stageManager.Reset();
    // Back to character 0, so the skill stage requested below follows from the item's row and not
    // from who holds it.
    g_battle.Unit(0, 0).id = 0;
    HoldItem(63);
    Enter<CItemUseStage>(0);
    ASSERT_EQ(Pending(), kStageCutInLast);
    stage->Resume(kStageCutInLast, nullptr);
    ASSERT_EQ(Pending(), kStageCharacterSkillFirst + 3);
    for (int32_t t : Block<BattleAction>(kStageDataBattleAction).targets) EXPECT_EQ(t, 0);

    // Resuming from the cut-in again makes the stage choose its target anew. With a single enemy
    // standing the random choice has one possible outcome.
    g_battle.Unit(1, 0).state = UNIT_STANDING;
    stage->Resume(kStageCutInLast, nullptr);
    EXPECT_EQ(Block<BattleAction>(kStageDataBattleAction).targets[kEnemyCell], 100);
}

TEST_F(ActionStages, APairAttackNeedsAnAdjacentStrongPartnerButNoTarget) {
    SetRow(50, 1, 1, 0, 5);
    Enter<CPairAttackSelectStage>(1);
    EXPECT_TRUE(Returned());  // the partner is too weak

    g_stageManager.Reset();
    StrongPartner();
    Enter<CPairAttackSelectStage>(2);  // two columns away
    EXPECT_TRUE(Returned());

    g_stageManager.Reset();
    CPairAttackSelectStage& pair = Enter<CPairAttackSelectStage>(1);
    ASSERT_EQ(pair.list.count, 1);
    EXPECT_EQ(pair.list.rows[0].state, CUIButton::DISABLED);  // no MP
    Stats(1).Mp() = 5;
    // Entered again so the list is built with the new MP, where exactly the cost of 5 is enough.
    // The stage behind the earlier reference is gone after this.
    CPairAttackSelectStage& ready = Enter<CPairAttackSelectStage>(1);
    EXPECT_EQ(ready.list.rows[0].enabled, 1);
    Button(0);
    EXPECT_EQ(ready.list.rows[0].enabled, 0);  // hidden rows take no clicks
    // Cell 8 holds no enemy. Magic ignores such a click, but a pair attack launches and marks the
    // cell.
    Click(1, 8);
    ASSERT_EQ(Pending(), kStagePairAttackFirst + 1);
    const PairAttackAction a = Block<PairAttackAction>(kStageDataPairAttack);
    EXPECT_EQ(a.offensive, 1);
    EXPECT_EQ(a.fromItem, 0);
    EXPECT_EQ(a.targets[8], 100);
    EXPECT_EQ(a.actor.column, 1);
    EXPECT_EQ(a.partner.column, 0);
}

TEST_F(ActionStages, AnItemWithoutASkillRowOrWinDoesNothing) {
    // With neither a skill row nor an effect the stage returns on entry, the item stays held and
    // the turn is not spent.
    HoldItem(-1);
    Enter<CItemUseStage>(0);
    EXPECT_TRUE(Returned());
    EXPECT_EQ(Stats(0).heldItem, 5);
    EXPECT_EQ(g_battle.Unit(0, 0).acted, 0);
}

TEST_F(ActionStages, TheWinItemWinsTheBattle) {
    g_overlays.CreateAll();
    // Filled white first, so the black pixel read at the end must come from the stage's own fade.
    g_overlays.flash.Fill(0x00FFFFFF);
    HoldItem(-1, ItemEffectIndex("Win"));
    Enter<CItemUseStage>(0);
    ASSERT_EQ(Pending(), kStageCutInLast);
    const CutInRequest cutIn = Block<CutInRequest>(kStageDataCutIn);
    EXPECT_EQ(cutIn.character, 0);
    // The win and the spent turn are recorded on entry, before the cut-in has been resumed from.
    EXPECT_EQ(g_battle.result, 1);
    EXPECT_EQ(g_battle.Unit(0, 0).acted, 1);
    const uint32_t before = platform::ClockMs();
    stage->Resume(kStageCutInLast, nullptr);
    // Resume itself blocks for at least a second. The unsigned difference stays right even if the
    // millisecond clock wraps in between.
    EXPECT_GE(platform::ClockMs() - before, 1000u);
    EXPECT_FALSE(g_overlays.flash.sprite.visible);
    COLORREF pixel = 1;
    ASSERT_TRUE(g_overlays.flash.image.GetPixel(400, 300, &pixel));
    EXPECT_EQ(pixel & 0x00FFFFFF, 0u);  // left black
    EXPECT_TRUE(Returned());
    g_overlays.ReleaseAll();
}

TEST_F(ActionStages, AnItemSkillWithoutAnEffectStageStaysUntilARightClick) {
    for (const int row : {85, 130}) {
        SCOPED_TRACE(row);
        g_stageManager.Reset();
        HoldItem(row);
        SetRow(row, 0, 0);
        Enter<CItemUseStage>(0);
        Click(0, 0);
        ASSERT_EQ(Pending(), kStageCutInLast);
        // Drops the cut-in request, so the 0 below shows that resuming asked for nothing new.
        g_stageManager.Reset();
        stage->Resume(kStageCutInLast, nullptr);
        EXPECT_EQ(Pending(), 0);
        Send(WM_RBUTTONUP, At(0, 0));
        EXPECT_TRUE(Returned());
        // Leaving this way does not use up the item.
        EXPECT_EQ(Stats(0).heldItem, 5);
    }
}

}  // namespace
