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
#include "battle/BattleStage.h"
#include "battle/CommandStage.h"
#include "battle/EnemyTurnStage.h"
#include "battle/ItemUseStage.h"
#include "battle/MagicSelectStage.h"
#include "battle/MoveTargetStage.h"
#include "battle/MvpStage.h"
#include "battle/PairAttackSelectStage.h"
#include "battle/SpecialSelectStage.h"
#include "battlefx/BarrierHitStage.h"
#include "battlefx/BattleEffects.h"
#include "battlefx/NormalAttackStage.h"
#include "battlefx/CharacterCutInStage.h"
#include "battlefx/PairAttackStage83.h"
#include "battlefx/PairAttackStage85.h"
#include "battlefx/PairAttackStage86.h"
#include "battlefx/PairAttackStage87.h"
#include "battlefx/SpecialCutInStage127.h"
#include "battlefx/SpecialCutInStage129.h"
#include "battlefx/SpecialCutInStage133.h"
#include "battlefx/SpecialCutInStage134.h"
#include "battlefx/SpecialCutInStage135.h"
#include "battlefx/SpecialCutInStage139.h"
#include "battlefx/SpecialCutInStage142.h"
#include "battlefx/UnitMoveStage.h"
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
#include "training/MockBattleSelectStage.h"
#include "training/SetItemStage.h"
#include "training/SetMagicStage.h"
#include "training/SpecialTrainingStage.h"
#include "training/TrainingResultStage.h"
#include "training/TrainingRunStage.h"
#include "training/TrainingSetupStage.h"

namespace {

// One row of the stage table: the ids from firstId to lastId, both ends included, and the function
// that builds a stage for them. A single id has the same value at both ends. A row whose lastId is
// below its firstId would match nothing.
struct StageClassRow {
    int firstId;
    int lastId;
    // Receives the id that was requested, not the row's firstId, so one function can tell the ids
    // of a range apart. It is a plain function pointer, which lets the whole table be a
    // compile-time constant.
    std::unique_ptr<CStage> (*create)(int id);
};

// A row for a single id; a range of ids sharing one class writes its row out.
constexpr StageClassRow One(StageId id, std::unique_ptr<CStage> (*create)(int)) { return {id, id, create}; }

// Default-constructs T. The id parameter is there only to fit the row's function pointer type, and
// is dropped. On a row that spans several ids, each of them would get an identical stage with no
// way to know which was asked for, so such rows use MakeFor instead.
template <class T>
std::unique_ptr<CStage> Make(int) {
    return std::make_unique<T>();
}
// A class that serves several ids, built for the one requested.
template <class T>
std::unique_ptr<CStage> MakeFor(int id) {
    // T needs a constructor that takes the id. The two training run ids, for instance, share
    // CTrainingRunStage, which learns from this argument which one it was built for.
    return std::make_unique<T>(id);
}
// Special cut-in n, id 127 + n.
constexpr StageClassRow SpecialCutIn(int first, int last, std::unique_ptr<CStage> (*create)(int)) {
    // Both arguments are offsets and both ends are included: SpecialCutIn(9, 10) covers ids 136
    // and 137, and SpecialCutIn(2, 5) covers 129 to 132. Passing a full id here would add the base
    // twice.
    return {kStageSpecialCutInFirst + first, kStageSpecialCutInFirst + last, create};
}

// Searched from top to bottom, and the first row that contains the id wins, so an overlapping row
// further down would be shadowed for the shared ids. A class that serves ids which are not
// adjacent needs one row for each: CSpecialCutInStage138 appears at offsets 11, 14 and 16 because
// 12, 13 and 15 belong to other classes. CreateBattleEffect already has the signature of a row's
// function, so the effect ranges name it directly and it gets the requested id.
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
    One(kStageMockBattleSelect, Make<CMockBattleSelectStage>),
    One(kStageTrainingSetup, Make<CTrainingSetupStage>),
    {kStageTrainingRun, kStageTrainingRunBattle, MakeFor<CTrainingRunStage>},
    One(kStageTrainingResult, Make<CTrainingResultStage>),
    One(kStageSpecialTraining, Make<CSpecialTrainingStage>),
    One(kStageCharaSelect, Make<CCharaSelectStage>),
    One(kStageMagicLearn, Make<CMagicLearnStage>),
    One(kStageCompose, Make<CComposeStage>),
    One(kStageGameMenu, Make<CGameMenuStage>),
    One(kStageReplayMenu, Make<CReplayMenuStage>),
    One(kStageTextInput, Make<CTextInputStage>),
    One(kStageDialogue, Make<CDialogueStage>),
    One(kStageMovie, Make<CMovieStage>),
    One(kStageBattle, Make<CBattleStage>),
    One(kStageEnemyTurn, Make<CEnemyTurnStage>),
    One(kStageCommand, Make<CCommandStage>),
    One(kStageMoveTarget, Make<CMoveTargetStage>),
    One(kStageMagicSelect, Make<CMagicSelectStage>),
    One(kStageSpecialSelect, Make<CSpecialSelectStage>),
    One(kStagePairAttackSelect, Make<CPairAttackSelectStage>),
    One(kStageItemUse, Make<CItemUseStage>),
    One(kStageNormalAttack, Make<CNormalAttackStage>),
    One(kStageUnitMove, Make<CUnitMoveStage>),
    One(kStageBattlePrep, Make<CBattlePrepStage>),
    One(kStageSetMagic, Make<CSetMagicStage>),
    One(kStageSetItem, Make<CSetItemStage>),
    One(kStageMvp, Make<CMvpStage>),
    One(kStageBattleResult, Make<CBattleResultStage>),
    One(kStageBarrierHit, Make<CBarrierHitStage>),
    // The magic, special, item and monster skill effects.
    {kStageMagicEffectFirst, kStageMagicEffectLast, CreateBattleEffect},
    {kStageCharacterSkillFirst, kStageItemSkillLast, CreateBattleEffect},
    {kStageMonsterSkillFirst, kStageMonsterSkillLast, CreateBattleEffect},
    One(kStagePairAttackFirst, Make<CPairAttackStage83>),
    {kStagePairAttackFirst + 1, kStagePairAttackFirst + 1, Make<CPairAttackStage84>},
    {kStagePairAttackFirst + 2, kStagePairAttackFirst + 2, Make<CPairAttackStage85>},
    {kStagePairAttackFirst + 3, kStagePairAttackFirst + 3, Make<CPairAttackStage86>},
    One(kStagePairAttackLast, Make<CPairAttackStage87>),
    One(kStageCutInFirst, Make<CCutInStage124>),
    {kStageCutInFirst + 1, kStageCutInFirst + 1, Make<CCutInStage125>},
    One(kStageCutInLast, Make<CCutInStage126>),
    SpecialCutIn(0, 0, Make<CSpecialCutInStage127>),
    SpecialCutIn(1, 1, Make<CSpecialCutInStage128>),
    SpecialCutIn(2, 5, MakeFor<CSpecialCutInStage129>),
    SpecialCutIn(6, 6, Make<CSpecialCutInStage133>),
    SpecialCutIn(7, 7, Make<CSpecialCutInStage134>),
    SpecialCutIn(8, 8, Make<CSpecialCutInStage135>),
    SpecialCutIn(9, 10, MakeFor<CSpecialCutInStage136>),
    // 141 and 143 build the pair's united attack too; nothing requests them.
    SpecialCutIn(11, 11, MakeFor<CSpecialCutInStage138>),
    SpecialCutIn(12, 12, Make<CSpecialCutInStage139>),
    SpecialCutIn(13, 13, Make<CSpecialCutInStage140>),
    SpecialCutIn(14, 14, MakeFor<CSpecialCutInStage138>),
    SpecialCutIn(15, 15, Make<CSpecialCutInStage142>),
    SpecialCutIn(16, 16, MakeFor<CSpecialCutInStage138>),
    SpecialCutIn(17, 17, Make<CSpecialCutInStage144>),
};

}  // namespace

// Builds a new stage on each call and hands its ownership to the caller; nothing is cached or
// shared here. The scan is linear over a short constant table. An id outside every row yields
// null, so the caller has to be ready for that.
std::unique_ptr<CStage> CreateGameStage(int id) {
    for (const StageClassRow& row : kStageClasses) {
        // For id 137 the scan stops at the row for offsets 9 to 10, since 136 <= 137 <= 137, and
        // MakeFor builds CSpecialCutInStage136 with 137. Whatever the function returns is passed
        // on as it is, and no later row is tried.
        if (row.create && id >= row.firstId && id <= row.lastId) return row.create(id);
    }
    // Reached only when no row matched; the trace names the id, so a request for an unmapped stage
    // can be told from the log.
    DebugTrace("CStageManager // stage %d is not built yet\n", id);
    return nullptr;
}
