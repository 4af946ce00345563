// The deployment tab of the battle preparation: its background over the
// battle field, the status panels' places and numbers, the marker's place
// and pace, and its control ids. The buttons, tabs, digits and help come
// from the party screens' atlas (stage/PartyScreenGeometry.h).
#pragma once

#include "platform/Types.h"

namespace battle_prep_screen {

constexpr const char* kBackground = "data\\adv\\set\\set4.bmp";  // with "set4.wm2", world layer
constexpr int kBackgroundWidth = 800, kBackgroundHeight = 560;
constexpr POINT kBackgroundPos{200, 200};  // the battle field's top-left corner
constexpr int kBackgroundAnchor = 1;       // world layer
constexpr int kMarkerAnchor = 5;           // world layer
constexpr int kMarkerFrames = 6;
constexpr uint32_t kMarkerStepMs = 70;
constexpr POINT kMarkerOffset{70, -80};  // from the chosen unit's cell

// The status panels: the party's (340 x 105 at (0, 0)) and the enemy's
// (240 x 105 at (560, 0)).
constexpr int kPanelWidth[2] = {340, 240}, kPanelX[2] = {0, 560}, kPanelHeight = 105;
struct Number {
    int x, y, stat;
};
// The party panel's numbers, stat indexes of the save data's stat blocks.
constexpr Number kMemberNumbers[] = {{151, 40, 0}, {190, 40, 1}, {151, 68, 2}, {190, 68, 3},
                                     {278, 40, 5}, {278, 60, 6}, {278, 80, 7}};
constexpr POINT kMemberHpBar{123, 57}, kMemberMpBar{123, 85};
constexpr POINT kEnemyHp{160, 74}, kEnemyHpMax{199, 74}, kEnemyLargeHp{131, 72}, kEnemyHpBar{132, 91};
constexpr int kEnemyPortraitBase = 13;  // enemy portrait tile = animation set - 13
constexpr int kLargeEnemySet = 40;

constexpr int kHotspotId = 9;

}  // namespace battle_prep_screen
