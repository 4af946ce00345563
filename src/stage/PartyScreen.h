// What the party screens share (deployment, magic slots, equipment items):
// the members they cycle through, the portrait that slides out and in when
// the member changes, the frame step they run at, the battle-start voice
// they wait for before returning, and the pieces of the magic and item
// screens that are the same on both (backdrop, portrait, label, OK, tabs,
// member arrows, name plate, status panel, help strip).
#pragma once

#include <cstdint>

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "stage/PartyScreenGeometry.h"
#include "stage/ScreenWidget.h"
#include "stage/UIControl.h"

class CVoicePlayer;

using MemberTest = bool (*)(int character);
// Character 0..10 fights in the battle (flag 210 + character).
bool IsBattleMember(int character);
// Girl 0..4 is in the party (flag 200 + girl).
bool IsPresentGirl(int girl);

// The member a screen opens on: `from` (0 when outside 0..count-1), or the
// first after it, wrapping, that passes the test; after `count` tries the
// one reached.
int FirstMember(int from, int count, MemberTest test);
// The previous (direction -1) or next (+1) member that passes the test,
// wrapping, at most `count` steps.
int StepMember(int from, int direction, int count, MemberTest test);

// The width of a 100-pixel bar for value of maximum: 0 without a maximum,
// never past either end.
int BarWidth(int value, int maximum);

// The character whose battle-start voice speaks: of characters 0..3 in the
// battle, the one with the highest affection (registers 1101 + character,
// the lowest-numbered on a tie); -1 for none. `variant` gets 1 once the
// story has reached its later half (registers 1140 and 1130).
int BattleStartVoiceCharacter(int* variant);
// Names and plays that voice in `voice` (nothing when none speaks); the
// character, or -1.
int PlayBattleStartVoice(CVoicePlayer& voice);

// The magic and item screens run at 16 ms a frame while open. Every way out
// puts the 33 ms step back: Leave, and the destructor (a Reset deletes the
// stages without leaving them).
class CFastFrameStep {
public:
    ~CFastFrameStep() { End(); }
    void Begin();
    void End();
    bool active = false;
};

// The portrait slide of a member change: nine updates out (4 pixels a step,
// fading), the new portrait, nine updates in, ending where it started.
class CPortraitSlide {
public:
    enum { IDLE = 0, OUT = 1, IN = 2, kSteps = 9, kStep = 4 };
    void Start(int dir);
    bool Running() const { return state != IDLE; }
    // One update of the sprite; true when the new member's portrait is due
    // (the caller loads it, then calls TurnIn).
    bool Step(CSprite& sprite);
    // The new portrait starts its way in from where the slide left off.
    void TurnIn(CSprite& sprite, POINT home);

    int32_t state = IDLE, counter = 0, direction = 1;
};

// "Wait for the voice, then return": once the screen is left (OK of the
// battle preparation), it returns when the voice has ended; a left click
// cuts the voice short.
class CVoiceReturn {
public:
    // Plays the battle-start voice and starts waiting.
    void Begin(CVoicePlayer& voice);
    void Cut();
    // True once, when the voice is over: the caller requests its return.
    bool Due();
    bool Waiting() const { return leaving != 0; }

    int32_t leaving = 0;
    int32_t returned = 0;
    CVoicePlayer* voice = nullptr;
};

// The rows of a party screen's list: row j shows a piece of a sheet (four
// looks of 250 x 30) at its place, and its button answers while shown.
class CListRows {
public:
    static constexpr int kMaxRows = 11;
    void Init(int rows, int commandId, CUIControlList& controls);
    void HideAll();
    void Show(int j, CScreenAtlas* sheet, const RECT& source);
    // The shown row under p, or -1.
    int RowAt(POINT p) const;

    int32_t rows = 0;
    CScreenWidget picture[kMaxRows];
    CUIButton button[kMaxRows];
};

// The pieces both the magic slot and the equipment screens are built of, in
// the order they stand on the screen, and their common behaviour.
class CPartyScreen {
public:
    CPartyScreen() = default;
    CPartyScreen(const CPartyScreen&) = delete;
    CPartyScreen& operator=(const CPartyScreen&) = delete;

    // Loads the atlas; false without it (the controls still answer).
    bool LoadAtlas();
    CScreenAtlas* Atlas() { return hasAtlas ? &atlas : nullptr; }
    // Backdrop, the member's portrait, the label cell, OK (cut from
    // okSource), the tabs when `tabs` (the active one checked and disabled,
    // the items tab disabled unless itemsTab) and the member arrows.
    void BuildTop(int member, int labelCell, const RECT& okSource, bool tabs, int activeTab, bool itemsTab,
                  CUIControlList& controls);
    // The parts of BuildTop the deployment screen uses too.
    void BuildLabel(int cell);
    void BuildOkAndTabs(const RECT& okSource, bool tabs, int activeTab, bool itemsTab, CUIControlList& controls);
    // The list panel, cut from panelSource, and the scroll arrows (`arrowY`
    // apart), their commands `scrollId`.
    void BuildListFrame(const RECT& panelSource, int arrowSpacing, int scrollId, CUIControlList& controls);
    void BuildNamePlate();
    void BuildStatus();
    void BuildHelp();
    // The info sheet (cells 360 x 58) at its place, hidden.
    void BuildInfo(const char* path);
    void BuildDigits();

    // The status panel redrawn for the member's total stats, and her name
    // plate.
    void RedrawStatus(int member);
    void LoadPortrait(int member);
    // One update of a running slide; the new member's portrait at its turn.
    void UpdateSlide(int member);
    // The help cell for the control under p (the enabled tabs, or every tab
    // when `anyTab`; the arrows; OK when `okHelp`), or hidden.
    void ShowHelpAt(POINT p, bool okHelp, bool anyTab = false);
    // Shows `cell` of the info sheet, or hides it for -1.
    void ShowInfo(int cell);
    bool InsideRect(const CUIControl& c, POINT p) const;

    bool hasAtlas = false;
    CScreenAtlas atlas;
    CScreenWidget digits;
    CCellImage backdrop;
    CSpriteImageSV backdropSprite;
    CTileSet portrait;
    CSpriteTileSV portraitSprite;
    CScreenAtlas labelAtlas;
    CScreenWidget label;
    CAtlasButton ok;
    CAtlasControl<CUIRadio> tabs[party_screen::kTabs];
    bool withTabs = false;
    CAtlasButton arrows[2];
    CScreenWidget listPanel;
    CAtlasButton scrollArrows[2];
    CScreenAtlas namePlateAtlas;
    CScreenWidget namePlate;
    CScreenWidget status;
    CScreenAtlas helpAtlas;
    CScreenWidget help;
    CScreenAtlas infoAtlas;
    CScreenWidget info;
    CPortraitSlide slide;
    CFastFrameStep frameStep;
};
