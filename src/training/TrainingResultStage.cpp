/*
 * Builds the week's result once on entry and then waits for a click. The girl panels, caption and
 * digit strip are cut from one sheet, and DrawTotals paints the numbers from the save's training
 * totals straight into the panel images, so it has to run after the cuts. Nothing here changes the
 * save, and a left or right click ends the stage.
 */
#include "training/TrainingResultStage.h"

#include <algorithm>

#include "game/GameSystem.h"
#include "gfx/DrawHelpers.h"
#include "stage/StageManager.h"

namespace ts = training_screen;
namespace rs = training_screen::result;

CTrainingResultStage::CTrainingResultStage() { stageId = kStageTrainingResult; }

void CTrainingResultStage::Enter(const StageArgs*) {
    const CSaveData& save = g_game.saveData;
    const int layout = save.GetRegister(ts::kLayoutRegister);
    CScreenAtlas loaded;
    CScreenAtlas* atlas = loaded.Load(rs::kSheet) ? &loaded : nullptr;
    if (atlas) {
        for (int g = 0; g < ts::kGirls; ++g) {
            const POINT at = rs::PanelPosition(ts::GirlOffset(layout, g));
            if (!panels[g].Cut(atlas, rs::PanelSource(g), 2, at.x, at.y)) continue;
            // The source is 240 wide, two cells of 120: the first for a girl who is present, the
            // second for an absent one.
            panels[g].sprite.SetCellIndex(save.TestFlag(ts::kFirstGirlFlag + g) ? 0 : 1);
            panels[g].sprite.Show(TRUE);
        }
        if (caption.Cut(atlas, rs::kCaption, 1, rs::kCaptionPos.x, rs::kCaptionPos.y)) caption.sprite.Show(TRUE);
        if (digits.Cut(atlas, rs::kDigits, 1, 0, 0)) {
            digits.image.SetCellSize(rs::kDigitWidth, rs::kDigitHeight);
            digits.sprite.Show(FALSE);
        }
    }
    // Set up outside the sheet's block, so the screen can still be closed when the sheet fails to
    // load.
    hotspot.SetCommandXYWH(0, 0, 0, 0, 800, 600);
    controls.Add(&hotspot);
    DrawTotals();
}

void CTrainingResultStage::DrawTotals() {
    if (!digits.image.HasPixels()) return;
    CAlphaPlane* mask = digits.plane.Bytes() ? &digits.plane : nullptr;
    for (int g = 0; g < ts::kGirls; ++g) {
        CScreenWidget& w = panels[g];
        if (!w.image.HasPixels()) continue;
        for (int row = 0; row < 6; ++row) {
            // The strip has no minus sign: a loss over the week shows as 0.
            const int value = std::clamp(g_game.saveData.trainingTotals[g][rs::kShownStat[row]], 0, rs::kShownMax);
            DrawNumber(&w.image, rs::kNumberX, rs::NumberY(row), value, 3, rs::kAdvance, &digits.image, mask);
        }
        // The pixels under the sprite have changed, so it is marked for redrawing.
        w.sprite.Invalidate();
    }
}

int CTrainingResultStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    if (msg == UIM_HOTSPOT_LCLICK || msg == UIM_HOTSPOT_RCLICK)
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
    return 0;
}
