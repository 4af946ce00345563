/*
 * Splits the constant tables into cell, connector and node arrays per tree, and answers from them
 * which lines and junctions are lit and how a cell looks. SetTree locks a tree's nodes, so
 * SetLearned has to come after it. The lighting queries expand the arrays into a grid of opening
 * bits and walk it towards learned magic; they build that grid anew, so a change of nodeState
 * shows at the next query. ClassifyMagicCell and DiscountedCost work on their arguments and do not
 * touch the trees.
 */
#include "training/MagicTree.h"

#include <algorithm>

#include "archive/GameData.h"

namespace magic_tree {

// Row 0 of tree 0 starts 2, 4, 14, 1, 20: kind 0, a tee, kind 12, a horizontal line, kind 18. A
// tee's downward branch continues in the same column of the next row.
const TreeTable kTreeTables[kTrees] = {
    {{2, 4, 14, 1, 20, 4, 1, 1, 5, 4, 9, 1, 21, 1, 1, 1, 19},
     {0, 2, 0, 0, 0, 2, 0, 0, 0, 3, 8, 1, 22, 1, 23, 1, 13},
     {0, 2, 0, 0, 0, 3, 4, 1, 17, 1, 24, 1, 1, 1, 12, 1, 25},
     {0, 3, 3, 1, 16, 1, 15, 1, 6, 1, 18, 1, 7, 4, 1, 1, 11},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 1, 10}},
    {{14, 4, 20, 1, 22, 1, 16, 1, 1, 1, 1, 1, 1, 1, 18, 1, 19},
     {0, 3, 15, 4, 2, 1, 21, 1, 3, 1, 23, 4, 4, 1, 1, 1, 7},
     {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 1, 1, 10, 1, 11},
     {0, 0, 0, 3, 9, 1, 1, 4, 8, 1, 24, 1, 6, 1, 12, 1, 13},
     {0, 0, 0, 0, 0, 0, 0, 3, 1, 1, 17, 1, 5, 1, 1, 1, 25}},
    {{8, 4, 10, 4, 2, 4, 20, 1, 4, 1, 1, 1, 21, 1, 1, 1, 16},
     {0, 2, 0, 2, 0, 3, 1, 1, 22, 1, 1, 1, 23, 1, 17, 1, 25},
     {0, 2, 0, 3, 14, 1, 3, 1, 1, 4, 12, 1, 1, 1, 7, 1, 18},
     {0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 6, 1, 24, 1, 1, 1, 19},
     {0, 3, 9, 1, 15, 1, 1, 1, 5, 1, 11, 1, 1, 1, 1, 1, 13}},
    {{24, 4, 8, 1, 20, 4, 21, 1, 14, 1, 3, 1, 17, 1, 1, 1, 7},
     {0, 2, 0, 0, 0, 3, 1, 1, 9, 1, 16, 4, 1, 1, 1, 1, 25},
     {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 1, 6, 1, 13},
     {0, 3, 10, 1, 2, 4, 1, 1, 23, 1, 22, 1, 1, 1, 12, 1, 18},
     {0, 0, 0, 0, 0, 3, 11, 1, 4, 1, 15, 1, 5, 1, 1, 1, 19}},
    {{15, 4, 2, 1, 20, 1, 1, 4, 21, 1, 16, 1, 17, 1, 1, 1, 19},
     {0, 2, 0, 0, 0, 0, 0, 3, 4, 1, 9, 1, 24, 1, 5, 1, 7},
     {0, 3, 8, 1, 14, 4, 3, 1, 11, 4, 6, 1, 1, 1, 1, 1, 13},
     {0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 10, 1, 1, 1, 1, 1, 18},
     {0, 0, 0, 0, 0, 3, 22, 1, 23, 1, 1, 1, 1, 1, 12, 1, 25}},
};

// Indexed by node number, not by kind. In tree 0 the top row holds nodes 0 to 6, so the first
// magic of the second row (code 8, kind 6) is node 7; its parent is node 3, the cell with code 5.
// Moving a magic cell in a table renumbers the nodes after it, and this table must follow.
const int32_t kParents[kTrees][kKinds] = {
    {-1, 0, 1, 2, 3, 4, 5, 3, 7, 8, 9, 2, 11, 12, 13, 14, 0, 16, 17, 18, 19, 20, 21, 21},
    {-1, 0, 1, 2, 3, 4, 0, 6, 7, 8, 9, 10, 11, 10, 13, 6, 15, 16, 17, 18, 19, 15, 21, 22},
    {-1, 0, 1, 2, 3, 4, 5, 2, 7, 8, 9, 1, 11, 12, 13, 14, 12, 16, 17, 0, 19, 20, 21, 22},
    {-1, 0, 1, 2, 3, 4, 5, 6, 2, 8, 9, 9, 11, 0, 13, 14, 15, 16, 17, 14, 19, 20, 21, 22},
    {-1, 0, 1, 2, 3, 4, 5, 2, 7, 8, 9, 10, 0, 12, 13, 14, 15, 16, 15, 18, 13, 20, 21, 22},
};

}  // namespace magic_tree

namespace mt = magic_tree;

namespace {

// Grid values of the connector codes 0..4.
constexpr int32_t kConnectorOpenings[] = {0, mt::OPEN_LEFT | mt::OPEN_RIGHT, mt::OPEN_UP | mt::OPEN_DOWN,
                                          mt::OPEN_UP | mt::OPEN_RIGHT, mt::OPEN_RIGHT | mt::OPEN_DOWN | mt::OPEN_LEFT};
// Magic cells get these openings too, so cells join sideways only and vertical runs pass through
// connectors.
constexpr int32_t kJunction = mt::OPEN_LEFT | mt::OPEN_RIGHT;
constexpr int kDirections[4] = {mt::OPEN_UP, mt::OPEN_RIGHT, mt::OPEN_DOWN, mt::OPEN_LEFT};

int Opposite(int d) {
    return d == mt::OPEN_UP     ? mt::OPEN_DOWN
           : d == mt::OPEN_DOWN ? mt::OPEN_UP
           : d == mt::OPEN_LEFT ? mt::OPEN_RIGHT
                                : mt::OPEN_LEFT;
}

using Visited = bool[mt::kRows][mt::kGridColumns];

// Leaves the element at (column, row) in one direction and recurses through the neighbour's other
// openings. A magic cell is judged when the walk tries to leave it: learned ends the search with
// success, unlearned blocks it.
BOOL Walk(const CMagicTree::Grid grid, int column, int row, int direction, Visited& visited) {
    const int32_t v = grid[row][column];
    if (!(v & direction)) return FALSE;
    // Must come before the bounds check: a learned cell in the last column opens to the right with
    // nothing beyond it, and still has to count.
    if (v & mt::MAGIC_LEARNED) return TRUE;
    if (v & mt::MAGIC_UNLEARNED) return FALSE;
    const int c = column + (direction == mt::OPEN_RIGHT) - (direction == mt::OPEN_LEFT);
    const int r = row + (direction == mt::OPEN_DOWN) - (direction == mt::OPEN_UP);
    if (c < 0 || c >= mt::kGridColumns || r < 0 || r >= mt::kRows || visited[r][c]) return FALSE;
    visited[r][c] = true;
    const int back = Opposite(direction);
    for (int d : kDirections) {
        if (d != back && Walk(grid, c, r, d, visited)) return TRUE;
    }
    return FALSE;
}

// The item effects "UseAP20" and "UseAP50".
constexpr int kUseAP20 = 35, kUseAP50 = 36;

// ClassifyMagicCell hands out pointers to these four arrays, so they need static lifetime and the
// receiver does not own them.
constexpr int32_t kBlink[kBlinkFrames] = {1, 1, 2, 2, 3, 4, 5, 6, 5, 4, 3, 2, 2, 1};
constexpr int32_t kAllZero[kBlinkFrames] = {};
constexpr int32_t kAllOne[kBlinkFrames] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int32_t kAllSeven[kBlinkFrames] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};

}  // namespace

CMagicTree::CMagicTree() {
    for (int a = 0; a < mt::kTrees; ++a) SetTree(a, mt::kTreeTables[a], mt::kParents[a]);
}

void CMagicTree::SetTree(int character, const mt::TreeTable& table, const int32_t (&parents)[mt::kKinds]) {
    if (character < 0 || character >= mt::kTrees) return;
    int node = 0;
    for (int r = 0; r < mt::kRows; ++r) {
        for (int c = 0; c < mt::kColumns; ++c) {
            const int i = r * mt::kColumns + c;
            const int32_t code = table[r][2 * c];
            cellCode[character][i] = code;
            // Nodes are numbered in reading order over magic cells. A magic cell beyond the 24th
            // gets -1, and then FindKind and BuildGrid treat it as holding no magic.
            nodeIndex[character][i] = code >= mt::kCellMagic && node < mt::kKinds ? node++ : -1;
        }
        for (int g = 0; g < mt::kGaps; ++g) connectorCode[character][r * mt::kGaps + g] = table[r][2 * g + 1];
    }
    std::copy(std::begin(parents), std::end(parents), parent[character]);
    std::fill(std::begin(nodeState[character]), std::end(nodeState[character]), NODE_LOCKED);
}

// The nodeIndex test also keeps a kind of -1 from matching a junction, whose code is 1.
int CMagicTree::FindKind(int character, int kind) const {
    if (character < 0 || character >= mt::kTrees) return -1;
    for (int i = 0; i < mt::kCells; ++i) {
        if (cellCode[character][i] == kind + mt::kCellMagic && nodeIndex[character][i] >= 0) return i;
    }
    return -1;
}

// Goes from kind to cell to node, since nodeState is indexed by node: in tree 0, kind 12 is code
// 14 in cell 1, which is node 1. A kind the tree lacks is ignored.
void CMagicTree::SetLearned(int character, int kind, BOOL upgradable) {
    const int cell = FindKind(character, kind);
    if (cell < 0) return;
    nodeState[character][nodeIndex[character][cell]] = upgradable ? NODE_UPGRADABLE : NODE_LEARNED;
}

// Takes a node number, not a kind. A parent that is still upgradable counts as learned.
BOOL CMagicTree::IsParentLearned(int character, int node) const {
    if (character < 0 || character >= mt::kTrees || node < 0 || node >= mt::kKinds) return FALSE;
    const int p = parent[character][node];
    if (p < 0) return TRUE;
    return p < mt::kKinds && nodeState[character][p] != NODE_LOCKED ? TRUE : FALSE;
}

// The caller must have checked character. A learned magic becomes 0x2A (left 8, right 2, learned
// 0x20), an unlearned one 0x1A.
void CMagicTree::BuildGrid(int character, Grid grid) const {
    for (int r = 0; r < mt::kRows; ++r) {
        for (int c = 0; c < mt::kColumns; ++c) {
            const int i = r * mt::kColumns + c;
            const int32_t code = cellCode[character][i];
            int32_t v = 0;
            if (code == mt::kCellJunction) v = kJunction;
            else if (nodeIndex[character][i] >= 0)
                v = kJunction | (nodeState[character][nodeIndex[character][i]] != NODE_LOCKED ? mt::MAGIC_LEARNED
                                                                                              : mt::MAGIC_UNLEARNED);
            grid[r][2 * c] = v;
        }
        for (int g = 0; g < mt::kGaps; ++g) {
            const int32_t code = connectorCode[character][r * mt::kGaps + g];
            // An unknown connector code becomes a closed element, which also keeps the array index
            // in range.
            grid[r][2 * g + 1] = code >= 0 && code <= mt::CONN_TEE ? kConnectorOpenings[code] : 0;
        }
    }
}

BOOL CMagicTree::Reaches(const Grid grid, int column, int row, int direction) {
    if (column < 0 || column >= mt::kGridColumns || row < 0 || row >= mt::kRows) return FALSE;
    // Fresh marks for each query, because one direction's walk must not block the next; the start
    // is marked so that a loop cannot lead back through it.
    Visited visited = {};
    visited[row][column] = true;
    return Walk(grid, column, row, direction, visited);
}

BOOL CMagicTree::IsJunctionLit(int character, int cell) const {
    if (character < 0 || character >= mt::kTrees || cell < 0 || cell >= mt::kCells) return FALSE;
    Grid grid;
    BuildGrid(character, grid);
    // Cells sit in the even grid columns. Cell 3 of tree 0 is the junction at column 6: to the
    // right it needs kind 3, to the left kind 18 or, down through the tee, kind 2.
    const int column = 2 * (cell % mt::kColumns), row = cell / mt::kColumns;
    return Reaches(grid, column, row, mt::OPEN_LEFT) && Reaches(grid, column, row, mt::OPEN_RIGHT) ? TRUE : FALSE;
}

int CMagicTree::GetConnectorFrame(int character, int connector) const {
    if (character < 0 || character >= mt::kTrees || connector < 0 || connector >= mt::kConnectors) return -1;
    Grid grid;
    BuildGrid(character, grid);
    // Connectors sit in the odd grid columns: connector 9 is row 1, gap 1, so column 3.
    const int column = 2 * (connector % mt::kGaps) + 1, row = connector / mt::kGaps;
    int reached = 0;
    for (int d : kDirections) {
        if (Reaches(grid, column, row, d)) reached |= d;
    }
    return ConnectorFrame(connectorCode[character][connector], reached);
}

// Straight lines and corners light up only when both ends reach learned magic. A tee needs its
// left side and at least one branch: left and down (8 + 4) gives frame 4, while right and down
// without left stays at the unlit frame 2.
int ConnectorFrame(int code, int reached) {
    const bool up = reached & mt::OPEN_UP, right = reached & mt::OPEN_RIGHT, down = reached & mt::OPEN_DOWN,
               left = reached & mt::OPEN_LEFT;
    switch (code) {
    case mt::CONN_HORIZONTAL: return left && right ? 1 : 0;
    case mt::CONN_VERTICAL: return up && down ? 9 : 8;
    case mt::CONN_CORNER: return up && right ? 7 : 6;
    case mt::CONN_TEE:
        if (reached == (mt::OPEN_LEFT | mt::OPEN_RIGHT)) return 3;
        if (reached == (mt::OPEN_DOWN | mt::OPEN_LEFT)) return 4;
        if (right && down && left && !up) return 5;
        return 2;
    default: return -1;
    }
}

// The node's own state is tested before its parent's. An affordable upgrade blinks only in the
// background and keeps its icon at frame 7, while a new kind blinks in both. With the parent
// unlearned, the icon appears only for a carried kind.
MagicCellLook ClassifyMagicCell(int nodeState, bool parentLearned, bool canTakeNext, bool carried) {
    if (nodeState == CMagicTree::NODE_LEARNED) return {3, false, true, kAllOne, kAllSeven};
    if (nodeState == CMagicTree::NODE_UPGRADABLE)
        return canTakeNext ? MagicCellLook{2, true, true, kBlink, kAllSeven}
                           : MagicCellLook{3, false, true, kAllOne, kAllSeven};
    if (parentLearned)
        return canTakeNext ? MagicCellLook{2, true, true, kBlink, kBlink}
                           : MagicCellLook{1, false, true, kAllZero, kAllZero};
    return {1, false, carried, kAllZero, kAllZero};
}

// Integer division rounds down: 33 becomes 26 at 80 percent and 16 at 50 percent. An item with
// both effects gets only the first discount.
int DiscountedCost(int cost, int equippedItem) {
    if (ItemHasEffect(equippedItem, kUseAP20)) return cost * 80 / 100;
    if (ItemHasEffect(equippedItem, kUseAP50)) return cost * 50 / 100;
    return cost;
}
