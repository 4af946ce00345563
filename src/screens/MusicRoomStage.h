// The music room: the game's tracks as a two-column list, played once each
// on the second music player with play/pause, stop and a play-mode switch
// (through the list, or the same track again). The last two tracks are
// listed once heard in the game; leaving fades the music out first.
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "screens/MusicRoomGeometry.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CMusicRoomStage : public CStage {
public:
    CMusicRoomStage() { stageId = kStageMusicRoom; }
    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    void SetButtonImage(int k, int row);
    void PlayPause();
    void Stop();
    bool TrackListed(int t) const { return rows[t].radio.enabled != 0; }

    CUIControlList controls;
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    CScreenWidget caption, portrait, frame, titlePlate, tagPlate;
    CCellImage strip;
    CAlphaPlane stripPlane;
    bool stripMasked = false;
    struct ControlButton {
        CCellImage image;
        CAlphaPlane plane;
        CSpriteImageSV sprite;
        CUIButton button;
    } buttons[3];
    struct Row {
        CScreenWidget widget;
        CUIRadio radio;
    } rows[music_room_screen::kTracks];
    CAtlasButton back;

    int32_t exiting = 0;
    int32_t fade = 0;
    int32_t track = 0;
    int32_t playMode = 1;
    int32_t playState = 0;
    int32_t portraitRow = 0;
    int32_t portraitStep = 0;
};
