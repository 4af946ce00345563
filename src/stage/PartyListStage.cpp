/*
 * Routes a party list screen's input by what is going on: a waiting voice swallows everything, a
 * thumb drag keeps messages from the controls, and a portrait slide blocks the rest. What remains
 * scrolls the list here or goes to the derived screen's handlers. Update ends the wait by leaving
 * the stage, and otherwise moves the slide on.
 */
#include "stage/PartyListStage.h"

#include "game/GameSystem.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"

void CPartyListStage::Return() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId); }

int CPartyListStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (leaving.Waiting()) {
        if (msg == WM_LBUTTONUP) leaving.Cut();
        return 0;
    }
    if (!list.dragging) controls.Dispatch(msg, wParam, lParam);
    if (screen.slide.Running()) return 0;
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_MOUSEMOVE:
        if (list.dragging) list.DragTo(p.y);
        else ShowHovered(p);
        break;
    case WM_LBUTTONDOWN: list.BeginDrag(p); break;
    case WM_LBUTTONUP:
        if (list.dragging) {
            list.EndDrag(p.y);
            ShowList();
            list.PlaceThumb();
            // The rows may have moved under a pointer that stands still, so what it hovers over is
            // worked out again.
            g_game.RefreshHover();
        }
        break;
    case WM_RBUTTONUP: OnRightClick(); break;
    case UIM_BUTTON_CLICK:
        if (static_cast<int>(wParam) == scrollCommand) {
            list.Step(static_cast<int>(lParam));
            ShowList();
            list.PlaceThumb();
        } else {
            OnCommand(static_cast<int>(wParam), static_cast<int>(lParam));
        }
        break;
    case UIM_RADIO_SELECTED:
        if (wParam == party_screen::CMD_TAB && lParam >= 0 && lParam < party_screen::kTabs)
            OnTab(static_cast<int>(lParam));
        break;
    default: break;
    }
    return 0;
}

void CPartyListStage::Update() {
    if (leaving.Waiting()) {
        if (leaving.Due()) Return();
        return;
    }
    screen.UpdateSlide(member);
}
