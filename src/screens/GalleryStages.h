// The extras galleries. Both show a column of character tabs, a row of page
// tabs and pages of nine thumbnails with the character's portrait, name
// plate and completion grade; the picture gallery opens a thumbnail in the
// picture viewer, the replay gallery starts its scene in replay mode.
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "screens/GalleryPages.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CGalleryStage : public CStage {
public:
    static constexpr int kMaxCharacterTabs = 8;
    static constexpr int kPageTabs = 6;
    static constexpr int kThumbs = 9;
    // The portrait's looping sequence of cells within an art row.
    static constexpr int kPortraitSteps = 113;
    static int PortraitCell(int step);

    void Leave() override;
    void Update() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void ChooseCharacter(int k, bool greet);
    void ChoosePage(int j);

    int character = 0;
    int pageTab = 0;
    int page = 0;
    int portraitStep = 0;

    CUIControlList controls;
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    CScreenWidget caption, portrait, frame, namePlate, grade;
    struct Tab {
        CScreenWidget widget;
        CUIRadio radio;
    };
    Tab characterTabs[kMaxCharacterTabs];
    Tab pageTabs[kPageTabs];
    CAtlasButton back;
    CNamedAlphaPlane thumbPlane;
    CCellImage thumbImages[kThumbs];
    CSpriteImageSV thumbSprites[kThumbs];
    CUIButton thumbs[kThumbs];

protected:
    // Builds the widgets with the character tabs of this gallery.
    void Build();
    virtual int TabCount() const = 0;
    virtual RECT TabSource(int k) const = 0;
    virtual int ArtRow(int k) const = 0;
    virtual int PageCount(int k) const = 0;
    virtual int FirstPage(int k) const = 0;
    virtual int Completion(int k) const = 0;
    // Reads the page record: its sheet, its used slots and which are open.
    virtual void ReadPage(int page, char (&sheet)[32], int* count, bool (&open)[kThumbs]) = 0;
    virtual void OpenSlot(int i) = 0;
    virtual void Back() = 0;
};

class CCgGalleryStage : public CGalleryStage {
public:
    CCgGalleryStage() { stageId = kStageCgGallery; }
    void Enter(const StageArgs* args) override;

    CgGalleryPage record{};

protected:
    int TabCount() const override;
    RECT TabSource(int k) const override;
    int ArtRow(int k) const override { return k; }
    int PageCount(int k) const override;
    int FirstPage(int k) const override;
    int Completion(int k) const override;
    void ReadPage(int page, char (&sheet)[32], int* count, bool (&open)[kThumbs]) override;
    void OpenSlot(int i) override;
    void Back() override;
};

class CReplayGalleryStage : public CGalleryStage {
public:
    CReplayGalleryStage() { stageId = kStageReplayGallery; }
    void Enter(const StageArgs* args) override;

    ReplayPage record{};

protected:
    int TabCount() const override;
    RECT TabSource(int k) const override;
    int ArtRow(int k) const override;
    int PageCount(int) const override { return 1; }
    int FirstPage(int k) const override { return k; }
    int Completion(int k) const override;
    void ReadPage(int page, char (&sheet)[32], int* count, bool (&open)[kThumbs]) override;
    void OpenSlot(int i) override;
    void Back() override;
};

// Shows the pictures of one gallery slot one after another; a click shows
// the next, a right click or the end of the slot returns to the gallery.
class CCgViewerStage : public CStage {
public:
    CCgViewerStage() { stageId = kStageCgViewer; }
    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    void ShowPicture(int n);

    CgGalleryPage record{};
    int slot = 0;
    int current = -1;
    bool layered = false;
    bool closing = false;
    int pictureY = 0;

    CUIControlList controls;
    CUIHotspot hotspot;
    CCellImage base;
    CSpriteImageSV baseSprite;
    CCellImage picture;
    CAlphaPlane picturePlane;
    CSpriteImageSV pictureSprite;

private:
    void Return();
};
