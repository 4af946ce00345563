// The right-click menus: a column of entries at the cursor over the stage
// that was right-clicked. The game menu (28) serves ordinary play, the
// replay menu (29) a scene chosen in the replay gallery. A right click
// anywhere closes the menu; an entry opens a screen in the menu's place,
// switches auto or skip mode, or leaves for the title.
#pragma once

#include "gfx/CellImage.h"
#include "screens/MenuGeometry.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CMenuStage : public CStage {
public:
    static constexpr int kMaxEntries = 8;

    explicit CMenuStage(const menu_screen::MenuLayout& menuLayout) : layout(menuLayout) {}
    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The menu's corner for a cursor position: the menu kept whole on the
    // screen.
    static POINT ClampPosition(const menu_screen::MenuLayout& layout, POINT cursor);
    // Shows the row of a switch entry that matches its setting.
    void ShowSwitch(int entry, bool on);

    const menu_screen::MenuLayout& layout;
    POINT position{0, 0};
    CUIControlList controls;
    CAtlasButton entries[kMaxEntries];
    CCellImage switchImages[2];  // both rows of the auto and skip entries
    CUIHotspot hotspot;

protected:
    virtual void Choose(int entry) = 0;
    void Return();
    static void ToggleConfig(int index);
};

class CGameMenuStage : public CMenuStage {
public:
    enum Entry { SAVE, LOAD, SETTINGS, AUTO, SKIP, TITLE, QUIT, LAST_CHOICE };
    CGameMenuStage() : CMenuStage(menu_screen::kGameMenu) { stageId = kStageGameMenu; }
    void Enter(const StageArgs* args) override;
    void Resume(int closedStageId, const StageArgs* args) override;

    int32_t quitAsked = 0;
    int32_t noticeShown = 0;  // the dialogue on top tells that the last choice cannot be loaded

protected:
    void Choose(int entry) override;
};

class CReplayMenuStage : public CMenuStage {
public:
    enum Entry { SETTINGS, AUTO, SKIP, TITLE, QUIT, END_REPLAY };
    CReplayMenuStage() : CMenuStage(menu_screen::kReplayMenu) { stageId = kStageReplayMenu; }

protected:
    void Choose(int entry) override;
};
