// The stage the magic slot and the equipment item screens both are: a
// member's list beside her portrait and status. The messages both answer
// alike (the wait for the voice, the portrait slide, the thumb's drag, the
// scroll arrows) are handled here; the rest goes to the screen.
#pragma once

#include <cstdint>

#include "stage/PartyScreen.h"
#include "stage/ScrollList.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CPartyListStage : public CStage {
public:
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Returns once the voice has ended; otherwise the portrait slides.
    void Update() override;

    int32_t member = 0;
    CScrollList list;
    CVoiceReturn leaving;
    CUIControlList controls;
    CPartyScreen screen;
    CListRows rows;

protected:
    // The rows shown for the scroll.
    virtual void ShowList() = 0;
    // The info and help for the point.
    virtual void ShowHovered(POINT p) = 0;
    virtual void OnRightClick() = 0;
    // A button click other than the scroll arrows.
    virtual void OnCommand(int id, int value) = 0;
    virtual void OnTab(int tab) = 0;
    void Return();

    int32_t scrollCommand = -1;  // the scroll arrows' command id
};
