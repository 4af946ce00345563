// The demo's pictures laid out as the screens place them: what a screen
// draws side by side never overlaps, what stands on a panel stands on its
// plain ground (never on its name), and where a screen draws numbers into a
// picture at run time the picture is plain.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TrainingScreenTest.h"
#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "battle/BattlePrepStage.h"
#include "battle/MvpGeometry.h"
#include "battle/MvpStage.h"
#include "gfx/CellImage.h"
#include "stage/PartyScreenGeometry.h"
#include "training/SetItemStage.h"
#include "training/SetMagicStage.h"
#include "training/SpecialTrainingGeometry.h"
#include "training/SpecialTrainingStage.h"

namespace {

namespace ps = party_screen;
namespace st = special_training_screen;
namespace mv = mvp_screen;

// The screen size in pixels. The masks below hold one entry per pixel, row by row, so (x, y) is at
// y * kW + x.
constexpr int kW = 800, kH = 600;

// The screen pixels a sprite draws: it is drawn alone on black and on
// white, and a pixel counts wherever either differs from its ground.
struct Drawn {
    // True where the sprite changes at least one of the two grounds.
    std::vector<bool> covered;
    // The colour seen over black, without the top byte. It is 0 both for an untouched pixel and
    // for a black one, so read it together with covered.
    std::vector<uint32_t> onBlack;
};

// Two grounds are needed because one alone misses its own colour. A black pixel leaves the black
// ground at 0 but turns the white one from 0xFFFFFF to 0, so it counts; a white pixel is caught on
// black. A hidden sprite gives an empty mask, so callers that need it shown must check that
// themselves.
Drawn Draw(CSprite& sprite) {
    Drawn d{std::vector<bool>(kW * kH, false), std::vector<uint32_t>(kW * kH, 0)};
    if (!sprite.visible) return d;
    CCellImage black, white;
    black.Create(kW, kH);
    white.Create(kW, kH);
    // Only this ground is filled; the other relies on Create leaving its pixels at zero.
    white.Fill(RGB(255, 255, 255), nullptr);
    const RECT all{0, 0, kW, kH};
    sprite.Render(&black, &all);
    sprite.Render(&white, &all);
    for (int i = 0; i < kW * kH; ++i) {
        // The top byte is masked off, so a change there alone does not count as drawing.
        d.onBlack[i] = black.Pixels()[i] & 0x00FFFFFF;
        d.covered[i] = d.onBlack[i] != 0 || (white.Pixels()[i] & 0x00FFFFFF) != 0x00FFFFFF;
    }
    return d;
}

using Named = std::vector<std::pair<std::string, CSprite*>>;

// Every pair of the elements drawn apart: the pixels both cover.
void ExpectApart(const Named& elements) {
    // Each sprite is rendered once and its mask kept, since every mask is compared with all the
    // later ones.
    std::vector<Drawn> drawn;
    for (const auto& [name, sprite] : elements) {
        drawn.push_back(Draw(*sprite));
        // A hidden sprite covers nothing and would pass every overlap check, so being shown is an
        // expectation of its own.
        EXPECT_TRUE(sprite->visible) << name << " is not shown";
    }
    for (size_t a = 0; a < elements.size(); ++a)
        for (size_t b = a + 1; b < elements.size(); ++b) {
            // Counts the shared pixels instead of stopping at the first, so that a failure tells
            // how large the overlap is.
            int both = 0;
            for (int i = 0; i < kW * kH; ++i) both += drawn[a].covered[i] && drawn[b].covered[i];
            EXPECT_EQ(both, 0) << elements[a].first << " and " << elements[b].first << " overlap";
        }
}

// What stands on a panel covers only its plain fill or its frame (a pixel
// at the panel's edge), never its name.
void ExpectOnPlainGround(const std::string& panelName, CSprite& panel, const Named& onIt) {
    // The panel's fill is taken to be the colour it shows most. A covered pixel of another colour,
    // away from the edge, counts as part of a drawing that must stay uncovered.
    const Drawn p = Draw(panel);
    // ASSERT leaves only this helper; the calling test goes on with its next check.
    ASSERT_TRUE(panel.visible) << panelName;
    std::map<uint32_t, int> colours;
    for (int i = 0; i < kW * kH; ++i)
        if (p.covered[i]) ++colours[p.onBlack[i]];
    uint32_t fill = 0;
    int most = 0;
    // On a tie the lower colour value wins, because the map runs in ascending order and only a
    // greater count replaces the choice.
    for (const auto& [colour, n] : colours)
        if (n > most) most = n, fill = colour;
    // A pixel is at the edge if one of its eight neighbours is off the screen or not covered by
    // the panel. For a solid panel over columns 100 to 299, column 100 is edge and column 101,
    // away from top and bottom, is not. A frame of one pixel is therefore excused, but the inner
    // ring of a thicker one counts as a drawing if its colour differs from the fill.
    auto atEdge = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= kW || ny >= kH || !p.covered[ny * kW + nx]) return true;
            }
        return false;
    };
    for (const auto& [name, sprite] : onIt) {
        const Drawn c = Draw(*sprite);
        int onMarks = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int i = y * kW + x;
                // Pixels that fall outside the panel are not counted here, and a hidden sprite
                // adds none. This check is about what gets covered, not about whether the sprite
                // lies within the panel.
                if (c.covered[i] && p.covered[i] && p.onBlack[i] != fill && !atEdge(x, y)) ++onMarks;
            }
        EXPECT_EQ(onMarks, 0) << name << " covers what " << panelName << " shows";
    }
}

// The boxes of an atlas a screen draws numbers into are one colour.
void ExpectPlainBoxes(const char* atlasPath, const std::vector<RECT>& boxes) {
    // The atlas is read straight from its bitmap, so this looks at the picture before a screen has
    // drawn numbers into it.
    CCellImage atlas;
    ASSERT_TRUE(atlas.LoadBmp(atlasPath)) << atlasPath;
    for (const RECT& r : boxes) {
        COLORREF first = 0, c = 0;
        // The top left pixel sets the colour the rest of the box must match. The assertion also
        // stops on a box that starts outside the atlas.
        ASSERT_TRUE(atlas.GetPixel(r.left, r.top, &first)) << atlasPath;
        int other = 0;
        // Right and bottom are exclusive. A pixel GetPixel cannot read is not counted as
        // different.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) other += atlas.GetPixel(x, y, &c) && c != first;
        EXPECT_EQ(other, 0) << atlasPath << ": numbers at (" << r.left << ", " << r.top << ") land on a drawing";
    }
}

// A box of `places` digits `advance` apart from (x, y) in an atlas piece.
RECT NumberBox(const RECT& piece, int x, int y, int places, int advance, int digitW, int digitH) {
    // The last digit adds its full width, the ones before it only their advance. Three digits of
    // width 8 at advance 7, placed at x 10 in a piece starting at 100, span 110 to 110 + 2 * 7 + 8
    // = 132. Only the piece's left and top are used.
    return RECT{piece.left + x, piece.top + y, piece.left + x + (places - 1) * advance + digitW, piece.top + y + digitH};
}

// Sets up the save data and battle the party screens need, and gathers their sprites under
// readable names for the checks above. The lists hold plain pointers into the stage, so they are
// good only while that stage exists.
class DemoLayoutTest : public TrainingScreenTest {
protected:
    // Call this before pushing a party screen, as both tests that use it do. It fills the global
    // save data, then opens the battle.
    void PartyMembers() {
        for (int c : {0, 1, 2}) g_game.saveData.SetFlag(ps::kBattleMemberFlag + c, TRUE);
        for (int c = 0; c < 3; ++c) g_game.saveData.formation[c] = {0, c, 0};
        // Character 0 knows ten kinds (the list fills and scrolls) and
        // carries one; items to choose from.
        CharacterRecord& r = g_game.saveData.characters[0];
        // The ten lowest bits are set, one for each kind known.
        r.learnedMask = 0x3FF;
        // Each slot is emptied with -1 first, because 0 is itself a valid kind, the one put into
        // the first slot next.
        for (int32_t& s : r.magicSlots) s = -1;
        r.magicSlots[0] = 0;
        for (int i = 0; i < 12; ++i) g_game.saveData.SetRegister(ps::kOwnedRegister + i, 1);
        g_advScene.sceneParam = 1;
        g_battle.Open();
        g_battle.SetFriend();
    }
    // The battle and the scene parameter are globals that outlive a test, so they are put back
    // here, before the base class takes down its own part. This also runs after the tests that did
    // not call PartyMembers.
    void TearDown() override {
        g_battle.Close();
        g_advScene.sceneParam = 0;
        TrainingScreenTest::TearDown();
    }
    // The elements the magic and item screens have in common. Panels are left to the caller, since
    // the screens differ in which ones they show.
    static Named TopElements(CPartyScreen& s) {
        Named n = {{"screen label", &s.label.sprite}, {"OK", &s.ok.widget.sprite},
                   {"status", &s.status.sprite},      {"name plate", &s.namePlate.sprite},
                   {"previous", &s.arrows[0].widget.sprite}, {"next", &s.arrows[1].widget.sprite}};
        for (int k = 0; k < ps::kTabs; ++k) n.push_back({"tab " + std::to_string(k), &s.tabs[k].widget.sprite});
        return n;
    }
    // The rows and the scroll arrows stand side by side.
    static void ExpectRowsApart(CPartyScreen& s, CListRows& rows) {
        Named n = {{"scroll up", &s.scrollArrows[0].widget.sprite}, {"scroll down", &s.scrollArrows[1].widget.sprite}};
        // Hidden rows are left out, because ExpectApart would report them as not shown.
        for (int j = 0; j < rows.rows; ++j)
            if (rows.picture[j].sprite.visible) n.push_back({"row " + std::to_string(j), &rows.picture[j].sprite});
        ExpectApart(n);
    }
    // Rows go in whether shown or not: ExpectOnPlainGround does not ask for visibility, and a
    // hidden row covers nothing.
    static Named OnList(CPartyScreen& s, CListRows& rows, CScrollList& list) {
        Named n = {{"scroll up", &s.scrollArrows[0].widget.sprite},
                   {"scroll down", &s.scrollArrows[1].widget.sprite},
                   {"thumb", &list.thumbSprite}};
        for (int j = 0; j < rows.rows; ++j) n.push_back({"row " + std::to_string(j), &rows.picture[j].sprite});
        return n;
    }
};

TEST_F(DemoLayoutTest, SpecialTraining) {
    CSaveData& save = g_game.saveData;
    save.SetRegister(st::kLayoutRegister, 3);
    // The register and flags are set before the stage is pushed, so that it opens with every
    // girl's card there to be checked.
    for (int g = 0; g < st::kGirls; ++g) save.SetFlag(st::kFirstGirlFlag + g, 1);
    auto* s = Push<CSpecialTrainingStage>(kStageSpecialTraining, 0);
    ASSERT_NE(s, nullptr);
    ClickControl(s->girls[1]);  // the chosen card and content show their marks
    ClickControl(s->contents[2]);
    Named apart = {{"title", &s->title.sprite},
                   {"label", &s->label.sprite},
                   {"points panel", &s->pointsPanel.sprite},
                   {"help", &s->help.sprite},
                   {"OK", &s->ok.widget.sprite}};
    for (int k = 0; k < st::kGirls; ++k) apart.push_back({"girl " + std::to_string(k), &s->girls[k].widget.sprite});
    for (int k = 0; k < st::kContents; ++k)
        apart.push_back({"content " + std::to_string(k), &s->contents[k].widget.sprite});
    ExpectApart(apart);
    // The plus and minus buttons sit on the points panel and would fail the overlap check against
    // it, so they are tested against its plain ground instead.
    Named buttons;
    for (int k = 0; k < st::kStockKinds; ++k) {
        buttons.push_back({"plus " + std::to_string(k), &s->plus[k].widget.sprite});
        buttons.push_back({"minus " + std::to_string(k), &s->minus[k].widget.sprite});
    }
    ExpectOnPlainGround("the points panel", s->pointsPanel.sprite, buttons);
    // Each look of each card, where its numbers go; the points and the total.
    std::vector<RECT> boxes;
    for (int k = 0; k < st::kGirls; ++k)
        for (int look = 0; look < 4; ++look) {
            RECT cell = st::GirlSource(k);
            // Each look is one cell further right in the sheet: look 2 starts two cell widths from
            // the first. Only left is moved, which is enough because NumberBox does not read the
            // right side.
            cell.left += look * st::kGirlCellWidth;
            // Three digits at an advance one less than their width, so neighbours share a column
            // of pixels.
            for (int row = 0; row < st::kStatusRows; ++row)
                boxes.push_back(NumberBox(cell, st::kStatusX, st::StatusY(row), 3, st::kSmallDigitWidth - 1,
                                          st::kSmallDigitWidth, st::kSmallDigitHeight));
        }
    // These are single digits, so the advance drops out of the width and is passed as 0.
    for (int k = 0; k < st::kStockKinds; ++k) {
        boxes.push_back(NumberBox(st::kPointsPanel, st::kPointsX, st::PointsRowY(k), 1, 0, st::kListDigitWidth,
                                  st::kListDigitHeight));
        boxes.push_back(NumberBox(st::kPointsPanel, st::kStockX, st::PointsRowY(k), 1, 0, st::kListDigitWidth,
                                  st::kListDigitHeight));
    }
    boxes.push_back(NumberBox(st::kPointsPanel, st::kTotalPos.x, st::kTotalPos.y, 1, 0, st::kLargeDigitWidth,
                              st::kLargeDigitHeight));
    ExpectPlainBoxes(st::kSheet, boxes);
}

TEST_F(DemoLayoutTest, MagicSlots) {
    PartyMembers();
    auto* s = Push<CSetMagicStage>(kStageSetMagic, 0);
    ASSERT_NE(s, nullptr);
    // The two panels must keep clear of each other and of the top elements. What stands on them is
    // left out here and checked against its own panel below.
    Named apart = TopElements(s->screen);
    apart.push_back({"list panel", &s->screen.listPanel.sprite});
    apart.push_back({"slot panel", &s->slotPanel.sprite});
    ExpectApart(apart);
    ExpectOnPlainGround("the list panel", s->screen.listPanel.sprite, OnList(s->screen, s->rows, s->list));
    ExpectRowsApart(s->screen, s->rows);
    Named slots;
    for (int k = 0; k < kMagicSlotCount; ++k) slots.push_back({"slot " + std::to_string(k), &s->slots[k].widget.sprite});
    ExpectOnPlainGround("the slot panel", s->slotPanel.sprite, slots);
    std::vector<RECT> boxes;
    // Each status number gets room for three digits, however few a given character would show.
    for (const ps::StatusNumber& n : ps::kStatusNumbers)
        boxes.push_back(NumberBox(ps::kStatusPanel, n.x, n.y, 3, ps::kDigitAdvance, ps::kDigitWidth, ps::kDigitHeight));
    ExpectPlainBoxes(ps::kAtlas, boxes);
}

TEST_F(DemoLayoutTest, ItemsAndDeployment) {
    PartyMembers();
    auto* s = Push<CSetItemStage>(kStageSetItem, 0);
    ASSERT_NE(s, nullptr);
    // The rest of the test is meant for the screen in its preparation form, so it stops here if
    // the stage opened in another.
    ASSERT_TRUE(s->preparation);
    Named apart = TopElements(s->screen);
    apart.push_back({"list panel", &s->screen.listPanel.sprite});
    ExpectApart(apart);
    ExpectOnPlainGround("the list panel", s->screen.listPanel.sprite, OnList(s->screen, s->rows, s->list));
    ExpectRowsApart(s->screen, s->rows);

    auto* prep = Push<CBattlePrepStage>(kStageBattlePrep, 0);
    ASSERT_NE(prep, nullptr);
    // A shorter list than TopElements gives: on this screen only the label, the start button and
    // the tabs are compared.
    Named deployment = {{"screen label", &prep->screen.label.sprite}, {"start", &prep->screen.ok.widget.sprite}};
    for (int k = 0; k < ps::kTabs; ++k)
        deployment.push_back({"tab " + std::to_string(k), &prep->screen.tabs[k].widget.sprite});
    ExpectApart(deployment);
}

TEST_F(DemoLayoutTest, Mvp) {
    g_battle.scores[0] = MvpScore{1, {100, 200, 300, 400, 0, 100}};
    g_battle.scores[1] = MvpScore{1, {1000, 200, 300, 400, 0, 100}};
    // The drop list is filled to its limit, so that every icon place is occupied when the overlaps
    // are counted.
    g_battle.dropCount = kMaxDrops;
    for (int i = 0; i < kMaxDrops; ++i) g_battle.drops[i] = i;
    auto* s = Push<CMvpStage>(kStageMvp);
    ASSERT_NE(s, nullptr);
    // One frame more than the slide takes, because the count runs from 0 up to and including
    // kSlideFrames. The positions are compared only after that.
    for (int i = 0; i <= mv::kSlideFrames; ++i) Frame();
    Named apart = {{"title", &s->title.sprite}, {"caption", &s->caption.sprite},
                   {"score panel 0", &s->panels[0].sprite}, {"score panel 1", &s->panels[1].sprite}};
    for (int k = 0; k < kMaxDrops; ++k) apart.push_back({"drop " + std::to_string(k), &s->iconSprites[k]});
    ExpectApart(apart);
    std::vector<RECT> boxes;
    for (int c = 0; c < mv::kCharacters; ++c)
        for (const POINT& at : mv::kScorePos)
            boxes.push_back(NumberBox(mv::PanelSource(c), at.x, at.y, 2, 11, ps::kDigitWidth, ps::kDigitHeight));
    ExpectPlainBoxes(mv::kSheet, boxes);
}

}  // namespace
