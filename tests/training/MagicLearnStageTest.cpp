// The magic learning screen over the demo data the build makes, driven by
// mouse messages frame by frame.
#include <gtest/gtest.h>

#include <cstring>

#include "TrainingScreenTest.h"
#include "adv/AdvScene.h"
#include "game/SaveData.h"
#include "training/MagicLearnStage.h"

namespace {

namespace ml = magic_learn_screen;
namespace mt = magic_tree;

class MagicLearnStageTest : public TrainingScreenTest {
protected:
    CMagicLearnStage* Open(std::initializer_list<int> present) {
        for (int g : present) g_game.saveData.SetFlag(ml::kFirstGirlFlag + g, 1);
        return Push<CMagicLearnStage>(kStageMagicLearn);
    }
    // Frames until the learn sequence is over (or a limit).
    bool RunToIdle(CMagicLearnStage* s) {
        for (int i = 0; i < 400 && s->phase != CMagicLearnStage::PHASE_IDLE; ++i) Frame();
        return s->phase == CMagicLearnStage::PHASE_IDLE;
    }
    static int CellOf(int girl, int kind) { return CMagicTree().FindKind(girl, kind); }
    CharacterRecord& Girl(int g) { return g_game.saveData.characters[g]; }
};

TEST_F(MagicLearnStageTest, TheFirstPresentGirlIsChosenAndAbsentTabsAreHidden) {
    CMagicLearnStage* s = Open({1, 3});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->character, 1);
    EXPECT_EQ(s->tabs[1].checked, 1);
    EXPECT_EQ(s->panel.sprite.cellIndex, 1);
    for (int k = 0; k < mt::kTrees; ++k) {
        const bool present = k == 1 || k == 3;
        EXPECT_EQ(s->tabs[k].enabled != 0, present) << k;
        EXPECT_EQ(s->tabs[k].widget.sprite.visible != 0, present) << k;
    }
    EXPECT_EQ(s->tabs[1].rect.left, ml::kTabFirstX);
    EXPECT_EQ(s->tabs[3].rect.left, ml::kTabFirstX + ml::kTabStep);
    ClickControl(s->tabs[0]);  // hidden: nothing there
    EXPECT_EQ(s->character, 1);
    ClickControl(s->tabs[3]);
    EXPECT_EQ(s->character, 3);
    EXPECT_EQ(s->tabs[1].checked, 0);
    EXPECT_EQ(s->panel.sprite.cellIndex, 3);
    // Girl 3 knows kind 22; its cell shows the learned look.
    EXPECT_EQ(s->cells[CellOf(3, 22)].state, 3);
}

TEST_F(MagicLearnStageTest, WithNoGirlPresentNothingIsChosen) {
    CMagicLearnStage* s = Open({});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->character, -1);
    for (int i = 0; i < mt::kCells; ++i) {
        EXPECT_EQ(s->hotspots[i].enabled, 0) << i;
        EXPECT_FALSE(s->cellFrames[i].visible) << i;
    }
    ClickControl(s->back);
    EXPECT_NE(Top(), kStageMagicLearn);
}

TEST_F(MagicLearnStageTest, LearningAndUpgradingSpendAPAndPlayTheSequence) {
    CharacterRecord& g = Girl(0);
    g.baseStats[STAT_AP] = 12;
    CMagicLearnStage* s = Open({0});
    ASSERT_NE(s, nullptr);
    // Kind 0 is known and upgradable (5 AP); kind 1 hangs from it (3 AP);
    // kind 12 needs Mg 70 that she has not.
    const int root = CellOf(0, 0), child = CellOf(0, 1), strong = CellOf(0, 12);
    EXPECT_EQ(s->cells[root].state, 2);
    EXPECT_EQ(s->cells[child].state, 2);
    EXPECT_EQ(s->cells[strong].state, 1);
    EXPECT_EQ(s->hotspots[strong].enabled, 0);
    EXPECT_TRUE(s->icons[12].sprite.visible);
    // The learnable cells blink, one frame of the list every second update.
    const int before = s->cellFrames[child].cellIndex;
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_NE(s->cellFrames[child].cellIndex, before);
    EXPECT_EQ(s->cellFrames[strong].cellIndex, 0);

    ClickControl(s->hotspots[child]);
    EXPECT_EQ(s->phase, CMagicLearnStage::PHASE_EFFECT);
    EXPECT_TRUE(g.learnedMask & (1u << 1));
    EXPECT_EQ(g.baseStats[STAT_AP], 9);
    EXPECT_TRUE(s->effectSprite.visible);
    EXPECT_EQ(s->banner.sprite.cellIndex, 2);
    EXPECT_EQ(s->cells[child].state, 2);  // its upgrade (6 AP) is next
    ASSERT_TRUE(RunToIdle(s));
    EXPECT_FALSE(s->effectSprite.visible);
    EXPECT_FALSE(s->banner.sprite.visible);
    EXPECT_FALSE(s->portraitSprite.visible);

    // The upgrade of kind 0: slot 0 takes its upgraded id.
    g.magicSlots[3] = 0;
    ClickControl(s->hotspots[root]);
    EXPECT_EQ(g.upgradedMask, 1u);
    EXPECT_EQ(g.baseStats[STAT_AP], 4);
    EXPECT_EQ(g.magicSlots[0], 24);
    EXPECT_EQ(g.magicSlots[3], 0);
    EXPECT_EQ(s->banner.sprite.cellIndex, 1);
    EXPECT_EQ(s->cells[root].state, 3);
    // A right click skips the effect, a second one the banner.
    ClickControl(s->hotspots[root], true);
    EXPECT_EQ(s->phase, CMagicLearnStage::PHASE_BANNER);
    ClickControl(s->hotspots[root], true);
    EXPECT_EQ(s->phase, CMagicLearnStage::PHASE_IDLE);
    EXPECT_FALSE(s->banner.sprite.visible);
}

// Whether a is drawn below b: b follows it in the screen layer's list.
bool DrawnBelow(const CSprite& a, const CSprite& b) {
    for (const LinkNode* n = a.node.next; n && n != &a.node; n = n->next)
        if (n == &b.node) return true;
    return false;
}

// The help sheet's widgets and the learn effect load on threads from the
// screen's opening and join it when done: over the icons and under the
// portrait, the description and the banner under the effect, in whichever
// order the loads end (an opening again waits for the loads before it).
TEST_F(MagicLearnStageTest, TheOverlaysJoinInTheirPlaceWhicheverLoadEndsFirst) {
    CMagicLearnStage* s = Open({0});
    ASSERT_NE(s, nullptr);
    for (bool helpFirst : {true, false}) {
        SCOPED_TRACE(helpFirst);
        s->Enter(nullptr);
        if (helpFirst) s->TakeHelp(true);
        s->TakeEffect(true);
        s->TakeHelp(true);
        for (const CSprite* sprite : {&s->description.sprite, &s->banner.sprite, &s->effectSprite})
            EXPECT_TRUE(sprite->InList() && !sprite->visible);
        EXPECT_TRUE(s->description.image.HasPixels() && s->banner.image.HasPixels() && s->effect.HasPixels());
        EXPECT_TRUE(DrawnBelow(s->icons[0].sprite, s->description.sprite));
        EXPECT_TRUE(DrawnBelow(s->description.sprite, s->banner.sprite));
        EXPECT_TRUE(DrawnBelow(s->banner.sprite, s->effectSprite));
        EXPECT_TRUE(DrawnBelow(s->effectSprite, s->portraitSprite));
        // The whole help sheet goes once its widgets are cut.
        EXPECT_FALSE(s->help.sheet.HasPixels());
    }
}

TEST_F(MagicLearnStageTest, AClickWithoutTheAPChangesNothing) {
    CharacterRecord& g = Girl(0);
    g.baseStats[STAT_AP] = 2;
    CMagicLearnStage* s = Open({0});
    ASSERT_NE(s, nullptr);
    const int child = CellOf(0, 1);
    EXPECT_EQ(s->hotspots[child].enabled, 0);
    const CharacterRecord before = g;
    // A click that reaches the screen all the same.
    s->OnMessage(UIM_HOTSPOT_LCLICK, ml::CMD_CELL, child);
    EXPECT_EQ(s->phase, CMagicLearnStage::PHASE_IDLE);
    EXPECT_EQ(std::memcmp(&before, &g, sizeof(g)), 0);
}

TEST_F(MagicLearnStageTest, HoverShowsTheDescriptionAndNumbersInsideTheRoundCell) {
    Girl(0).baseStats[STAT_AP] = 12;
    CMagicLearnStage* s = Open({0});
    ASSERT_NE(s, nullptr);
    const RECT& r = s->hotspots[CellOf(0, 0)].rect;
    platform::ReportMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Frame();
    EXPECT_TRUE(s->description.sprite.visible);
    EXPECT_EQ(s->description.sprite.cellIndex, 1);     // learned: its second cell
    platform::ReportMouseMove(r.left + 1, r.top + 1);  // the corner lies outside the round cell
    Frame();
    EXPECT_FALSE(s->description.sprite.visible);
    // A kind whose icon is hidden (locked, not known before) shows nothing.
    const RECT& hidden = s->hotspots[CellOf(0, 18)].rect;
    platform::ReportMouseMove((hidden.left + hidden.right) / 2, (hidden.top + hidden.bottom) / 2);
    Frame();
    EXPECT_FALSE(s->description.sprite.visible);
}

TEST_F(MagicLearnStageTest, KindsKnownFromAnEarlierPlaythroughShowTheirIcons) {
    g_game.saveData.carryMasks[0] = 1u << 18;
    CMagicLearnStage* s = Open({0});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->icons[18].sprite.visible);
    EXPECT_EQ(s->cells[CellOf(0, 18)].state, 1);
    EXPECT_FALSE(s->icons[19].sprite.visible);
}

}  // namespace
