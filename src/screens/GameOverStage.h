// Game over after a lost battle that may be fought again: the battle is
// dimmed and the player asked whether to retry. Yes loads the save made
// before the battle and replays the scenario to it; no (or a retry whose
// save cannot be loaded) shows the game-over picture, then the title after
// ten seconds or a click.
#pragma once

#include <cstdint>

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

namespace game_over {

constexpr const char kPicture[] = "data\\adv\\cg\\gameover.bmp";
constexpr const char kQuestion[] = "戦闘をやりなおしますか？";
constexpr uint32_t kPictureMs = 10000;

}  // namespace game_over

class CGameOverStage : public CStage {
public:
    enum State { ASKING = 0, PICTURE = 1, RETRY = 2, RETRIED = 3 };

    CGameOverStage() { stageId = kStageGameOver; }
    void Enter(const StageArgs* args) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    CUIControlList controls;
    CCellImage image;
    CSpriteImageSV sprite;
    int32_t state = ASKING;
    uint32_t shownAt = 0;

private:
    void ShowPicture();
    void GoToTitle();
};
