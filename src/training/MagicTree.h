// The magic trees of the five girls: 24 magic kinds on a 9 x 5 grid of
// cells joined by connectors, each kind learnable once its parent in the
// tree is known. Built afresh from the constant tables and the learned
// masks whenever the screen redraws.
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace magic_tree {

constexpr int kTrees = 5;
constexpr int kKinds = 24;
constexpr int kRows = 5;
constexpr int kColumns = 9;                     // cells per row
constexpr int kGaps = 8;                        // connectors per row
constexpr int kGridColumns = 2 * kColumns - 1;  // cells and connectors interleaved
constexpr int kCells = kRows * kColumns;
constexpr int kConnectors = kRows * kGaps;

// Cell codes: 0 empty, 1 junction, k + 2 magic kind k.
constexpr int kCellEmpty = 0, kCellJunction = 1, kCellMagic = 2;
// Connector codes.
enum Connector { CONN_NONE = 0, CONN_HORIZONTAL = 1, CONN_VERTICAL = 2, CONN_CORNER = 3, CONN_TEE = 4 };
// Openings of a grid element, and what blocks or ends a walk.
enum Opening {
    OPEN_UP = 1,
    OPEN_RIGHT = 2,
    OPEN_DOWN = 4,
    OPEN_LEFT = 8,
    MAGIC_UNLEARNED = 0x10,
    MAGIC_LEARNED = 0x20
};

// Cell codes in even grid columns, connector codes in odd ones.
using TreeTable = int32_t[kRows][kGridColumns];
extern const TreeTable kTreeTables[kTrees];
// The parent node of each node (-1: a root), nodes in row-major order of
// the magic cells.
extern const int32_t kParents[kTrees][kKinds];

// Kinds with an upgrade (magic id k + 24).
constexpr int kUpgradable[] = {0, 1, 2, 3, 6, 7, 8, 12, 13, 15, 18, 19, 20};
constexpr bool IsUpgradable(int kind) {
    for (int k : kUpgradable)
        if (k == kind) return true;
    return false;
}

}  // namespace magic_tree

class CMagicTree {
public:
    using Grid = int32_t[magic_tree::kRows][magic_tree::kGridColumns];
    enum NodeState { NODE_LOCKED = 0, NODE_LEARNED = 1, NODE_UPGRADABLE = 2 };

    // The five trees of the constant tables, nothing learned.
    CMagicTree();
    // Replaces one tree (a test's own table).
    void SetTree(int character, const magic_tree::TreeTable& table, const int32_t (&parents)[magic_tree::kKinds]);

    // Marks the node holding `kind` learned (2 when still upgradable, else 1).
    void SetLearned(int character, int kind, BOOL upgradable);
    // The opening bits of every grid element of one tree.
    void BuildGrid(int character, Grid grid) const;
    // Whether a learned magic is reached from the element at (column, row)
    // leaving it in `direction`: through connectors and junctions, stopped
    // by unlearned magic. Each element is entered once, so a table whose
    // lines run in a loop still gives an answer.
    static BOOL Reaches(const Grid grid, int column, int row, int direction);
    // A junction cell with learned magic reached both to its left and right.
    BOOL IsJunctionLit(int character, int cell) const;
    // The frame of connector i (row x 8 + gap), -1 for none.
    int GetConnectorFrame(int character, int connector) const;
    // The cell holding `kind`, -1 when the tree has none.
    int FindKind(int character, int kind) const;
    // The node is a root or its parent is learned.
    BOOL IsParentLearned(int character, int node) const;

    int32_t nodeState[magic_tree::kTrees][magic_tree::kKinds] = {};
    int32_t cellCode[magic_tree::kTrees][magic_tree::kCells] = {};
    int32_t connectorCode[magic_tree::kTrees][magic_tree::kConnectors] = {};
    int32_t nodeIndex[magic_tree::kTrees][magic_tree::kCells] = {};
    int32_t parent[magic_tree::kTrees][magic_tree::kKinds] = {};
};

// A connector frame from its code and the directions in which it reaches
// learned magic.
int ConnectorFrame(int code, int reached);

// How a magic cell looks and answers, from its node state, whether its
// parent is learned, whether its next step is affordable and allowed, and
// whether the kind is known from an earlier playthrough.
struct MagicCellLook {
    int state;  // 1 locked, 2 learnable (blinks), 3 learned
    bool clickable;
    bool iconShown;
    const int32_t* background;  // 14 frames
    const int32_t* icon;        // 14 frames
};
constexpr int kBlinkFrames = 14;
MagicCellLook ClassifyMagicCell(int nodeState, bool parentLearned, bool canTakeNext, bool carried);

// A cost after the equipped item's discount: UseAP20 (x 80 / 100) before
// UseAP50 (x 50 / 100).
int DiscountedCost(int cost, int equippedItem);
