// The save screen (15) and the load screen (16): the player's slots 0..99
// on ten pages of ten rows, the header and thumbnail of the slot under the
// cursor, and a comment mode in which a click renames a used slot through
// the text-entry stage instead of saving or loading.
#pragma once

#include "game/SaveData.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TextHelpers.h"
#include "gfx/TextLabel.h"
#include "save/SaveScreenGeometry.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CSaveLoadStage : public CStage {
public:
    enum Command { CMD_PAGE = 0, CMD_ROW = 1, CMD_RETURN = 2, CMD_COMMENT = 3, CMD_HOTSPOT = 99 };
    static constexpr int kRows = save_screen::kRows;

    explicit CSaveLoadStage(bool loadScreen);
    ~CSaveLoadStage() override;

    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The rows of the current page from the files as they are now.
    void DrawSlotList();
    // The panel and thumbnail of the hovered slot, from what the list read
    // of its file; a file that does not load shows the row's title alone.
    // They are drawn again only when the hovered slot changes, or when
    // `reread` says its file did.
    void ShowSlotDetail(bool reread = false);
    // page x 10 + hovered row, or -1 without a hovered row.
    int SelectedSlot() const { return hoveredRow < 0 ? -1 : page * kRows + hoveredRow; }
    static std::string ThumbnailPath(int slot);

    const bool isLoad;
    int32_t page = 0;
    int32_t hoveredRow = -1;
    int32_t commentMode = 0;
    int detailSlot = -1;            // the slot the panel shows, -1 none
    int detailReads = 0;            // how often the panel was drawn for a slot
    char rowLines[kRows][96] = {};  // the rows' texts as shown
    SlotSummary slots[kRows];       // the rows' files as the list last read them
    // The title a row shows for a file that does not read as a save.
    static const char kDamagedTitle[];
    // The title row k shows after its number.
    const char* RowTitle(int k) const;
    char detailText[160] = {};  // the panel's text as shown
    bool failureShown = false;  // the dialogue on top tells of a failed save

    CUIControlList controls;
    CCellImage dimImage;
    CSpriteImageSV dimSprite;
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    CScreenWidget caption;
    CAtlasControl<CUIRadio> tabs[kRows];
    CScreenWidget rowWidgets[kRows];
    CUIButton rows[kRows];
    CTextLabel rowTexts[kRows];
    CAtlasButton returnButton;
    CAtlasControl<CUIToggle> commentToggle;
    CScreenWidget panel;
    CCellImage panelPicture;  // the panel as cut, under each new text
    CCellImage thumbnail;
    CSpriteImageSV thumbnailSprite;
    CScreenWidget lastMarker;
    CScreenWidget clearMarkers[kRows];
    CUIHotspot hotspot;
    HFONT detailFont = nullptr;

protected:
    // The row k at the cursor (the last whose rectangle holds it), or -1.
    int RowAt(int x, int y) const;
    // Asks for a new title of slot page x 10 + row through the text entry.
    void RequestComment(int row, int maxLength);
    virtual void RowClicked(int row) = 0;
    void Return();
    // The text entry's answer: a text renames the selected slot.
    void TakeComment(const StageArgs* args);
};

class CSaveStage : public CSaveLoadStage {
public:
    CSaveStage() : CSaveLoadStage(false) { stageId = kStageSave; }
    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    // Saves to the selected slot; its thumbnail follows only a save that
    // was written. A failed save is told to the player.
    void SaveSelectedSlot();

    CCellImage capture;  // the game's picture when the screen opened

protected:
    void RowClicked(int row) override;
};

class CLoadStage : public CSaveLoadStage {
public:
    CLoadStage() : CSaveLoadStage(true) { stageId = kStageLoad; }
    void Resume(int closedStageId, const StageArgs* args) override;
    // TRUE when the slot was loaded and the scenario restarts from it; a
    // slot that cannot be loaded is told to the player.
    BOOL LoadSelectedSlot();
    static const char kCannotLoadText[];

protected:
    void RowClicked(int row) override;
};
