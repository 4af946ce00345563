/*
 * Turns mouse messages into control states and posted commands. The list offers a message to its
 * enabled controls in order, and the first handler that returns nonzero ends the pass. A button's
 * state doubles as the cell index of its sprite, so changing the state changes the look. A click
 * is not a direct call: it posts a message carrying the control's id and value to the game window.
 * Toggles and radios add a checked flag and borrow the pressed look for it.
 */
#include "stage/UIControl.h"

#include "game/GameSystem.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "platform/Messages.h"
#include "platform/Window.h"

CUIControl::~CUIControl() {
    if (owner) owner->list.Unlink(&node);
}

BOOL CUIControl::HitTest(int x, int y) { return PtInRect(rect, POINT{x, y}) ? TRUE : FALSE; }

void CUIControl::SetCommand(int id, int value, const RECT* r) {
    commandId = id;
    commandValue = value;
    rect = *r;
    // Controls start disabled and Dispatch skips them, so this call also switches the control on;
    // a caller that wants it off must clear the flag afterwards.
    enabled = 1;
}

void CUIControl::SetCommandXYWH(int id, int value, int x, int y, int width, int height) {
    RECT r{x, y, x + width, y + height};
    SetCommand(id, value, &r);
}

void CUIControl::PostCommand(UINT msg) {
    platform::PostMessage(g_game.window, msg, static_cast<WPARAM>(commandId), static_cast<LPARAM>(commandValue));
}

// The point must lie in the rectangle and, with a sprite, also on a visible part of it. A masked
// sprite is judged by its plane alone and is never hit without one.
BOOL CUIButton::HitTest(int x, int y) {
    if (!PtInRect(rect, POINT{x, y})) return FALSE;
    if (!sprite) return TRUE;
    if (!PtInRect(sprite->dest, POINT{x, y})) return FALSE;
    const int ix = x - sprite->dest.left, iy = y - sprite->dest.top;
    if (sprite->style.style == SPRITE_MASKED) {
        const auto* plane = static_cast<const CAlphaPlane*>(sprite->style.aux);
        return plane && plane->Get(ix, iy) != 0;
    }
    if (transparent == static_cast<COLORREF>(-1)) return TRUE;
    // The pixel at that offset from the image's top-left corner (not from
    // the cell shown).
    COLORREF c;
    // A pixel that cannot be read counts as a hit.
    if (!sprite->image || !sprite->image->GetPixelColor(ix, iy, &c)) return TRUE;
    return c != transparent;
}

int CUIButton::OnMouseMove(int x, int y) {
    if (HitTest(x, y)) Hover();
    else Unhover();
    // Moves are not taken, so the later controls see them too and can drop a hover the pointer has
    // left.
    return 0;
}

int CUIButton::OnLButtonDown(int x, int y) {
    if (!HitTest(x, y)) return 0;
    Press();
    return 1;
}

int CUIButton::OnLButtonUp(int x, int y) {
    if (!HitTest(x, y)) return 0;
    // Hover works only from NORMAL, so a pressed button has to pass through Unhover first: state
    // 2, then 0, then 1.
    Unhover();
    Hover();
    PostCommand(UIM_BUTTON_CLICK);
    return 1;
}

void CUIButton::Hover() {
    if (state == NORMAL) SetState(HOVER);
}

void CUIButton::Unhover() {
    if (state == HOVER || state == PRESSED) SetState(NORMAL);
}

void CUIButton::Press() {
    if (state != DISABLED) SetState(PRESSED);
}

void CUIButton::SetSprite(CSprite* s, COLORREF key) {
    sprite = s;
    transparent = key;
}

void CUIButton::SetState(int s) {
    state = s;
    if (sprite) sprite->SetCellIndex(s);
}

int CUIToggle::OnLButtonUp(int x, int y) {
    if (!HitTest(x, y)) return 0;
    SetChecked(checked ? FALSE : TRUE);
    // This changes only a toggle just unchecked: it goes from 0 to 1, while a checked one stays at
    // 2.
    Hover();
    PostCommand(UIM_TOGGLE_CHANGED);
    return 1;
}

void CUIToggle::Unhover() {
    if (state == HOVER) SetState(NORMAL);
}

void CUIToggle::SetChecked(BOOL on) {
    checked = on ? 1 : 0;
    SetState(on ? PRESSED : NORMAL);
}

int CUIRadio::OnLButtonUp(int x, int y) {
    if (!HitTest(x, y)) return 0;
    // A radio already checked takes the click but posts nothing.
    if (checked) return 1;
    SetChecked(TRUE);
    PostCommand(UIM_RADIO_SELECTED);
    Hover();
    return 1;
}

int CUIHotspot::OnLButtonUp(int x, int y) {
    if (!HitTest(x, y)) return 0;
    PostCommand(UIM_HOTSPOT_LCLICK);
    return 1;
}

int CUIHotspot::OnRButtonUp(int x, int y) {
    if (!HitTest(x, y)) return 0;
    PostCommand(UIM_HOTSPOT_RCLICK);
    return 1;
}

void CUIControlList::Add(CUIControl* control) {
    if (control->owner) return;  // already in a list
    list.InsertBefore(&control->node, nullptr);
    control->owner = this;
}

void CUIControlList::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg < WM_MOUSEMOVE || msg > WM_MOUSEWHEEL) return;
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // The next node is read after the handler ran, so a handler that returns 0 must leave its
    // control in the list.
    for (LinkNode* n = list.Head(); n; n = n->next) {
        CUIControl* c = n->Owner<CUIControl>();
        if (!c->enabled) continue;
        int taken = 0;
        switch (msg) {
        case WM_MOUSEMOVE: taken = c->OnMouseMove(x, y); break;
        case WM_LBUTTONDOWN: taken = c->OnLButtonDown(x, y); break;
        case WM_LBUTTONUP: taken = c->OnLButtonUp(x, y); break;
        case WM_LBUTTONDBLCLK: taken = c->OnLButtonDblClk(x, y); break;
        case WM_RBUTTONDOWN: taken = c->OnRButtonDown(x, y); break;
        case WM_RBUTTONUP: taken = c->OnRButtonUp(x, y); break;
        case WM_RBUTTONDBLCLK: taken = c->OnRButtonDblClk(x, y); break;
        case WM_MBUTTONDOWN: taken = c->OnMButtonDown(x, y); break;
        case WM_MBUTTONUP: taken = c->OnMButtonUp(x, y); break;
        case WM_MBUTTONDBLCLK: taken = c->OnMButtonDblClk(x, y); break;
        case WM_MOUSEWHEEL: taken = c->OnMouseWheel(x, y, delta); break;
        default: break;
        }
        if (taken) return;
    }
}

void CUIControlList::DetachAll() {
    while (LinkNode* n = list.Head()) {
        list.Unlink(n);
        // With the owner cleared, the control's destructor will not touch this list, and Add
        // accepts the control again.
        n->Owner<CUIControl>()->owner = nullptr;
    }
}
