// The message box the platform draws itself: its layout, its answers to the
// mouse and the keyboard, and its picture, apart from any window. A backend
// puts the picture in a small modal window and feeds it the window's input;
// the desktop's own message box cannot show Japanese on every desktop.
//
// Buttons come from the MB_* flags: OK; OK and キャンセル; はい and いいえ. The
// default button is the first unless MB_DEFBUTTON2 is given; it has the
// focus at first. Enter and Space press the focused button, Tab and the arrow
// keys move the focus, Escape (and the window's close box) answers as the
// last button does (IDOK, IDCANCEL, IDNO). A click is a press and a release
// on the same button, however quickly they follow each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace platform {

class Font;

class MessageBoxView {
public:
    struct Button {
        int answer = 0;  // IDOK, IDCANCEL, IDYES or IDNO
        std::string labelSjis;
        RECT rect{};
    };

    MessageBoxView(const std::string& textUtf8, UINT flags);
    ~MessageBoxView();
    MessageBoxView(const MessageBoxView&) = delete;
    MessageBoxView& operator=(const MessageBoxView&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The text as laid out: one entry per line (Shift-JIS), each drawn at
    // TextLeft(), TextTop() + i * LineHeight().
    const std::vector<std::string>& Lines() const { return lines_; }
    int TextLeft() const { return textLeft_; }
    int TextTop() const { return textTop_; }
    int LineHeight() const { return lineHeight_; }
    // The icon's square (empty without an icon).
    RECT IconRect() const { return icon_; }
    const std::vector<Button>& Buttons() const { return buttons_; }
    int FocusedButton() const { return focus_; }
    // The answer of Escape and of the window's close box.
    int CancelAnswer() const { return buttons_.back().answer; }

    // Input in the box's own coordinates. Each returns the answer once the
    // box is answered, 0 while it stays open.
    void MouseMove(int x, int y);
    void MouseDown(int x, int y);
    int MouseUp(int x, int y);
    int Key(int vk);

    // Draws the box into `pixels` (0x00RRGGBB, Width() x Height(), pitch
    // Width()).
    void Draw(uint32_t* pixels) const;

private:
    int HitButton(int x, int y) const;
    void WrapText(const std::string& sjis, int maxWidth);
    int TextWidth(const std::string& sjis) const;

    Font* font_ = nullptr;
    Font* iconFont_ = nullptr;
    UINT iconKind_ = 0;
    std::vector<std::string> lines_;
    std::vector<Button> buttons_;
    RECT icon_{};
    int width_ = 0;
    int height_ = 0;
    int textLeft_ = 0;
    int textTop_ = 0;
    int lineHeight_ = 0;
    int focus_ = 0;
    int armed_ = -1;  // the button pressed and not yet released
    int hover_ = -1;
};

}  // namespace platform
