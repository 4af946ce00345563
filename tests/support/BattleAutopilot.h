// A player for tests: keyed on the stage on top, it answers each battle
// stage (and the game over's question and picture) with the mouse moves
// and clicks a player would make, reported through the platform's input so
// that they reach the stages as window messages, through their control
// lists. It plays one simple, deterministic way: with useSkills it first
// uses, once each in the battle, a special skill and a held item's skill
// when the command menu offers them; then the acting unit uses a held item
// that wins the battle, else opens the first pair attack listed for her on
// the first standing enemy when she can, else casts her first magic where
// its area reaches a standing unit when she can, else ends her turn.
// With useHeldItems each unit first uses her held item's skill.
// Against a single large enemy it first turns the unit panels to the
// enemy's side, to see its panel.
// With explore it tries, turn by turn, what has not played yet: on the
// preparation's tabs it slots each member's magic whose effect was not on
// top and equips items whose skill was not, then in the battle each unit
// moves next to a pair attack's opener when that pair was not seen, uses
// her special, her held item (one that calls a pair attack until a pair
// attack was called from an item), a pair attack not seen and a magic slot
// not seen; once no unit has anything new the held "Win" ends the battle (after
// one move, when none was made).
#pragma once

#include <cstdint>

#include "platform/Types.h"

class CStage;

namespace testing_support {

// The points it clicks, in screen coordinates (the 800 x 600 layer).
namespace autopilot {
// Command rows k = 0..5 (move, magic, special, pair, item, end): 130 x 38
// at (0, 120 + 38 k).
constexpr POINT CommandRow(int k) { return POINT{65, 120 + 38 * k + 19}; }
// Rows of the magic and pair-attack lists: 230 x 38 at (0, 120 + 38 row).
constexpr POINT ListRow(int row) { return POINT{115, 120 + 38 * row + 19}; }
// The dialogue's yes (50 x 24 at (413, 330)) and no (66 x 24 at (492, 330)).
constexpr POINT kYes{438, 342};
constexpr POINT kNo{525, 342};
constexpr POINT kAnywhere{400, 300};
// The side indicator (49 x 34 at (750, 566)), which turns the unit panels
// to the other side.
constexpr POINT kSideIndicator{774, 583};
// The OK (start) button of the preparation's tabs: 96 x 96 at (699, 458).
constexpr POINT kPrepOk{747, 506};
// Frames a click is given to reach its stage before the next one.
constexpr int kSettleFrames = 3;
}  // namespace autopilot

class BattleAutopilot {
public:
    // The answer to the game over's "fight again?": yes retries.
    bool retry = true;
    // Use a special and an item skill once each when offered.
    bool useSkills = false;
    // Try everything whose stage was not on top yet (above).
    bool explore = false;
    // Each unit first uses the skill of the item she holds (once a
    // battle: the item is used up in it).
    bool useHeldItems = false;
    // Once, a click ends the party magic effect of that stage (-1 none)
    // while it strikes, when it played through before.
    int cutShortStage = -1;

    // Call once a frame, before the frame runs: answers the stage on top
    // when no request is pending. True when it clicked.
    bool Step();

    // Clicks made per stage id (the tests read what was played).
    int clicks[160]{};
    // Frames each stage id spent on top (the effects played).
    int framesOnTop[160]{};
    // Cells clicked last, for the tests' messages.
    POINT lastClick{0, 0};

    // The screen centre of a cell; false when that point does not hit the
    // cell (the cell cannot be clicked).
    static bool CellPoint(int side, int column, int row, POINT* out);
    // The effect stage a skill row plays (magic, pair, special, item skill
    // or monster skill), -1 none.
    static int SkillStage(int row);
    bool Seen(int stage) const { return stage >= 0 && stage < 160 && framesOnTop[stage] > 0; }
    // An item's skill was seen: a pair attack's once one was called from an
    // item, any other once its stage was on top.
    bool ItemSkillSeen(int item) const;

private:
    void Click(POINT p, bool right = false);
    // The first standing unit of the side, or -1.
    static int FirstStanding(int side);
    static bool UnitPoint(int side, int index, POINT* out);
    // Whether the acting unit can cast its first listed magic.
    static bool CanCastFirstMagic(int unit, int* magic);
    // The cell to click for that magic: where its area takes in a
    // standing unit of its side; false when no cell does.
    static bool AimMagic(int magic, POINT* out);
    // Whether the first pair attack the list would show the unit strikes
    // the enemies and she can pay for it.
    static bool CanOpenPairAttack(int unit);
    bool AnswerCommand();
    // The click that cuts a party magic effect short (cutShortStage).
    bool CutShort(CStage* top);
    // A look at the enemies' panels when an enemy bears a status whose icon
    // was not looked at yet, then back to the party's; false when none.
    bool LookAtEnemyStatuses();
    // The special or item row, when useSkills wants it this turn; -1 none.
    int SkillCommand(int unit) const;
    bool AnswerMoveTarget();
    bool AnswerMagic();
    bool AnswerPairAttack();
    bool AnswerItem();

    // Explore: what the unit has that was not seen (-1 none): the list row
    // of a magic slot or a pair attack, the cell to move to.
    int NewMagicRow(int unit, POINT* aim) const;
    int NewPairRow(int unit) const;
    bool NewSpecial(int unit) const;
    bool NewItem(int unit) const;
    bool MoveForPair(int unit, POINT* cell) const;
    bool HasNew(int unit) const;
    bool AllTried() const;
    bool ExploreCommand(int unit);
    // The preparation's magic and item tabs (BattleAutopilotPrep.cpp).
    bool PlanMagic();
    bool PlanItems();

    CStage* visited_ = nullptr;  // the stage answered last
    int32_t visitTurn_ = -1;
    int steps_ = 0;  // answers given to that stage in that turn
    int settle_ = 0;
    bool usedSpecial_ = false, usedItem_ = false;
    int magicRow_ = 0, pairRow_ = 0;
    POINT aim_{0, 0}, moveCell_{0, 0};
    bool moveCellSet_ = false, actAfterMove_ = false;
    // The HUD's status icons (bit k: the panel's icon k) looked at on the
    // enemies' panels; whether the HUD shows them for that look.
    unsigned iconsLookedAt_ = 0;
    bool lookingAtEnemies_ = false;
    // Times each stage id came on top; whether an effect was cut short.
    int entries_[160]{};
    int lastTop_ = -1;
    bool cutShort_ = false;
    bool pairFromItemSeen_ = false;
    // The preparation: members visited on the tab shown, planned slots.
    int prepFirstMember_ = -1;
    bool prepWrapped_ = false;
    int plannedSlots_[16][6]{};  // per member the magic ids to carry, -1 none
    bool planned_ = false;
    int itemPlanned_[160]{};  // stages an equipped item will play
};

}  // namespace testing_support
