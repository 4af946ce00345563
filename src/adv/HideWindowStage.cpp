/*
 * Lays one hotspot over the whole 800x600 screen and turns its click, or a released Esc or Space,
 * into an overlay return to the stage below.
 */
#include "adv/HideWindowStage.h"

#include "platform/Messages.h"
#include "stage/StageManager.h"

void CHideWindowStage::Enter(const StageArgs*) {
    hotspot.SetCommandXYWH(0, 0, 0, 0, 800, 600);
    controls.Add(&hotspot);
}

int CHideWindowStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    const bool key = msg == WM_KEYUP && (wParam == VK_ESCAPE || wParam == VK_SPACE);
    // The flag lets only the first input ask for the return, so a double click does not ask twice.
    if (!returning_ && (key || msg == UIM_HOTSPOT_LCLICK || msg == UIM_HOTSPOT_RCLICK)) {
        returning_ = true;
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
    }
    return 0;
}
