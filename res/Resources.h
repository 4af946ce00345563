// The program's resources, compiled in: the string table and the window
// icon.
#pragma once

#include <cstdint>

constexpr int IDS_APP_TITLE = 128;  // the window title
constexpr int IDI_APP = 128;        // the window's large icon

// The Shift-JIS string of that id, or "" for an unknown id.
const char* LoadResString(int id);

struct ResIcon {
    int width;
    int height;
    const uint32_t* argb;  // width x height pixels, alpha in the top byte
};
// The icon of that id; width 0 for an unknown id.
ResIcon LoadResIcon(int id);
