// The hidden window (stage 9): the stage below has hidden the message
// window in its Suspend; any click, Esc or Space brings it back.
#pragma once

#include "stage/Stage.h"
#include "stage/UIControl.h"

class CHideWindowStage : public CStage {
public:
    CHideWindowStage() { stageId = kStageHideWindow; }
    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CUIControlList controls;
    CUIHotspot hotspot;

private:
    bool returning_ = false;
};
