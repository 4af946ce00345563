// The demo battle set up on the demo data the build makes: three party
// members on the front row with 50 of 100 HP, the demo battle's enemies,
// the battle started and its loop stage taken away, so a test drives the
// stage it is about.
#pragma once

#include <cstring>

#include "battle/Battle.h"
#include "screens/DemoScreenTest.h"

namespace battle_test {

class BattleFrame : public DemoScreenTest {
protected:
    void SetUp() override {
        std::memcpy(g_game.firstArchiveKey, VELTRANE_TEST_KEY_DATA00, sizeof(g_game.firstArchiveKey));
        DemoScreenTest::SetUp();
        CSaveData& save = g_game.saveData;
        for (int c = 0; c < 3; ++c) {
            save.SetFlag(210 + c, TRUE);
            save.formation[c] = FormationSlot{0, c, 0};
            int32_t* s = save.characters[c].baseStats;
            s[STAT_HP] = 50;
            s[STAT_HP_MAX] = 100;
            s[STAT_MP] = 10;
            s[STAT_MP_MAX] = 20;
            s[STAT_AR] = 30 - c;
        }
        g_battle.Open();
        g_battle.SetMap(1, 0);
        g_battle.SetFriend();
        g_battle.SetEnemy(2);
        g_battle.Start(0, 0);
        g_stageManager.Reset();  // the battle loop's stage is not ours here
    }
    uint32_t Pixel(int x, int y) {
        g_game.ComposeNow();
        COLORREF c = 0;
        EXPECT_TRUE(g_game.composeBuffer->GetPixel(x, y, &c));
        return RGB(GetBValue(c), GetGValue(c), GetRValue(c));  // 0x00RRGGBB
    }
};

}  // namespace battle_test
