// The ending: eleven pictures of one of six sets change on a timetable
// while twenty-two credit pictures fade in and out over them, to the ending
// music. It cannot be skipped; the timetables pause while the program is
// inactive.
#pragma once

#include <string>

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

namespace ending {

constexpr int kPictures = 11;
constexpr int kCredits = 22;
constexpr int kSets = 6;
constexpr const char* kMusic = "b40";
constexpr uint32_t kPictureTimes[kPictures] = {0,      18000,  40000,  59000,  78000, 97000,
                                               115000, 137000, 156000, 176000, 195000};
constexpr uint32_t kCreditTimes[kCredits] = {0,      9000,   18000,  29000,  40000,  49000,  59000,  66000,
                                             78000,  88000,  97000,  106000, 115000, 127000, 137000, 146000,
                                             156000, 165000, 176000, 186000, 195000, 205000};
constexpr uint32_t kCreditsComplete = 212000;
constexpr const char* kPictureSets[kSets][kPictures] = {
    {"end01", "end02", "end03", "end04", "end05", "end06", "end08", "end09", "end10", "end11", "end12"},
    {"endA03", "endA01", "end03", "endA04", "end05", "endA02", "end08", "endA07", "end10", "endA05", "endA06"},
    {"endB01", "endB03", "end03", "endB02", "end05", "endB05", "end08", "endB07", "end10", "endB04", "endB06"},
    {"endC03", "endC01", "end03", "endC02", "end05", "endC07", "end08", "endC04", "end10", "endC05", "endC06"},
    {"endD01", "endD05", "end03", "endD04", "end05", "endD06", "end08", "endD03", "end10", "endD07", "endD02"},
    {"endG02", "endG04", "end03", "endG05", "end05", "endG07", "end08", "endG06", "end10", "endG03", "endG01"},
};
// "data\adv\edcg\%s.bmp" of a picture name; "credit%02d" for credit k (1..22).
std::string PicturePath(const char* name);
std::string CreditPath(int k);

}  // namespace ending

class CEndingStage : public CStage {
public:
    void Enter(const StageArgs* args) override;
    void Activate(BOOL active) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    CUIControlList controls;
    CCellImage picture, credit;
    CSpriteImageSV pictureSprite, creditSprite;
    int set = 0;
    int creditCounter = -1;
    int pictureCounter = -1;
    uint32_t startTime = 0;
    uint32_t inactiveSince = 0;
    bool ended = false;
};
