// The logos, the title's pictures and buttons, the dialogue panel, the
// title music and the greeting voices, drawn from the screens' geometry
// tables.
#include <string>

#include "DemoData.h"
#include "OggWriter.h"
#include "Placeholders.h"
#include "screens/GalleryGeometry.h"
#include "screens/ScreenGeometry.h"

namespace demodata {
namespace {

// Each logo is a white 800 x 600 page with a coloured 300 x 100 box in the middle and its name in
// white on the box. kNames runs parallel to title_screen::kLogos, so entry i of one belongs to
// entry i of the other.
void Logos(DemoSink& sink) {
    static const char* kNames[2] = {"TOLVE", "PELORINE"};
    for (int i = 0; i < 2; ++i) {
        Picture p(800, 600, 0x00FFFFFF);
        p.FillRect(250, 250, 300, 100, i == 0 ? 0x00305080 : 0x00803050);
        DrawLabel(p, 290, 280, 40, kNames[i], 0x00FFFFFF);
        // The logo stage shows these before it opens the second archive.
        sink.Add(title_screen::kLogos[i], kData00, PACK_LZSS, EncodeBmp24(p));
    }
}

// Draws the three backgrounds first, then one button sheet that the title and the extras menu
// share.
void TitlePictures(DemoSink& sink) {
    static constexpr uint32_t kTops[3] = {0x00101830, 0x00203050, 0x00304878};
    for (int i = 0; i < 3; ++i) {
        Picture p(800, 600, 0);
        for (int y = 0; y < 600; ++y) {
            const uint32_t t = kTops[i];
            // Each line is brighter than the top colour by an amount that grows with y. The sums
            // must stay below 256, or a channel would carry into its neighbour: the brightest top,
            // 0x00304878, reaches 48 + 74, 72 + 59 and 120 + 99 at y = 599, so blue ends at 219.
            const uint32_t shade =
                ((t >> 16 & 0xFF) + y / 8) << 16 | ((t >> 8 & 0xFF) + y / 10) << 8 | ((t & 0xFF) + y / 6);
            p.FillRect(0, y, 800, 1, shade & 0x00FFFFFF);
        }
        DrawLabel(p, 200, 120, 56, "ヴェルトレーン２", 0x00FFFFFF);
        DrawLabel(p, 20, 560, 16, "title_bg" + std::to_string(i + 1), 0x00C0C0C0);
        sink.Add(title_screen::kBackgrounds[i], kData01, PACK_LZSS, EncodeBmp24(p));
    }
    // The title's and the extras menu's buttons share one sheet: four looks
    // side by side on the green key, one row per button.
    const RECT lastExtras = extras_screen::ButtonSource(extras_screen::kButtonCount - 1);
    // The height comes from the last extras button alone, so that button has to be the lowest on
    // the sheet, below the title's rows. The width is four title cells, which the extras' cells
    // may not exceed.
    Picture sheet(4 * title_screen::kButtonCellWidth, lastExtras.bottom, 0x0000FF00);
    static constexpr uint32_t kLooks[4] = {0x00304060, 0x005070A0, 0x00203040, 0x00404040};
    static constexpr const char* kMarks[4] = {"", " +", " *", " -"};
    // Draws the four looks of one button from left to right, starting at the source rectangle of
    // look 0. The inset of 2 on both sides leaves 4 pixels of green between neighbouring looks.
    auto row = [&](const RECT& src, int cellWidth, const char* name) {
        for (int s = 0; s < 4; ++s)
            DrawPanel(sheet, nullptr, src.left + s * cellWidth + 2, src.top + 3, cellWidth - 4, 40, kLooks[s],
                      std::string(name) + kMarks[s]);
    };
    for (int k = 0; k < title_screen::kButtonCount; ++k)
        row(title_screen::ButtonSource(k), title_screen::kButtonCellWidth, title_screen::kButtonNames[k]);
    for (int k = 0; k < extras_screen::kButtonCount; ++k)
        row(extras_screen::ButtonSource(k), extras_screen::kButtonCellWidth, extras_screen::kButtonNames[k]);
    sink.Add(title_screen::kButtons, kData01, PACK_LZSS, EncodeBmp24(sheet));
}

// Sheet and mask have the same size and are stored as a pair: the panel at the top, the four looks
// of each answer below it.
void Dialogue(DemoSink& sink) {
    namespace ds = dialogue_screen;
    Picture sheet(ds::kSheetWidth, ds::kSheetHeight, 0);
    Mask mask(ds::kSheetWidth, ds::kSheetHeight, 0);
    sheet.FillRect(0, 0, 463, 120, 0x00203048);
    sheet.FrameRect(0, 0, 463, 120, 0x00FFFFFF);
    // Only the panel writes to the mask. The answers are drawn without it, so their area keeps the
    // 0 of the first fill.
    mask.FillRect(0, 0, 463, 120, 230);
    static constexpr uint32_t kLooks[4] = {0x00305080, 0x004070B0, 0x00203050, 0x00404040};
    for (int s = 0; s < 4; ++s) {
        // Cells are 50 wide for the first answer and 66 for the second, with a margin of 1 on each
        // side; look 3 of the first covers x 151 to 198.
        DrawPanel(sheet, nullptr, s * 50 + 1, 121, 48, 22, kLooks[s], "はい");
        DrawPanel(sheet, nullptr, s * 66 + 1, 145, 64, 22, kLooks[s], "いいえ");
    }
    sink.Add(ds::kSheet, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add(ds::kPlane, kData01, PACK_LZSS, EncodeWm2(mask));
}

void Sounds(DemoSink& sink) {
    // The channel count and the sample rate given here must match those given to the encoder, here
    // 2 and 44100, for the voices 1 and 22050.
    const auto music = SynthesizeNotes({392.00, 493.88, 587.33, 783.99, 587.33, 493.88}, 2.4, 2, 44100);
    sink.Add(std::string("data\\audio\\bgm\\") + title_screen::kMusic + ".ogg", kData01, PACK_PLAIN,
             EncodeOggVorbis(music, 2, 44100, 0.3f, 7));
    for (int i = 0; i < 6; ++i) {
        // Every greeting has its own pair of notes, 40 Hz above the one before: 300 and 360 for
        // the first, 500 and 560 for the sixth.
        const auto voice = SynthesizeNotes({300.0 + 40 * i, 360.0 + 40 * i}, 0.6, 1, 22050);
        sink.Add(std::string("data\\audio\\voice\\") + title_screen::kGreetings[i] + ".ogg", kData00, PACK_PLAIN,
                 EncodeOggVorbis(voice, 1, 22050, 0.3f, 20 + i));
    }
}

}  // namespace
}  // namespace demodata

DEMODATA_GENERATOR(TitlePictures) {
    demodata::Logos(sink);
    demodata::TitlePictures(sink);
    demodata::Dialogue(sink);
    demodata::Sounds(sink);
    return true;
}
