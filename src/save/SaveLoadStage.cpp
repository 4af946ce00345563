/*
 * Lists the player's save slots a page at a time and lets a click save, load or rename one. Enter
 * builds the widgets and the first list; OnMessage then turns mouse moves into hoveredRow and
 * control messages into page changes, row clicks or a return. The selected slot is worked out from
 * page and hoveredRow, while slots holds what the last DrawSlotList read, so after a file changes
 * the list must be drawn before ShowSlotDetail. Questions, notices and the text entry are stages
 * pushed on top; their outcome arrives later in Resume, which acts on the slot still selected.
 */
#include "save/SaveLoadStage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/DebugTrace.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/SpriteLayer.h"
#include "platform/BoundedRead.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "save/TextInputStage.h"
#include "stage/StageManager.h"

namespace ss = save_screen;

// Both callers set failureShown before they call this, so that CSaveStage::Resume can tell this
// dialogue from the overwrite question, which has the same stage id. The notices pass 1 where the
// question passes 0.
void PushSaveFailedNotice() {
    static const char kText[] = "セーブできませんでした。\n保存先に書き込めません。";
    g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 1, AllocStageText(kText));
}

const char CSaveLoadStage::kDamagedTitle[] = "（壊れたセーブデータ）";
const char CLoadStage::kCannotLoadText[] =
    "このセーブデータはロードできません。\nファイルが壊れているか、形式が違います。";

// Needs no flag like failureShown: CLoadStage::Resume does nothing when a dialogue closes.
void PushLoadFailedNotice() {
    g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 1, AllocStageText(CLoadStage::kCannotLoadText));
}

namespace {

// A colour made by RGB has a zero high byte, so a value with all bits set can match none.
constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);
constexpr COLORREF kShadow = 0x0019364F;
constexpr const char* kFace = "ＭＳ ゴシック";
// The largest thumbnail worth reading: a 160x120 picture at 32 bits with the
// longest bitmap header and a whole palette (the game writes 24 bits).
constexpr size_t kMaxThumbnailBytes = 14 + 124 + 256 * 4 + ss::kThumbWidth * ss::kThumbHeight * 4;

// Hides the sprite only when the cut worked. Without a sheet the widget stays without pixels,
// which is why later code asks image.HasPixels() before it shows one.
void CutHidden(CScreenWidget& widget, CScreenAtlas* atlas, const RECT& rect, const POINT& at,
               int anchor = ss::kAnchor) {
    if (atlas && widget.Cut(atlas, rect, 1, at.x, at.y, anchor)) widget.sprite.Show(FALSE);
}

}  // namespace

CSaveLoadStage::CSaveLoadStage(bool loadScreen) : isLoad(loadScreen) {}

CSaveLoadStage::~CSaveLoadStage() {
    // controls is declared before the buttons and so is destroyed after them. It has to let go of
    // their addresses here, while they still exist.
    controls.DetachAll();
    if (detailFont) DeleteGdiFont(detailFont);
}

std::string CSaveLoadStage::ThumbnailPath(int slot) {
    char name[32];
    // The number in the name is the slot counted from 0, while the list counts from 1: slot 7 is
    // shown as 8 and its picture is tn007.bmp.
    std::snprintf(name, sizeof(name), "save\\tn%03d.bmp", slot);
    return g_game.PlayerFilePath(name);
}

void CSaveLoadStage::Enter(const StageArgs* args) {
    const int last = g_game.saveData.lastUserSlot;
    // Opens on the page of the last used slot: 37 / 10 gives page 3. A negative or too large
    // number opens page 0, which keeps page a valid index into tabs.
    page = last >= 0 && last < ss::kPages * kRows ? last / kRows : 0;
    hoveredRow = -1;
    commentMode = 0;
    detailSlot = -1;

    // Over the title the load screen has its own picture; over the game the
    // game shows through a dimming layer.
    const bool pictureBackground = isLoad && args && ((static_cast<uint32_t>(args->arg) >> 16) & 0xFFFF) != 0;
    // Only the high 16 bits of the argument decide: 0x00010000 asks for the picture, 0x0000FFFF
    // does not. The save screen and a call without arguments take the dimming branch.
    if (pictureBackground) {
        if (background.LoadBmp(ss::kTitleBackground)) {
            backgroundSprite.SetImage(&background, 0);
            backgroundSprite.SetPosXY(0, 0);
            backgroundSprite.PlaceAboveSV(ss::kAnchor);
        }
    } else if (dimImage.Create(800, 600)) {
        dimSprite.SetImage(&dimImage, 0);
        const SpriteStyle dim{SPRITE_ALPHA, 128, 0, -1, nullptr};
        dimSprite.SetStyle(&dim);
        dimSprite.SetPosXY(0, 0);
        dimSprite.PlaceAboveSV(ss::kAnchor);
    }

    CScreenAtlas sheet;
    // The sheet is local to Enter, so no pointer to it may be kept afterwards. If it does not
    // load, atlas is null and the screen is still built: the rows get their rectangles, commands
    // and texts without pictures.
    CScreenAtlas* atlas = sheet.Load(ss::kSheet) ? &sheet : nullptr;
    if (atlas)
        caption.Cut(atlas, isLoad ? ss::kLoadCaption : ss::kSaveCaption, 1, ss::kCaptionPos.x, ss::kCaptionPos.y);
    // One tab for each page. The loop and the array are sized by kRows, which holds only while
    // there are as many pages as rows on a page.
    for (int k = 0; k < kRows; ++k) {
        tabs[k].Build(atlas, ss::TabSource(k), ss::TabPosition(k), CMD_PAGE, k);
        controls.Add(&tabs[k]);
    }
    tabs[page].SetChecked(TRUE);
    for (int k = 0; k < kRows; ++k) {
        const POINT at = ss::RowPosition(k);
        CScreenWidget& w = rowWidgets[k];
        if (atlas && w.Cut(atlas, ss::kRow, 1, at.x, at.y)) {
            // The row's looks lie one above the other.
            w.image.SetCellSize(ss::kRowWidth, ss::kRowHeight);
            w.sprite.SetImage(&w.image, 0);
            w.sprite.SetPosXY(at.x, at.y);
            w.sprite.PlaceAboveSV(ss::kAnchor);
            rows[k].SetSprite(&w.sprite, atlas->HasMask() ? kNoKey : kWidgetKey);
        }
        // Set whether or not the row has a picture. Without a sprite this rectangle is what RowAt
        // tests.
        rows[k].SetCommandXYWH(CMD_ROW, k, at.x, at.y, ss::kRowWidth, ss::kRowHeight);
        rows[k].SetState(CUIButton::NORMAL);
        controls.Add(&rows[k]);
        const RECT textRect = ss::RowTextRect(k);
        rowTexts[k].Setup(&textRect, ss::kAnchor);
        rowTexts[k].SetFont(kFace, ss::kRowTextSize, -1);
    }
    returnButton.Build(atlas, ss::kReturn, ss::kReturnPos, CMD_RETURN, 0);
    controls.Add(&returnButton);
    commentToggle.Build(atlas, ss::kComment, ss::kCommentPos, CMD_COMMENT, 0);
    controls.Add(&commentToggle);
    CutHidden(panel, atlas, ss::kPanel, ss::kPanelPos, ss::kPanelAnchor);
    // The copy must be taken before any text is drawn, since ShowSlotDetail writes straight into
    // panel.image and restores it from here.
    if (panel.image.HasPixels() && panelPicture.Create(panel.image.Width(), panel.image.Height())) {
        panel.image.Draw(&panelPicture, 0, 0, nullptr, nullptr, kNoKey);
    }
    if (thumbnail.Create(ss::kThumbWidth, ss::kThumbHeight)) {
        thumbnailSprite.SetImage(&thumbnail, 0);
        thumbnailSprite.SetPosXY(ss::kThumbPos.x, ss::kThumbPos.y);
        thumbnailSprite.PlaceAboveSV(ss::kAnchor);
        thumbnailSprite.Show(FALSE);
    }
    CutHidden(lastMarker, atlas, ss::kLastMarker, ss::LastMarkerPosition(0));
    for (int k = 0; k < kRows; ++k) CutHidden(clearMarkers[k], atlas, ss::kClearMarker, ss::ClearMarkerPosition(k));
    if (isLoad) {
        // Covers the whole 800x600 screen, so that a right click leaves the load screen. The save
        // screen has no hotspot and watches WM_RBUTTONUP itself, because clearKind decides whether
        // it may close.
        hotspot.SetCommandXYWH(CMD_HOTSPOT, 0, 0, 0, 800, 600);
        controls.Add(&hotspot);
    }
    detailFont = CreateGdiFont(kFace, 14, 0, 700, FALSE, FALSE, FALSE);
    // Comes last because it sets the rows, labels and markers built above. The panel stays hidden
    // until a row is hovered.
    DrawSlotList();
}

// Inspects the file of each row again: page 2, row 4 is slot 24, shown as 25. The panel is left
// alone, so a caller that changed a file also calls ShowSlotDetail(true) or resets detailSlot.
void CSaveLoadStage::DrawSlotList() {
    // The last used slot may lie on another page, so the marker is hidden first and shown only if
    // the loop meets that slot.
    lastMarker.sprite.Show(FALSE);
    for (int k = 0; k < kRows; ++k) {
        const int slot = page * kRows + k;
        clearMarkers[k].sprite.Show(FALSE);
        char* line = rowLines[k];
        const size_t lineSize = sizeof(rowLines[k]);
        slots[k] = CSaveData::InspectSlot(slot);
        const SlotSummary& file = slots[k];
        if (file.exists) {
            // A header with the wrong version still names the slot ("SAVEDATA
            // Version Error."), and the row still answers. A file that does
            // not read whole as a save says so in place of its title.
            std::snprintf(line, lineSize, "%3d. %s", slot + 1, RowTitle(k));
            rows[k].enabled = 1;
            rows[k].SetState(CUIButton::NORMAL);
            if (file.loadable && file.header.clearCount != 0 && clearMarkers[k].image.HasPixels())
                clearMarkers[k].sprite.Show(TRUE);
            if (slot == g_game.saveData.lastUserSlot && lastMarker.image.HasPixels()) {
                const POINT at = ss::LastMarkerPosition(k);
                lastMarker.sprite.SetPosXY(at.x, at.y);
                lastMarker.sprite.Show(TRUE);
            }
        } else {
            std::snprintf(line, lineSize, "%3d.", slot + 1);
            // An empty slot offers nothing to load, but it can take a new save.
            if (isLoad) {
                rows[k].enabled = 0;
                rows[k].SetState(CUIButton::DISABLED);
            } else {
                rows[k].enabled = 1;
                rows[k].SetState(CUIButton::NORMAL);
            }
        }
        rowTexts[k].SetText(line, FALSE);
        rowTexts[k].ShowGlyphs(-1);
    }
    g_game.RefreshHover();
}

// The result points into slots[k] or at a constant, so a title from a header lasts only until the
// next DrawSlotList.
const char* CSaveLoadStage::RowTitle(int k) const {
    const SlotSummary& file = slots[k];
    return file.loadable || file.versionError ? file.header.title : kDamagedTitle;
}

int CSaveLoadStage::RowAt(int x, int y) const {
    int found = -1;
    for (int k = 0; k < kRows; ++k) {
        const CSprite* s = rows[k].sprite;
        const RECT& r = s ? s->dest : rows[k].rect;
        // PtInRect leaves out the right and bottom edges, so rows that touch do not both match.
        // Disabled rows are found too; ShowSlotDetail then hides the panel for an empty slot.
        if (PtInRect(r, POINT{x, y})) found = k;
    }
    return found;
}

void CSaveLoadStage::ShowSlotDetail(bool reread) {
    const int slot = SelectedSlot();
    if (slot < 0 || !slots[hoveredRow].exists) {
        panel.sprite.Show(FALSE);
        thumbnailSprite.Show(FALSE);
        // Forgetting the slot matters: otherwise a return to the same row would count as no change
        // and the panel would stay hidden.
        detailSlot = -1;
        detailText[0] = '\0';
        return;
    }
    // A mouse move within the same row changes nothing on the panel.
    if (slot == detailSlot && !reread) return;
    detailSlot = slot;
    ++detailReads;
    // The panel tells what the row tells: a file that does not load has no
    // date, count or picture to show.
    const SlotSummary& file = slots[hoveredRow];
    const SaveHeader& header = file.header;
    const char* text = detailText;
    // Both texts put the title on the fourth line: after a blank line, the clear count and the
    // date, or after three empty lines.
    if (file.loadable)
        std::snprintf(detailText, sizeof(detailText), "\nクリア：%3d回\n%4d/%2d/%2d %2d:%02d\n%s", header.clearCount,
                      header.year, header.month, header.day, header.hour, header.minute, header.title);
    else std::snprintf(detailText, sizeof(detailText), "\n\n\n%s", RowTitle(hoveredRow));
    if (panel.image.HasPixels() && panelPicture.HasPixels()) {
        // Wipes the previous text by restoring the bare panel; without it the texts would pile up.
        panelPicture.Draw(&panel.image, 0, 0, nullptr, nullptr, kNoKey);
        if (HDC dc = panel.image.GetMemDC()) {
            static constexpr POINT kShifts[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            // Draws the text four times in the shadow colour, one pixel up, down, left and right.
            // The white text must come after these, or the outline would cover it.
            for (const POINT& d : kShifts) {
                RECT r{ss::kPanelText.left + d.x, ss::kPanelText.top + d.y, ss::kPanelText.right + d.x,
                       ss::kPanelText.bottom + d.y};
                DrawTextAligned(dc, &r, text, detailFont, kShadow, 20, 0x22);
            }
            RECT r = ss::kPanelText;
            DrawTextAligned(dc, &r, text, detailFont, 0xFFFFFF, 20, 0x22);
            panel.image.ReleaseMemDC();
        }
        panel.sprite.Invalidate();
    }
    if (thumbnail.HasPixels() && file.loadable) {
        // Black first, so that a missing, empty or overlong picture file shows a black box and not
        // the previous slot's picture. The limit comes to 14 + 124 + 1024 + 76800 = 77962 bytes.
        thumbnail.Fill(RGB(0, 0, 0), nullptr);
        std::vector<uint8_t> bytes;
        if (platform::ReadFileAtMost(ThumbnailPath(slot), kMaxThumbnailBytes, &bytes) == platform::BoundedRead::kRead &&
            !bytes.empty()) {
            thumbnail.LoadBmpMemory(bytes.data(), bytes.size());  // drawn over the black, clipped
        }
        thumbnailSprite.Invalidate();
        thumbnailSprite.Show(TRUE);
    } else {
        thumbnailSprite.Show(FALSE);
    }
    if (panel.image.HasPixels()) panel.sprite.Show(TRUE);
}

// Opens the text entry over the clicked row, filled with the present title if the header can be
// read. Row 3 puts it at y = 82 + 150 = 232. The answer comes back through Resume to TakeComment.
void CSaveLoadStage::RequestComment(int row, int maxLength) {
    const int slot = page * kRows + row;
    TextInputParams params;
    params.font.height = 18;
    params.font.weight = 700;
    params.font.charSet = 128;
    std::strncpy(params.font.faceName, kFace, sizeof(params.font.faceName) - 1);
    SaveHeader header;
    if (CSaveData::ReadHeader(slot, &header)) {
        std::memcpy(params.text, header.title, sizeof(header.title));
        // A title that fills its whole field has no end mark of its own, so the last byte is
        // forced to zero.
        params.text[sizeof(header.title) - 1] = '\0';
    }
    params.x = 42;
    params.y = 82 + 50 * row;
    params.width = 402;
    params.height = 38;
    g_stageManager.SetStage(kStageTextInput, STAGE_PUSH, maxLength,
                            AllocStageData(kStageDataTextInput, &params, sizeof(params)));
}

void CSaveLoadStage::TakeComment(const StageArgs* args) {
    // Relies on hoveredRow still naming the row whose click opened the text entry.
    const int slot = SelectedSlot();
    const char* typed = nullptr;
    // A refused block counts as a cancelled entry.
    if (ReadStageText(args, &typed) && typed && slot >= 0) {
        char title[64] = {};
        // Copies at most 63 bytes into a zeroed array of 64, so the title always ends in a zero.
        std::strncpy(title, typed, sizeof(title) - 1);
        // A save that cannot take its new title (a read-only or full
        // folder) is told as a failed save; the old file stays whole.
        const bool isSave = slots[hoveredRow].loadable;
        // SetComment is tried for any file, but a failure is told only if the list had read the
        // file as loadable. A file already shown as damaged fails quietly.
        if (!CSaveData::SetComment(slot, title) && isSave) {
            failureShown = true;
            PushSaveFailedNotice();
        }
        detailSlot = -1;  // the panel shows the new title on the next move
    }
    DrawSlotList();
}

void CSaveLoadStage::Return() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId); }

int CSaveLoadStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    switch (msg) {
    case WM_MOUSEMOVE:
        hoveredRow = RowAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ShowSlotDetail();
        break;
    case UIM_BUTTON_CLICK:
        // lParam becomes an array index, hence the range check. The click sets hoveredRow itself,
        // so SelectedSlot names the clicked row even if no mouse move came before.
        if (wParam == CMD_ROW && lParam >= 0 && lParam < kRows) {
            hoveredRow = static_cast<int>(lParam);
            RowClicked(hoveredRow);
        } else if (wParam == CMD_RETURN) {
            Return();
        }
        break;
    case UIM_TOGGLE_CHANGED:
        if (wParam == CMD_COMMENT) commentMode = commentToggle.checked;
        break;
    case UIM_RADIO_SELECTED:
        // A click on the current tab is ignored, which spares reading its files again. hoveredRow
        // is kept, so the selected slot moves to the new page at once, while the panel follows on
        // the next mouse move.
        if (wParam == CMD_PAGE && lParam >= 0 && lParam < ss::kPages && lParam != page) {
            tabs[page].SetChecked(FALSE);
            page = static_cast<int32_t>(lParam);
            DrawSlotList();
        }
        break;
    case UIM_HOTSPOT_RCLICK:
        if (isLoad && wParam == CMD_HOTSPOT) Return();
        break;
    default: break;
    }
    return 0;
}

// --------------------------------------------------------------- save screen

void CSaveStage::Enter(const StageArgs* args) {
    // The game as it was when the screen opened, for the slot's thumbnail.
    // Opened from the right-click menu, the last composed frame still shows
    // the menu, whose sprites are gone by now: the picture is composed again.
    g_game.ComposeNow();
    if (capture.Create(ss::kThumbWidth, ss::kThumbHeight) && g_game.composeBuffer &&
        g_game.composeBuffer->HasPixels()) {
        const RECT dst{0, 0, ss::kThumbWidth, ss::kThumbHeight};
        g_game.composeBuffer->DrawRect(&capture, &dst, nullptr, nullptr, kNoKey);
    }
    // Must follow the capture: the base class puts up the dimming layer and the widgets, which
    // would otherwise be in the thumbnail.
    CSaveLoadStage::Enter(args);
}

int CSaveStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    CSaveLoadStage::OnMessage(msg, wParam, lParam);
    // After a clear the screen can only be left by its return button.
    if (msg == WM_RBUTTONUP && g_game.saveData.clearKind == 0) Return();
    return 0;
}

void CSaveStage::RowClicked(int row) {
    static const char kOverwrite[] = "セーブデータを上書きしてよろしいですか？";
    const int slot = page * kRows + row;
    // Asks the disk and not slots, so a file that appeared since the list was drawn still brings
    // up the overwrite question.
    const bool used = CSaveData::SlotExists(slot) != FALSE;
    if (commentMode) {
        // In comment mode a click on an empty slot does nothing, as there is no title to change.
        if (used) RequestComment(row, 31);
    } else if (used) {
        // Nothing is saved yet; Resume does that if the answer is 1.
        g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 0, AllocStageText(kOverwrite));
    } else {
        SaveSelectedSlot();
        DrawSlotList();
        // The slot number is unchanged, so only the reread flag makes the panel draw again. It
        // uses what DrawSlotList has just read, hence the order.
        ShowSlotDetail(true);
    }
}

void CSaveStage::SaveSelectedSlot() {
    const int slot = SelectedSlot();
    if (slot < 0) return;
    // A failed save returns before the thumbnail is touched, so the old picture stays with the old
    // file.
    if (!g_game.saveData.Save(slot)) {
        failureShown = true;
        PushSaveFailedNotice();
        return;
    }
    // The replaced save's picture goes first: a new one that cannot be
    // written leaves the slot without a picture, never with another save's.
    platform::DeleteFile(ThumbnailPath(slot));
    if (!capture.HasPixels()) return;
    std::vector<uint8_t> bytes;
    // The save already stands at this point, so a picture that cannot be written goes to the trace
    // only and the player is not told.
    if (capture.EncodeBmp24(nullptr, &bytes) &&
        !platform::WriteFileAtomic(ThumbnailPath(slot), bytes.data(), bytes.size()))
        DebugTrace("CSaveStage // the thumbnail of slot %d could not be written: %s\n", slot, std::strerror(errno));
}

void CSaveStage::Resume(int closedStageId, const StageArgs* args) {
    if (closedStageId == kStageTextInput) {
        // failureShown has to be tested before the answer. The notice and the question close with
        // the same stage id, and an answer of 1 would otherwise start the save again after each
        // failure.
        TakeComment(args);
    } else if (closedStageId == kStageDialogue && failureShown) {
        failureShown = false;  // the notice's OK
    } else if (closedStageId == kStageDialogue && g_game.dialogueAnswer == 1) {
        SaveSelectedSlot();
        DrawSlotList();
        ShowSlotDetail(true);
    }
}

// --------------------------------------------------------------- load screen

void CLoadStage::RowClicked(int row) {
    // Does not ask whether the slot is used, relying on DrawSlotList to disable the rows of empty
    // slots.
    if (commentMode) RequestComment(row, 30);
    else LoadSelectedSlot();
}

BOOL CLoadStage::LoadSelectedSlot() {
    const int slot = SelectedSlot();
    if (slot < 0) return FALSE;
    if (!g_game.saveData.Load(slot)) {
        // The screen stays; the player is told, and the list shows the
        // file as it is now.
        DrawSlotList();
        PushLoadFailedNotice();
        return FALSE;
    }
    // Reached only after Load has succeeded, so a file that cannot be loaded leaves this screen
    // open.
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    g_screenLayer.ClearBackground(RGB(0, 0, 0));
    return TRUE;
}

void CLoadStage::Resume(int closedStageId, const StageArgs* args) {
    // Other stages that close need no answer here: the load screen asks no question, and its
    // notices only inform.
    if (closedStageId == kStageTextInput) TakeComment(args);
}
