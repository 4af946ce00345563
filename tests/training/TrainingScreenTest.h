// The training screens over the demo data, pushed over the scenario as
// their script commands do.
#pragma once

#include <cstring>

#include "screens/DemoScreenTest.h"
#include "stage/UIControl.h"

class TrainingScreenTest : public DemoScreenTest {
protected:
    void SetUp() override {
        // The program's key of the first archive: its enciphered tables
        // (items, magic) load.
        std::memcpy(g_game.firstArchiveKey, VELTRANE_TEST_KEY_DATA00, sizeof(g_game.firstArchiveKey));
        DemoScreenTest::SetUp();
    }
    template <class Stage>
    Stage* Push(int id, int arg = 1) {
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        Frame();
        g_stageManager.SetStage(id, STAGE_PUSH, arg);
        Frame();
        EXPECT_EQ(Top(), id);
        return dynamic_cast<Stage*>(g_stageManager.GetTopStage());
    }
    // The top stage replaced by stage `id`, as a tab replaces another.
    template <class Stage>
    Stage* Replace(int id, int arg) {
        g_stageManager.SetStage(id, STAGE_REPLACE, arg);
        Frame();
        return dynamic_cast<Stage*>(g_stageManager.GetTopStage());
    }
    void ClickControl(const CUIControl& c, bool right = false) {
        Click(POINT{(c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2}, right);
    }
};
