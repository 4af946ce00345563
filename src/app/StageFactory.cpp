// The game's stage classes by stage id. Each screen's subsystem adds its rows
// here as it is built; an id without a row builds nothing.
#include "app/StageFactory.h"

#include <iterator>

#include "adv/BacklogStage.h"
#include "adv/CharaSelectStage.h"
#include "adv/ChoiceStage.h"
#include "adv/HideWindowStage.h"
#include "adv/ScenarioStages.h"
#include "base/DebugTrace.h"
#include "save/SaveLoadStage.h"
#include "save/TextInputStage.h"
#include "screens/ConfigStage.h"
#include "screens/DialogueStage.h"
#include "screens/EndingStage.h"
#include "screens/ExtrasStage.h"
#include "screens/GalleryStages.h"
#include "screens/LogoStage.h"
#include "screens/MenuStages.h"
#include "screens/MusicRoomStage.h"
#include "screens/TitleStage.h"
#include "screens/MovieStage.h"
#include "stage/StageManager.h"
#include "training/ComposeStage.h"
#include "training/MagicLearnStage.h"
#include "training/SpecialTrainingStage.h"

namespace {

struct StageClassRow {
    int firstId;
    int lastId;
    std::unique_ptr<CStage> (*create)(int id);
};

template <class T>
std::unique_ptr<CStage> Make(int) {
    return std::make_unique<T>();
}

constexpr StageClassRow kStageClasses[] = {
    {1, 1, Make<CLogoStage>},
    {2, 2, Make<CTitleStage>},
    {4, 4, Make<CScenarioStage>},
    {5, 5, Make<CMessageWaitStage>},
    {6, 6, Make<CMessageTypeStage>},
    {7, 7, Make<CChoiceStage>},
    {8, 8, Make<CBacklogStage>},
    {9, 9, Make<CHideWindowStage>},
    {10, 10, Make<CExtrasMenuStage>},
    {11, 11, Make<CCgGalleryStage>},
    {12, 12, Make<CCgViewerStage>},
    {13, 13, Make<CReplayGalleryStage>},
    {14, 14, Make<CMusicRoomStage>},
    {15, 15, Make<CSaveStage>},
    {16, 16, Make<CLoadStage>},
    {17, 17, Make<CConfigStage>},
    {18, 18, Make<CEndingStage>},
    {24, 24, Make<CSpecialTrainingStage>},
    {25, 25, Make<CCharaSelectStage>},
    {26, 26, Make<CMagicLearnStage>},
    {27, 27, Make<CComposeStage>},
    {28, 28, Make<CGameMenuStage>},
    {29, 29, Make<CReplayMenuStage>},
    {30, 30, Make<CTextInputStage>},
    {32, 32, Make<CDialogueStage>},
    {33, 33, Make<CMovieStage>},
};

}  // namespace

std::unique_ptr<CStage> CreateGameStage(int id) {
    for (const StageClassRow& row : kStageClasses) {
        if (row.create && id >= row.firstId && id <= row.lastId) return row.create(id);
    }
    DebugTrace("CStageManager // stage %d is not built yet\n", id);
    return nullptr;
}
