// Markup text laid out into at most 100 glyph slots. Each glyph is drawn at
// twice its size, reduced 2x2 into an anti-aliased plane, given a one-pixel
// outline, and shown as two screen-layer sprites (outline below, glyph
// above). Laying out and showing are separate, so glyphs can be revealed one
// by one.
//
// Markup: "\n" ends a line; "<name=value>" is a tag (never drawn): "fs"
// sets the font size, "fc" one of the named colours, read only when the
// caller asks for tags.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TextHelpers.h"

class CTextLabel {
public:
    static constexpr int kMaxGlyphs = 100;
    static constexpr int kGlyphSize = 80;    // glyph planes and colour images
    static constexpr int kOutlineSize = 83;  // outline planes and image
    static constexpr COLORREF kOutlineColour = 0x0019364F;

    CTextLabel();
    ~CTextLabel();
    CTextLabel(const CTextLabel&) = delete;
    CTextLabel& operator=(const CTextLabel&) = delete;

    // Places the 200 sprites above the screen anchor, hidden.
    BOOL Setup(const RECT* rect, int anchor);
    void Release();
    // face: a Shift-JIS face name (null keeps the current one); weight -1
    // keeps the current one.
    void SetFont(const char* face, int size, int weight);
    void SetText(const char* text, BOOL parseTags);
    void ShowGlyphs(int last);
    void SetHidden(BOOL hide);
    int GlyphCount() const { return glyphCount_; }
    static BOOL IsLineStartForbidden(const char* ch);
    // The COLORREF of a colour name, or -1.
    static int64_t NamedColour(const char* name);

    // Slot access for the typewriter and for tests.
    CSpriteImageSV& GlyphSprite(int i) { return slots_[i].glyphSprite; }
    // The glyph's cell in the layout (its advance by the line's height); its
    // sprite covers only the inked part of it.
    const RECT& GlyphCell(int i) const { return slots_[i].cell; }
    CSpriteImageSV& OutlineSprite(int i) { return slots_[i].outlineSprite; }
    CAlphaPlane& GlyphPlane(int i) { return slots_[i].glyphPlane; }
    CAlphaPlane& OutlinePlane(int i) { return slots_[i].outlinePlane; }
    COLORREF GlyphColour(int i) const { return slots_[i].colour; }
    int Ascent(int i) const { return slots_[i].ascent; }
    int Size() const { return size_; }
    HFONT Font() const { return font_; }
    RECT rect{0, 0, 0, 0};

private:
    struct Slot {
        CNamedAlphaPlane glyphPlane;
        CNamedAlphaPlane outlinePlane;
        CSpriteImageSV glyphSprite;
        CSpriteImageSV outlineSprite;
        RECT cell{0, 0, 0, 0};
        COLORREF colour = 0xFFFFFF;
        int ascent = 0;
        int descent = 0;
        // Onto the line's baseline.
        void MoveDown(int dy) {
            glyphSprite.MoveBy(0, dy);
            outlineSprite.MoveBy(0, dy);
            cell.top += dy;
            cell.bottom += dy;
        }
    };

    void ApplyTag(const char* begin, const char* end, COLORREF* colour);
    // The label's glyph-sized image of one colour, made at its first use.
    CCellImage* ColourImage(COLORREF colour);

    HFONT font_ = nullptr;
    HDC glyphDC_ = nullptr;
    std::unique_ptr<Slot[]> slots_;
    CCellImage glyphImage_;
    CCellImage outlineImage_;
    std::vector<std::pair<COLORREF, std::unique_ptr<CCellImage>>> colourImages_;
    int glyphCount_ = 0;
    char face_[256] = {};
    int weight_ = 0;
    int size_ = 24;
    bool setUp_ = false;
};
