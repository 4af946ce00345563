// The pictures of the game's screens, drawn from the geometry tables the
// screens cut them with: the digit strips and the message window.
#include <cstdio>
#include <string>

#include "DemoData.h"
#include "Placeholders.h"
#include "adv/MessageWindow.h"

namespace demodata {

// ChoiceAssets.cpp: the choice strip shares this atlas.
void DrawChoiceStrip(Picture& atlas, Mask& mask);

namespace {

// "data\num.bmp": three strips of the digits 0..9 in 12x15 cells.
void DigitStrips(DemoSink& sink) {
    Picture picture(120, 45, 0);
    Mask mask(120, 45, 0);
    static constexpr uint32_t kColours[3] = {0x00FFFFFF, 0x00FFD040, 0x0060FF60};
    // Digit d of a strip starts at x = d * 12 + 2, so 7 in the second strip is drawn at (86, 15).
    // Only the glyphs enter the mask; the rest of the cell stays transparent.
    for (int strip = 0; strip < 3; ++strip)
        for (int d = 0; d < 10; ++d)
            DrawLabel(picture, d * 12 + 2, strip * 15, 15, std::to_string(d), kColours[strip], &mask);
    sink.Add("data\\num.bmp", kData00, PACK_LZSS, EncodeBmp24(picture));
    sink.Add("data\\num.wm2", kData00, PACK_LZSS, EncodeWm2(mask));
}

void MessageWindowAtlas(DemoSink& sink) {
    namespace mw = message_window;
    Picture atlas(mw::kAtlasWidth, mw::kAtlasHeight, 0);
    Mask mask(mw::kAtlasWidth, mw::kAtlasHeight, 0);
    // DrawPanel sets the mask to 255 over the whole part, so any see-through area must be cut
    // after this call; cut earlier, it would be opaque again.
    auto whole = [&](const MessageWindowPart& p, uint32_t fill) {
        DrawPanel(atlas, &mask, p.atlas.left, p.atlas.top, p.atlas.right - p.atlas.left, p.atlas.bottom - p.atlas.top,
                  fill, p.name);
    };
    whole(mw::kFrame, 0x00203050);
    // The frame is see-through inside its border.
    mask.FillRect(mw::kFrame.atlas.left + 4, mw::kFrame.atlas.top + 4, 632, 92, 160);
    whole(mw::kPanel, 0x00182840);
    // Zero coverage hides the fill and the name inside, leaving the border to show.
    mask.FillRect(mw::kPanel.atlas.left + 2, mw::kPanel.atlas.top + 2, 426, 66, 0);
    // The wait cursor: 16 cells, unread (8..15) in another colour.
    for (int c = 0; c < 16; ++c) {
        // Eight cells of 26x45 to a row: c = 11 is column 3 of the second row, at (78, 45) from
        // the cursor's corner. The square sinks 2 pixels per column, from 10 to 24, and so stays
        // inside its cell.
        const int x = mw::kCursor.atlas.left + (c % 8) * 26, y = mw::kCursor.atlas.top + (c / 8) * 45;
        atlas.FillRect(x + 8, y + 10 + (c % 8) * 2, 10, 10, c < 8 ? 0x00A0A0A0 : 0x00FFE060);
        mask.FillRect(x + 8, y + 10 + (c % 8) * 2, 10, 10, 255);
    }
    static constexpr uint32_t kStates[4] = {0x00304878, 0x004068A8, 0x00203048, 0x00404040};
    static constexpr const char* kStateNames[4] = {"", "+", "*", "-"};
    for (int i = 0; i < mw::kButtonCount; ++i) {
        const MessageWindowPart b = mw::Button(i);
        for (int s = 0; s < 4; ++s)
            DrawPanel(atlas, &mask, b.atlas.left + s * b.cellWidth, b.atlas.top, b.cellWidth, 24, kStates[s],
                      std::string(b.name) + kStateNames[s]);
    }
    // Must come before the two Add calls, which encode the atlas and mask as they stand.
    DrawChoiceStrip(atlas, mask);
    sink.Add(mw::kAtlas, kData00, PACK_LZSS, EncodeBmp24(atlas));
    sink.Add(mw::kPlane, kData00, PACK_LZSS, EncodeWm2(mask));

    // Name plates and marks: one tile per speaker.
    static const char* kSpeakers[] = {"", "リセ", "ミナ", "カノン", "セラ", "ユイ", "ヴァン", "？？？"};
    const int plates = sizeof(kSpeakers) / sizeof(kSpeakers[0]);
    Picture plateSheet(160 * plates, 48, 0);
    Mask plateMask(160 * plates, 48, 0);
    // Tile i belongs to speaker i. Tile 0, the empty name, is left out of the mask and stays fully
    // transparent.
    for (int i = 1; i < plates; ++i) {
        DrawPanel(plateSheet, &plateMask, i * 160, 4, 150, 40, 0x00402030, kSpeakers[i]);
    }
    // EncodeTil gets no mask, so the coverage has to be in the pixels' high byte by then; the
    // drawing colours leave it 0.
    ApplyAlpha(plateSheet, plateMask);
    sink.Add(mw::kNamePlates, kData00, PACK_LZSS, EncodeTil(plateSheet, 160, 48));
    Picture markSheet(40 * 4, 40, 0);
    Mask markMask(40 * 4, 40, 0);
    static constexpr uint32_t kMarkColours[4] = {0, 0x00FF8080, 0x0080C0FF, 0x00FFE080};
    // Mark 0 stays blank like plate 0; the others are 24-pixel squares centred in 40-pixel tiles.
    for (int i = 1; i < 4; ++i) {
        markSheet.FillRect(i * 40 + 8, 8, 24, 24, kMarkColours[i]);
        markMask.FillRect(i * 40 + 8, 8, 24, 24, 255);
    }
    ApplyAlpha(markSheet, markMask);
    sink.Add(mw::kMarks, kData00, PACK_LZSS, EncodeTil(markSheet, 40, 40));
}

}  // namespace
}  // namespace demodata

DEMODATA_GENERATOR(ScreenPictures) {
    // The two calls share only the sink, so neither depends on the other's pictures.
    demodata::DigitStrips(sink);
    demodata::MessageWindowAtlas(sink);
    return true;
}
