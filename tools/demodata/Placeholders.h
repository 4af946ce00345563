// Drawing helpers of the placeholder pictures: flat panels with a frame and
// the widget's name written on them, so a screenshot shows what is where.
#pragma once

#include <string>

#include "ImageWriters.h"
#include "platform/Types.h"

namespace demodata {

// Writes `text` (Shift-JIS, as this tool's literals are) in the installed Japanese face at (x, y), `height`
// pixels high, into the picture (and, when given, full coverage into the
// mask under the glyphs), inside clip when given.
void DrawLabel(Picture& picture, int x, int y, int height, const std::string& text, uint32_t colour,
               Mask* mask = nullptr, const RECT* clip = nullptr);
// The width of such a label.
int LabelWidth(int height, const std::string& text);
// A framed panel of (x, y, w, h) with its name, made smaller to fit across
// the panel.
void DrawPanel(Picture& picture, Mask* mask, int x, int y, int w, int h, uint32_t fill, const std::string& name);
// Sets the alpha (high byte) of every pixel of the picture from the mask.
void ApplyAlpha(Picture& picture, const Mask& mask);

}  // namespace demodata
