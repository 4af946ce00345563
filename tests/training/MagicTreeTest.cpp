// The magic trees' rules as tables of cases: the trees themselves, lines
// that reach learned magic, lit junctions, connector frames, how a cell
// looks, and the equipment discount.
#include <gtest/gtest.h>

#include <set>

#include "game/GameSystem.h"
#include "training/MagicTree.h"

namespace {

namespace mt = magic_tree;

// Builds on a fresh tree, where nothing is learned yet, so the listed kinds are the only learned
// ones.
CMagicTree Learned(int character, std::initializer_list<int> kinds) {
    CMagicTree tree;
    for (int k : kinds) tree.SetLearned(character, k, FALSE);
    return tree;
}

TEST(MagicTreeTest, EveryTreeHoldsEachKindOnceAndGrowsFromItsRoot) {
    const CMagicTree tree;
    for (int a = 0; a < mt::kTrees; ++a) {
        std::set<int> kinds;
        int nodes = 0;
        for (int i = 0; i < mt::kCells; ++i) {
            if (tree.nodeIndex[a][i] < 0) continue;
            // Cells without a node hold a negative index. The others must be numbered 0, 1, 2 and
            // so on in cell order, which nodes counts along.
            EXPECT_EQ(tree.nodeIndex[a][i], nodes++) << a;
            kinds.insert(tree.cellCode[a][i] - mt::kCellMagic);
        }
        EXPECT_EQ(nodes, mt::kKinds) << a;
        // As many different kinds as nodes rules out duplicates; with 0 as the smallest and kKinds
        // - 1 as the largest, the set can only be the full range.
        EXPECT_EQ(kinds.size(), static_cast<size_t>(mt::kKinds)) << a;
        EXPECT_EQ(*kinds.begin(), 0);
        EXPECT_EQ(*kinds.rbegin(), mt::kKinds - 1);
        // Every parent comes before its node, so each node reaches the root.
        EXPECT_EQ(tree.parent[a][0], -1);
        // The parent's index is strictly smaller than the node's, so a walk up the parents shrinks
        // at each step and cannot circle.
        for (int n = 1; n < mt::kKinds; ++n) EXPECT_LT(tree.parent[a][n], n) << a << " " << n;
    }
}

TEST(MagicTreeTest, JunctionsLightWithLearnedMagicOnBothSides) {
    // Girl 0's junction in row 0 joins kind 18 (and, down the line, kind 2)
    // on its left with kind 3 on its right.
    const int cell = 3;
    // One side alone leaves the junction dark. Kind 2 counts for the left even while kind 18 is
    // unlearned, so {2, 3} lights; kinds 0 and 12 count for neither side, so {0, 12, 3} has only
    // its right.
    struct Case {
        std::initializer_list<int> learned;
        bool lit;
    } const cases[] = {{{}, false},    {{3}, false}, {{18}, false},      {{18, 3}, true},
                       {{2, 3}, true}, {{2}, false}, {{0, 12, 3}, false}};
    for (const Case& c : cases) {
        const CMagicTree tree = Learned(0, c.learned);
        ASSERT_EQ(tree.cellCode[0][cell], mt::kCellJunction);
        EXPECT_EQ(tree.IsJunctionLit(0, cell) != FALSE, c.lit) << c.learned.size();
    }
}

TEST(MagicTreeTest, ConnectorFramesFollowTheLearnedMagicTheyReach) {
    // Girl 0: connector 0 is a tee between kinds 0 and 12 with kind 1 below;
    // 1 a line between 12 and 18; 8 the line down from the tee; 24 the
    // corner up from kind 1.
    struct Case {
        // Connector 0 reaches kind 0 to its left, 12 to its right and 1 below: one of them learned
        // keeps frame 2, left and right give 3, left and down 4, all three 5. Connector 8 looks up
        // through the tee, so either 0 or 12 serves as its upper end. Cell 32 has no connector and
        // gives -1.
        int connector;
        std::initializer_list<int> learned;
        int frame;
    } const cases[] = {
        {0, {}, 2},         {0, {0}, 2},  {0, {12}, 2},     {0, {0, 12}, 3}, {0, {0, 1}, 4},
        {0, {0, 1, 12}, 5}, {1, {12}, 0}, {1, {12, 18}, 1}, {8, {0}, 8},     {8, {0, 1}, 9},
        {8, {12, 1}, 9},    {24, {1}, 6}, {24, {0, 1}, 7},  {32, {}, -1},
    };
    for (const Case& c : cases) {
        const CMagicTree tree = Learned(0, c.learned);
        EXPECT_EQ(tree.GetConnectorFrame(0, c.connector), c.frame) << c.connector << " " << c.learned.size();
    }
}

TEST(MagicTreeTest, ConnectorFrameByCodeAndReachedDirections) {
    using namespace mt;
    // reached is a mask of the directions in which learned magic was found. For a tee, right and
    // down without left still give 2, the same frame as nothing reached. CONN_NONE and the unknown
    // code 7 give -1 even with a full mask of 15.
    struct Case {
        int code, reached, frame;
    } const cases[] = {
        {CONN_NONE, 15, -1},
        {CONN_HORIZONTAL, OPEN_LEFT, 0},
        {CONN_HORIZONTAL, OPEN_LEFT | OPEN_RIGHT, 1},
        {CONN_VERTICAL, OPEN_UP, 8},
        {CONN_VERTICAL, OPEN_UP | OPEN_DOWN, 9},
        {CONN_CORNER, OPEN_RIGHT, 6},
        {CONN_CORNER, OPEN_UP | OPEN_RIGHT, 7},
        {CONN_TEE, 0, 2},
        {CONN_TEE, OPEN_DOWN, 2},
        {CONN_TEE, OPEN_LEFT | OPEN_RIGHT, 3},
        {CONN_TEE, OPEN_DOWN | OPEN_LEFT, 4},
        {CONN_TEE, OPEN_RIGHT | OPEN_DOWN | OPEN_LEFT, 5},
        {CONN_TEE, OPEN_RIGHT | OPEN_DOWN, 2},
        {7, 15, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ConnectorFrame(c.code, c.reached), c.frame) << c.code << " " << c.reached;
}

TEST(MagicTreeTest, LinesThatRunInALoopStillGiveAnAnswer) {
    using namespace mt;
    // A ring of corners at the left of the grid, and a learned magic beside
    // it reached only through the ring.
    CMagicTree::Grid grid = {};
    // The first index is the row: the opening down of grid[0][0] meets the opening up of
    // grid[1][0]. The four corners close on each other, so a search that did not notice its own
    // track would run round them forever.
    grid[0][0] = OPEN_RIGHT | OPEN_DOWN;
    grid[0][1] = OPEN_LEFT | OPEN_DOWN;
    grid[1][0] = OPEN_UP | OPEN_RIGHT;
    grid[1][1] = OPEN_UP | OPEN_LEFT;
    EXPECT_FALSE(CMagicTree::Reaches(grid, 0, 0, OPEN_RIGHT));
    EXPECT_FALSE(CMagicTree::Reaches(grid, 1, 1, OPEN_LEFT));
    // A third opening lets the ring out to the right. Both ways round from grid[0][0] now come to
    // grid[1][1] and on to the magic in grid[1][2].
    grid[1][1] = OPEN_UP | OPEN_LEFT | OPEN_RIGHT;
    grid[1][2] = OPEN_LEFT | OPEN_RIGHT | MAGIC_LEARNED;
    EXPECT_TRUE(CMagicTree::Reaches(grid, 0, 0, OPEN_RIGHT));
    EXPECT_TRUE(CMagicTree::Reaches(grid, 0, 0, OPEN_DOWN));
    // The path is unchanged; only the magic at its end is no longer learned, so arriving there is
    // not enough.
    grid[1][2] = OPEN_LEFT | OPEN_RIGHT | MAGIC_UNLEARNED;
    EXPECT_FALSE(CMagicTree::Reaches(grid, 0, 0, OPEN_DOWN));
}

TEST(MagicTreeTest, ACellsLookFollowsItsNodeItsParentAndItsPrice) {
    // State 2 is what can be bought now, and the only clickable one. An upgradable node that
    // cannot be paid for looks just like a finished one (3, with 1 and 7). A locked node without a
    // learned parent stays at state 1 even when canTake is true, and its icon shows only if
    // carried.
    struct Case {
        int node;
        bool parent, canTake, carried;
        int state;
        bool clickable, shown;
        int background5, icon5;  // the sixth blink frame
    } const cases[] = {
        {CMagicTree::NODE_LEARNED, true, true, false, 3, false, true, 1, 7},
        {CMagicTree::NODE_UPGRADABLE, true, true, false, 2, true, true, 4, 7},
        {CMagicTree::NODE_UPGRADABLE, true, false, false, 3, false, true, 1, 7},
        {CMagicTree::NODE_LOCKED, true, true, false, 2, true, true, 4, 4},
        {CMagicTree::NODE_LOCKED, true, false, false, 1, false, true, 0, 0},
        // Known from an earlier playthrough but locked now: shown, still.
        {CMagicTree::NODE_LOCKED, false, true, true, 1, false, true, 0, 0},
        {CMagicTree::NODE_LOCKED, false, true, false, 1, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        const MagicCellLook look = ClassifyMagicCell(c.node, c.parent, c.canTake, c.carried);
        EXPECT_EQ(look.state, c.state) << c.node << c.parent << c.canTake << c.carried;
        EXPECT_EQ(look.clickable, c.clickable);
        EXPECT_EQ(look.iconShown, c.shown);
        EXPECT_EQ(look.background[5], c.background5);
        EXPECT_EQ(look.icon[5], c.icon5);
    }
}

// A root has no parent to wait for, so it may be learned in an empty tree.
TEST(MagicTreeTest, RootsAndChildrenOfLearnedNodesMayBeLearned) {
    CMagicTree tree;
    EXPECT_TRUE(tree.IsParentLearned(0, 0));
    EXPECT_FALSE(tree.IsParentLearned(0, 1));
    tree.SetLearned(0, 0, TRUE);
    // TRUE leaves the node upgradable rather than finished, and that already counts as learned for
    // its children.
    EXPECT_EQ(tree.nodeState[0][0], CMagicTree::NODE_UPGRADABLE);
    EXPECT_TRUE(tree.IsParentLearned(0, 1));
    EXPECT_TRUE(tree.IsParentLearned(0, 16));
    // Learning opens only the next step: kind 2 does not hang directly from kind 0.
    EXPECT_FALSE(tree.IsParentLearned(0, 2));
}

TEST(MagicTreeTest, EquipmentDiscountsTheCost) {
    CGameData& tables = g_game.tables;
    tables.Clear();
    const int kUseAP20 = 35, kUseAP50 = 36;
    // The rows below name effects by number, so the numbers are tied to their keywords first; a
    // shifted effect table stops the test here instead of giving puzzling costs.
    ASSERT_STREQ(ItemEffectKeyword(kUseAP20), "UseAP20");
    ASSERT_STREQ(ItemEffectKeyword(kUseAP50), "UseAP50");
    tables.items = {{{0, 0, 0, kUseAP50, kUseAP20}}, {{1, 0, 0, -1, kUseAP50}}, {{2, 0, 0, 3, -1}}};
    struct Case {
        int item, cost, discounted;
    } const cases[] = {{0, 9, 7}, {1, 9, 4}, {2, 9, 9}, {-1, 9, 9}, {5, 9, 9}, {0, 5, 4}, {1, 5, 2}};
    // The result is rounded down: 9 at 20 percent off is 7.2, so 7, and 5 at half is 2.5, so 2.
    // Item 0 has both discounts and the 20 decides, without adding up. No item (-1), or one past
    // the table (5), leaves the full cost.
    for (const Case& c : cases) EXPECT_EQ(DiscountedCost(c.cost, c.item), c.discounted) << c.item << " " << c.cost;
    tables.Clear();
}

}  // namespace
