/*
 * Plays one training period as a small state machine driven by Update. Enter loads the pictures
 * and rolls the whole period at once, so the animation merely illustrates a result already fixed
 * and skipping it loses nothing. Steps 0 to 8 show the girls at work or at rest, 9 is the summary,
 * 10 asks for the return and 11 means it has been asked for. The counter tick is shared by the
 * steps and the summary and must be 0 whenever either begins. Leave finally writes the gains into
 * the base stats.
 */
#include "training/TrainingRunStage.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/DrawHelpers.h"
#include "stage/StageManager.h"
#include "training/ScreenSprites.h"
#include "training/TrainingRoll.h"

namespace ts = training_screen;
namespace rn = training_screen::run;

namespace {

void TileStyle(CSprite& s) {
    SpriteStyle style;
    style.style = SPRITE_MASKED;
    s.SetStyle(&style);
}

BOOL LoadTiles(CTileSet& set, const std::string& name) { return set.Load((rn::kTileFolder + name).c_str()); }

std::string Numbered(const char* pattern, int n) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

}  // namespace

CTrainingRunStage::CTrainingRunStage(int id) { stageId = id; }

void CTrainingRunStage::Enter(const StageArgs* args) {
    CSaveData& save = g_game.saveData;
    period = args ? args->arg : 0;
    const int layout = save.GetRegister(ts::kLayoutRegister);
    ShowBackdrop(background, backgroundSprite, rn::kBackground, kScreenWidgetAnchor);
    hotspot.SetCommandXYWH(0, 0, 0, 0, 800, 600);
    controls.Add(&hotspot);

    CScreenAtlas loaded;
    CScreenAtlas* atlas = loaded.Load(rn::kSheet) ? &loaded : nullptr;
    // Without the sheet the run still plays: the summary checks its panels and digit strips for
    // pixels before using them.
    if (atlas) {
        for (int c = 0; c < rn::kDigitStrips; ++c)
            if (digits[c].Cut(atlas, rn::DigitSource(c), 1, 0, 0)) {
                digits[c].image.SetCellSize(rn::kDigitWidth, rn::kDigitHeight);
                digits[c].sprite.Show(FALSE);
            }
        if (caption.Cut(atlas, rn::kCaption, 1, rn::kCaptionPos.x, rn::kCaptionPos.y)) caption.sprite.Show(TRUE);
        const int row = ts::SeasonRowOf(save.GetRegister(ts::kSeasonRegister), false);
        if (season.Cut(atlas, rn::SeasonSource(row), 1, rn::kSeasonPos.x, rn::kSeasonPos.y)) season.sprite.Show(TRUE);
        if (ts::ValidPeriod(period) &&
            periodPicture.Cut(atlas, rn::PeriodSource(period), 1, rn::kPeriodPos.x, rn::kPeriodPos.y))
            periodPicture.sprite.Show(TRUE);
        for (int g = 0; g < ts::kGirls; ++g) {
            const int off = ts::GirlOffset(layout, g);
            const POINT at = rn::PanelPosition(off);
            if (!panels[g].Cut(atlas, rn::PanelSource(g), 1, at.x, at.y)) continue;
            // The source is 120 by 472, two cells one above the other: the upper for a present
            // girl, the lower for an absent one.
            panels[g].UseCellGrid(rn::kPanelCellWidth, rn::kPanelCellHeight);
            panels[g].sprite.SetCellIndex(save.TestFlag(ts::kFirstGirlFlag + g) ? 0 : 1);
            panels[g].sprite.Show(FALSE);
        }
    }
    auto placeProp = [](CTileSet& set, CSpriteTileSV& sprite, const std::string& name, POINT at) {
        // A prop that fails to load keeps no tile set, which SetupStep checks before showing it.
        if (!LoadTiles(set, name) || set.TileCount() <= 0) return;
        // SetTile comes first because it resets position and depth, which the following calls then
        // set.
        sprite.SetTile(&set, 0);
        TileStyle(sprite);
        sprite.SetPosXY(at.x, at.y);
        sprite.PlaceAboveSV(kScreenWidgetAnchor);
        sprite.Show(FALSE);
    };
    for (int k = 0; k < rn::kSceneProps; ++k)
        placeProp(propTiles[k], props[k], Numbered("BS009_%02d.til", k + 1), rn::kScenePropPos[k]);
    for (int g = 0; g < ts::kGirls; ++g)
        placeProp(restTiles[g], rests[g], Numbered("BS009_%02d.til", rn::kFirstRestProp + g), rn::kRestPropPos[g]);

    g_advScene.bgm.Load(ts::kMusic);
    g_advScene.bgm.SetLoop(TRUE);
    g_advScene.bgm.Play();
    step = tick = 0;
    NextShownStep(0);
    training_roll::RollPeriod(period, gains, outcomes);
}

void CTrainingRunStage::Leave() {
    // Waits until leaving because DrawGainPanels adds the gains to the base stats itself; applied
    // earlier they would count twice there.
    for (int g = 0; g < ts::kGirls; ++g)
        if (g_game.saveData.TestFlag(ts::kFirstGirlFlag + g)) training_roll::ApplyGains(g, gains[g]);
    g_advScene.se.Unload();
}

bool CTrainingRunStage::Qualifies(int girl, int n) const {
    const CSaveData& save = g_game.saveData;
    if (!ts::ValidPeriod(period) || !save.TestFlag(ts::kFirstGirlFlag + girl)) return false;
    const int kind = save.trainingSchedule[ts::Cell(girl, period)];
    // Steps 0 to 3 take the girls scheduled for that kind; steps 4 to 8 belong to one resting girl
    // each, so step 6 is for girl 2. The mock battle, kind 5, matches no step.
    return n < ts::kRestKind ? kind == n : kind == ts::kRestKind && girl == n - ts::kRestKind;
}

void CTrainingRunStage::ReleaseFigures() {
    for (int g = 0; g < ts::kGirls; ++g) {
        // The sprite goes before the tile set it points to. An index of -1 keeps StepAnimation
        // away from the figure.
        figures[g].Remove();
        figureTiles[g].Release();
        frameIndex[g] = -1;
    }
}

void CTrainingRunStage::HideProps() {
    for (auto& p : props) p.Show(FALSE);
    for (auto& p : rests) p.Show(FALSE);
}

// Clears the previous step, then visits the candidates in the step's own order and places those
// who qualify. The order matters because places and depths are handed out by how many were shown
// before.
bool CTrainingRunStage::SetupStep(int n) {
    ReleaseFigures();
    HideProps();
    // The five rest steps share one entry in the tables indexed by kind.
    const int kind = std::min(n, ts::kRestKind);
    const bool rest = kind == ts::kRestKind;
    int visit[ts::kGirls] = {0, 1, 2, 3, 4};
    int visits = ts::kGirls;
    if (rest) visit[0] = n - ts::kRestKind, visits = 1;
    else std::copy(std::begin(rn::kVisitOrder[n]), std::end(rn::kVisitOrder[n]), visit);
    const rn::FrameRun* runs = rn::kFrameRuns[rn::kStepGroup[n]];
    int shown = 0;
    for (int v = 0; v < visits; ++v) {
        const int g = visit[v];
        char name[32];
        std::snprintf(name, sizeof name, rn::kSheetPattern[kind], rn::kGirlLetters[g]);
        // For girl 0 in step 0 this gives tiles 0..13 and back to 10, four updates each: 68
        // entries, then the loop mark.
        const rn::FrameList list = rn::ExpandFrames(runs[g]);
        std::copy(std::begin(list.tiles), std::end(list.tiles), frames[g]);
        if (!Qualifies(g, n)) {
            LoadTiles(figureTiles[g], name);
            continue;
        }
        CSpriteTileSV& prop = rest ? rests[g] : props[kind];
        const POINT base = rest ? rn::kRestPropPos[g] : rn::kScenePropPos[kind];
        // Counting shown girls fills the places without gaps: if just girls 3 and 1 do step 0,
        // girl 3 takes the first offset and stands at (351 + 74, 10 + 10), and girl 1 takes the
        // second.
        const POINT off = rn::kStepOffsets[kind][rn::kOffsetByGirl[kind] ? g : shown];
        if (prop.tileSet) prop.Show(TRUE);
        if (LoadTiles(figureTiles[g], name) && figureTiles[g].TileCount() > 0) {
            figures[g].SetTile(&figureTiles[g], 0);
            TileStyle(figures[g]);
            figures[g].SetPosXY(base.x + off.x, base.y + off.y);
            // In these kinds the figures get explicit depths: the first shown in step 0 lies at 9
            // + 2, the second at 9 + 3.
            const bool ordered = kind == 0 || kind == 2 || kind == 3;
            figures[g].PlaceAboveSV(ordered ? rn::kDepthBase + rn::kDepths[kind][shown] : kScreenWidgetAnchor);
            figures[g].Show(TRUE);
        }
        // Counted even if her tiles failed to load, so the step keeps its time on screen.
        frameIndex[g] = 0;
        ++shown;
    }
    return shown > 0;
}

void CTrainingRunStage::NextShownStep(int from) {
    step = from;
    while (step < rn::kSteps && !SetupStep(step)) ++step;
    // Called with 9 after the last rest step, the loop never runs SetupStep, so the old figures
    // have to be cleared here.
    if (step >= rn::kSteps) {
        ReleaseFigures();
        HideProps();
        step = rn::kSummaryStep;
    }
}

void CTrainingRunStage::StepAnimation() {
    if (tick == rn::kStepTicks) {
        tick = 0;
        NextShownStep(step + 1);
        return;
    }
    // With animations off the figure stays on the list's first entry, tile 0, and the step still
    // ends by tick.
    const bool animate = g_game.config[CFG_ANIMATIONS] != 0;
    for (int g = 0; g < ts::kGirls; ++g) {
        const int i = frameIndex[g];
        if (i == -1) continue;
        int entry = frames[g][animate ? std::min(i, rn::kListLength - 1) : 0];
        if (entry == rn::kLoop) {
            // Back to the head of the list, so the starting delay is played again on each round.
            frameIndex[g] = 0;
            entry = frames[g][0];
        } else if (entry == rn::kStop) {
            // The figure stops being updated but stays visible on its last tile.
            frameIndex[g] = -1;
            continue;
        } else {
            frameIndex[g] = std::min(i + 1, rn::kListLength - 1);
        }
        // ShowTileFrame keeps the position and depth given in SetupStep, which SetTile would
        // reset.
        if (figures[g].tileSet) ShowTileFrame(figures[g], figureTiles[g], entry);
    }
    ++tick;
}

void CTrainingRunStage::ShowSummary() {
    // Runs once per summary, whether the steps ran out or a click cut them short, since both
    // arrive with tick at 0.
    if (tick == 0) {
        ReleaseFigures();
        HideProps();
        for (int g = 0; g < ts::kGirls; ++g)
            if (panels[g].image.HasPixels()) panels[g].sprite.Show(TRUE);
        DrawGainPanels();
        g_advScene.se.Load(rn::kSummarySe);
        g_advScene.se.Play();
    }
    if (tick == rn::kSummaryTicks) {
        step = rn::kDoneStep;
        tick = 0;
        return;
    }
    ++tick;
}

void CTrainingRunStage::DrawGainPanels() {
    static constexpr int kShown[7] = {0, 2, 4, 5, 6, 7, 8};
    for (int g = 0; g < ts::kGirls; ++g) {
        CScreenWidget& w = panels[g];
        if (!g_game.saveData.TestFlag(ts::kFirstGirlFlag + g) || !w.image.HasPixels()) continue;
        const CharacterRecord& c = g_game.saveData.characters[g];
        int32_t next[kStatCount];
        std::copy(std::begin(c.baseStats), std::end(c.baseStats), next);
        // Previews the stats Leave will write, floored at 0. The next line caps all but fatigue:
        // 890 with a gain of 20 shows as 899 before equipment.
        for (int stat : kShown) next[stat] = std::max(0, SumHeld(next[stat], gains[g][stat]));
        for (int stat = 0; stat < STAT_ST; ++stat) next[stat] = std::min(next[stat], 899);
        int32_t shown[kStatCount];
        AddStats(shown, next, c.equipmentBonus);
        // Every strip is blended by the first strip's alpha.
        CAlphaPlane* mask = digits[0].plane.Bytes() ? &digits[0].plane : nullptr;
        for (int row = 0; row < 7; ++row) {
            const int gain = gains[g][kShown[row]];
            const bool fatigue = kShown[row] == STAT_ST;
            // Strip 0 is for no change, 1 for a good change, 2 for a bad one. Fatigue counts the
            // other way round: -8 picks strip 1, +5 picks strip 2.
            const int strip = gain == 0 ? 0 : (gain > 0) != fatigue ? 1 : 2;
            if (!digits[strip].image.HasPixels()) continue;
            DrawNumber(&w.image, rn::kGainX, rn::GainY(row), shown[kShown[row]], 3, rn::kGainAdvance, &digits[strip].image,
                       mask);
        }
        w.sprite.Invalidate();
    }
}

void CTrainingRunStage::Update() {
    if (step < rn::kSteps) StepAnimation();
    else if (step == rn::kSummaryStep) ShowSummary();
    else if (step == rn::kDoneStep) {
        // Moved past the done step first, so later updates do not ask for the return again.
        step = rn::kDoneStep + 1;
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
    }
}

int CTrainingRunStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    if (msg == UIM_HOTSPOT_LCLICK || msg == UIM_HOTSPOT_RCLICK) {
        // The first click during the steps leads to the summary, the next one ends it. A step of
        // 11 is left alone so that a late click cannot repeat the return.
        tick = 0;
        if (step < rn::kSteps) step = rn::kSummaryStep;
        else if (step <= rn::kDoneStep) step = rn::kDoneStep;
        ReleaseFigures();
        HideProps();
    }
    return 0;
}
