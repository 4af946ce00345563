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
#include "battle/BattlePrepStage.h"
#include "battle/BattleResultStage.h"
#include "battle/MvpStage.h"
#include "save/SaveLoadStage.h"
#include "save/TextInputStage.h"
#include "screens/ConfigStage.h"
#include "screens/DialogueStage.h"
#include "screens/EndingStage.h"
#include "screens/ExtrasStage.h"
#include "screens/GalleryStages.h"
#include "screens/GameOverStage.h"
#include "screens/LogoStage.h"
#include "screens/MenuStages.h"
#include "screens/MovieStage.h"
#include "screens/MusicRoomStage.h"
#include "screens/TitleStage.h"
#include "stage/StageManager.h"
#include "training/ComposeStage.h"
#include "training/MagicLearnStage.h"
#include "training/SetItemStage.h"
#include "training/SetMagicStage.h"
#include "training/SpecialTrainingStage.h"

namespace {

struct StageClassRow {
    int firstId;
    int lastId;
    std::unique_ptr<CStage> (*create)(int id);
};

// A row for a single id; a range of ids sharing one class writes its row out.
constexpr StageClassRow One(StageId id, std::unique_ptr<CStage> (*create)(int)) { return {id, id, create}; }

template <class T>
std::unique_ptr<CStage> Make(int) {
    return std::make_unique<T>();
}

constexpr StageClassRow kStageClasses[] = {
    One(kStageLogo, Make<CLogoStage>),
    One(kStageTitle, Make<CTitleStage>),
    One(kStageScenario, Make<CScenarioStage>),
    One(kStageGameOver, Make<CGameOverStage>),
    One(kStageMessageWait, Make<CMessageWaitStage>),
    One(kStageMessageType, Make<CMessageTypeStage>),
    One(kStageChoice, Make<CChoiceStage>),
    One(kStageBacklog, Make<CBacklogStage>),
    One(kStageHideWindow, Make<CHideWindowStage>),
    One(kStageExtrasMenu, Make<CExtrasMenuStage>),
    One(kStageCgGallery, Make<CCgGalleryStage>),
    One(kStageCgViewer, Make<CCgViewerStage>),
    One(kStageReplayGallery, Make<CReplayGalleryStage>),
    One(kStageMusicRoom, Make<CMusicRoomStage>),
    One(kStageSave, Make<CSaveStage>),
    One(kStageLoad, Make<CLoadStage>),
    One(kStageConfig, Make<CConfigStage>),
    One(kStageEnding, Make<CEndingStage>),
    One(kStageSpecialTraining, Make<CSpecialTrainingStage>),
    One(kStageCharaSelect, Make<CCharaSelectStage>),
    One(kStageMagicLearn, Make<CMagicLearnStage>),
    One(kStageCompose, Make<CComposeStage>),
    One(kStageGameMenu, Make<CGameMenuStage>),
    One(kStageReplayMenu, Make<CReplayMenuStage>),
    One(kStageTextInput, Make<CTextInputStage>),
    One(kStageDialogue, Make<CDialogueStage>),
    One(kStageMovie, Make<CMovieStage>),
    One(kStageBattlePrep, Make<CBattlePrepStage>),
    One(kStageSetMagic, Make<CSetMagicStage>),
    One(kStageSetItem, Make<CSetItemStage>),
    One(kStageMvp, Make<CMvpStage>),
    One(kStageBattleResult, Make<CBattleResultStage>),
};

}  // namespace

std::unique_ptr<CStage> CreateGameStage(int id) {
    for (const StageClassRow& row : kStageClasses) {
        if (row.create && id >= row.firstId && id <= row.lastId) return row.create(id);
    }
    DebugTrace("CStageManager // stage %d is not built yet\n", id);
    return nullptr;
}
