// The demo data's placeholder panels: a name is written whole inside its
// panel, made smaller where it would not fit across it.
#include <gtest/gtest.h>

#include "Placeholders.h"

namespace {

// The sweetheart choice's sixth button (a 138x40 cell with its state mark),
// and a name too long for any size, cut at the frame.
TEST(PlaceholderPanel, TheNameStaysInsideThePanel) {
    for (const char* name : {"「恋人はいない」+", "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴ"}) {
        SCOPED_TRACE(name);
        demodata::Picture p(300, 40, 0);
        demodata::DrawPanel(p, nullptr, 0, 0, 138, 40, 0x00304878, name);
        int lastText = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 300; ++x) {
                const uint32_t c = p.At(x, y);
                if (x >= 138) ASSERT_EQ(c, 0u) << "at " << x << "," << y;
                else if (x > 0 && x < 137 && y > 0 && y < 39 && c != 0x00304878u) lastText = std::max(lastText, x);
            }
        EXPECT_GT(lastText, 100) << "the name reaches across the panel";
    }
    // The name that fits is whole: its last glyph ends before the frame.
    EXPECT_LE(demodata::LabelWidth(15, "「恋人はいない」+"), 132);
}

}  // namespace
