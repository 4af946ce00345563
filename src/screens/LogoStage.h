// The first stage of a run: the screen mode from the settings, two logos on
// white with a greeting voice, the second archive opened, then the title.
#pragma once

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/Stage.h"

class CLogoStage : public CStage {
public:
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Update() override;

    int state = 0;
    uint32_t startTime = 0;
    CCellImage logos[2];
    CSpriteImageSV logoSprites[2];
};
