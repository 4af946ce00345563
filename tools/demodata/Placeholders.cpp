#include "Placeholders.h"

#include <algorithm>
#include <vector>

#include "platform/TextRasterizer.h"

namespace demodata {

namespace {

platform::Font* LabelFont(int height) {
    platform::FontRequest req;
    req.height = height;
    req.faceSjis = "ＭＳ ゴシック";
    return platform::CreateTextFont(req);
}

}  // namespace

int LabelWidth(int height, const std::string& text) {
    platform::Font* font = LabelFont(height);
    if (!font) return 0;
    const int width = platform::GetTextExtent(font, text).cx;
    platform::DeleteTextFont(font);
    return width;
}

void DrawLabel(Picture& picture, int x, int y, int height, const std::string& text, uint32_t colour, Mask* mask,
               const RECT* clip) {
    platform::Font* font = LabelFont(height);
    if (!font) return;
    // Drawn white on black into a scratch surface, then used as coverage.
    std::vector<uint32_t> scratch(static_cast<size_t>(picture.width) * picture.height, 0);
    platform::TextSurface surface{scratch.data(), picture.width, picture.height, picture.width};
    const RECT whole{0, 0, picture.width, picture.height};
    platform::DrawText(font, surface, x, y, text, RGB(255, 255, 255), clip ? *clip : whole);
    platform::DeleteTextFont(font);
    for (size_t i = 0; i < scratch.size(); ++i) {
        const uint32_t a = scratch[i] & 0xFF;
        if (!a) continue;
        uint32_t& p = picture.pixels[i];
        auto mix = [&](int shift) {
            const uint32_t d = (p >> shift) & 0xFF, s = (colour >> shift) & 0xFF;
            return ((d * (255 - a) + s * a) / 255) << shift;
        };
        p = (p & 0xFF000000u) | mix(16) | mix(8) | mix(0);
        if (mask) mask->bytes[i] = std::max<uint8_t>(mask->bytes[i], static_cast<uint8_t>(a));
    }
}

void DrawPanel(Picture& picture, Mask* mask, int x, int y, int w, int h, uint32_t fill, const std::string& name) {
    picture.FillRect(x, y, w, h, fill);
    picture.FrameRect(x, y, w, h, 0x00FFFFFF);
    if (mask) mask->FillRect(x, y, w, h, 255);
    // Half the panel's height, smaller where the name would not fit across
    // it (panels often stand side by side, and the next one would cover the
    // end of the name); what does not fit even at the smallest size is cut
    // at the frame.
    constexpr int kMargin = 3;
    int textHeight = std::clamp(h / 2, 8, 24);
    while (textHeight > 8 && LabelWidth(textHeight, name) > w - 2 * kMargin) --textHeight;
    const RECT inside{x + 1, y + 1, x + w - 1, y + h - 1};
    DrawLabel(picture, x + kMargin, y + (h - textHeight) / 2, textHeight, name, 0x00FFFFFF, nullptr, &inside);
}

void ApplyAlpha(Picture& picture, const Mask& mask) {
    for (size_t i = 0; i < picture.pixels.size() && i < mask.bytes.size(); ++i)
        picture.pixels[i] = (picture.pixels[i] & 0x00FFFFFFu) | (uint32_t(mask.bytes[i]) << 24);
}

}  // namespace demodata
