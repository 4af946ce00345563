// The right-click menus' atlas: every entry's four looks side by side (both
// rows of the auto and skip switches), drawn from the menus' geometry table.
#include <string>

#include "DemoData.h"
#include "Placeholders.h"
#include "screens/MenuGeometry.h"

namespace demodata {
namespace {

// Draws into a sheet and mask shared by both menus, so the entries' tops must keep the menus
// apart: a later panel paints over an earlier one.
void DrawMenu(Picture& sheet, Mask& mask, const menu_screen::MenuLayout& menu) {
    static constexpr uint32_t kLooks[4] = {0x00283850, 0x00406890, 0x00182030, 0x00404040};
    static constexpr const char* kMarks[4] = {"", " +", " *", " -"};
    for (int k = 0; k < menu.count; ++k) {
        const menu_screen::MenuEntry& e = menu.entries[k];
        // A switch takes two rows, OFF at its top and ON one entry height below: with top 40 and
        // height 20 they start at 40 and 60. The next entry's top must leave room for both.
        const int rowsDrawn = e.isSwitch ? 2 : 1;
        for (int row = 0; row < rowsDrawn; ++row) {
            std::string name = e.name;
            if (e.isSwitch) name += row == 0 ? " OFF" : " ON";
            for (int s = 0; s < 4; ++s) {
                // The look picks the column, so the sheet must be at least four cells wide. The
                // mark in the caption tells the looks apart besides their colour.
                DrawPanel(sheet, &mask, s * menu.cellWidth, e.top + row * e.height, menu.cellWidth, e.height, kLooks[s],
                          name + kMarks[s]);
            }
        }
    }
}

}  // namespace
}  // namespace demodata

DEMODATA_GENERATOR(MenuPictures) {
    using namespace demodata;
    Picture sheet(menu_screen::kSheetWidth, menu_screen::kSheetHeight, 0);
    Mask mask(menu_screen::kSheetWidth, menu_screen::kSheetHeight, 0);
    DrawMenu(sheet, mask, menu_screen::kGameMenu);
    DrawMenu(sheet, mask, menu_screen::kReplayMenu);
    // Picture and mask are encoded only after both menus are drawn, as each file holds the two
    // together.
    sink.Add(menu_screen::kSheet, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add(menu_screen::kPlane, kData01, PACK_LZSS, EncodeWm2(mask));
    return true;
}
