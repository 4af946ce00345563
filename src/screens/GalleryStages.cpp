/*
 * Runs the picture gallery, the scene-replay gallery and the full-screen picture viewer.
 * CGalleryStage holds what the galleries share: Build creates the widgets, ChooseCharacter sets up
 * a tab and calls ChoosePage, and ChoosePage fills the thumbnails from the ReadPage of the derived
 * class. ReadPage also leaves the page in the gallery's record, which OpenSlot uses when a
 * thumbnail is clicked. The picture gallery sends that record to the viewer, which steps through
 * the slot's pictures and returns after the last; the replay gallery starts a scenario instead.
 */
#include "screens/GalleryStages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/TileSet.h"
#include "platform/Window.h"
#include "screens/GalleryGeometry.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"

namespace gs = gallery_screen;

namespace {

constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);

// Commands of the gallery controls.
enum Command { CHARACTER_TAB = 0, PAGE_TAB = 1, BACK_BUTTON = 2, THUMBNAIL = 3 };

void PlayExtrasMusic() {
    g_advScene.bgm.Load("b11");
    g_advScene.bgm.SetLoop(TRUE);
    g_advScene.bgm.Play();
}

// This only sets the request and does not present, so the blend applies to whatever is presented
// next. TRUE lets it give way to the screen-effects setting.
void NextPresentBlend() {
    PresentRequest r = Crossfade(5);
    g_game.SetPresent(&r, TRUE);
}

// The portrait's cell runs: (cell, length), 113 steps in all.
struct PortraitRun {
    int cell;
    int length;
};
// The animation repeats after 113 steps, one for each Update. The assertion below ties the sum to
// kPortraitSteps, so a changed length must be matched there.
constexpr PortraitRun kPortraitRuns[] = {{0, 5}, {1, 5}, {2, 15}, {1, 4}, {0, 36}, {2, 2},
                                         {1, 2}, {0, 2}, {1, 2},  {2, 2}, {1, 2},  {0, 36}};

constexpr int RunsLength() {
    int n = 0;
    for (const PortraitRun& r : kPortraitRuns) n += r.length;
    return n;
}
static_assert(RunsLength() == CGalleryStage::kPortraitSteps);

}  // namespace

// Subtracts run lengths until the step falls inside a run: step 12 leaves 7, then 2, which lies in
// the third run and gives cell 2.
int CGalleryStage::PortraitCell(int step) {
    step %= kPortraitSteps;
    // The remainder of a negative step is negative in C++, so it is moved into range: -1 becomes
    // 112.
    if (step < 0) step += kPortraitSteps;
    for (const PortraitRun& r : kPortraitRuns) {
        if (step < r.length) return r.cell;
        step -= r.length;
    }
    return 0;
}

// Must run before ChooseCharacter, which moves and fills what is made here, and from Enter rather
// than a constructor, because TabCount and TabSource are supplied by the derived class. A picture
// that fails to load leaves its widget out or unshown while the rest of the screen is still built.
void CGalleryStage::Build() {
    CScreenAtlas atlas1, atlas2, atlas4;
    const bool has1 = atlas1.Load(gs::kAtlas1) != FALSE;
    const bool has2 = atlas2.Load(gs::kAtlas2) != FALSE;
    const bool has4 = atlas4.Load(gs::kAtlas4) != FALSE;
    atlas4.hasMask = false;  // keyed in green

    if (background.LoadBmp(gs::kBackground)) {
        // The overlay is painted into the background image itself, so it needs no sprite of its
        // own.
        if (has4) atlas4.sheet.Draw(&background, 0, 0, &gs::kBackgroundOverlay, nullptr, kWidgetKey);
        backgroundSprite.SetImage(&background, 0);
        backgroundSprite.SetPosXY(0, 0);
        backgroundSprite.PlaceAboveSV(gs::kWidgetAnchor);
        backgroundSprite.Show(TRUE);
    }
    if (has1 && caption.Cut(&atlas1, gs::kCaption, 1, gs::kCaptionPos.x, gs::kCaptionPos.y, gs::kWidgetAnchor))
        caption.sprite.Show(TRUE);
    for (int j = 0; j < kPageTabs; ++j) {
        BuildAtlasControl(pageTabs[j].radio, pageTabs[j].widget, has1 ? &atlas1 : nullptr, gs::PageTabSource(j),
                          gs::PageTabPosition(j, 1), PAGE_TAB, j, gs::kWidgetAnchor);
        // All page tabs start disabled and at a provisional position; ChooseCharacter places and
        // enables as many as the character has pages.
        pageTabs[j].radio.enabled = 0;
        controls.Add(&pageTabs[j].radio);
    }
    if (has1 && portrait.Cut(&atlas1, gs::kPortrait, 1, gs::kPortraitPos.x, gs::kPortraitPos.y, gs::kArtAnchor)) {
        portrait.UseCellGrid(gs::kPortraitCellWidth, gs::kPortraitCellHeight);
        portrait.sprite.Show(TRUE);
    }
    if (has1 && frame.Cut(&atlas1, gs::kFrame, 1, gs::kFramePos.x, gs::kFramePos.y, gs::kArtAnchor))
        frame.sprite.Show(TRUE);
    if (has2 && namePlate.Cut(&atlas2, gs::kNamePlate, 1, gs::kNamePlatePos.x, gs::kNamePlatePos.y, gs::kArtAnchor)) {
        namePlate.UseCellGrid(gs::kNamePlate.right - gs::kNamePlate.left, gs::kNamePlateHeight);
        namePlate.sprite.Show(TRUE);
    }
    if (has2 && grade.Cut(&atlas2, gs::kGrade, 1, gs::kGradePos.x, gs::kGradePos.y, gs::kArtAnchor)) {
        grade.UseCellGrid(gs::kGrade.right - gs::kGrade.left, gs::kGradeHeight);
        grade.sprite.Show(TRUE);
    }
    for (int k = 0; k < TabCount() && k < kMaxCharacterTabs; ++k) {
        BuildAtlasControl(characterTabs[k].radio, characterTabs[k].widget, has4 ? &atlas4 : nullptr, TabSource(k),
                          gs::CharacterTabPosition(k), CHARACTER_TAB, k, gs::kWidgetAnchor);
        if (characterTabs[k].widget.image.HasPixels()) characterTabs[k].widget.sprite.Show(TRUE);
        controls.Add(&characterTabs[k].radio);
    }
    if (back.Build(has4 ? &atlas4 : nullptr, gs::kBack, gs::kBackPos, BACK_BUTTON, 0, gs::kWidgetAnchor))
        back.Show(true);
    controls.Add(&back);
    // One mask serves all thumbnails. It is a member since each sprite style holds its address.
    const bool hasPlane = thumbPlane.Load(gs::kThumbPlane) != FALSE;
    for (int i = 0; i < kThumbs; ++i) {
        const POINT at = gs::ThumbPosition(i);
        if (thumbImages[i].Create(gs::kThumbWidth, gs::kThumbHeight)) {
            thumbImages[i].SetCellSize(gs::kThumbCellWidth, gs::kThumbHeight);
            thumbSprites[i].SetImage(&thumbImages[i], 0);
            SpriteStyle style;
            if (hasPlane) {
                style.style = SPRITE_MASKED;
                style.aux = &thumbPlane;
            }
            thumbSprites[i].SetStyle(&style);
            thumbSprites[i].SetPosXY(at.x, at.y);
            thumbSprites[i].PlaceAboveSV(gs::kWidgetAnchor);
            thumbs[i].SetSprite(&thumbSprites[i], kNoKey);
        }
        // The click area is set even if the thumbnail has no image, and it stays disabled until
        // ChoosePage finds the slot open.
        thumbs[i].SetCommandXYWH(THUMBNAIL, i, at.x, at.y, gs::kThumbCellWidth, gs::kThumbHeight);
        thumbs[i].enabled = 0;
        controls.Add(&thumbs[i]);
    }
}

// Selects a tab and then its first page; an unknown tab becomes tab 0. The old tab is unchecked
// before character changes, and character must be set before ChoosePage, which reads it.
void CGalleryStage::ChooseCharacter(int k, bool greet) {
    if (k < 0 || k >= TabCount()) k = 0;
    characterTabs[character].radio.SetChecked(FALSE);
    character = k;
    characterTabs[k].radio.SetChecked(TRUE);
    // Everything is hidden first because the new character may have fewer pages than the last one.
    for (Tab& t : pageTabs) {
        t.widget.sprite.Show(FALSE);
        t.radio.enabled = 0;
    }
    const int n = std::min(PageCount(k), static_cast<int>(kPageTabs));
    for (int j = 0; j < n; ++j) {
        // The row of tabs is aligned to the right: three tabs stand at x = 667, 707 and 747, a
        // single one at 747. The sprite and the click area have to be moved together.
        const POINT at = gs::PageTabPosition(j, n);
        pageTabs[j].widget.sprite.SetPosXY(at.x, at.y);
        pageTabs[j].radio.SetCommandXYWH(PAGE_TAB, j, at.x, at.y, gs::kPageTabSize, gs::kPageTabSize);
        if (pageTabs[j].widget.image.HasPixels()) pageTabs[j].widget.sprite.Show(TRUE);
        pageTabs[j].radio.enabled = 1;
    }
    const int row = ArtRow(k);
    if (namePlate.image.HasPixels()) namePlate.sprite.SetCellIndex(row);
    // The replay gallery passes false when it reopens on a given tab, so no greeting is played
    // then.
    if (greet) {
        g_advScene.voice.SetName(gs::kGreetings[row]);
        g_advScene.voice.Play(TRUE);
    }
    // The grade 0 to 5 is used directly as the row of the grade picture, which has six rows.
    if (grade.image.HasPixels()) grade.sprite.SetCellIndex(CompletionGrade(Completion(k)));
    ChoosePage(0);
}

// pageTab counts within the character, page within the whole table: in the picture gallery, tab 1
// starts at page 3, so j = 2 shows page 5. A j out of range becomes 0.
void CGalleryStage::ChoosePage(int j) {
    if (j < 0 || j >= PageCount(character)) j = 0;
    pageTabs[pageTab].radio.SetChecked(FALSE);
    pageTab = j;
    pageTabs[j].radio.SetChecked(TRUE);
    page = FirstPage(character) + j;
    char sheetName[32] = {};
    int count = 0;
    bool open[kThumbs] = {};
    ReadPage(page, sheetName, &count, open);
    char path[96];
    std::snprintf(path, sizeof(path), gs::kSheetFormat, sheetName);
    // The sheet can be a local because its cells are copied into the thumbnails' own images. Cell
    // i holds all button states of thumbnail i side by side.
    CCellImage sheet;
    if (sheet.LoadBmp(path)) sheet.SetCellSize(gs::kThumbWidth, gs::kThumbHeight);
    for (int i = 0; i < kThumbs; ++i) {
        thumbSprites[i].Show(FALSE);
        thumbs[i].enabled = 0;
        // Slots past the end of the page stay hidden and disabled, as set just above.
        if (i >= count) continue;
        if (open[i]) {
            RECT cell;
            if (sheet.HasPixels() && thumbImages[i].HasPixels() && sheet.GetCellRect(i, &cell)) {
                sheet.Draw(&thumbImages[i], 0, 0, &cell, nullptr, kNoKey);
                // The sprite still has the same image, so it has to be told that the pixels
                // changed.
                thumbSprites[i].Invalidate();
            }
            thumbs[i].SetState(CUIButton::NORMAL);
            thumbs[i].enabled = 1;
        } else {
            // A locked slot is shown but enabled stays 0. Neither OpenSlot tests whether the slot
            // is open, so this is what keeps it shut.
            thumbs[i].SetState(CUIButton::DISABLED);
        }
        if (thumbImages[i].HasPixels()) thumbSprites[i].Show(TRUE);
    }
}

void CGalleryStage::Update() {
    // Each art row has three cells: row 7 uses cells 21 to 23, the last of the 24.
    if (portrait.image.HasPixels()) portrait.sprite.SetCell(3 * ArtRow(character) + PortraitCell(portraitStep));
    portraitStep = (portraitStep + 1) % kPortraitSteps;
}

// The ranges are checked here because the values index arrays and tables. A page tab is checked
// against the current character's page count, not the number of tab widgets.
int CGalleryStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    const int value = static_cast<int>(lParam);
    if (msg == UIM_RADIO_SELECTED && wParam == CHARACTER_TAB && value >= 0 && value < TabCount()) {
        ChooseCharacter(value, true);
    } else if (msg == UIM_RADIO_SELECTED && wParam == PAGE_TAB && value >= 0 && value < PageCount(character)) {
        ChoosePage(value);
    } else if (msg == UIM_BUTTON_CLICK && wParam == THUMBNAIL && value >= 0 && value < kThumbs) {
        OpenSlot(value);
    } else if ((msg == UIM_BUTTON_CLICK && wParam == BACK_BUTTON) || msg == WM_RBUTTONUP) {
        Back();
    }
    return 0;
}

void CGalleryStage::Leave() {
    g_advScene.voice.Stop();
    g_advScene.voice.Unload();
}

// ------------------------------------------------------------ picture gallery

void CCgGalleryStage::Enter(const StageArgs*) {
    Build();
    ChooseCharacter(0, true);
    PlayExtrasMusic();
}

int CCgGalleryStage::TabCount() const { return gs::kCgCharacterTabs; }
RECT CCgGalleryStage::TabSource(int k) const { return gs::CgCharacterTabSource(k); }
int CCgGalleryStage::PageCount(int k) const { return kCgGroups[k].count; }
int CCgGalleryStage::FirstPage(int k) const { return kCgGroups[k].first; }
int CCgGalleryStage::Completion(int k) const { return CgCompletion(g_advScene.record, k); }

// Two records meet here: record is this gallery's copy of the page, g_advScene.record holds the
// player's seen bits. The copy must stay in step with the page on screen, since OpenSlot sends it
// to the viewer.
void CCgGalleryStage::ReadPage(int p, char (&sheet)[32], int* count, bool (&open)[kThumbs]) {
    GetCgPage(&record, p);
    std::memcpy(sheet, record.sheet, sizeof(sheet));
    sheet[sizeof(sheet) - 1] = '\0';
    *count = std::clamp(record.count, 0, static_cast<int32_t>(kThumbs));
    for (int i = 0; i < kThumbs; ++i) open[i] = g_advScene.record.IsCgSeen(record.ids[i]);
}

void CCgGalleryStage::OpenSlot(int i) {
    // The slot number travels as the argument and the whole page as data. The gallery is pushed
    // under the viewer and keeps its tab and page.
    g_stageManager.SetStage(kStageCgViewer, STAGE_PUSH, i, AllocStageData(kStageDataCgRecord, &record, sizeof(record)));
}

void CCgGalleryStage::Back() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId); }

// ------------------------------------------------------ scene-replay gallery

void CReplayGalleryStage::Enter(const StageArgs* args) {
    Build();
    // The argument holds the tab in its low 16 bits and the page in the high 16: 3 means tab 3,
    // page 0. The value -1 must be tested first, as it would otherwise unpack to 65535 twice.
    const int32_t arg = args ? args->arg : -1;
    if (arg == -1) {
        ChooseCharacter(0, true);
    } else {
        ChooseCharacter(arg & 0xFFFF, false);
        // Has to follow ChooseCharacter, which goes back to page 0.
        ChoosePage((arg >> 16) & 0xFFFF);
    }
    PlayExtrasMusic();
}

int CReplayGalleryStage::TabCount() const { return gs::kReplayCharacterTabs; }
RECT CReplayGalleryStage::TabSource(int k) const { return gs::ReplayCharacterTabSource(k); }
// Seven tabs share eight art rows: row 6 is skipped, so tab 6 uses row 7 for portrait, name and
// greeting.
int CReplayGalleryStage::ArtRow(int k) const { return gs::kReplayArtRows[k]; }
int CReplayGalleryStage::Completion(int k) const { return ReplayCompletion(g_advScene.record, k); }

void CReplayGalleryStage::ReadPage(int p, char (&sheet)[32], int* count, bool (&open)[kThumbs]) {
    GetReplayPage(&record, p);
    std::memcpy(sheet, record.sheet, sizeof(sheet));
    sheet[sizeof(sheet) - 1] = '\0';
    *count = std::clamp(record.count, 0, static_cast<int32_t>(kThumbs));
    // Empty slots carry bit -1, which is ruled out before the record is asked.
    for (int i = 0; i < kThumbs; ++i)
        open[i] = record.bits[i] != -1 && g_advScene.record.IsReplayUnlocked(record.bits[i]);
}

// Replaces the gallery with a scenario that runs the slot's scene function. The game data is reset
// as for a new game, and the tab and page are noted in g_advScene, the same two numbers that Enter
// accepts in its argument.
void CReplayGalleryStage::OpenSlot(int i) {
    if (i >= record.count || !record.labels[i][0]) return;
    char label[32];
    std::memcpy(label, record.labels[i], sizeof(label));
    label[sizeof(label) - 1] = '\0';
    g_stageManager.SetStage(kStageScenario, STAGE_REPLACE, 0);
    g_game.saveData.ResetForNewGame(0);
    g_advScene.replayCharacter = character;
    g_advScene.replayPage = pageTab;
    g_game.replayMode = 1;
    g_scriptHost.Push(1, label, "", "", "");
}

void CReplayGalleryStage::Back() { g_stageManager.SetStage(kStageExtrasMenu, STAGE_REPLACE, 0); }

// ------------------------------------------------------------ picture viewer

void CCgViewerStage::Enter(const StageArgs* args) {
    const CgGalleryPage* given = nullptr;
    // ReadStageData comes first so that args is not read unless it succeeded. The slot must be 0
    // to 8 to index the page.
    if (!ReadStageData(args, kStageDataCgRecord, &given) || !given || args->arg < 0 || args->arg >= 9) {
        // Nothing to show: straight back to the gallery.
        Return();
        return;
    }
    record = *given;
    slot = args->arg;
    CgGallerySlot& s = record.slots[slot];
    s.base[sizeof(s.base) - 1] = '\0';
    // The names arrive as raw bytes and are later formatted as strings, so each is terminated
    // here.
    for (auto& name : s.names) name[sizeof(name) - 1] = '\0';
    if (s.base[0]) {
        char path[96];
        std::snprintf(path, sizeof(path), gs::kCgFormat, s.base);
        if (base.LoadBmp(path)) {
            baseSprite.SetImage(&base, 0);
            baseSprite.SetPosXY(0, 0);
            baseSprite.PlaceAboveSV(gs::kViewerAnchor);
            baseSprite.Show(TRUE);
        }
        // Set by the slot having a background name, even if that picture fails to load, because it
        // also decides that the slot's pictures are tile files from the char folder.
        layered = true;
    }
    ShowPicture(0);
    hotspot.SetCommandXYWH(0, 0, 0, 0, 800, 600);
    controls.Add(&hotspot);
    NextPresentBlend();
}

// Shows picture n, or returns to the gallery when n is past the last name, so a click on the last
// picture closes the viewer. The test for n > 9 comes first because a full slot has no empty name
// to stop at.
void CCgViewerStage::ShowPicture(int n) {
    const CgGallerySlot& s = record.slots[slot];
    if (n > 9 || !s.names[n][0]) {
        Return();
        return;
    }
    char path[96];
    // The sprite is taken out before the image it points to is destroyed.
    pictureSprite.Remove();
    // A fresh image: the next picture may have another size.
    picture.Destroy();
    picturePlane.Destroy();
    if (layered) {
        std::snprintf(path, sizeof(path), gs::kCharFormat, s.names[n]);
        CTileSet tiles;
        if (tiles.Load(path) && tiles.ToImage(&picture, &picturePlane)) {
            pictureSprite.SetImage(&picture, 0);
            const SpriteStyle style{SPRITE_MASKED, 0, 0, -1, &picturePlane};
            pictureSprite.SetStyle(&style);
            // Centres the figure: a width of 600 gives x = 100.
            pictureSprite.SetPosXY((800 - picture.Width()) / 2, 0);
            pictureSprite.PlaceAboveSV(gs::kViewerAnchor);
            pictureSprite.Show(TRUE);
        } else {
            picture.Destroy();
        }
    } else {
        std::snprintf(path, sizeof(path), gs::kCgFormat, s.names[n]);
        if (n == 0) pictureY = 0;
        if (picture.LoadBmp(path)) {
            // The next picture keeps the place of the last, kept on the
            // screen when it is shorter.
            pictureY = std::clamp(pictureY, std::min(0, 600 - picture.Height()), 0);
            pictureSprite.SetImage(&picture, 0);
            const SpriteStyle style{};
            pictureSprite.SetStyle(&style);
            pictureSprite.SetPosXY(0, pictureY);
            pictureSprite.PlaceAboveSV(gs::kViewerAnchor);
            pictureSprite.Show(TRUE);
        } else {
            picture.Destroy();
        }
    }
    NextPresentBlend();
    // Set even when the file could not be loaded, so the next click moves on past a missing
    // picture.
    current = n;
}

int CCgViewerStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The return has been requested already; further clicks must not request it again or change
    // the picture.
    if (closing) return 0;
    controls.Dispatch(msg, wParam, lParam);
    if (msg == UIM_HOTSPOT_LCLICK && wParam == 0) ShowPicture(current + 1);
    if (msg == UIM_HOTSPOT_RCLICK && wParam == 0) Return();
    return 0;
}

// Scrolls a plain picture by 8 pixels a call while the cursor is in rows 0 to 49 or 550 to 599.
// Pictures over a background stay where they are.
void CCgViewerStage::Update() {
    if (layered || closing || !picture.HasPixels()) return;
    const POINT p = platform::GetCursorClientPos(g_game.window);
    if (p.x < 0 || p.x >= 800) return;
    // Only a picture taller than the screen scrolls; it never leaves a gap
    // above or below.
    const int lowest = std::min(0, 600 - picture.Height());
    int y = pictureY;
    if (p.y >= 0 && p.y < gs::kScrollBand) y += gs::kScrollStep;
    if (p.y >= 600 - gs::kScrollBand && p.y < 600) y -= gs::kScrollStep;
    // A picture 900 high gives lowest = -300, so y stays between -300 and 0; at 600 or less both
    // limits are 0 and nothing moves.
    y = std::clamp(y, lowest, 0);
    if (y != pictureY) {
        pictureY = y;
        pictureSprite.SetPosXY(0, y);
    }
}

void CCgViewerStage::Leave() { NextPresentBlend(); }

void CCgViewerStage::Return() {
    // Set before the request so that OnMessage and Update do nothing more from here on.
    closing = true;
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
}
