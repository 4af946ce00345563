// Mouse controls: rectangles that react to mouse messages, usually tied to a
// screen-layer sprite whose cells show the control's look. A clicked
// control posts one of the control messages to the main window; the stage
// receives it through the ordinary message path, with the control's id and
// value.
#pragma once

#include "base/LinkList.h"
#include "platform/Types.h"

class CSprite;
class CUIControlList;

constexpr UINT UIM_HOTSPOT_LCLICK = 0x8000 + 0x101;
constexpr UINT UIM_HOTSPOT_RCLICK = 0x8000 + 0x102;
constexpr UINT UIM_BUTTON_CLICK = 0x8000 + 0x103;
constexpr UINT UIM_TOGGLE_CHANGED = 0x8000 + 0x104;
constexpr UINT UIM_RADIO_SELECTED = 0x8000 + 0x105;

class CUIControl {
public:
    CUIControl() : node(this) {}
    // A control destroyed before its list leaves it.
    virtual ~CUIControl();
    CUIControl(const CUIControl&) = delete;
    CUIControl& operator=(const CUIControl&) = delete;

    virtual void Reserved() {}
    virtual BOOL HitTest(int x, int y);
    virtual int OnMouseMove(int x, int y) { return 0; }
    virtual int OnLButtonDown(int x, int y) { return HitTest(x, y); }
    virtual int OnLButtonUp(int x, int y) { return HitTest(x, y); }
    virtual int OnLButtonDblClk(int x, int y) { return HitTest(x, y); }
    virtual int OnRButtonDown(int x, int y) { return HitTest(x, y); }
    virtual int OnRButtonUp(int x, int y) { return HitTest(x, y); }
    virtual int OnRButtonDblClk(int x, int y) { return HitTest(x, y); }
    virtual int OnMButtonDown(int x, int y) { return HitTest(x, y); }
    virtual int OnMButtonUp(int x, int y) { return HitTest(x, y); }
    virtual int OnMButtonDblClk(int x, int y) { return HitTest(x, y); }
    virtual int OnMouseWheel(int x, int y, int delta) { return HitTest(x, y); }

    void SetCommand(int id, int value, const RECT* rect);
    void SetCommandXYWH(int id, int value, int x, int y, int width, int height);
    void PostCommand(UINT msg);

    LinkNode node;
    int commandId = -1;
    int commandValue = -1;
    RECT rect{0, 0, 0, 0};
    int enabled = 0;
    CUIControlList* owner = nullptr;  // the list the control is in
};

class CUIButton : public CUIControl {
public:
    enum State { NORMAL = 0, HOVER = 1, PRESSED = 2, DISABLED = 3 };

    BOOL HitTest(int x, int y) override;
    int OnMouseMove(int x, int y) override;
    int OnLButtonDown(int x, int y) override;
    int OnLButtonUp(int x, int y) override;
    int OnRButtonUp(int x, int y) override { return 0; }
    virtual void Hover();
    virtual void Unhover();
    virtual void Press();

    void SetSprite(CSprite* s, COLORREF transparent);
    // Stores the state and shows that cell of the sprite.
    void SetState(int s);

    int state = NORMAL;
    CSprite* sprite = nullptr;
    COLORREF transparent = static_cast<COLORREF>(-1);
};

class CUIToggle : public CUIButton {
public:
    int OnLButtonUp(int x, int y) override;
    void Unhover() override;
    void Press() override {}
    // Checked: the pressed look; not checked: the normal look.
    void SetChecked(BOOL checked);
    int checked = 0;
};

class CUIRadio : public CUIToggle {
public:
    int OnLButtonUp(int x, int y) override;
};

class CUIHotspot : public CUIControl {
public:
    int OnLButtonUp(int x, int y) override;
    int OnRButtonUp(int x, int y) override;
};

// A screen's controls in the order they were added; the list does not own
// them.
class CUIControlList {
public:
    ~CUIControlList() { DetachAll(); }
    void Add(CUIControl* control);
    // Hands a mouse message (0x200..0x20A) to the enabled controls in order
    // until one takes it.
    void Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    void DetachAll();

    CLinkList list;
};
