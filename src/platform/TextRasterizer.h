// The text rasterizer: the stand-in for GDI fonts and text, on FreeType with
// fontconfig's font lookup. Text arrives as Shift-JIS (code page 932).
//
// Contract, as the game's text code expects of GDI:
// - A font is made from a LOGFONT-like record. A positive height is the cell
//   height: ascent + descent of the face scaled so that they add up to it
//   (ppem = height x unitsPerEm / (winAscent + winDescent)); a negative
//   height is the em height in pixels. Weight 600 and up is bold; a face
//   without a bold style is emboldened. Heights beyond kMaxTextHeight either
//   way are taken as that height (twice the screen is more than any text
//   needs, and a glyph's bitmap stays small enough to make).
// - Face names map: "ＭＳ ゴシック" to IPAGothic, "ＭＳ Ｐゴシック" to
//   IPAPGothic, files added with AddFontFile by their family name, any other
//   name to fontconfig's best Japanese match. A character the face lacks is
//   drawn from fontconfig's Japanese fallback.
// - Characters of the user-defined range (F040..F9FC, the private-use area
//   once converted) are drawn from the face of SetUserDefinedFontFile while
//   one is set.
// - Advances are whole pixels without kerning; coverage is greyscale (never
//   subpixel) and blends the text colour over the surface by coverage, the
//   background staying as it is (transparent background).
// - Drawing places the top of the cell at y (the baseline at y + ascent) and
//   writes only inside the clip rectangle and the surface.
#pragma once

#include <string>
#include <string_view>

#include "platform/KeyValueStore.h"
#include "platform/Types.h"

namespace platform {

constexpr int kMaxTextHeight = 1200;

class Font;

struct FontRequest {
    int height = 0;
    int width = 0;  // 0: the face's own proportions
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string faceSjis;  // at most 31 bytes are used, as in a LOGFONT
};

struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
};

// A 0x00RRGGBB surface the text is drawn into.
struct TextSurface {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels
};

// Null only when no face at all can be found.
Font* CreateTextFont(const FontRequest& request);
void DeleteTextFont(Font* font);
TextMetrics GetTextMetrics(const Font* font);
// The cell of the text: width = the sum of the advances, height = the cell
// height.
SIZE GetTextExtent(const Font* font, std::string_view sjis);
void DrawText(const Font* font, const TextSurface& surface, int x, int y, std::string_view sjis, COLORREF colour,
              const RECT& clip);

// Makes a font file known by its family name (test fonts, the game's own).
bool AddFontFile(const std::string& path);
// The face for the user-defined characters; an empty path removes it. False
// when the file cannot be read as a font.
bool SetUserDefinedFontFile(const std::string& path);
std::string UserDefinedFontFile();

// The stand-in for GDI's "EnableEUDC": off forgets the user-defined face; on
// loads the face named by the per-user value kUserDefinedFontKey (the
// registration the game writes), if it names a readable font. Always true,
// as the system call is when the setting merely names no usable file.
constexpr const char* kUserDefinedFontKey = "HKCU\\EUDC\\932\\SystemDefaultEUDCFont";
bool EnableUserDefinedCharacters(bool enable);

// The file fontconfig would use for a face name (UTF-8), for diagnostics and
// tests.
std::string ResolveFontFile(const std::string& faceUtf8);

}  // namespace platform
