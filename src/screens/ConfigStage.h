// The settings screen: screen mode, message display, auto and skip mode,
// screen effects, animations, the three kinds of sound on or off with their
// volumes, the text speed, and test playback of each kind of sound. Every
// change is made in the settings block at once (and applied at once where a
// player or the display is involved); the block is written to its file at
// the end of the program. There is no cancel.
//
// Argument 1: opened over the title (the first button closes the screen);
// 0: opened from the game (the first button goes back to the title).
#pragma once

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "screens/ConfigGeometry.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CConfig;

class CConfigStage : public CStage {
public:
    CConfigStage() { stageId = kStageConfig; }
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Shows the values of the settings block on the controls.
    void LoadControls(const CConfig& config);

    // The help cell of the first help region holding (x, y), or -1.
    int HelpCellAt(int x, int y) const;
    // A slider's value for a knob whose left edge would be at `knobLeft`.
    static int SliderValueForKnob(int slider, int knobLeft);
    // A slider's value for a click on its track at x.
    static int SliderValueForClick(int slider, int x);

    int32_t fromTitle = 0;
    int32_t quitAsked = 0;
    int dragged = -1;  // the slider whose knob is held, or -1
    int grab = 0;      // cursor x - knob left when it was taken
    int helpCell = config_screen::kHelpIdle;
    int lastUpX = 0;  // where the left button was last released

    CUIControlList controls;
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    CScreenWidget panel, caption, soundPanel, help;
    CAtlasControl<CUIButton> buttons[config_screen::kButtons];
    CAtlasControl<CUIRadio> radios[config_screen::kRadios];
    CAtlasControl<CUIToggle> checks[config_screen::kChecks];
    // The checked look of each check box (the widget holds the unchecked one).
    CCellImage checkedImages[config_screen::kChecks];
    CAlphaPlane checkedPlanes[config_screen::kChecks];
    CAtlasControl<CUIToggle> tests[config_screen::kTests];
    CUIButton tracks[config_screen::kSliders];
    CScreenWidget knobs[config_screen::kSliders];
    RECT knobRects[config_screen::kSliders]{};

private:
    void Return();
    void Ask(const char* question, size_t bytes);
    void ChooseButton(int b);
    void ChooseRadio(int r);
    void ChangeCheck(int c);
    void ChangeTest(int t);
    // Writes a slider's value to the settings (and the test player of its
    // kind) and puts the knob on it.
    void SetSlider(int s, int value);
    void MoveKnob(int s, int knobLeft);
    void ShowCheck(int c, bool checked);
    void ShowHelp(int cell);
    static void StopTests();
};
