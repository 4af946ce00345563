/*
 * Ranks the characters by what they earned in the battle, shows the outcome and books the rewards.
 * Enter copies the ranking and drops out of g_battle and builds the sprites, Update runs the slide
 * by counting frames, and a click returns from the stage. The rewards are booked in Leave, from
 * the stage's own copies, before the battle's rewards are reset.
 */
#include "battle/MvpStage.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "game/GameSystem.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "stage/StageManager.h"

namespace mv = mvp_screen;

namespace {

// Together these give registers 200 to 259 for the owned counts.
constexpr int kEquipmentItems = 60, kOwnedRegister = 200;

}  // namespace

MvpRanking RankMvp(const MvpScore scores[kScoredCharacters]) {
    MvpRanking r;
    int32_t total[kScoredCharacters], who[kScoredCharacters];
    for (int c = 0; c < kScoredCharacters; ++c) {
        int32_t sum = 0;
        for (int g = 0; g < kGrowthStats; ++g) {
            const int32_t s = scores[c].growth[g] / 100;
            // Growth of 1250 gives 12, as the division drops the rest; 10000 gives 100 and is cut
            // to 99.
            r.scores[c][g] = s >= 100 ? mv::kMaxScore : s;
            sum += r.scores[c][g];
        }
        // With scores of zero or more, -1 sorts the absent behind even a participant whose total
        // is 0.
        total[c] = scores[c].tookPart ? sum : -1;
        who[c] = c;
    }
    // Adjacent exchanges only for a strictly smaller first: equal totals
    // keep character order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        // Totals 12, 30, 12, -1, 40 end as 40, 30, 12, 12, -1 with who as 4, 1, 0, 2, 3; a last
        // pass without a swap ends the loop.
        for (int i = 0; i + 1 < kScoredCharacters; ++i)
            if (total[i] < total[i + 1]) {
                std::swap(total[i], total[i + 1]);
                std::swap(who[i], who[i + 1]);
                swapped = true;
            }
    }
    for (int i = 0; i < kScoredCharacters; ++i) {
        if (!scores[who[i]].tookPart) continue;
        // Entries of order from count onward are never written, so readers must stop at count.
        r.order[r.count++] = who[i];
    }
    // The first of the sorted five, also when nobody took part (then the
    // first character): the screen always has a background, a cut-in and a
    // voice to show.
    r.mvp = who[0];
    return r;
}

// HP and MP growth raise both the current value and its maximum. The sum is made in 64 bits so it
// can't overflow before the cap: 890 + 15 gives 905, stored as 899.
void ApplyGrowth(int32_t stats[9], const int32_t s[kGrowthStats]) {
    const std::pair<int, int> gains[] = {{STAT_HP, GROW_HP},     {STAT_HP_MAX, GROW_HP}, {STAT_MP, GROW_MP},
                                         {STAT_MP_MAX, GROW_MP}, {STAT_AP, GROW_AP},     {STAT_MG, GROW_MG},
                                         {STAT_SP, GROW_SP},     {STAT_AR, GROW_AR}};
    for (auto [stat, growth] : gains)
        stats[stat] = static_cast<int32_t>(std::min<int64_t>(int64_t{stats[stat]} + s[growth], mv::kMaxStat));
}

void StoreDrops(const int32_t* drops, int count) {
    CSaveData& save = g_game.saveData;
    // An item listed twice is counted twice, since each entry reads and writes its register anew.
    for (int k = 0; k < count; ++k) {
        const int32_t item = drops[k];
        if (item < 0 || item >= kEquipmentItems) continue;
        const int reg = kOwnedRegister + item;
        save.SetRegister(reg, std::min(SumHeld(save.GetRegister(reg), 1), mv::kMaxOwned));
    }
}

CMvpStage::CMvpStage() { stageId = kStageMvp; }

void CMvpStage::Enter(const StageArgs*) {
    ranking = RankMvp(g_battle.scores);
    // The clamp keeps the copy below within drops, and turns a negative count into 0.
    dropCount = std::clamp(g_battle.dropCount, 0, kMaxDrops);
    std::copy(g_battle.drops, g_battle.drops + dropCount, drops);
    const int mvp = ranking.mvp;

    CScreenAtlas sheet;
    // Without the sheet, the panels, title, caption and icons are skipped, while background,
    // cut-in, sounds and click still work.
    CScreenAtlas* atlas = sheet.Load(mv::kSheet) ? &sheet : nullptr;
    char path[64];
    std::snprintf(path, sizeof path, mv::kBackgroundFormat, mvp + 1);
    if (background.LoadBmp(path)) {
        backgroundSprite.SetImage(&background, 0);
        backgroundSprite.SetPosXY(0, 0);
        backgroundSprite.PlaceAboveSV(mv::kAnchor);
        backgroundSprite.Show(TRUE);
    }
    std::snprintf(path, sizeof path, mv::kCutInFormat, mv::kCutIns[mvp]);
    if (cutIn.Load(path) && cutIn.TileCount() > 0) {
        cutInSprite.SetTile(&cutIn, 0);
        const SpriteStyle style = MaskedStyle(nullptr);
        cutInSprite.SetStyle(&style);
        cutInSprite.SetPosXY(mv::kCutInX, mv::CutInY(0));
        cutInSprite.PlaceAboveSV(mv::kAnchor);
        cutInSprite.Show(TRUE);
    }
    for (int k = 0; k < kScoredCharacters; ++k) {
        CScreenWidget& panel = panels[k];
        if (!atlas || !panel.Cut(atlas, mv::PanelSource(k), 1, 0, 0)) continue;
        panel.sprite.Show(FALSE);
        if (k >= ranking.count) continue;
        // Panel k is a place, not a character: order[k] names whose scores go on it. The count
        // check above must come first.
        const int32_t* s = ranking.scores[ranking.order[k]];
        for (int g = 0; g < kGrowthStats; ++g)
            g_game.DrawNumberWithPlane(&panel.image, panel.plane.Bytes() ? &panel.plane : nullptr, mv::kScorePos[g].x,
                                       mv::kScorePos[g].y, s[g], 2, 0);
        panel.sprite.SetPosXY(mv::PanelPos(k).x, mv::PanelPos(k).y);
        panel.sprite.Show(TRUE);
    }
    // Kept hidden until Update reaches the end of the slide.
    if (atlas && title.Cut(atlas, mv::TitleSource(mvp), 1, mv::kTitlePos.x, mv::kTitlePos.y))
        title.sprite.Show(FALSE);
    if (atlas) caption.Cut(atlas, mv::kCaption, 1, mv::kCaptionPos.x, mv::kCaptionPos.y);
    if (atlas && icons.Cut(atlas, mv::kIcons, 1, 0, 0)) {
        icons.sprite.Show(FALSE);
        icons.image.SetCellSize(mv::kIconSize, mv::kIconSize);
        // There are 28 icon cells but 60 equipment items, so drop 40 leaves its place empty here
        // and is still stocked by StoreDrops.
        for (int k = 0; k < kMaxDrops; ++k) {
            CSpriteImageSV& s = iconSprites[k];
            // A drop past the icons has no picture of its own to show.
            if (k >= dropCount || drops[k] < 0 || drops[k] >= mv::kIconCells) continue;
            s.SetImage(&icons.image, drops[k]);
            const SpriteStyle style = MaskedStyle(icons.plane.Bytes() ? &icons.plane : nullptr);
            s.SetStyle(&style);
            s.SetPosXY(mv::IconPos(k).x, mv::IconPos(k).y);
            s.PlaceAboveSV(mv::kAnchor);
            s.Show(TRUE);
        }
    }
    hotspot.SetCommandXYWH(0, 0, 0, 0, 800, 600);
    hotspot.enabled = 1;
    controls.Add(&hotspot);
    // Two neighbouring names belong to each character: mvp 3 picks entry 6 or 7.
    g_advScene.voice.SetName(mv::kVoices[(mvp % kScoredCharacters) * 2 + platform::Rand() % 2]);
    g_advScene.se.Load(mv::kSe);
    frame = 0;
}

void CMvpStage::Leave() {
    for (int c = 0; c < kScoredCharacters; ++c) ApplyGrowth(g_game.saveData.characters[c].baseStats, ranking.scores[c]);
    StoreDrops(drops, dropCount);
    g_advScene.voice.Unload();
    g_advScene.se.Unload();
    g_battle.ResetRewards();
}

int CMvpStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    // A click counts at any frame, so the screen can be left in mid-slide; Leave books the rewards
    // all the same.
    if (msg == UIM_HOTSPOT_LCLICK || msg == UIM_HOTSPOT_RCLICK)
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
    return 0;
}

void CMvpStage::Update() {
    if (frame == 0) g_advScene.se.Play();
    // The steps shrink towards the end: y runs from 478 at frame 0 to -167 at frame 29.
    if (frame < mv::kSlideFrames && cutIn.TileCount() > 0) cutInSprite.SetPosXY(mv::kCutInX, mv::CutInY(frame));
    if (frame == mv::kSlideFrames) {
        if (title.image.HasPixels()) title.sprite.Show(TRUE);
        g_advScene.voice.Play(TRUE);
    }
    // Lets frame stop at 31, one past the slide, so the title and voice start only once.
    if (frame <= mv::kSlideFrames) ++frame;
}
