// The effect base on the manual clock: the course of its states with the
// cut-ins, the camera, the unit copies, the skip by a click and with the
// animations off, the clean-up, and the cast voices.
#include <gtest/gtest.h>

#include <string>

#include "BattleFxTestUtil.h"
#include "battlefx/CastVoiceTable.h"
#include "battlefx/EffectStage.h"
#include "platform/Messages.h"

namespace {

// A variant as the hooks' contract has it: the cast pose in Setup, Cast
// left for the cut-ins once the caster is past its cast, an impact of three
// frames, then the recover pose and the return once the caster idles.
class TestEffect : public CEffectStage {
public:
    explicit TestEffect(int id) : CEffectStage(id) {}
    void Setup() override {
        ++setups;
        StartCastPose();
        // Enter still leaves the stage in ZoomIn, as the courses below show, so the cast begins
        // only after the zoom frames.
        state = EFFECT_CAST;
    }
    void Step() override {
        // Only the three states a variant is in charge of are handled. Zoom, pan and both cut-in
        // states fall to the default, where the base class moves them on.
        switch (state) {
        case EFFECT_CAST:
            if (CasterMode() == ACTION_AFTER_CAST) {
                state = EFFECT_ELEMENT_CUT_IN;
                counter = 0;
            }
            break;
        case EFFECT_IMPACT:
            // Counts 1, 2, 3 and leaves on the third step, which relies on the counter being 0
            // when the impact begins.
            if (++counter == 3) {
                StartRecoverPose();
                state = EFFECT_RECOVER;
            }
            break;
        case EFFECT_RECOVER:
            if (CasterMode() == ACTION_IDLE) RequestReturn();
            break;
        default: break;
        }
    }
    void Release() override { ++releases; }
    // Counted so that tests can tell that Setup is skipped when the effect ends on entry, while
    // Release still runs on Leave.
    int setups = 0, releases = 0;
};

// Indexed by the stage's state value, so the order must follow the state constants. Impact stands
// before Pan here although the course pans first.
constexpr const char* kStateNames[] = {"ZoomIn",       "Cast",          "Impact",  "Pan",
                                       "ElementCutIn", "CriticalCutIn", "Recover", "Idle"};

class EffectStage : public battlefx_test::FxFixture {
public:
    // Skill 6 (damage, camera mode 0) of party character 0 on the enemy
    // standing on cell 6, a critical hit.
    static BattleAction PartySpell() {
        // Value-initialised, so cells that aren't flagged below are 0 and no targets. Cell 6 is
        // column 0 of row 2, counted as row * 3 + column.
        BattleAction a{};
        a.skill = 6;
        a.sides = 1;
        a.targets[6] = 100;
        a.critical = 1;
        a.caster = CellPos{0, 0, 0};
        return a;
    }
    // The same spell cast by that enemy on the party's cell 0.
    static BattleAction EnemySpell() {
        BattleAction a = PartySpell();
        a.sides = 3;
        // The action starts as a copy of the party's spell, so its old target has to be cleared or
        // cell 6 would stay flagged beside cell 0.
        a.targets[6] = 0;
        a.targets[0] = 100;
        a.caster = CellPos{1, 0, 2};
        return a;
    }

    // The states frame by frame ("Cast x3"), the cut-ins pushed (each
    // answered by its return at once) and the stage's own return.
    static std::string Course(CEffectStage& s, int limit = 200) {
        // Builds a run-length record of the states. The name is taken before Update, so the frame
        // that changes the state counts for the state it began in. A course that doesn't return
        // within the limit ends in "..." and matches no expected string.
        std::string out, last;
        int run = 0;
        auto flush = [&] {
            if (run) out += last + (run > 1 ? " x" + std::to_string(run) : "") + ", ";
            run = 0;
        };
        for (int f = 0; f < limit; ++f) {
            const std::string name = kStateNames[s.state];
            if (name != last) flush();
            last = name;
            ++run;
            s.Update();
            const StageRequest& r = g_stageManager.PendingRequest();
            if (Returned(s.stageId)) {
                flush();
                return out + "return";
            }
            if (r.id == kStageCutInFirst || r.id == kStageCutInFirst + 1) {
                const CutInRequest* cut = nullptr;
                EXPECT_TRUE(ReadStageData(&r.args, kStageDataCutIn, &cut));
                flush();
                last.clear();
                out += "push " + std::to_string(r.id) + " {" + std::to_string(cut->character) + "," +
                       std::to_string(cut->variant) + "}, ";
                // r refers to the manager's pending request, which the reset below clears, so the
                // id is copied first and the record behind cut is read before that as well.
                const int id = r.id;
                g_stageManager.Reset();
                // Stands in for the cut-in finishing: the effect is resumed with the id of the
                // stage it pushed and goes on from there.
                s.Resume(id, nullptr);
            }
        }
        return out + "...";
    }
};

TEST_F(EffectStage, StatesRunThroughTheCutInsToTheReturn) {
    struct Case {
        const char* what;
        int stageId;
        BattleAction action;
        int type;
        const char* course;
    };
    BattleAction normal = PartySpell();
    normal.critical = 0;
    // The element cut-in comes for the party on stage 57, but not on 52 or 89. The critical one
    // needs a party caster, a critical hit and an attack, and stage 89 leaves it out too. A state
    // whose cut-in is left out still takes its one frame, so the two cut-in states appear in every
    // course.
    const Case cases[] = {
        {"party, critical", 57, PartySpell(), MAGIC_ATTACK,
         "ZoomIn x10, Cast x3, ElementCutIn, push 125 {0,1}, CriticalCutIn, push 124 {0,0}, Pan x10, Impact x3, "
         "Recover x3, return"},
        {"enemy", 57, EnemySpell(), MAGIC_ATTACK,
         "ZoomIn x10, Cast x3, ElementCutIn, CriticalCutIn, Pan x10, Impact x3, Recover x3, return"},
        {"party, not critical", 57, normal, MAGIC_ATTACK,
         "ZoomIn x10, Cast x3, ElementCutIn, push 125 {0,1}, CriticalCutIn, Pan x10, Impact x3, Recover x3, return"},
        {"party heal, critical", 57, PartySpell(), MAGIC_HEAL,
         "ZoomIn x10, Cast x3, ElementCutIn, push 125 {0,1}, CriticalCutIn, Pan x10, Impact x3, Recover x3, return"},
        {"party, critical, no element", 52, PartySpell(), MAGIC_ATTACK,
         "ZoomIn x10, Cast x3, ElementCutIn, CriticalCutIn, push 124 {0,0}, Pan x10, Impact x3, Recover x3, return"},
        {"character skill, critical", 89, PartySpell(), MAGIC_ATTACK,
         "ZoomIn x10, Cast x3, ElementCutIn, CriticalCutIn, Pan x10, Impact x3, Recover x3, return"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The type is read from the magic table and not from the action, so each case writes it
        // before entering. Skill 6 is the one PartySpell casts.
        g_game.tables.magic[6].v[MV_TYPE] = c.type;
        TestEffect stage(c.stageId);
        EnterWith(stage, 0, c.action);
        EXPECT_EQ(stage.setups, 1);
        EXPECT_EQ(Course(stage), c.course);
        stage.Leave();
        g_stageManager.Reset();
    }
}

TEST_F(EffectStage, CopiesTakeTheCasterAndTheStandingTargets) {
    // Character 0 on its own grid: every cell flagged; its own cell is not
    // a target, empty cells give no copy.
    BattleAction a = PartySpell();
    a.sides = 0;
    for (int32_t& t : a.targets) t = 100;
    TestEffect stage(52);
    EnterWith(stage, 0, a);
    EXPECT_TRUE(g_battle.backdropSprite.visible);
    ASSERT_EQ(stage.casterCopy, &stage.partyCopies[0]);
    EXPECT_EQ(stage.casterCopy->actionMode, ACTION_CAST);
    EXPECT_EQ(stage.casterCopy->pattern, 2);
    // Three characters stand on the grid and the caster isn't counted, which leaves two.
    EXPECT_EQ(stage.targetCopyCount, 2);
    EXPECT_EQ(stage.partyCopies[1].id, 1);
    EXPECT_EQ(stage.partyCopies[2].id, 2);
    EXPECT_EQ(stage.partyCopies[2].cell.column, 2);
    // A copy takes over its unit's place on the screen, so the switch from unit to copy doesn't
    // make it jump.
    EXPECT_EQ(stage.partyCopies[2].sprite.dest.left, g_battle.Unit(0, 2).sprite.dest.left);
    EXPECT_FALSE(stage.partyCopies[3].Standing());
    EXPECT_FALSE(stage.enemyCopies[0].Standing());
    EXPECT_EQ(g_game.presentRequest.mode, kPresentCrossfade);
    EXPECT_EQ(g_game.presentRequest.steps, 8);
    // The copies animate, the battle's units do not.
    const int before = g_battle.Unit(0, 1).frameIndex;
    // Eleven updates are enough for a copy's frame index to move off 0, while the unit it was
    // taken from must keep its own.
    for (int n = 0; n < 11; ++n) stage.Update();
    EXPECT_EQ(g_battle.Unit(0, 1).frameIndex, before);
    EXPECT_NE(stage.partyCopies[1].frameIndex, 0);

    // Leaving hides the backdrop, empties the copies and calls Release once, so nothing of the
    // effect stays over the battle.
    stage.Leave();
    EXPECT_FALSE(g_battle.backdropSprite.visible);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(stage.partyCopies[i].Standing());
    EXPECT_EQ(stage.releases, 1);
}

TEST_F(EffectStage, TheCameraZoomsOntoTheCasterThenPansNineTenthsOfTheWay) {
    TestEffect stage(52);
    EnterWith(stage, 0, PartySpell());
    const POINT cell = g_battle.GetCellPos(0, 0, 0, true);
    EXPECT_EQ(stage.casterPoint.x, cell.x);
    // The camera aims 100 pixels above the cell's point, for the caster and the target alike.
    EXPECT_EQ(stage.casterPoint.y, cell.y - 100);
    const POINT target = g_battle.GetCellPos(1, 0, 2, true);
    EXPECT_EQ(stage.cameraTarget.x, target.x);
    EXPECT_EQ(stage.cameraTarget.y, target.y - 100);

    const RECT& view = g_game.viewport.view;
    stage.Update();
    // 0.95 handed over as a float: 759 x 569.
    EXPECT_EQ(view.right - view.left, 759);
    // 0.95 of 800 x 600 would be 760 x 570, but the nearest float lies just below 0.95, so the
    // products fall short and are cut down to 759 and 569.
    EXPECT_EQ(view.bottom - view.top, 569);
    for (int n = 1; n < 10; ++n) stage.Update();
    // Ten steps of 0.05 bring the zoom to 0.5, which makes the view 400 x 300 around the caster.
    EXPECT_EQ(view.right - view.left, 400);
    EXPECT_EQ((view.left + view.right) / 2, stage.casterPoint.x);
    EXPECT_EQ((view.top + view.bottom) / 2, stage.casterPoint.y);
    // Jumps straight to the pan, past the cast and the cut-ins. The counter is cleared with it
    // because the pan counts its frames from 0.
    stage.state = EFFECT_PAN;
    stage.counter = 0;
    for (int n = 0; n < 10; ++n) stage.Update();
    EXPECT_EQ(stage.state, EFFECT_IMPACT);
    // The ten pan frames use the factors 0 to 9 and panStep is a tenth of the way, so the last
    // view lies nine steps from the caster. The sum is cut to whole pixels as the stage does it.
    const int x = static_cast<int>(stage.casterPoint.x + 9 * static_cast<double>(stage.panStep.x));
    const int y = static_cast<int>(stage.casterPoint.y + 9 * static_cast<double>(stage.panStep.y));
    // Half of the 400 x 300 view is taken off, since x and y are its centre.
    EXPECT_EQ(view.left, x - 200);
    EXPECT_EQ(view.top, y - 150);
    EXPECT_NE(x, stage.cameraTarget.x);
}

TEST_F(EffectStage, TheCameraBoxByTargetsSkillAndMode) {
    const POINT first = g_battle.GetCellPos(0, 0, 0, true), last = g_battle.GetCellPos(0, 2, 2, true);
    struct Case {
        const char* what;
        int skill, mode;
        bool flagged;
        POINT target;
    };
    // Mode 1 aims 50 pixels higher than mode 0, at 150 above the box instead of 100. With no cell
    // flagged the box is centred on (0, -2000), hence -2100 and -2150. Mode 2 ignores the targets:
    // (600, 500) is the centre of the resting view, which runs from (200, 200) to (1000, 800).
    const Case cases[] = {
        // Skill 21 takes in cell 8 and a box 368 wide left of its right edge.
        {"skill 21", 21, 0, true, {last.x - 184, last.y - 100}},
        {"skill 21, mode 1", 21, 1, true, {last.x - 184, last.y - 150}},
        {"no cell, mode 0", 6, 0, false, {0, -2100}},
        {"no cell, mode 1", 6, 1, false, {0, -2150}},
        {"mode 2", 6, 2, true, {600, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_game.tables.magic[static_cast<size_t>(c.skill)].v[MV_CAMERA] = c.mode;
        BattleAction a = PartySpell();
        a.skill = c.skill;
        a.sides = 0;
        a.targets[6] = 0;
        a.targets[0] = c.flagged ? 100 : 0;
        TestEffect stage(52);
        EnterWith(stage, 0, a);
        EXPECT_EQ(stage.cameraTarget.x, c.target.x);
        EXPECT_EQ(stage.cameraTarget.y, c.target.y);
        // Skill 21 flags cell 8 in the stage's own action during Enter, although the record passed
        // in left it at 0.
        EXPECT_EQ(stage.action.targets[8], c.skill == 21 ? 1 : 0);
        // The caster stands on cell 0, so the pan starts at first.x and each step is a tenth of
        // the distance.
        EXPECT_FLOAT_EQ(stage.panStep.x, static_cast<float>((c.target.x - first.x) * 0.1));
        stage.Leave();
        g_stageManager.Reset();
    }
}

TEST_F(EffectStage, WithoutACameraTheViewStaysButTheFramesPass) {
    // A camera mode of -1 turns the camera off. The ten zoom frames still pass before the cast, so
    // the timing is the same as with a camera.
    g_game.tables.magic[6].v[MV_CAMERA] = -1;
    TestEffect stage(52);
    EnterWith(stage, 0, PartySpell());
    for (int n = 0; n < 10; ++n) stage.Update();
    EXPECT_EQ(stage.state, EFFECT_CAST);
    EXPECT_EQ(g_game.viewport.view.left, 200);
    EXPECT_EQ(g_game.viewport.view.right, 1000);
}

TEST_F(EffectStage, AnimationsOffReturnAtOnceAndLeaveStillCleansUp) {
    // Has to be off before Enter, which reads it there: the return is already pending when Enter
    // comes back, and Setup hasn't run.
    g_game.config[CFG_ANIMATIONS] = 0;
    TestEffect stage(52);
    EnterWith(stage, 0, PartySpell());
    EXPECT_TRUE(Returned(52));
    EXPECT_EQ(stage.state, EFFECT_IDLE);
    EXPECT_EQ(stage.setups, 0);
    EXPECT_FALSE(g_battle.backdropSprite.visible);
    EXPECT_FALSE(stage.partyCopies[0].Standing());
    stage.Update();  // idle: nothing moves
    EXPECT_EQ(stage.state, EFFECT_IDLE);

    // The effect ended before it touched anything, so the test itself disturbs what Leave must
    // restore: the zoom, the view's place, the cast voice and a loaded sound slot.
    g_game.viewport.Zoom(0.5f);
    g_game.viewport.MoveTo(0, 0);
    g_battle.castVoice.SetName("VBA00_00");
    WriteSe("SEB_0046");
    ASSERT_TRUE(g_battle.effectSe[39].Load("SEB_0046"));
    stage.Leave();
    // Release runs here without a Setup before it, so a variant's Release must cope with resources
    // that were never loaded.
    EXPECT_EQ(stage.releases, 1);
    EXPECT_FLOAT_EQ(g_game.viewport.zoom, 1.0f);
    EXPECT_EQ(g_game.viewport.view.left, 200);
    EXPECT_EQ(g_game.viewport.view.top, 200);
    // The view is back at full size from (200, 200): 200 + 800 = 1000 and 200 + 600 = 800.
    EXPECT_EQ(g_game.viewport.view.right, 1000);
    EXPECT_EQ(g_game.viewport.view.bottom, 800);
    EXPECT_STREQ(g_battle.castVoice.name, "");
    EXPECT_STREQ(g_battle.effectSe[39].name, "");
    EXPECT_EQ(g_game.presentRequest.mode, kPresentCrossfade);
    // Leaving asks for a shorter crossfade, 5 steps against the 8 on entering.
    EXPECT_EQ(g_game.presentRequest.steps, 5);
}

TEST_F(EffectStage, NobodyOnTheCasterCellEndsTheEffectAtOnce) {
    BattleAction a = PartySpell();
    // Column 2 of row 2 is cell 8 of the party's grid, where nobody stands.
    a.caster = CellPos{0, 2, 2};
    TestEffect stage(57);
    EnterWith(stage, 0, a);
    EXPECT_TRUE(Returned(57));
    EXPECT_EQ(stage.state, EFFECT_IDLE);
    EXPECT_EQ(stage.setups, 0);
    // The pointer stays null in this case, so code that runs after such an entry must not follow
    // it.
    EXPECT_EQ(stage.casterCopy, nullptr);
    EXPECT_FALSE(g_battle.backdropSprite.visible);
}

TEST_F(EffectStage, AButtonReleaseEndsTheEffectAndGoesOn) {
    TestEffect stage(52);
    EnterWith(stage, 0, PartySpell());
    // Four frames are still within the zoom, so the click is tested before the cast has begun.
    for (int n = 0; n < 4; ++n) stage.Update();
    EXPECT_EQ(stage.OnMessage(WM_MOUSEMOVE, 0, 0), 0);
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    EXPECT_EQ(stage.OnMessage(WM_LBUTTONUP, 0, 0), 0);
    EXPECT_TRUE(Returned(52));
    // The left button's request is cleared so that the next check can only be met by the right
    // button's release.
    g_stageManager.Reset();
    EXPECT_EQ(stage.OnMessage(WM_RBUTTONUP, 0, 0), 0);
    EXPECT_TRUE(Returned(52));
}

TEST_F(EffectStage, TheCastStartsTheCastersVoice) {
    TestEffect stage(52);
    g_game.tables.magic[30].v[MV_CAMERA] = 0;
    BattleAction a = PartySpell();
    a.skill = 30;  // the upgraded skill 6 shares its voice
    EnterWith(stage, 0, a);
    // The ten zoom frames leave the voice unnamed; the update after them is the first of the cast
    // and sets it.
    for (int n = 0; n < 10; ++n) stage.Update();
    EXPECT_STREQ(g_battle.castVoice.name, "");
    stage.Update();
    EXPECT_STREQ(g_battle.castVoice.name, "VBA00_21");
}

TEST(CastVoiceTable, HoldsItsNamesWhereTheRowsSay) {
    int names = 0;
    for (const CastVoiceRow& row : CastVoiceTable)
        for (const CastVoiceName& n : row) names += n.Empty() ? 0 : 1;
    // The total catches a name lost or added anywhere in the table, while the cells below check
    // single places, empty ones included.
    EXPECT_EQ(names, 191);
    struct Cell {
        int row, column;
        const char* name;
    };
    const Cell cells[] = {
        {0, 0, "VBA00_00"},   {0, 5, "VBA00_05"}, {0, 6, "VBA00_21"}, {0, 12, "VBA00_14"}, {0, 23, "VBA00_12"},
        {4, 1, "VBF00_01"},   {5, 8, "VBE00_23"}, {5, 0, ""},         {8, 13, ""},         {9, 20, "VBK00_09"},
        {10, 22, "VBL00_11"}, {11, 0, ""},        {12, 23, ""},
    };
    for (const Cell& c : cells) EXPECT_STREQ(CastVoiceTable[c.row][c.column].text, c.name) << c.row << "," << c.column;
}

TEST(CastVoiceTable, TheVoiceOfACastByStageCasterAndSkill) {
    struct Case {
        int stageId, side, unitId, animSet, skillId;
        const char* voice;  // null: silence
    };
    // A party caster finds its row by unitId, an enemy by its animation set: set 15 leads to row 8
    // and set 17 to row 10, 7 less each time. Skills 6 and 30 are 24 apart and share column 6.
    // Stages 88 and 92 have a voice for one character's special, so on 92 character 4 speaks and 3
    // is silent.
    const Case cases[] = {
        {46, 0, 0, 0, 30, "VBA00_21"},    // skill 30 shares skill 6's voice
        {82, 0, 1, 1, 6, "VBB00_21"},     //
        {57, 1, 20, 15, 13, nullptr},     // row 8 has no voice in column 13
        {57, 1, 20, 17, 22, "VBL00_11"},  //
        {57, 1, 20, 12, 0, nullptr},      // an enemy set without voices
        {57, 0, 13, 0, 0, nullptr},       // no such character
        {57, 0, 11, 0, 0, nullptr},       // row 11 is empty
        {57, 0, 0, 0, 48, nullptr},       // not a magic skill
        {57, 0, -1, -1, 0, nullptr},      // nobody on the cell
        {92, 0, 4, 4, 64, "VBF02_00"},    //
        {92, 0, 3, 3, 64, nullptr},       // another character's special
        {88, 0, 0, 0, 60, "VBA02_00"},    //
        {120, 1, 20, 13, 60, nullptr},    // the normal attack
        {97, 1, 20, 13, 100, nullptr},    // monster skills
    };
    for (const Case& c : cases) {
        const char* v = CastVoiceFor(c.stageId, c.side, c.unitId, c.animSet, c.skillId);
        EXPECT_STREQ(v ? v : "(none)", c.voice ? c.voice : "(none)") << c.stageId << " " << c.unitId;
    }
}

}  // namespace
