/*
 * Answers lookups by id from constant data: strings by walking a table, the icon from a pixel
 * array painted from a character pattern on the first request and kept until the program ends.
 */
#include "res/Resources.h"

#include <array>

namespace {

struct StringRow {
    int id;
    const char* text;
};

constexpr StringRow kStrings[] = {
    {IDS_APP_TITLE, "ヴェルトレーン２"},
};

// The icon: a 16x16 pattern ('#' ink, '+' edge, '.' clear), drawn at 32x32.
constexpr const char* kIconPattern[16] = {
    "................", ".++++++++++++++.", ".+############+.", ".+#..........#+.",
    ".+#.##....##.#+.", ".+#.##....##.#+.", ".+#..##..##..#+.", ".+#..##..##..#+.",
    ".+#...####...#+.", ".+#...####...#+.", ".+#....##.....+.", ".+#..........#+.",
    ".+############+.", ".++++++++++++++.", "................", "................",
};

std::array<uint32_t, 32 * 32> BuildIcon() {
    std::array<uint32_t, 32 * 32> pixels{};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Halving both coordinates turns each pattern cell into 2x2 pixels: pixel (5, 3) reads
            // row 1, column 2, a '+'.
            char c = kIconPattern[y / 2][x / 2];
            uint32_t v = 0;
            if (c == '#') v = 0xFF2A6FDBu;
            else if (c == '+') v = 0xFFF0F0F8u;
            pixels[y * 32 + x] = v;
        }
    }
    return pixels;
}

}  // namespace

const char* LoadResString(int id) {
    for (const StringRow& row : kStrings) {
        if (row.id == id) return row.text;
    }
    return "";
}

ResIcon LoadResIcon(int id) {
    // Static, because the returned ResIcon only points at these pixels and does not own them.
    static const std::array<uint32_t, 32 * 32> kIcon = BuildIcon();
    if (id != IDI_APP) return ResIcon{0, 0, nullptr};
    return ResIcon{32, 32, kIcon.data()};
}
