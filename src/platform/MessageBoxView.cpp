/*
 * Lays out a message box once, in the constructor, and afterwards only tracks which button is
 * focused, pressed and under the pointer. The constructor wraps the text, picks the buttons and
 * derives the box size and the button rectangles from the measured widths. The mouse and key
 * methods change the tracked state and return an answer when there is one; Draw paints the whole
 * box from that state. Nothing here triggers a repaint, so the caller draws again after input to
 * show a change.
 */
#include "platform/MessageBoxView.h"

#include <algorithm>

#include "platform/Messages.h"
#include "platform/Sjis.h"
#include "platform/TextRasterizer.h"

namespace platform {
namespace {

// Layout in pixels.
constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 560;
constexpr int kMinWidth = 240;
constexpr int kLineGap = 4;
constexpr int kButtonMinWidth = 88;
constexpr int kButtonPadding = 24;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kButtonsAbove = 20;
constexpr int kBottomMargin = 14;

// Colours as 0x00RRGGBB.
constexpr uint32_t kBackground = 0xF0F0F0;
constexpr uint32_t kButtonFace = 0xE1E1E1;
constexpr uint32_t kButtonPressed = 0xC4C4C4;
constexpr uint32_t kButtonBorder = 0x8A8A8A;
constexpr uint32_t kFocusBorder = 0x2F6FD0;

struct IconStyle {
    UINT kind;
    uint32_t colour;
    const char* glyph;
};
constexpr IconStyle kIcons[] = {
    {MB_ICONERROR, 0xD23C3C, "×"},
    {MB_ICONQUESTION, 0x3A72D0, "?"},
    {MB_ICONWARNING, 0xE0A020, "!"},
    {MB_ICONINFORMATION, 0x3A72D0, "i"},
};

// Null means the box has no icon, which also moves the text to the left margin.
const IconStyle* FindIcon(UINT kind) {
    for (const IconStyle& s : kIcons) {
        if (s.kind == kind) return &s;
    }
    return nullptr;
}

struct ButtonSet {
    UINT type;
    int answers[2];
    const char* labels[2];
};
// The second entry of each pair is also the answer to Escape, since CancelAnswer takes the last
// button.
constexpr ButtonSet kButtonSets[] = {
    {MB_OKCANCEL, {IDOK, IDCANCEL}, {"OK", "キャンセル"}},
    {MB_YESNO, {IDYES, IDNO}, {"はい", "いいえ"}},
};

// 0x00RRGGBB as the rasterizer's 0x00BBGGRR.
constexpr COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A lead byte at the very end of the string counts as one byte, so callers never step past the
// end.
int SjisCharLength(const std::string& s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    return doubleByte && i + 1 < s.size() ? 2 : 1;
}

// Right and bottom edges are outside, matching the pixels that Fill paints.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// There is no clipping: the rectangle must lie within the buffer. The pitch is in pixels, not
// bytes.
void Fill(uint32_t* pixels, int pitch, const RECT& r, uint32_t colour) {
    for (int y = r.top; y < r.bottom; ++y) std::fill(pixels + y * pitch + r.left, pixels + y * pitch + r.right, colour);
}

// Draws one-pixel rings from the outside in, so a thicker frame grows inward and stays within the
// rectangle.
void Frame(uint32_t* pixels, int pitch, RECT r, uint32_t colour, int thickness) {
    for (int i = 0; i < thickness; ++i) {
        Fill(pixels, pitch, RECT{r.left, r.top, r.right, r.top + 1}, colour);
        Fill(pixels, pitch, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
        Fill(pixels, pitch, RECT{r.left, r.top, r.left + 1, r.bottom}, colour);
        Fill(pixels, pitch, RECT{r.right - 1, r.top, r.right, r.bottom}, colour);
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

// Works in doubled coordinates so that pixel centres stay whole numbers. For the icon at 16 to 48,
// cx2 is 64 and d is 32: columns 16 and 47 give dx -31 and 31, so the disc is symmetric.
void Disc(uint32_t* pixels, int pitch, const RECT& r, uint32_t colour) {
    const int cx2 = r.left + r.right, cy2 = r.top + r.bottom, d = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            if (dx * dx + dy * dy <= d * d) pixels[y * pitch + x] = colour;
        }
    }
}

}  // namespace

MessageBoxView::MessageBoxView(const std::string& textUtf8, UINT flags) {
    FontRequest request;
    request.height = 16;
    request.faceSjis = Utf8ToSjis("ＭＳ ゴシック");
    font_ = CreateTextFont(request);
    request.height = 24;
    request.weight = 700;
    iconFont_ = CreateTextFont(request);
    // The second hex digit of the flags selects the icon; the lowest one, read further down,
    // selects the buttons.
    iconKind_ = flags & 0xF0;
    lineHeight_ = GetTextMetrics(font_).height + kLineGap;

    const bool hasIcon = FindIcon(iconKind_) != nullptr;
    if (hasIcon) icon_ = RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
    textLeft_ = hasIcon ? kMargin + kIconSize + kIconGap : kMargin;
    // Needs font_, which measures the characters, and must come before the sizes below, which
    // depend on the finished lines.
    WrapText(Utf8ToSjis(textUtf8), kMaxTextWidth);
    int textWidth = 0;
    for (const std::string& line : lines_) textWidth = std::max(textWidth, TextWidth(line));
    // The last line has no gap below it. WrapText leaves at least one line, so this holds for
    // empty text too.
    const int textHeight = static_cast<int>(lines_.size()) * lineHeight_ - kLineGap;
    // Text shorter than the icon is centred on it.
    textTop_ = kMargin + std::max(0, (hasIcon ? kIconSize : 0) - textHeight) / 2;

    const UINT type = flags & 0xF;
    const ButtonSet* set = nullptr;
    for (const ButtonSet& s : kButtonSets) {
        if (s.type == type) set = &s;
    }
    if (set) {
        for (int i = 0; i < 2; ++i) buttons_.push_back(Button{set->answers[i], Utf8ToSjis(set->labels[i]), {}});
    } else {
        // Any type not in the table gets a single OK button.
        buttons_.push_back(Button{IDOK, "OK", {}});
    }
    int rowWidth = 0;
    std::vector<int> widths;
    for (const Button& b : buttons_) {
        // A label 30 pixels wide would need 54 and gets the minimum of 88; one of 80 gets 104.
        widths.push_back(std::max(kButtonMinWidth, TextWidth(b.labelSjis) + kButtonPadding));
        rowWidth += widths.back();
    }
    rowWidth += kButtonGap * (static_cast<int>(buttons_.size()) - 1);

    // The widest of three needs wins. With an icon, text 100 wide and one 88-pixel button, they
    // are 240, 60 + 100 + 16 = 176 and 88 + 32 = 120, so the box is 240 wide and the button starts
    // at 76.
    width_ = std::max({kMinWidth, textLeft_ + textWidth + kMargin, rowWidth + 2 * kMargin});
    // Without an icon its bottom is 0 and the text decides. With an icon and text 16 high, the
    // text ends at 40 but the icon at 48, so the buttons start at 68 and the box is 108 high.
    const int buttonsTop = std::max(textTop_ + textHeight, static_cast<int>(icon_.bottom)) + kButtonsAbove;
    height_ = buttonsTop + kButtonHeight + kBottomMargin;
    int x = (width_ - rowWidth) / 2;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i].rect = RECT{x, buttonsTop, x + widths[i], buttonsTop + kButtonHeight};
        x += widths[i] + kButtonGap;
    }
    // The second-button flag is ignored when there is just one button, which keeps focus_ a valid
    // index.
    focus_ = (flags & MB_DEFBUTTON2) && buttons_.size() > 1 ? 1 : 0;
}

// The view owns both fonts.
MessageBoxView::~MessageBoxView() {
    DeleteTextFont(font_);
    DeleteTextFont(iconFont_);
}

// The fallback of 8 pixels per byte gives a double-byte character 16, twice a single-byte one.
int MessageBoxView::TextWidth(const std::string& sjis) const {
    // Without any face the box still has a usable size.
    return font_ ? GetTextExtent(font_, sjis).cx : static_cast<int>(sjis.size()) * 8;
}

// Lines end at each line feed and wherever the next character would pass
// the widest line allowed.
void MessageBoxView::WrapText(const std::string& sjis, int maxWidth) {
    std::string line;
    int width = 0;
    for (size_t i = 0; i < sjis.size();) {
        // CR LF counts as one break, and a lone CR breaks the line as well.
        if (sjis[i] == '\n' || sjis[i] == '\r') {
            if (sjis[i] == '\r' && i + 1 < sjis.size() && sjis[i + 1] == '\n') ++i;
            lines_.push_back(line);
            line.clear();
            width = 0;
            ++i;
            continue;
        }
        // Whole characters are taken, so a double-byte one is never split between lines.
        const int n = SjisCharLength(sjis, i);
        const std::string ch = sjis.substr(i, static_cast<size_t>(n));
        const int w = TextWidth(ch);
        // At 16 pixels each, 35 characters fill a 560-pixel line and the 36th starts a new one. A
        // character wider than the limit still goes on an empty line, so no blank line is added
        // before it.
        if (width + w > maxWidth && !line.empty()) {
            lines_.push_back(line);
            line.clear();
            width = 0;
        }
        line += ch;
        width += w;
        i += static_cast<size_t>(n);
    }
    // Pushed even when empty, so there is at least one line, and text ending in a line break gets
    // a blank last line.
    lines_.push_back(line);
}

int MessageBoxView::HitButton(int x, int y) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (Inside(buttons_[i].rect, x, y)) return static_cast<int>(i);
    }
    return -1;
}

void MessageBoxView::MouseMove(int x, int y) { hover_ = HitButton(x, y); }

void MessageBoxView::MouseDown(int x, int y) {
    // A press outside the buttons disarms and leaves the focus where it was.
    hover_ = armed_ = HitButton(x, y);
    if (armed_ >= 0) focus_ = armed_;
}

int MessageBoxView::MouseUp(int x, int y) {
    // Tests the release position itself rather than the last move, so a click works without a
    // MouseMove in between.
    const int hit = HitButton(x, y);
    const int armed = armed_;
    // Cleared whether or not the click counts, so a later release cannot reuse this press.
    armed_ = -1;
    hover_ = hit;
    return armed >= 0 && hit == armed ? buttons_[static_cast<size_t>(hit)].answer : 0;
}

int MessageBoxView::Key(int vk) {
    const int count = static_cast<int>(buttons_.size());
    switch (vk) {
    case VK_RETURN:
    case VK_SPACE: return buttons_[static_cast<size_t>(focus_)].answer;
    case VK_ESCAPE: return CancelAnswer();
    case VK_TAB:
    case VK_RIGHT: focus_ = (focus_ + 1) % count; return 0;
    // Adding count - 1 steps back without going negative: with two buttons, 0 becomes 1. With one
    // button the focus stays at 0.
    case VK_LEFT: focus_ = (focus_ + count - 1) % count; return 0;
    default: return 0;
    }
}

// `pixels` must hold width_ * height_ entries. Later steps paint over earlier ones, so the
// background comes first and each label follows its button's face and frame.
void MessageBoxView::Draw(uint32_t* pixels) const {
    const int pitch = width_;
    Fill(pixels, pitch, RECT{0, 0, width_, height_}, kBackground);
    const TextSurface surface{pixels, width_, height_, pitch};
    const RECT all{0, 0, width_, height_};

    if (const IconStyle* style = FindIcon(iconKind_)) {
        Disc(pixels, pitch, icon_, style->colour);
        const std::string glyph = Utf8ToSjis(style->glyph);
        const SIZE g = GetTextExtent(iconFont_, glyph);
        DrawText(iconFont_, surface, icon_.left + (kIconSize - g.cx) / 2, icon_.top + (kIconSize - g.cy) / 2, glyph,
                 ToColorRef(0xFFFFFF), icon_);
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        DrawText(font_, surface, textLeft_, textTop_ + static_cast<int>(i) * lineHeight_, lines_[i],
                 ToColorRef(0x000000), all);
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        // Dragging off the armed button shows it released, and returning shows it pressed again,
        // in line with what MouseUp would answer.
        const bool pressed = armed_ == static_cast<int>(i) && hover_ == armed_;
        Fill(pixels, pitch, b.rect, pressed ? kButtonPressed : kButtonFace);
        const bool focused = focus_ == static_cast<int>(i);
        Frame(pixels, pitch, b.rect, focused ? kFocusBorder : kButtonBorder, focused ? 2 : 1);
        const SIZE t = GetTextExtent(font_, b.labelSjis);
        const int w = b.rect.right - b.rect.left, h = b.rect.bottom - b.rect.top;
        DrawText(font_, surface, b.rect.left + (w - t.cx) / 2, b.rect.top + (h - t.cy) / 2, b.labelSjis,
                 ToColorRef(0x000000), b.rect);
    }
}

}  // namespace platform
