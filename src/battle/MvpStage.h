// The MVP screen after a battle: the growth each character who took part
// earned, best first, the best one's cut-in sliding up with her voice, and
// the dropped items. Leaving adds the growth to the characters and the
// drops to the stock.
#pragma once

#include <cstdint>

#include "battle/BattleRecords.h"
#include "battle/MvpGeometry.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

struct MvpRanking {
    int32_t scores[kScoredCharacters][kGrowthStats];  // growth / 100, at most 99
    int32_t order[kScoredCharacters];                 // those who took part, best total first
    int32_t count = 0;
    int32_t mvp = 0;  // the first character when nobody took part
};
MvpRanking RankMvp(const MvpScore scores[kScoredCharacters]);
// Adds one character's scores to her base stats, each at most 899.
void ApplyGrowth(int32_t stats[9], const int32_t scores[kGrowthStats]);
// One more of each equipment item dropped (at most 99); drops that name no
// equipment item are passed over.
void StoreDrops(const int32_t* drops, int count);

class CMvpStage : public CStage {
public:
    CMvpStage();
    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    int32_t frame = 0;
    MvpRanking ranking;
    int32_t drops[kMaxDrops]{};
    int32_t dropCount = 0;

    CUIControlList controls;
    CUIHotspot hotspot;
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    CTileSet cutIn;
    CSpriteTileSV cutInSprite;
    CScreenWidget panels[kScoredCharacters];
    CScreenWidget title, caption;
    CScreenWidget icons;
    CSpriteImageSV iconSprites[kMaxDrops];
};
