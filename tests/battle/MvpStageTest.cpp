// The MVP screen: scoring and ranking as tables, the growth and drops it
// applies, and the screen over the demo data the build makes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "battle/MvpStage.h"
#include "training/TrainingScreenTest.h"

namespace {

namespace mv = mvp_screen;

MvpScore Score(int tookPart, std::array<int32_t, kGrowthStats> growth) {
    MvpScore s{tookPart, {}};
    for (int g = 0; g < kGrowthStats; ++g) s.growth[g] = growth[g];
    return s;
}

TEST(MvpRankingTest, ScoresAreHundredthsOfTheGrowthAtMost99) {
    const MvpScore scores[kScoredCharacters] = {Score(1, {12345, 9950, 99, 100, 9999, 0}), Score(0, {500}), {}, {}, {}};
    const MvpRanking r = RankMvp(scores);
    EXPECT_EQ((std::array<int32_t, 6>{r.scores[0][0], r.scores[0][1], r.scores[0][2], r.scores[0][3], r.scores[0][4],
                                      r.scores[0][5]}),
              (std::array<int32_t, 6>{99, 99, 0, 1, 99, 0}));
    EXPECT_EQ(r.scores[1][0], 5);  // scored even though the character sat out
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.mvp, 0);
}

TEST(MvpRankingTest, TheBestTotalLeadsAndTiesKeepCharacterOrder) {
    struct Case {
        std::array<int, kScoredCharacters> tookPart;
        std::array<int, kScoredCharacters> hp;  // growth of HP, in hundreds
        std::vector<int32_t> order;
        int mvp;
    } const cases[] = {
        {{1, 1, 1, 1, 1}, {1, 5, 3, 5, 0}, {1, 3, 2, 0, 4}, 1},
        {{1, 0, 1, 0, 1}, {0, 9, 0, 9, 0}, {0, 2, 4}, 0},  // equal totals: character order
        {{0, 0, 0, 1, 0}, {9, 9, 9, 0, 9}, {3}, 3},        // those who sat out never rank
        {{0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, {}, 0},         // nobody took part: the first of the five
    };
    for (const Case& c : cases) {
        MvpScore scores[kScoredCharacters];
        for (int k = 0; k < kScoredCharacters; ++k) scores[k] = Score(c.tookPart[k], {c.hp[k] * 100});
        const MvpRanking r = RankMvp(scores);
        EXPECT_EQ(std::vector<int32_t>(r.order, r.order + r.count), c.order);
        EXPECT_EQ(r.mvp, c.mvp);
    }
}

TEST(MvpRankingTest, GrowthStopsAt899) {
    int32_t stats[9] = {895, 895, 10, 10, 0, 899, 100, 50, 7};
    const int32_t gains[kGrowthStats] = {10, 5, 99, 99, 0, 0};
    ApplyGrowth(stats, gains);
    EXPECT_EQ((std::array<int32_t, 9>{stats[0], stats[1], stats[2], stats[3], stats[4], stats[5], stats[6], stats[7],
                                      stats[8]}),
              (std::array<int32_t, 9>{899, 899, 15, 15, 99, 899, 100, 50, 7}));
}

class MvpStageTest : public TrainingScreenTest {};

TEST_F(MvpStageTest, DropsCountUpToNinetyNineAndOnlyEquipmentItemsCount) {
    CSaveData& save = g_game.saveData;
    save.SetRegister(203, 98);
    save.SetRegister(260, 4);  // the register after the last equipment item's
    const int32_t drops[] = {3, 3, 60, -1, 59};
    StoreDrops(drops, 5);
    EXPECT_EQ(save.GetRegister(203), 99);
    EXPECT_EQ(save.GetRegister(259), 1);
    EXPECT_EQ(save.GetRegister(260), 4);
    EXPECT_EQ(save.GetRegister(199), 0);
}

TEST_F(MvpStageTest, TheScreenRanksShowsDropsAndAppliesTheGrowthOnLeaving) {
    CSaveData& save = g_game.saveData;
    g_battle.scores[1] = Score(1, {1000, 200, 300, 400, 0, 100});
    g_battle.scores[2] = Score(1, {0, 0, 100, 0, 0, 0});
    g_battle.dropCount = 3;
    g_battle.drops[0] = 2;
    g_battle.drops[1] = mv::kIconCells + 4;  // no icon of its own
    g_battle.drops[2] = 0;
    const int32_t hpBefore = save.characters[1].baseStats[STAT_HP_MAX];
    CMvpStage* s = Push<CMvpStage>(kStageMvp);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ranking.mvp, 1);
    EXPECT_TRUE(s->panels[0].sprite.visible);
    EXPECT_TRUE(s->panels[1].sprite.visible);
    EXPECT_FALSE(s->panels[2].sprite.visible);
    EXPECT_TRUE(s->iconSprites[0].visible);
    EXPECT_EQ(s->iconSprites[0].cellIndex, 2);
    EXPECT_FALSE(s->iconSprites[1].visible);
    EXPECT_TRUE(s->iconSprites[2].visible);
    EXPECT_FALSE(s->iconSprites[3].visible);
    // The cut-in slides up from y 478 to -167 and the title comes after it.
    EXPECT_EQ(mv::CutInY(0), 478);
    EXPECT_EQ(mv::CutInY(29), -167);
    EXPECT_FALSE(s->title.sprite.visible);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(s->cutInSprite.dest.top, -167);
    EXPECT_TRUE(s->title.sprite.visible);
    EXPECT_EQ(std::string(g_advScene.voice.name).substr(0, 5), "VSB04");
    Click(POINT{400, 300});
    EXPECT_NE(Top(), kStageMvp);
    EXPECT_EQ(save.characters[1].baseStats[STAT_HP_MAX], hpBefore + 10);
    EXPECT_EQ(save.characters[1].baseStats[STAT_AP], 3);
    EXPECT_EQ(save.characters[2].baseStats[STAT_AP], 1);
    EXPECT_EQ(save.GetRegister(202), 1);
    EXPECT_EQ(save.GetRegister(200), 1);
    EXPECT_EQ(g_battle.dropCount, 0);
    EXPECT_EQ(g_battle.scores[1].growth[0], 0);
    // A save written afterwards carries the growth.
    ASSERT_TRUE(save.Save(7));
    save.ResetForNewGame(0);
    ASSERT_TRUE(save.Load(7));
    EXPECT_EQ(save.characters[1].baseStats[STAT_HP_MAX], hpBefore + 10);
    EXPECT_EQ(save.GetRegister(202), 1);
}

// The first of the five stands as the MVP: her background, cut-in, title
// and voice, and no score panel.
TEST_F(MvpStageTest, WithNobodyInTheBattleTheFirstCharacterIsShown) {
    CMvpStage* s = Push<CMvpStage>(kStageMvp);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ranking.mvp, 0);
    EXPECT_EQ(s->ranking.count, 0);
    EXPECT_GT(s->cutIn.TileCount(), 0);
    EXPECT_TRUE(s->title.image.HasPixels());
    EXPECT_TRUE(s->background.HasPixels());  // "mvpbg1.bmp"
    for (int k = 0; k < kScoredCharacters; ++k) EXPECT_FALSE(s->panels[k].sprite.visible) << k;
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_TRUE(s->title.sprite.visible);
    EXPECT_EQ(std::string(g_advScene.voice.name).substr(0, 3), "VSA");
    Click(POINT{400, 300}, true);
    EXPECT_NE(Top(), kStageMvp);
}

}  // namespace
