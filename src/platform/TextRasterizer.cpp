/*
 * Turns a font request into a face, a scale and cell metrics, then measures and draws text one
 * character at a time. A face name resolves to a file, which is opened once and shared by the
 * fonts that use it. Measuring and drawing both go through Font::Load, so they agree on advances.
 * Size and transform are state of the shared face, so they are set again before each glyph load,
 * under one lock.
 */
#include "platform/TextRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Sjis.h"

namespace platform {
namespace {

struct FaceRecord {
    FT_Face face = nullptr;
    std::string path;
};

// One lock guards the FreeType objects and the maps, because fonts share faces. It is recursive
// since FontconfigMatch takes it again when called from functions that already hold it.
struct Library {
    std::recursive_mutex mutex;
    FT_Library ft = nullptr;
    bool fcReady = false;
    std::map<std::string, std::unique_ptr<FaceRecord>> facesByPath;
    std::map<std::string, std::string> addedFamilies;  // family (UTF-8, lower case) -> file
    // Fontconfig's answers, by family and weight: a match walks the whole
    // font set (some milliseconds), and screens make the same fonts at every
    // opening. The set is read once at start, so an answer stays true.
    std::map<std::pair<std::string, bool>, std::string> matches;
    std::string userDefinedPath;
    // Points into facesByPath, from which no entry is removed, so the record outlives a change of
    // file.
    FaceRecord* userDefined = nullptr;

    Library() {
        FT_Init_FreeType(&ft);
        fcReady = FcInit() == FcTrue;
    }
};

// Never destroyed: destructors of other globals that run at exit (the
// user-defined font registration) still switch faces through it.
Library& Lib() {
    static Library& lib = *new Library();
    return lib;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The caller holds the lock. An opened face is kept for good, so the pointer may be stored; a
// failure gives null and is not remembered, so a later call tries the file again.
FaceRecord* OpenFace(const std::string& path) {
    Library& lib = Lib();
    auto it = lib.facesByPath.find(path);
    if (it != lib.facesByPath.end()) return it->second.get();
    FT_Face face = nullptr;
    if (!lib.ft || FT_New_Face(lib.ft, path.c_str(), 0, &face) != 0) return nullptr;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    auto rec = std::make_unique<FaceRecord>();
    rec->face = face;
    rec->path = path;
    FaceRecord* raw = rec.get();
    lib.facesByPath[path] = std::move(rec);
    return raw;
}

// Gives an empty path when nothing matches or fontconfig did not start. With an empty family only
// the language and weight decide, which is how the last-resort fonts are found.
std::string FontconfigMatch(const std::string& familyUtf8, bool bold) {
    Library& lib = Lib();
    if (!lib.fcReady) return {};
    std::lock_guard<std::recursive_mutex> lock(lib.mutex);
    auto known = lib.matches.find({familyUtf8, bold});
    if (known != lib.matches.end()) return known->second;
    FcPattern* pattern = FcPatternCreate();
    if (!familyUtf8.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    // Both substitutions come before FcFontMatch, which expects a pattern already completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    lib.matches.emplace(std::make_pair(familyUtf8, bold), path);
    return path;
}

// The family a game face name stands for.
std::string MapFaceName(const std::string& faceUtf8) {
    if (faceUtf8 == "ＭＳ ゴシック" || faceUtf8 == "MS Gothic") return "IPAGothic";
    if (faceUtf8 == "ＭＳ Ｐゴシック" || faceUtf8 == "MS PGothic") return "IPAPGothic";
    return faceUtf8;
}

// The caller holds the lock. Added files win over fontconfig and are looked up after the name is
// mapped, so an added file of family IPAGothic also serves "MS Gothic". It is returned for either
// weight.
std::string ResolveLocked(const std::string& faceUtf8, bool bold) {
    std::string family = MapFaceName(faceUtf8);
    auto added = Lib().addedFamilies.find(Lower(family));
    if (added != Lib().addedFamilies.end()) return added->second;
    return FontconfigMatch(family, bold);
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, and 0x7F >> len keeps its payload bits. E3 81 82 has
        // length 3: E3 & 0F = 3, then (3 << 6) | 1 = C1, then (C1 << 6) | 2 = 3042.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

bool IsUserDefined(uint32_t cp) { return cp >= 0xE000 && cp <= 0xF8FF; }

}  // namespace

// Borrows its faces from Library and owns only its FT_Size objects, so deleting a font leaves the
// faces open for others. Its methods and destructor expect the lock to be held.
class Font {
public:
    FaceRecord* primary = nullptr;
    double ppem = 0;  // em size in pixels
    double xScale = 1.0;
    bool emboldened = false;
    bool slanted = false;
    bool underline = false;
    bool strikeOut = false;
    TextMetrics metrics;
    // One size object per face this font draws from.
    mutable std::map<FT_Face, FT_Size> sizes;

    ~Font() {
        for (auto& [face, size] : sizes) FT_Done_Size(size);
    }

    // Makes this font's size and transform current on the face, as another font may have changed
    // both since the last glyph. The size is made at first use and kept; the transform is set each
    // time.
    bool Activate(FT_Face face) const {
        auto it = sizes.find(face);
        if (it == sizes.end()) {
            FT_Size size = nullptr;
            if (FT_New_Size(face, &size) != 0) return false;
            FT_Activate_Size(size);
            FT_Size_RequestRec req{};
            req.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
            // FreeType takes the size in 64ths of a pixel, so a fractional ppem survives: 18.5
            // becomes 1184.
            req.height = static_cast<FT_Long>(std::lround(ppem * 64.0));
            req.width = static_cast<FT_Long>(std::lround(ppem * 64.0));
            if (FT_Request_Size(face, &req) != 0) {
                FT_Done_Size(size);
                return false;
            }
            it = sizes.emplace(face, size).first;
        }
        FT_Activate_Size(it->second);
        FT_Matrix m;
        // The matrix is 16.16 fixed point. It reaches the advance too, so xScale widens the
        // spacing as well as the shapes; the slant moves a point right by a fifth of its height.
        m.xx = static_cast<FT_Fixed>(xScale * 65536.0);
        m.xy = slanted ? static_cast<FT_Fixed>(0.2 * 65536.0) : 0;
        m.yx = 0;
        m.yy = 0x10000;
        FT_Set_Transform(face, &m, nullptr);
        return true;
    }

    // The face and glyph index that draw `cp`.
    std::pair<FT_Face, FT_UInt> Glyph(uint32_t cp) const {
        Library& lib = Lib();
        // The user-defined face is read at each lookup, so fonts already made follow a change of
        // it. When it lacks the character, the usual search goes on.
        if (IsUserDefined(cp) && lib.userDefined) {
            FT_UInt g = FT_Get_Char_Index(lib.userDefined->face, cp);
            if (g) return {lib.userDefined->face, g};
        }
        FT_UInt g = FT_Get_Char_Index(primary->face, cp);
        if (g) return {primary->face, g};
        static const std::string fallback = FontconfigMatch("", false);
        if (FaceRecord* rec = fallback.empty() ? nullptr : OpenFace(fallback)) {
            FT_UInt fg = FT_Get_Char_Index(rec->face, cp);
            if (fg) return {rec->face, fg};
        }
        return {primary->face, 0};  // the face's own missing-glyph box
    }

    // Loads the glyph of cp into its face's slot; returns the slot and the
    // whole-pixel advance.
    FT_GlyphSlot Load(uint32_t cp, bool render, int* advance) const {
        auto [face, index] = Glyph(cp);
        *advance = 0;
        if (!Activate(face)) return nullptr;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return nullptr;
        FT_GlyphSlot slot = face->glyph;
        // Emboldening widens the advance too, so it comes before the advance is read. Adding 32
        // then rounds 64ths to the nearest pixel: 544 is 8.5 pixels, and (544 + 32) >> 6 = 9.
        if (emboldened && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(slot);
        *advance = static_cast<int>((slot->advance.x + 32) >> 6);
        // The advance is already set here, so a glyph that fails to render still moves the pen by
        // what GetTextExtent counted.
        if (render && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
        return slot;
    }
};

// The caller owns the result and gives it back to DeleteTextFont. When the named face cannot be
// opened, a match without a family is tried before giving up.
Font* CreateTextFont(const FontRequest& request) {
    Library& lib = Lib();
    std::lock_guard<std::recursive_mutex> lock(lib.mutex);
    std::string face = SjisToUtf8(std::string_view(request.faceSjis).substr(0, 31));
    const bool bold = request.weight >= 600;
    std::string path = ResolveLocked(face, bold);
    FaceRecord* rec = path.empty() ? nullptr : OpenFace(path);
    if (!rec) {
        path = FontconfigMatch("", bold);
        rec = path.empty() ? nullptr : OpenFace(path);
    }
    if (!rec) return nullptr;

    auto font = std::make_unique<Font>();
    font->primary = rec;
    FT_Face f = rec->face;
    double upem = f->units_per_EM ? f->units_per_EM : 1000;
    double winAscent = f->ascender, winDescent = -f->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
    }
    if (winAscent + winDescent <= 0) winAscent = upem;
    int height = std::clamp(request.height, -kMaxTextHeight, kMaxTextHeight);
    if (height == 0) height = 12;
    // With 1000 units per em, 900 above and 300 below the baseline, height 24 gives ppem 24 * 1000
    // / 1200 = 20, ascent 18 and descent 24 - 18 = 6. Taking the descent as the remainder keeps
    // the cell at exactly the height asked for, whatever the rounding.
    if (height > 0) {
        font->ppem = height * upem / (winAscent + winDescent);
        font->metrics.ascent = static_cast<int>(std::lround(winAscent * font->ppem / upem));
        font->metrics.descent = height - font->metrics.ascent;
    } else {
        // The same face at height -20 has ppem 20, ascent 18 and descent 6, so its cell is 24
        // high.
        font->ppem = -height;
        font->metrics.ascent = static_cast<int>(std::lround(winAscent * font->ppem / upem));
        font->metrics.descent = static_cast<int>(std::lround(winDescent * font->ppem / upem));
    }
    font->metrics.height = font->metrics.ascent + font->metrics.descent;
    font->emboldened = bold && !(f->style_flags & FT_STYLE_FLAG_BOLD);
    font->slanted = request.italic && !(f->style_flags & FT_STYLE_FLAG_ITALIC);
    font->underline = request.underline;
    font->strikeOut = request.strikeOut;
    if (request.width > 0) {
        double avg = upem / 2;
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 && os2->xAvgCharWidth > 0)
            avg = os2->xAvgCharWidth;
        // The average character width in pixels at this size. An average of 500 units in 1000 at
        // ppem 20 makes it 10, and a requested width of 12 then gives xScale 1.2.
        double natural = avg * font->ppem / upem;
        if (natural > 0) font->xScale = request.width / natural;
    }
    return font.release();
}

void DeleteTextFont(Font* font) {
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    delete font;
}

TextMetrics GetTextMetrics(const Font* font) { return font ? font->metrics : TextMetrics{}; }

SIZE GetTextExtent(const Font* font, std::string_view sjis) {
    if (!font) return SIZE{0, 0};
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    int width = 0;
    for (uint32_t cp : DecodeUtf8(SjisToUtf8(sjis))) {
        int advance = 0;
        font->Load(cp, false, &advance);
        width += advance;
    }
    return SIZE{width, font->metrics.height};
}

void DrawText(const Font* font, const TextSurface& surface, int x, int y, std::string_view sjis, COLORREF colour,
              const RECT& clipIn) {
    if (!font || !surface.pixels) return;
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    // The clip is cut to the surface here, so the single test in blend also keeps writes inside
    // the pixel buffer.
    RECT clip{std::max<LONG>(clipIn.left, 0), std::max<LONG>(clipIn.top, 0),
              std::min<LONG>(clipIn.right, surface.width), std::min<LONG>(clipIn.bottom, surface.height)};
    if (IsRectEmpty(clip)) return;
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    auto blend = [&](int px, int py, int coverage) {
        if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom || coverage <= 0) return;
        uint32_t& d = surface.pixels[static_cast<size_t>(py) * surface.pitch + px];
        int dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
        // Each channel moves toward the text colour by the coverage: 200 toward 0 at 128 gives 200
        // - 25600 / 255 = 100. At 255 it lands exactly on the colour.
        dr += (r - dr) * coverage / 255;
        dg += (g - dg) * coverage / 255;
        db += (b - db) * coverage / 255;
        d = (static_cast<uint32_t>(dr) << 16) | (static_cast<uint32_t>(dg) << 8) | static_cast<uint32_t>(db);
    };
    const int baseline = y + font->metrics.ascent;
    int pen = x;
    for (uint32_t cp : DecodeUtf8(SjisToUtf8(sjis))) {
        int advance = 0;
        FT_GlyphSlot slot = font->Load(cp, true, &advance);
        if (slot && slot->bitmap.buffer) {
            const FT_Bitmap& bm = slot->bitmap;
            int left = pen + slot->bitmap_left;
            int top = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row) {
                const unsigned char* line = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                for (unsigned col = 0; col < bm.width; ++col)
                    blend(left + static_cast<int>(col), top + static_cast<int>(row), line[col]);
            }
        }
        pen += advance;
    }
    // Underline and strike-out lines across the advances.
    int thickness = std::max(1, static_cast<int>(font->ppem / 16));
    // By now pen stands at the end of the text. The lines go through blend at full coverage, so
    // they are clipped as the glyphs are.
    auto line = [&](int top) {
        for (int py = top; py < top + thickness; ++py)
            for (int px = x; px < pen; ++px) blend(px, py, 255);
    };
    if (font->underline) line(baseline + 1);
    if (font->strikeOut) line(baseline - font->metrics.ascent / 3);
}

// A later file of the same family replaces the earlier one for new fonts, while fonts already made
// keep their face.
bool AddFontFile(const std::string& path) {
    Library& lib = Lib();
    std::lock_guard<std::recursive_mutex> lock(lib.mutex);
    FaceRecord* rec = OpenFace(path);
    if (!rec || !rec->face->family_name) return false;
    lib.addedFamilies[Lower(rec->face->family_name)] = path;
    return true;
}

bool SetUserDefinedFontFile(const std::string& path) {
    Library& lib = Lib();
    std::lock_guard<std::recursive_mutex> lock(lib.mutex);
    if (path.empty()) {
        lib.userDefined = nullptr;
        lib.userDefinedPath.clear();
        return true;
    }
    FaceRecord* rec = OpenFace(path);
    // A file that cannot be opened leaves the current user-defined face in place.
    if (!rec) return false;
    lib.userDefined = rec;
    lib.userDefinedPath = path;
    return true;
}

bool EnableUserDefinedCharacters(bool enable) {
    if (!enable) return SetUserDefinedFontFile("");
    std::string path;
    // An empty path is skipped because SetUserDefinedFontFile would take it as a removal; a face
    // set before stays.
    if (GetStoredValue(kUserDefinedFontKey, &path) && !path.empty()) SetUserDefinedFontFile(path);
    return true;
}

std::string UserDefinedFontFile() {
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    return Lib().userDefinedPath;
}

std::string ResolveFontFile(const std::string& faceUtf8) {
    std::lock_guard<std::recursive_mutex> lock(Lib().mutex);
    return ResolveLocked(faceUtf8, false);
}

}  // namespace platform
