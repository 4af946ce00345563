// What the party screens share (deployment, magic slots, equipment items):
// the members they cycle through, the bars of their status panels, and the
// pieces of the magic and item screens that are the same on both (backdrop,
// portrait and its slide, label, OK, tabs, member arrows, list, name plate,
// status panel, help strip), with the frame step they run at. The
// battle-start voice and the wait for it are VoiceReturn.h.
#pragma once

#include <cstdint>

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "stage/FastFrameStep.h"
#include "stage/ListRows.h"
#include "stage/PartyScreenGeometry.h"
#include "stage/PortraitSlide.h"
#include "stage/ScreenWidget.h"
#include "stage/UIControl.h"
#include "stage/VoiceReturn.h"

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
