// The text labels' markup: any bytes as a label's text (Shift-JIS with
// "\n" line ends and "<fs=size>", "<fc=colour>" tags), laid out at a chosen
// font size and width in the message window's face, every glyph shown and
// the screen layer drawn.
// Input: a size byte (1..120 pixels), a byte whose low bit asks for the tags
// to be read and whose other bits choose the label's width, then the text.
#include <cstdint>
#include <string>

#include "FuzzFolder.h"
#include "gfx/CellImage.h"
#include "gfx/SpriteLayer.h"
#include "gfx/TextLabel.h"
#include "platform/Sjis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static CCellImage* screen = [] {
        fuzz::ProgramFolder();
        g_screenLayer.Create(800, 600);
        auto* s = new CCellImage();
        s->Create(800, 600);
        return s;
    }();
    // One label for the whole run, as the message window keeps its own;
    // each input gives it its width.
    static CTextLabel* label = [] {
        auto* l = new CTextLabel();
        const RECT r{10, 10, 790, 590};
        l->Setup(&r, 8);
        return l;
    }();
    const int fontSize = 1 + data[0] % 120;
    const bool tags = (data[1] & 1) != 0;
    label->rect = RECT{10, 10, 10 + 16 + (data[1] >> 2) * 12, 590};
    // This file's literals are UTF-8; the game's are Shift-JIS.
    static const std::string face = platform::Utf8ToSjis("ＭＳ ゴシック");
    label->SetFont(face.c_str(), fontSize, (data[1] & 2) ? 700 : 0);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    label->SetText(text.c_str(), tags ? TRUE : FALSE);
    label->ShowGlyphs(-1);
    RECT drawn;
    g_screenLayer.Invalidate(nullptr);
    g_screenLayer.Render(screen, &drawn);
    label->SetHidden(TRUE);
    return 0;
}
