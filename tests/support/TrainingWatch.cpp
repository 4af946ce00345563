#include "support/TrainingWatch.h"

#include <algorithm>

#include "stage/ScreenWidget.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"
#include "training/ComposeStage.h"
#include "training/TrainingGeometry.h"
#include "training/TrainingSetupStage.h"

namespace testing_support {

namespace {

namespace ts = training_screen;
namespace su = training_screen::setup;
namespace rn = training_screen::run;
namespace rs = training_screen::result;

enum Path {
    kLayout0,  // .. kLayout0 + 3
    kWeekWithoutMock = kLayout0 + 4,
    kMaterialsScrolled,
    kThumbDragged,
    kMaterialPickedAfterScrolling,
    kPathCount
};
constexpr const char* kPathNames[kPathCount] = {
    "training:layout-0",
    "training:layout-1",
    "training:layout-2",
    "training:layout-3",
    "training:week-without-mock-battle",
    "synthesis:material-list-scrolled",
    "synthesis:material-thumb-dragged",
    "synthesis:material-picked-after-scrolling"};

template <class T>
T* Top() {
    return dynamic_cast<T*>(g_stageManager.GetTopStage());
}

// A picture of an atlas and the areas of it that the screen covers: with
// its numbers, or with another picture.
struct Picture {
    std::string what;
    RECT rect;                // in the atlas
    std::vector<RECT> boxes;  // within the picture
};

// The boxes of `rows` numbers of three digits, `advance` apart, each digit
// cell `w` x `h`, from (x, firstY), rows 20 apart; each box with a digit's
// place clear on either side, since a text closer than that reads as part
// of the number.
std::vector<RECT> NumberBoxes(int rows, int x, int firstY, int advance, int w, int h) {
    std::vector<RECT> boxes;
    for (int row = 0; row < rows; ++row)
        boxes.push_back(RECT{x - advance, firstY + 20 * row, x + 3 * advance + w, firstY + 20 * row + h});
    return boxes;
}

std::vector<Picture> SetupPictures() {
    std::vector<Picture> out;
    for (int g = 0; g < ts::kGirls; ++g)
        for (int look = 0; look < 3; ++look) {  // the disabled look carries no numbers
            const RECT r = su::GirlSource(g);
            const int left = r.left + look * su::kGirlCellWidth;
            out.push_back({"girl " + std::to_string(g) + " look " + std::to_string(look),
                           RECT{left, r.top, left + su::kGirlCellWidth, r.bottom},
                           NumberBoxes(su::kStatusRows, su::kStatusX, su::StatusY(0), su::kDigitWidth, su::kDigitWidth,
                                       su::kDigitHeight)});
        }
    return out;
}

std::vector<Picture> RunPictures() {
    std::vector<Picture> out;
    for (int g = 0; g < ts::kGirls; ++g) {
        const RECT r = rn::PanelSource(g);
        out.push_back({"girl " + std::to_string(g) + "'s panel",
                       RECT{r.left, r.top, r.left + rn::kPanelCellWidth, r.top + rn::kPanelCellHeight},
                       NumberBoxes(7, rn::kGainX, rn::GainY(0), rn::kGainAdvance, rn::kDigitWidth, rn::kDigitHeight)});
    }
    // The period picture lies over the season picture.
    const RECT period = rn::PeriodSource(0);
    const int x = rn::kPeriodPos.x - rn::kSeasonPos.x, y = rn::kPeriodPos.y - rn::kSeasonPos.y;
    for (int row = 0; row < 4; ++row)
        out.push_back({"season " + std::to_string(row) + " under the period", rn::SeasonSource(row),
                       {RECT{x, y, x + period.right - period.left, y + period.bottom - period.top}}});
    return out;
}

std::vector<Picture> ResultPictures() {
    std::vector<Picture> out;
    for (int g = 0; g < ts::kGirls; ++g) {
        const RECT r = rs::PanelSource(g);
        out.push_back({"week " + std::to_string(g) + "'s panel", RECT{r.left, r.top, r.left + rs::kPanelCellWidth, r.bottom},
                       NumberBoxes(6, rs::kNumberX, rs::NumberY(0), rs::kAdvance, rs::kDigitWidth, rs::kDigitHeight)});
    }
    return out;
}

uint32_t At(const CCellImage& sheet, int x, int y) {
    return sheet.Pixels()[static_cast<size_t>(y) * sheet.Width() + x] & 0x00FFFFFFu;
}

// Whether the area (in the sheet) holds one colour only; an area outside
// the sheet counts as holding more.
bool Plain(const CCellImage& sheet, const RECT& r) {
    if (r.left < 0 || r.top < 0 || r.right > sheet.Width() || r.bottom > sheet.Height()) return false;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (At(sheet, x, y) != At(sheet, r.left, r.top)) return false;
    return true;
}

}  // namespace

TrainingWatch::TrainingWatch() : taken_(kPathCount, false) {}

void TrainingWatch::AfterFrame() {
    const int top = g_stageManager.GetTopStageId();
    if (g_stageManager.HasPendingRequest()) return;
    if (const auto* setup = top == kStageTrainingSetup ? Top<CTrainingSetupStage>() : nullptr) {
        if (ts::ValidLayout(setup->layout)) taken_[kLayout0 + setup->layout] = true;
        if (!setup->sixthKind) taken_[kWeekWithoutMock] = true;
    }
    if (const auto* compose = top == kStageCompose ? Top<CComposeStage>() : nullptr) {
        if (compose->scroll > 0) taken_[kMaterialsScrolled] = true;
        if (compose->dragging) taken_[kThumbDragged] = true;
        const auto& list = compose->materialList;
        const auto at = std::find(list.begin(), list.end(), compose->material);
        if (compose->material >= 0 && at - list.begin() >= compose_screen::kVisibleMaterials)
            taken_[kMaterialPickedAfterScrolling] = true;
    }
    for (int id : {kStageTrainingSetup, kStageTrainingRun, kStageTrainingResult, kStageMockBattleSelect})
        if (top == id) CheckPictures(id);
}

// Once per atlas: the run and the mock-battle choice share one.
void TrainingWatch::CheckPictures(int stageId) {
    const char* sheetPath = stageId == kStageTrainingSetup ? su::kSheet
                            : stageId == kStageTrainingResult ? rs::kSheet
                                                              : rn::kSheet;
    if (!checkedSheets_.insert(sheetPath).second) return;
    const std::vector<Picture> pictures = stageId == kStageTrainingSetup    ? SetupPictures()
                                          : stageId == kStageTrainingResult ? ResultPictures()
                                                                            : RunPictures();
    CScreenAtlas atlas;
    if (!atlas.Load(sheetPath)) {
        covered_.push_back(std::string(sheetPath) + ": not loaded");
        return;
    }
    const CCellImage& sheet = atlas.sheet;
    for (const Picture& p : pictures) {
        // Its name: more than one colour inside its frame.
        if (Plain(sheet, RECT{p.rect.left + 1, p.rect.top + 1, p.rect.right - 1, p.rect.bottom - 1}))
            covered_.push_back(std::string(sheetPath) + ": " + p.what + " shows no name");
        // Each box inside the picture's frame.
        for (const RECT& b : p.boxes)
            if (!Plain(sheet, RECT{p.rect.left + std::max<int>(b.left, 1), p.rect.top + std::max<int>(b.top, 1),
                                   std::min<int>(p.rect.left + b.right, p.rect.right - 1),
                                   std::min<int>(p.rect.top + b.bottom, p.rect.bottom - 1)}))
                covered_.push_back(std::string(sheetPath) + ": " + p.what + " has text at (" + std::to_string(b.left) +
                                   "," + std::to_string(b.top) + ")");
    }
}

std::vector<std::string> TrainingWatch::NeverTaken() const {
    std::vector<std::string> out;
    for (int k = 0; k < kPathCount; ++k)
        if (!taken_[k]) out.emplace_back(kPathNames[k]);
    return out;
}

}  // namespace testing_support
