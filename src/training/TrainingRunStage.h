// One period of the training week: the period's roll on entry, the girls
// at work step by step (one step per training kind, then each resting
// girl), a summary of their new stats, and the gains written into their
// stats on leaving.
#pragma once

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"
#include "training/TrainingGeometry.h"

class CTrainingRunStage : public CStage {
public:
    explicit CTrainingRunStage(int id = kStageTrainingRun);
    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    // Builds step `n`; whether any girl is shown in it.
    bool SetupStep(int n);
    void StepAnimation();
    void ShowSummary();
    void DrawGainPanels();

    int32_t step = 0;
    int32_t tick = 0;
    int32_t period = 0;
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    int32_t gains[training_screen::kGirls][9] = {};
    int outcomes[training_screen::kGirls] = {};
    CUIControlList controls;
    CUIHotspot hotspot;
    CScreenWidget panels[training_screen::kGirls];
    CScreenWidget caption, season, periodPicture;
    CScreenWidget digits[training_screen::run::kDigitStrips];
    CTileSet propTiles[training_screen::run::kSceneProps];
    CSpriteTileSV props[training_screen::run::kSceneProps];
    CTileSet restTiles[training_screen::kGirls];
    CSpriteTileSV rests[training_screen::kGirls];
    CTileSet figureTiles[training_screen::kGirls];
    CSpriteTileSV figures[training_screen::kGirls];
    int32_t frames[training_screen::kGirls][training_screen::run::kListLength] = {};
    int32_t frameIndex[training_screen::kGirls] = {-1, -1, -1, -1, -1};

private:
    void NextShownStep(int from);
    void ReleaseFigures();
    void HideProps();
    bool Qualifies(int girl, int n) const;
};
