// A save's thumbnail: any bytes as the picture file of a used slot, read
// by the load screen into its 160x120 image when the slot is hovered, and
// the screen drawn with it. The screen stays open over the whole run; each
// input is read as a file changed under the hovered slot.
// Seeds: thumbnails as the save screen writes them, of demo pictures.
#include <cstdint>

#include "FuzzFolder.h"
#include "HeadlessGame.h"
#include "game/SaveData.h"
#include "save/SaveLoadStage.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CSaveLoadStage* screen = [] {
        fuzz::BootGame();
        g_game.saveData.ResetForNewGame(0);
        g_game.saveData.Save(0);
        g_stageManager.SetStage(kStageLoad, STAGE_RESET, 0x10000);
        for (int i = 0; i < 4; ++i) fuzz::GameFrame();
        return dynamic_cast<CSaveLoadStage*>(g_stageManager.GetTopStage());
    }();
    if (!screen) __builtin_trap();
    fuzz::WriteFile(CSaveLoadStage::ThumbnailPath(0), data, size);
    screen->page = 0;
    screen->hoveredRow = 0;
    screen->ShowSlotDetail(true);
    fuzz::GameFrame();
    return 0;
}
