// The item synthesis screen's pictures, drawn from the screen's geometry
// table: the background, the atlas "make1.bmp" with its mask, the icon,
// info and effect tile sheets, and its sounds.
#include <cmath>
#include <string>

#include "AtlasDrawing.h"
#include "DemoData.h"
#include "OggWriter.h"
#include "training/ComposeGeometry.h"

namespace {

namespace cs = compose_screen;
using namespace demodata;

// A tile sheet of `count` framed tiles in one row, each named.
template <class Name>
void TileSheet(DemoSink& sink, const char* path, int w, int h, int count, uint32_t fill, Name name) {
    // Tile t starts at x = t * w, so with 40-pixel tiles the third one begins at 80. The encoder
    // gets the single tile's size and not the sheet's, and cuts the row by it.
    Picture sheet(w * count, h, 0);
    Mask mask(w * count, h, 0);
    for (int t = 0; t < count; ++t) DrawPanel(sheet, &mask, t * w, 0, w, h, fill, name(t));
    // A tile sheet goes out without a mask file of its own, so the mask has to be merged into the
    // picture before encoding.
    ApplyAlpha(sheet, mask);
    sink.Add(path, kData01, PACK_LZSS, EncodeTil(sheet, w, h));
}

// Items come first and materials follow, the same order the icon sheet uses: t = kItems gives
// "MATERIAL 0".
std::string MaterialName(int t) {
    return t < cs::kItems ? "ITEM " + std::to_string(t) : "MATERIAL " + std::to_string(t - cs::kItems);
}

// Draws one ring per tile, growing by 4.5 pixels of radius a step. A pixel is lit when it lies
// less than 5 from the radius: tile 0 covers distances 7 to 17 from the centre, tile 2 (radius 21)
// covers 16 to 26. There is no mask here, so the ring's colour carries its own top byte of 0xFF
// and the rest of the tile stays 0.
void DrawEffect(DemoSink& sink) {
    const int s = cs::kEffectTile;
    Picture sheet(s * cs::kEffectTiles, s, 0);
    for (int t = 0; t < cs::kEffectTiles; ++t) {
        const double radius = 12 + 4.5 * t;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                if (std::fabs(std::hypot(x - s / 2.0, y - s / 2.0) - radius) < 5) sheet.At(t * s + x, y) = 0xFF60C0FF;
    }
    sink.Add(cs::kEffect, kData01, PACK_LZSS, EncodeTil(sheet, s, s));
}

}  // namespace

DEMODATA_GENERATOR(ComposePictures) {
    Picture bg(800, 600, 0x00202018);
    DrawLabel(bg, 400, 20, 28, "ITEM SYNTHESIS", 0x00FFFFFF);
    sink.Add(cs::kBackground, kData01, PACK_LZSS, EncodeBmp24(bg));

    // Picture and mask share one size and one set of coordinates; each piece below has to be
    // written to both.
    Picture atlas(cs::kAtlasWidth, cs::kAtlasHeight, 0);
    Mask mask(cs::kAtlasWidth, cs::kAtlasHeight, 0);
    for (int i = 0; i < cs::kItems; ++i) Looks(atlas, mask, cs::ItemRowSource(i), "ITEM " + std::to_string(i));
    for (int m = 0; m < cs::kMaterials; ++m)
        Looks(atlas, mask, cs::MaterialRowSource(m), "MATERIAL " + std::to_string(m));
    // Matched to kStamps by position through n, so the table may hold at most as many stamps as
    // there are names here.
    const char* kStampNames[] = {">", ">", "+", "="};
    int n = 0;
    for (const cs::Stamp& s : cs::kStamps) Whole(atlas, mask, s.source, 0x00806020, kStampNames[n++]);
    Looks(atlas, mask, cs::kCompose, "MAKE");
    Looks(atlas, mask, cs::kBack, "BACK");
    // Each slot has two looks side by side, the second one lighter. The width comes from
    // kSlotWidth; of the rectangle only the corner and height are used.
    for (const RECT& slot : {cs::kItemSlot, cs::kMaterialSlot, cs::kResultSlot}) {
        DrawPanel(atlas, &mask, slot.left, slot.top, cs::kSlotWidth, H(slot), 0x00202020, "");
        DrawPanel(atlas, &mask, slot.left + cs::kSlotWidth, slot.top, cs::kSlotWidth, H(slot), 0x00303848, "");
    }
    Whole(atlas, mask, cs::kItemPanel, 0x00182838, "");
    Whole(atlas, mask, cs::kMaterialPanel, 0x00182838, "");
    Whole(atlas, mask, cs::kItemLabel, 0x00203040, "ITEMS");
    Whole(atlas, mask, cs::kMaterialLabel, 0x00203040, "MATERIALS");
    Looks(atlas, mask, cs::ArrowSource(0), "^");
    Looks(atlas, mask, cs::ArrowSource(1), "v");
    Digits(atlas, mask, cs::kDigits, cs::kDigitWidth, cs::kDigitHeight, 0x00FFD040);
    // The thumb's pieces: four looks of a top, a middle and a bottom.
    for (int s = 0; s < 4; ++s) {
        const int x = cs::kThumbPieces.left + s * cs::kThumbWidth;
        // The fill spans all three pieces, then the first and third get a frame over it and the
        // middle stays plain. These calls touch only the picture, hence the separate mask fill.
        atlas.FillRect(x, cs::kThumbPieces.top, cs::kThumbWidth, H(cs::kThumbPieces), kLookColours[s]);
        atlas.FrameRect(x, cs::kThumbPieces.top, cs::kThumbWidth, cs::kThumbPiece, 0x00FFFFFF);
        atlas.FrameRect(x, cs::kThumbPieces.top + 2 * cs::kThumbPiece, cs::kThumbWidth, cs::kThumbPiece, 0x00FFFFFF);
        mask.FillRect(x, cs::kThumbPieces.top, cs::kThumbWidth, H(cs::kThumbPieces), 255);
    }
    Whole(atlas, mask, cs::kResultPanel, 0x00402060, "MADE!");
    Whole(atlas, mask, cs::kFullNote, 0x00600000, "ALREADY 5: NO MORE CAN BE KEPT");
    sink.Add(cs::kAtlas, kData01, PACK_LZSS, EncodeBmp24(atlas));
    // A 24-bit bitmap has no room for alpha, so the mask is stored beside it.
    sink.Add("data\\adv\\compose\\make1.wm2", kData01, PACK_LZSS, EncodeWm2(mask));

    // Equipment e therefore sits at tile e + 1 in the icon and info sheets, and the names subtract
    // the one again.
    const int equipmentTiles = cs::kEquipment + 1;  // tile 0: not owned yet
    auto equipment = [](int t) { return t == 0 ? std::string("?") : "EQ " + std::to_string(t - 1); };
    TileSheet(sink, cs::kItemIcons, cs::kIconTile, cs::kIconTile, equipmentTiles, 0x00705020, equipment);
    TileSheet(sink, cs::kItemInfo, cs::kInfoTileWidth, cs::kInfoTileHeight, equipmentTiles, 0x00302818,
              [](int t) { return t == 0 ? std::string("? NOT MADE YET") : "EQUIPMENT " + std::to_string(t - 1); });
    TileSheet(sink, cs::kMaterialIcons, cs::kIconTile, cs::kIconTile, cs::kItems + cs::kMaterials, 0x00205070,
              [](int t) { return t < cs::kItems ? "I" + std::to_string(t) : "M" + std::to_string(t - cs::kItems); });
    TileSheet(sink, cs::kMaterialInfo, cs::kInfoTileWidth, cs::kInfoTileHeight, cs::kItems + cs::kMaterials, 0x00182830,
              MaterialName);
    // No leading tile here: equipment e is tile e, unlike in the two sheets above.
    TileSheet(sink, cs::kResultInfo, cs::kResultTextWidth, cs::kResultTextHeight, cs::kEquipment, 0x00402060,
              [](int t) { return "MADE EQUIPMENT " + std::to_string(t); });
    DrawEffect(sink);
    return true;
}

DEMODATA_GENERATOR(ComposeSounds) {
    for (auto [name, notes] : {std::pair{cs::kSeStart, std::vector<double>{392.0, 523.25}},
                               std::pair{cs::kSeResult, std::vector<double>{659.25, 880.0, 1046.5}}}) {
        const std::string path = std::string("data\\audio\\se\\") + name + ".ogg";
        // Channel count and sample rate are given twice and must agree, or the notes would play at
        // the wrong speed.
        auto bytes = EncodeOggVorbis(SynthesizeNotes(notes, 0.4, 1, 22050), 1, 22050);
        // A sound that fails to encode is reported by path and the loop goes on to the next one.
        if (bytes.empty()) sink.Fail("cannot encode " + path);
        else sink.Add(path, kData00, PACK_PLAIN, std::move(bytes));
    }
    return sink.errors.empty();
}
