// The stages of the visual-novel flow: the scenario stage steps the script;
// the typewriter reveals a message glyph by glyph; the click wait waits for
// the player, auto mode or skipping and offers the window's five buttons.
#pragma once

#include "stage/Stage.h"
#include "stage/UIControl.h"

class CScenarioStage : public CStage {
public:
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Suspend(int coveringStageId) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    void Update() override;
    // The closed stages after which the script goes on.
    static bool ContinuesAfter(int closedStageId);
};

class CMessageTypeStage : public CStage {
public:
    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    CUIControlList controls;
    CUIHotspot hotspot;
    int revealGlyphs = 1;
    int intervalMs = 5;
    uint32_t lastStepMs = 0;
    int index = 0;
    int total = 0;
    int quakeAmount = 0;
    int quakeIntervalMs = 50;
    uint32_t lastQuakeMs = 0;

private:
    void Return();
    bool returning_ = false;
};

class CMessageWaitStage : public CStage {
public:
    static constexpr int kButtons = 5;
    enum Button { HIDE = 0, QUICK_LOAD = 1, QUICK_SAVE = 2, SETTINGS = 3, BACKLOG = 4 };

    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Suspend(int coveringStageId) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;
    void UpdateButtons();

    CUIControlList controls;
    CUIHotspot hotspot;
    CUIButton buttons[kButtons];
    uint32_t lastCursorMs = 0;
    int wasRead = 0;

private:
    void StepCursor();
    void Return();
    void Push(int id);
};
