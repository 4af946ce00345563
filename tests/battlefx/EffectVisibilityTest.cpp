// The check the whole-demo playthrough runs on every effect and cut-in
// stage (tests/support/EffectVisibility), on a stage of its own: a picture
// placed under the battle picture, as the element cut-in's white-out is, is
// found and named; one over it, and a world sprite in the camera's view, are
// seen; a world sprite outside the view is not, nor one placed wholly off
// the world (above its top, as a streak from the sky would be). Of a tile
// whose picture is mostly transparent only what it draws counts: one whose
// drawn part stands in the view is seen, however far its rectangle reaches
// out of it, and one whose drawn part lies mostly outside is mostly out of
// view, though its rectangle is mostly in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/GameSystem.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteLayer.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"
#include "support/PlayWatch.h"

namespace {

constexpr int kCutIn = kStageCutInFirst + 1;

// A cut-in's pictures: white at the bottom of the screen layer, a portrait
// at the cut-ins' depth, and three world sprites: in the view, out of it,
// and off the world.
class PicturesStage : public CStage {
public:
    void Enter(const StageArgs*) override {
        white.Create(800, 600);
        white.Fill(0xFFFFFF, nullptr);
        whiteSprite.SetImage(&white, 0);
        whiteSprite.PlaceAboveSV(-1);
        portrait.Create(100, 100);
        portrait.Fill(0x0000FF, nullptr);
        portraitSprite.SetImage(&portrait, 0);
        portraitSprite.PlaceAboveSV(8);
        spark.Create(20, 20);
        spark.Fill(0x00FF00, nullptr);
        inView.SetImage(&spark, 0);
        inView.SetPosXY(300, 300);
        outOfView.SetImage(&spark, 0);
        outOfView.SetPosXY(1100, 10);
        offTheWorld.SetImage(&spark, 0);
        offTheWorld.SetPosXY(600, -300);
    }
    CCellImage white, portrait, spark;
    CSpriteImageSV whiteSprite, portraitSprite;
    CSpriteImageQV inView, outOfView, offTheWorld;
};

// Cards of 200x40 whose left 40x40 alone is drawn (the rest is keyed out),
// one at the view's right edge with its drawn part inside, one at its left
// edge with its drawn part mostly outside; under them a plain picture
// larger than the view.
class CardsStage : public CStage {
public:
    void Enter(const StageArgs*) override {
        field.Create(900, 700);
        field.Fill(0x404040, nullptr);
        fieldSprite.SetImage(&field, 0);
        fieldSprite.SetPosXY(150, 150);
        card.Create(200, 40);
        const RECT drawn{0, 0, 40, 40};
        card.Fill(0x00FF00, &drawn);
        for (CSpriteImageQV* s : {&drawnInside, &drawnOutside}) {
            s->SetImage(&card, 0);
            s->style.colourKey = 0;  // black is transparent
        }
        drawnInside.SetPosXY(970, 300);   // 30 of its 40 drawn columns in the view
        drawnOutside.SetPosXY(170, 300);  // 10 of 40
    }
    CCellImage field, card;
    CSpriteImageQV fieldSprite, drawnInside, drawnOutside;
};

constexpr int kCardsEffect = kStageMagicEffectFirst;

std::unique_ptr<CStage> MakePictures(int id) {
    if (id == kCardsEffect) return std::make_unique<CardsStage>();
    return std::make_unique<PicturesStage>();
}

class EffectVisibilityCheck : public testing::Test {
protected:
    void SetUp() override {
        g_worldLayer.Create(1200, 800);
        g_screenLayer.Create(800, 600);
        g_game.viewport.Init(800, 600, 1200, 800);
        g_game.viewport.MoveTo(200, 200);
        // The battle picture as the game shows it: the world through the
        // viewport, above screen anchor 2.
        g_game.worldSurface = std::make_unique<CCellImage>();
        g_game.worldSurface->Create(1200, 800);
        g_game.worldSprite = std::make_unique<CSpriteImageSV>();
        g_game.worldSprite->SetImageRect(g_game.worldSurface.get(), &g_game.viewport.view);
        const RECT screen{0, 0, 800, 600};
        g_game.worldSprite->SetDestRect(&screen);
        g_game.worldSprite->PlaceAboveSV(2);
        CStageManager::SetFactory(MakePictures);
    }
    void TearDown() override {
        g_stageManager.Reset();
        CStageManager::SetFactory(nullptr);
        g_game.worldSprite.reset();
        g_game.worldSurface.reset();
        g_screenLayer.Destroy();
        g_worldLayer.Destroy();
    }
    // The frame's compose, as the game makes it.
    static void Compose() {
        RECT drawn;
        g_worldLayer.Render(g_game.worldSurface.get(), &drawn);
        g_game.worldSprite->SetSrcRect(&g_game.viewport.view);
        g_screenLayer.Invalidate(nullptr);
        CCellImage buffer;
        buffer.Create(800, 600);
        g_screenLayer.Render(&buffer, &drawn);
    }
};

TEST_F(EffectVisibilityCheck, FindsAndNamesThePictureUnderTheBattlePicture) {
    testing_support::PlayWatch watch;
    g_stageManager.SetStage(kCutIn, STAGE_PUSH);
    g_stageManager.Update();
    ASSERT_EQ(g_stageManager.GetTopStageId(), kCutIn);
    EXPECT_TRUE(watch.entered.count(kCutIn));
    for (int frame = 0; frame < 3; ++frame) {
        Compose();
        watch.AfterFrame();
    }
    g_stageManager.Reset();
    watch.AfterFrame();  // the stage is gone: judged

    const auto& fx = watch.effects;
    EXPECT_EQ(fx.stagesChecked, 1);
    EXPECT_EQ(fx.spritesProven, 2);  // the portrait and the world sprite in view
    ASSERT_EQ(fx.unseen.size(), 3u);
    std::vector<std::string> names;
    for (const auto& u : fx.unseen) {
        EXPECT_EQ(u.stageId, kCutIn);
        names.push_back(u.sprite);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[0], "screen image 800x600 plain #FFFFFF");
    EXPECT_EQ(names[1], "world image 20x20 plain #00FF00");
    EXPECT_EQ(names[2], "world image 20x20 plain #00FF00");
}

TEST_F(EffectVisibilityCheck, CountsWhatASpriteDrawsInTheView) {
    testing_support::PlayWatch watch;
    g_stageManager.SetStage(kCardsEffect, STAGE_PUSH);
    g_stageManager.Update();
    ASSERT_EQ(g_stageManager.GetTopStageId(), kCardsEffect);
    for (int frame = 0; frame < 3; ++frame) {
        Compose();
        watch.AfterFrame();
    }
    g_stageManager.Reset();
    watch.AfterFrame();

    const auto& fx = watch.effects;
    EXPECT_EQ(fx.spritesProven, 2);  // the field and the card drawn inside
    EXPECT_TRUE(fx.unseen.empty());
    ASSERT_EQ(fx.mostlyOutOfView.size(), 1u);
    EXPECT_EQ(fx.mostlyOutOfView[0].stageId, kCardsEffect);
    EXPECT_EQ(fx.mostlyOutOfView[0].sprite, "world image 200x40");
    EXPECT_EQ(fx.mostlyOutOfView[0].mostInView, 25);
}

TEST_F(EffectVisibilityCheck, LooksOnlyAtTheEffectAndCutInStages) {
    using testing_support::EffectVisibility;
    for (int id : {+kStageMagicEffectFirst, +kStageNormalAttack, +kStageCutInFirst, +kStageSpecialCutInLast})
        EXPECT_TRUE(EffectVisibility::Checked(id)) << id;
    for (int id : {+kStageBattle, +kStageMvp, +kStageBattleResult, kStageSpecialCutInLast + 1})
        EXPECT_FALSE(EffectVisibility::Checked(id)) << id;
}

}  // namespace
