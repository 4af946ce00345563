// A player of the demo story for tests: keyed on the stage on top, it
// answers every screen of the demo as a player would, with clicks reported
// through the platform's input: the click waits, the choices (entry `pick`),
// the sweetheart chooser, the special training, magic learning, item
// synthesis, the magic slots, the equipment, the deployment, the MVP
// screen, the training week and its mock battle, the questions; the battle
// stages go to the autopilot. It counts what it answered and notes every
// stage id that was on top after a frame; a PlayWatch given to it looks at
// every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "platform/Input.h"
#include "platform/Types.h"
#include "stage/StageIds.h"
#include "support/BattleAutopilot.h"

struct CellPos;

namespace testing_support {

class PlayWatch;

class DemoDriver {
public:
    // Frames a wait may take unless told otherwise.
    static constexpr int kDefaultBound = 10000;

    // frame runs one pass of the program: its waiting messages, then one
    // frame of the game.
    explicit DemoDriver(std::function<void()> frame) : frame_(std::move(frame)) {}

    // One frame; the stage on top after it joins seenOnTop.
    void Frame();
    // Frames until the stage `stop` is on top with nothing pending,
    // answering every screen before it (clicking on through the click
    // waits); false after `bound` frames or at a screen it cannot answer.
    bool RunTo(int stop, int bound = kDefaultBound);
    // The same until done() holds with nothing pending.
    bool RunUntil(const std::function<bool()>& done, int bound = kDefaultBound);
    bool RunToClickWait() { return RunTo(kStageMessageWait); }

    // A click, then two frames for it to reach its stage.
    void Click(int x = 400, int y = 300, platform::MouseButton button = platform::MouseButton::Left);
    void ClickRect(const RECT& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    void ClickCell(const CellPos& c);
    // Presses on a scrollbar's thumb, moves in a few steps to `toY` (one
    // frame each) and lets go there.
    void DragTheThumb(const RECT& thumb, int toY);

    BattleAutopilot pilot;
    int pick = 0;  // the entry taken at a choice
    int frames = 0;
    std::set<int> seenOnTop;
    PlayWatch* watch = nullptr;  // told of every frame when given
    // What was answered on the way.
    int choices = 0, sweethearts = 0, trainings = 0, learns = 0, composes = 0;
    int slotClicks = 0, equips = 0, deployments = 0, mvps = 0;
    int trainingWeeks = 0, trainingRunClicks = 0, mockBattles = 0, trainingResults = 0;
    int commandClicksBeforeMock = 0;
    // The stats before the last week, its totals, and the totals of all
    // weeks summed.
    int32_t statsBeforeWeek[5][9] = {}, weekTotals[5][9] = {}, allWeeksTotals[5][9] = {};

private:
    // Answers the stage on top; false when it is one it cannot answer.
    bool Answer(int top);

    std::function<void()> frame_;
};

}  // namespace testing_support
