// The game tables the battle's fuzz targets read against: the demo's sizes,
// so that the range checks of the readers mean something.
#pragma once

#include "game/GameSystem.h"

inline void SizeBattleFuzzTables() {
    static const bool ready = [] {
        g_game.tables.magic.assign(150, MagicRow{});
        g_game.tables.items.assign(60, ItemRow{});
        g_game.tables.animations.assign(53 * 12, BattleAnimRow{});
        return true;
    }();
    (void)ready;
}
