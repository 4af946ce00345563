/*
 * Builds a menu at the cursor from a layout table and turns clicks on its entries into Choose,
 * which each menu answers in its own way. Auto and skip flip a setting in g_game.config and close
 * the menu. In the game menu, title and quit first push a question, and Resume acts on the answer,
 * using quitAsked and noticeShown to tell which dialogue has closed. A last-choice save that
 * failed to load is remembered across menus by its file stamp.
 */
#include "screens/MenuStages.h"

#include <sys/stat.h>

#include <algorithm>

#include "adv/CommandBodies.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/SpriteLayer.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "screens/TitleReturn.h"
#include "stage/StageManager.h"

namespace ms = menu_screen;

namespace {

// All bits set: RGB() leaves the top byte zero, so no colour made with it can equal this.
constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);

// The byte count includes the terminating zero: callers pass sizeof of the array itself, which a
// pointer would not give.
void Ask(const char* question, size_t bytes) {
    g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 0, AllocStageData(kStageDataText, question, bytes));
}

// Which file of the last-choice slot a load refused: the same file is not
// offered again, a new last-choice save is.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    // No real file has a negative size, so a stamp never filled in matches no save and refuses
    // nothing.
    off_t size = -1;
    struct timespec changed = {};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};
// Outlives the menu stage, so reopening the menu does not offer the refused file again; it lasts
// only for this run of the program.
FileStamp g_refusedChoiceSave;

// On failure returns false and leaves *out as it was.
bool StampOf(const std::string& path, FileStamp* out) {
    struct stat st;
    // Through the platform, which waits for a write of the slot still on
    // its way to the disk: a pick's save is put in place behind the pass.
    if (!platform::StatOf(path, &st)) return false;
    *out = FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    return true;
}

// The last-choice save is there and no load has refused it.
bool ChoiceSaveOffered() {
    FileStamp now;
    return StampOf(CSaveData::GetSlotPath(kChoiceSlot), &now) && !(now == g_refusedChoiceSave);
}

}  // namespace

// Keeps the whole menu on the screen. With the game menu's 170-pixel cells, a cursor at (750, 500)
// gives the corner (630, 357): 800 - 170 and 600 - 243.
POINT CMenuStage::ClampPosition(const ms::MenuLayout& m, POINT p) {
    if (p.x + m.cellWidth > ms::kScreenWidth) p.x = ms::kScreenWidth - m.cellWidth;
    if (p.y + ms::kClampHeight > ms::kScreenHeight) p.y = ms::kScreenHeight - ms::kClampHeight;
    // A cursor outside the client area (left of or above it) still opens the
    // whole menu on the screen.
    p.x = std::max<LONG>(p.x, 0);
    p.y = std::max<LONG>(p.y, 0);
    return p;
}

void CMenuStage::Enter(const StageArgs*) {
    position = ClampPosition(layout, platform::GetCursorClientPos(g_game.window));
    CScreenAtlas atlas;
    const bool loaded = atlas.Load(ms::kSheet) != FALSE;
    int switchIndex = 0;
    for (int k = 0; k < layout.count && k < kMaxEntries; ++k) {
        const ms::MenuEntry& e = layout.entries[k];
        const RECT src = ms::EntrySource(layout, k);
        const int x = position.x, y = position.y + e.offset;
        // The 0 and k given here are the wParam and lParam that OnMessage expects from a click on
        // an entry.
        entries[k].Build(loaded ? &atlas : nullptr, src, POINT{x, y}, 0, k, ms::kAnchor);
        controls.Add(&entries[k]);
        if (e.isSwitch && switchIndex < 2) {
            const RECT both = ms::SwitchSource(layout, k);
            // Images are handed out in table order, while ShowSwitch takes 0 for auto and 1 for
            // skip, so auto must precede skip in every layout. The index advances even if Create
            // fails, which keeps the pair aligned.
            CCellImage& img = switchImages[switchIndex++];
            if (loaded && img.Create(both.right - both.left, both.bottom - both.top)) {
                img.SetCellSize(layout.cellWidth, e.height);
                atlas.sheet.Draw(&img, 0, 0, &both, nullptr, kNoKey);
            }
        }
    }
    hotspot.SetCommandXYWH(1, 0, 0, 0, ms::kScreenWidth, ms::kScreenHeight);
    controls.Add(&hotspot);
    // The entries were cut with the off row of each switch, so the pictures are now brought in
    // line with the settings.
    ShowSwitch(layout.autoEntry, g_game.config[CFG_AUTO] != 0);
    ShowSwitch(layout.skipEntry, g_game.config[CFG_SKIP] != 0);
}

void CMenuStage::ShowSwitch(int entry, bool on) {
    const int index = entry == layout.autoEntry ? 0 : 1;
    CCellImage& both = switchImages[index];
    CScreenWidget& w = entries[entry].widget;
    // Without the sheet or the switch's copy there is nothing to draw from, and the entry stays as
    // built.
    if (!both.HasPixels() || !w.image.HasPixels()) return;
    const int h = layout.entries[entry].height;
    // For a height of 24, on takes rows 24 to 48 and off rows 0 to 24, across all four button
    // cells.
    const RECT row{0, on ? h : 0, both.Width(), on ? 2 * h : h};
    both.Draw(&w.image, 0, 0, &row, nullptr, kNoKey);
    w.sprite.Invalidate();
}

int CMenuStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    if (msg == UIM_HOTSPOT_RCLICK && wParam == 1) Return();
    if (msg == UIM_BUTTON_CLICK && wParam == 0 && lParam >= 0 && lParam < layout.count) {
        Choose(static_cast<int>(lParam));
    }
    return 0;
}

void CMenuStage::Return() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId); }

void CMenuStage::ToggleConfig(int index) { g_game.config[index] = g_game.config[index] ? 0 : 1; }

// ----------------------------------------------------------------- game menu

void CGameMenuStage::Enter(const StageArgs* args) {
    quitAsked = 0;
    CMenuStage::Enter(args);
    noticeShown = 0;
    // Must follow the base Enter, which builds the entry being disabled.
    if (!ChoiceSaveOffered()) entries[LAST_CHOICE].SetEnabled(false);
}

void CGameMenuStage::Choose(int entry) {
    static const char kTitleQuestion[] = "タイトルに戻りますか？";
    static const char kQuitQuestion[] = "ゲームを終了しますか？";
    switch (entry) {
    case SAVE: g_stageManager.SetStage(kStageSave, STAGE_REPLACE); break;
    case LOAD: g_stageManager.SetStage(kStageLoad, STAGE_REPLACE); break;
    case SETTINGS: g_stageManager.SetStage(kStageConfig, STAGE_REPLACE); break;
    case AUTO:
        ToggleConfig(CFG_AUTO);
        Return();
        break;
    case SKIP:
        ToggleConfig(CFG_SKIP);
        Return();
        break;
    case TITLE: Ask(kTitleQuestion, sizeof(kTitleQuestion)); break;
    case QUIT:
        Ask(kQuitQuestion, sizeof(kQuitQuestion));
        // Both questions come back to Resume with the same stage id and answer; this flag alone
        // tells quit from title.
        quitAsked = 1;
        break;
    case LAST_CHOICE:
        // Asked again because the file may have changed or gone since Enter set the entry's state.
        if (!ChoiceSaveOffered()) break;
        if (g_game.saveData.Load(kChoiceSlot)) {
            g_stageManager.SetStage(kStageScenario, STAGE_RESET);
            g_screenLayer.ClearBackground(RGB(0, 0, 0));
        } else {
            // The save stays on the disk as it is; the player is told once,
            // and the entry is not offered again for that file.
            StampOf(CSaveData::GetSlotPath(kChoiceSlot), &g_refusedChoiceSave);
            entries[LAST_CHOICE].SetEnabled(false);
            // Tells Resume that the next dialogue to close is the notice. Without it, an answer of
            // 1 there would be taken as a yes to the title question.
            noticeShown = 1;
            PushLoadFailedNotice();
        }
        break;
    default: break;
    }
}

void CGameMenuStage::Resume(int closedStageId, const StageArgs*) {
    if (closedStageId != kStageDialogue) return;
    if (noticeShown) {
        noticeShown = 0;  // the notice's OK
        return;
    }
    if (g_game.dialogueAnswer == 1) {
        if (quitAsked) {
            platform::PostMessage(g_game.window, WM_CLOSE, 0, 1);
        } else {
            ResetToTitle();
            g_game.config[CFG_AUTO] = 0;
            g_game.config[CFG_SKIP] = 0;
        }
    }
    // Cleared after a no as well; otherwise declining to quit and then accepting the title
    // question would close the window.
    quitAsked = 0;
}

// --------------------------------------------------------------- replay menu

void CReplayMenuStage::Choose(int entry) {
    // Title and quit take effect at once here, without the question the game menu puts first.
    switch (entry) {
    case SETTINGS: g_stageManager.SetStage(kStageConfig, STAGE_REPLACE); break;
    case AUTO:
        ToggleConfig(CFG_AUTO);
        Return();
        break;
    case SKIP:
        ToggleConfig(CFG_SKIP);
        Return();
        break;
    case TITLE: ResetToTitle(); break;
    case QUIT: platform::PostMessage(g_game.window, WM_CLOSE, 0, 1); break;
    case END_REPLAY:
        // Switch pictures are drawn into these same widgets, so hiding the entries takes them off
        // as well.
        for (int k = 0; k < layout.count; ++k) entries[k].widget.sprite.Show(FALSE);
        BodyReplayEnd();
        break;
    default: break;
    }
}
