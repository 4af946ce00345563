// The whole demo game played from the logo as a player would, through the
// real application object on the manual clock, with input only through the
// platform's mouse and keyboard reports: the title, the story with its
// choices and screens, a save and a load over the open battle field, the won
// battle, a save at the last choice, the strong battle lost twice (retried,
// then given up), the load of that save from the title, the party's battles
// in the hills (explored: every magic, special, pair attack and item skill
// the party has, won with "Win"), the enemies' battles there, the evening,
// the training week,
// the ending and credits, the clear save, the extras and the quit from the
// close box. Every wait has a frame bound; a wait that runs out fails the
// test naming the stage it waited for, and the playthrough stops there.
// It runs the same way every time (the clock starts at 0 and only frames
// move it), so it can be played under an input recorder as well.
#pragma once

#include <string>
#include <vector>

#include "support/DemoDriver.h"

class CGameApp;

namespace testing_support {

class HeadlessEnv;

class DemoPlaythrough : public DemoDriver {
public:
    // env: linked to the built program folder; app: not started yet. The
    // start's random seed is fixed (0), so that the autopilot meets the same
    // rolls, and a recording of it the same frames, every time.
    DemoPlaythrough(HeadlessEnv& env, CGameApp& app);
    ~DemoPlaythrough();

    // Plays it all; false at the first step that failed (its failure is
    // reported through the test framework).
    bool Play();

    // The steps passed in order, each with the frame count at its end.
    struct StepDone {
        std::string name;
        int frames;
    };
    std::vector<StepDone> steps;

private:
    bool Boot();
    bool NewGameToTheField();
    bool SaveAndLoadOnTheField();
    bool TheWonBattle();
    bool SaveAtTheChoice();
    bool TheStrongBattleLostTwice();
    bool LoadTheChoiceFromTheTitle();
    bool ThePartysBattles();
    bool TheBattlesInTheHills();
    bool TheEveningsCharacters();
    bool TheBacklog();
    bool TheHiddenWindow();
    bool ASettingChanged();
    bool ASaveWithAComment();
    bool TheEveningsChances();
    bool TheEveningsNight();
    bool TheTrainingWeekToTheEnding();
    bool TheCreditsAndTheClearSave();
    bool TheExtraChapter();
    bool TheExtras();
    bool TheExtraChapterFromItsSave();
    bool Quit();
    void CheckWhatWasSeen();

    // Frames until `stage` is on top (answering the screens before it);
    // a failure naming `what` when it does not come within `bound`.
    bool Await(int stage, const char* what, int bound = kDefaultBound);
    bool AwaitUntil(const std::function<bool()>& done, const char* what, int bound = kDefaultBound);
    // Plain frames until `stage` is on top, answering nothing.
    bool AwaitQuietly(int stage, const char* what, int bound);
    // The game menu opened by a right click, its entry chosen, until
    // `stage` is on top.
    bool FromTheGameMenu(int entry, int stage, const char* what);
    // Saves to `slot` through the right-click menu and comes back to the
    // stage it was opened over.
    bool SaveThroughTheMenu(int slot, int over);
    // Loads `slot` from the load screen on top.
    bool LoadRow(int slot);
    bool TitleMenuReady();
    // The evening's lines from the next one not yet checked up to `last`,
    // each looked at on the screen at its click wait.
    bool EveningTo(int last);
    // A look's colour, or the one sampled for its marker.
    uint32_t Expected(uint32_t colour) const;
    // A radio pair set to value (messages at once 1 or typed out 0, the
    // animations on 1 or off 0), on the settings screen opened from the
    // game menu over the click wait.
    static constexpr int kMessagePair = 1, kAnimationsPair = 5;
    bool SetSetting(int pair, int value);
    uint32_t Screen(int x, int y) const;
    // Distinct colours in a rectangle of the presented screen.
    int Colours(const RECT& r) const;

    HeadlessEnv& env_;
    CGameApp& app_;
    int nextLook_ = 0;
    uint32_t street_ = 0, shrine_ = 0, streetSky_ = 0;  // sampled in the evening
};

}  // namespace testing_support
