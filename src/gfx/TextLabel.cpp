#include "gfx/TextLabel.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/DebugTrace.h"

namespace {

struct NamedColourRow {
    const char* name;
    COLORREF colour;
};

constexpr NamedColourRow kColours[] = {
    {"BLACK", 0x000000},  {"WHITE", 0xFFFFFF},  {"RED", 0x0000FF},   {"BLUE", 0xFF0000},
    {"PURPLE", 0xFF00FF}, {"YELLOW", 0x00FFFF}, {"GREEN", 0x768D2E}, {"ORENGE", 0x0064FF},
    {"PINK", 0xFF64FF},   {"AQUA", 0xFFFF00},   {"SKY", 0xECF167},   {"KIIRO", 0x48FFFD},
};

// Characters that may not begin a line.
constexpr const char* kLineStartForbidden[] = {"\n", "、", "。", "」", "』"};

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

int CharLength(const char* p) { return (IsLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0') ? 2 : 1; }

}  // namespace

CTextLabel::CTextLabel() : slots_(std::make_unique<Slot[]>(kMaxGlyphs)) {
    std::snprintf(face_, sizeof(face_), "%s", "ＭＳ Ｐゴシック");
}

CTextLabel::~CTextLabel() { Release(); }

int64_t CTextLabel::NamedColour(const char* name) {
    for (const NamedColourRow& row : kColours) {
        if (strcasecmp(row.name, name) == 0) return row.colour;
    }
    return -1;
}

BOOL CTextLabel::IsLineStartForbidden(const char* ch) {
    for (const char* f : kLineStartForbidden) {
        if (std::strncmp(ch, f, std::strlen(f)) == 0) return TRUE;
    }
    return FALSE;
}

namespace {

// The smallest rectangle that holds every nonzero coverage byte of a plane
// (empty at its origin when there is none).
RECT InkBounds(const CAlphaPlane& plane) {
    const BYTE* bytes = plane.Bytes();
    const int w = plane.Width(), h = plane.Height();
    int left = w, top = h, right = 0, bottom = 0;
    for (int y = 0; bytes && y < h; ++y) {
        const BYTE* row = bytes + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            if (!row[x]) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    if (right == 0) return RECT{0, 0, 0, 0};
    return RECT{left, top, right, bottom};
}

// The ink of a plane inside its top-left w x h.
RECT InkWithin(const CAlphaPlane& plane, int w, int h) {
    const RECT ink = InkBounds(plane);
    RECT r{std::min<LONG>(ink.left, w), std::min<LONG>(ink.top, h), std::min<LONG>(ink.right, w),
           std::min<LONG>(ink.bottom, h)};
    if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, 0, 0};
    return r;
}

}  // namespace

BOOL CTextLabel::Setup(const RECT* r, int anchor) {
    Release();
    rect = *r;
    glyphImage_.Create(2 * kGlyphSize, 2 * kGlyphSize);
    glyphDC_ = glyphImage_.GetMemDC();
    outlineImage_.Create(kOutlineSize, kOutlineSize);
    outlineImage_.Fill(kOutlineColour, nullptr);
    // Every slot's two sprites take their places now, so that the order of
    // the screen's sprites is what it always was; a slot's planes are made
    // when a text first needs it, and its glyph is coloured by the label's
    // image of that colour.
    CCellImage* white = ColourImage(0xFFFFFF);
    for (int i = 0; i < kMaxGlyphs; ++i) {
        Slot& s = slots_[i];
        const SpriteStyle outlineStyle{SPRITE_MASKED, 0, 0, -1, &s.outlinePlane};
        s.outlineSprite.SetImage(&outlineImage_, 0);
        s.outlineSprite.SetStyle(&outlineStyle);
        s.outlineSprite.PlaceAboveSV(anchor);
        s.outlineSprite.Show(FALSE);
        const SpriteStyle glyphStyle{SPRITE_MASKED, 0, 0, -1, &s.glyphPlane};
        s.glyphSprite.SetImage(white, 0);
        s.glyphSprite.SetStyle(&glyphStyle);
        s.glyphSprite.PlaceAboveSV(anchor);
        s.glyphSprite.Show(FALSE);
    }
    setUp_ = true;
    SetFont(nullptr, 24, -1);
    return TRUE;
}

CCellImage* CTextLabel::ColourImage(COLORREF colour) {
    for (const auto& [c, image] : colourImages_)
        if (c == colour) return image.get();
    auto image = std::make_unique<CCellImage>();
    image->Create(kGlyphSize, kGlyphSize);
    image->Fill(colour, nullptr);
    colourImages_.emplace_back(colour, std::move(image));
    return colourImages_.back().second.get();
}

void CTextLabel::Release() {
    if (glyphDC_) glyphImage_.ReleaseMemDC();
    glyphDC_ = nullptr;
    glyphImage_.Destroy();
    outlineImage_.Destroy();
    for (int i = 0; i < kMaxGlyphs; ++i) {
        Slot& s = slots_[i];
        s.glyphSprite.Remove();
        s.outlineSprite.Remove();
        s.glyphPlane.Destroy();
        s.outlinePlane.Destroy();
    }
    colourImages_.clear();
    if (font_) DeleteGdiFont(font_);
    font_ = nullptr;
    glyphCount_ = 0;
    setUp_ = false;
}

void CTextLabel::SetFont(const char* face, int size, int weight) {
    if (font_) DeleteGdiFont(font_);
    font_ = nullptr;
    // Names from the script or a save are cut to the buffer.
    if (face) std::snprintf(face_, sizeof(face_), "%.*s", static_cast<int>(strnlen(face, sizeof(face_) - 1)), face);
    if (weight != -1) weight_ = weight;
    size_ = size;
    // The size comes from a script or a text's tag: doubled without
    // overflow (the rasterizer bounds the height).
    const int height = static_cast<int>(std::clamp<int64_t>(int64_t{2} * size, INT32_MIN, INT32_MAX));
    font_ = CreateGdiFont(face_, height, 0, weight_, FALSE, FALSE, FALSE);
}

void CTextLabel::ApplyTag(const char* begin, const char* end, COLORREF* colour) {
    std::string tag(begin, end);
    size_t eq = tag.find('=');
    if (eq == std::string::npos) return;
    const std::string name = Trim(tag.substr(0, eq)), value = Trim(tag.substr(eq + 1));
    if (strcasecmp(name.c_str(), "fs") == 0) {
        const int size = std::atoi(value.c_str());
        if (size > 0) SetFont(nullptr, size, -1);
    } else if (strcasecmp(name.c_str(), "fc") == 0) {
        int64_t c = NamedColour(value.c_str());
        if (c >= 0) *colour = static_cast<COLORREF>(c);
    }
}

void CTextLabel::SetText(const char* text, BOOL parseTags) {
    if (!text || !setUp_) return;
    if (!font_) SetFont(nullptr, 24, -1);
    for (int i = 0; i < kMaxGlyphs; ++i) {
        Slot& s = slots_[i];
        s.glyphPlane.Fill(0);
        s.outlinePlane.Fill(0);
        s.glyphSprite.Show(FALSE);
        s.outlineSprite.Show(FALSE);
        s.ascent = s.descent = 0;
    }
    int x = rect.left, y = rect.top;
    COLORREF colour = 0xFFFFFF;
    int count = 0, maxAscent = 0, maxDescent = 0, wraps = 0, lineStart = 0;
    bool cut = false;

    auto endLine = [&] {
        for (int i = lineStart; i < count; ++i) {
            const int dy = maxAscent - slots_[i].ascent;
            slots_[i].MoveDown(dy);
        }
        y += maxAscent + maxDescent + 4;
        x = rect.left;
        maxAscent = maxDescent = 0;
        wraps = 0;
        lineStart = count;
    };
    auto lineEndTest = [&](const char* next) {
        if (wraps == 0) return;
        if (wraps == 1 && *next && IsLineStartForbidden(next)) return;
        endLine();
    };

    const char* p = text;
    while (*p) {
        if (*p == '\n') {
            endLine();
            ++p;
            continue;
        }
        if (*p == '<') {
            const char* close = std::strchr(p + 1, '>');
            const char* end = close ? close : p + std::strlen(p);
            if (parseTags) ApplyTag(p + 1, end, &colour);
            p = close ? close + 1 : end;
            lineEndTest(p);
            continue;
        }
        const int len = CharLength(p);
        if (count >= kMaxGlyphs) {
            cut = true;
            break;
        }
        char ch[3] = {p[0], len == 2 ? p[1] : '\0', '\0'};
        Slot& s = slots_[count];
        if (!s.glyphPlane.Bytes()) {
            s.glyphPlane.Create(kGlyphSize, kGlyphSize);
            s.outlinePlane.Create(kOutlineSize, kOutlineSize);
        }
        // Drawn at twice the size, at most 80x80 of it.
        glyphImage_.Fill(RGB(0, 0, 0), nullptr);
        RECT drawn{0, 0, kGlyphSize, kGlyphSize};
        DrawTextAligned(glyphDC_, &drawn, ch, font_, RGB(255, 255, 255), 0, 0x11);
        Downsample2x2(&s.glyphPlane, 0, 0, &glyphImage_, &drawn);
        s.outlinePlane.Fill(0);
        static constexpr POINT kShifts[4] = {{1, 0}, {1, 2}, {0, 1}, {2, 1}};
        for (POINT o : kShifts) CombinePlanes(1, &s.outlinePlane, o.x, o.y, &s.glyphPlane, nullptr);
        const platform::TextMetrics m = platform::GetTextMetrics(font_);
        s.ascent = m.ascent / 2;
        s.descent = m.descent / 2;
        maxAscent = std::max(maxAscent, s.ascent);
        maxDescent = std::max(maxDescent, s.descent);
        s.colour = colour;
        s.glyphSprite.SetImagePtr(ColourImage(colour));
        const SIZE extent = platform::GetTextExtent(font_, std::string_view(ch, static_cast<size_t>(len)));
        // Only the drawing is cut to 40x40; the pen moves on by the whole
        // extent, so large fonts keep their spacing and wrap where they end.
        const int advance = extent.cx / 2;
        const int w = std::min(advance, kGlyphSize / 2), h = std::min(extent.cy / 2, kGlyphSize / 2);
        // The glyph's cell is w x h at (x + 1, y + 1); only its ink is
        // drawn, so the sprite (and the area it dirties) is cut to it.
        s.cell = RECT{x + 1, y + 1, x + 1 + w, y + 1 + h};
        const RECT glyphInk = InkWithin(s.glyphPlane, w, h);
        const RECT glyph{s.cell.left + glyphInk.left, s.cell.top + glyphInk.top, s.cell.left + glyphInk.right,
                         s.cell.top + glyphInk.bottom};
        s.glyphSprite.SetSrcRect(&glyphInk);
        s.glyphSprite.SetDestRect(&glyph);
        // The outline covers an 83x83 square at (x, y); only its ink is
        // drawn, so the sprite (and the area it dirties) is cut to it.
        const RECT ink = InkBounds(s.outlinePlane);
        const RECT outline{x + ink.left, y + ink.top, x + ink.right, y + ink.bottom};
        s.outlineSprite.SetSrcRect(&ink);
        s.outlineSprite.SetDestRect(&outline);
        x += advance;
        if (x > rect.right) ++wraps;
        ++count;
        p += len;
        lineEndTest(p);
    }
    if (cut) DebugTrace("CTextLabel::SetText // more than %d glyphs; the rest is not shown\n", kMaxGlyphs);
    // The open line's baseline.
    for (int i = lineStart; i < count; ++i) {
        const int dy = maxAscent - slots_[i].ascent;
        slots_[i].MoveDown(dy);
    }
    glyphCount_ = count;
}

void CTextLabel::ShowGlyphs(int last) {
    if (last < 0 || last >= glyphCount_) last = glyphCount_ - 1;
    for (int i = 0; i <= last; ++i) {
        if (!slots_[i].glyphSprite.visible) slots_[i].glyphSprite.Show(TRUE);
        if (!slots_[i].outlineSprite.visible) slots_[i].outlineSprite.Show(TRUE);
    }
}

void CTextLabel::SetHidden(BOOL hide) {
    for (int i = 0; i < glyphCount_; ++i) {
        slots_[i].glyphSprite.Show(!hide);
        slots_[i].outlineSprite.Show(!hide);
    }
}
