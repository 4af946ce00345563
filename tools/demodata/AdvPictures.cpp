// The scene pictures of the demo chapter: backgrounds, character sheets and
// the watermark rule planes.
#include <cmath>
#include <cstdio>
#include <string>

#include "DemoData.h"
#include "Placeholders.h"
#include "save/SaveScreenGeometry.h"

namespace demodata {
namespace {

Picture Gradient(int w, int h, uint32_t top, uint32_t bottom) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y) {
        auto ch = [&](int shift) {
            const int a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
            return uint32_t(a + (b - a) * y / std::max(h - 1, 1)) << shift;
        };
        p.FillRect(0, y, w, 1, ch(16) | ch(8) | ch(0));
    }
    return p;
}

void Background(DemoSink& sink, const char* name, int w, int h, uint32_t top, uint32_t bottom) {
    Picture p = Gradient(w, h, top, bottom);
    for (int y = 0; y < h; y += 100) p.FillRect(0, y, w, 1, 0x00FFFFFF);
    DrawLabel(p, 20, 20, 32, name, 0x00FFFFFF);
    sink.Add(std::string("data\\adv\\cg\\") + name + ".bmp", kData00, PACK_LZSS, EncodeBmp24(p));
}

// A character: a rounded figure in two tiles (head and body) side by side.
void Character(DemoSink& sink, const char* name, const char* label, uint32_t colour) {
    const int tw = 160, th = 560;
    Picture sheet(2 * tw, th, 0);
    Mask mask(2 * tw, th, 0);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < 2 * tw; ++x) {
            const double cx = tw, dx = (x - cx) / (tw * 0.9), dy = (y - 300.0) / 260.0;
            const double head = std::hypot((x - cx) / 70.0, (y - 110.0) / 80.0);
            if (dx * dx + dy * dy <= 1.0 || head <= 1.0) {
                sheet.At(x, y) = colour;
                mask.At(x, y) = 255;
            }
        }
    DrawLabel(sheet, tw - 60, 250, 28, label, 0x00FFFFFF);
    ApplyAlpha(sheet, mask);
    sink.Add(std::string("data\\adv\\char\\") + name + ".til", kData00, PACK_LZSS, EncodeTil(sheet, tw, th));
}

// The picture under the save screen that the clear offers: it says what the
// screen is and where its return leads, in the margins the screen leaves
// free (the strip above the caption, the space over the return button).
void ClearSaveBackground(DemoSink& sink) {
    namespace ss = save_screen;
    Picture p = Gradient(800, 600, 0x00101828, 0x00302040);
    DrawLabel(p, 8, 4, 24, "第一章クリア　クリアデータをセーブできます", 0x00FFFFFF);
    const int x = ss::kCommentPos.x, bottom = ss::kReturnPos.y;
    DrawLabel(p, x, bottom - 70, 22, "セーブしたら BACK で", 0x00FFFFFF);
    DrawLabel(p, x, bottom - 40, 22, "おまけの章へ進みます", 0x00FFE080);
    sink.Add("data\\adv\\cg\\BG006.bmp", kData00, PACK_LZSS, EncodeBmp24(p));
}

// Rule planes of watermark n: opening (O) and closing (C) sweeps, a
// circle from the centre (1) or a sweep from the left edge in bands (2).
void Watermark(DemoSink& sink, int n) {
    Mask open(800, 600, 0), close(800, 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double r =
                n == 1 ? std::hypot(x - 400.0, y - 300.0) / 500.0 : std::min(1.0, (x + 60.0 * ((y / 60) % 2)) / 860.0);
            open.At(x, y) = static_cast<uint8_t>(std::min(255.0, r * 255));
            close.At(x, y) = static_cast<uint8_t>(255 - std::min(255.0, r * 255));
        }
    char path[64];
    std::snprintf(path, sizeof(path), "data\\adv\\wmk\\APM%03dO.wm2", n);
    sink.Add(path, kData00, PACK_LZSS, EncodeWm2Raw(open));
    std::snprintf(path, sizeof(path), "data\\adv\\wmk\\APM%03dC.wm2", n);
    sink.Add(path, kData00, PACK_LZSS, EncodeWm2Raw(close));
}

}  // namespace
}  // namespace demodata

DEMODATA_GENERATOR(AdvPictures) {
    demodata::Background(sink, "BG001", 800, 600, 0x00406080, 0x00A0C0E0);
    demodata::Background(sink, "BG002", 800, 600, 0x00603020, 0x00E0A060);
    demodata::Background(sink, "BG003", 800, 1200, 0x00102040, 0x00608040);
    demodata::Background(sink, "BG004", 800, 600, 0x00804020, 0x00F0C080);  // the town at dusk
    demodata::Background(sink, "BG005", 800, 600, 0x00203020, 0x0080A060);  // the shrine in the woods
    demodata::ClearSaveBackground(sink);
    demodata::Character(sink, "CH01A", "リセ", 0x00C06080);
    demodata::Character(sink, "CH02A", "ミナ", 0x006080C0);
    demodata::Character(sink, "CH03A", "カノン", 0x0060A060);
    demodata::Character(sink, "CH04A", "ユイ", 0x00A08040);
    demodata::Watermark(sink, 1);
    demodata::Watermark(sink, 2);
    return true;
}
