// The six game tables, read once at start-up from comma-separated Shift-JIS
// files. Rows are addressed by their position (line order after any header
// line); readers index them directly, so every accessor here checks its
// index and answers "none" outside the table.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Types.h"

class CLineList;

// "data\\itemcompose.csv": a synthesis recipe, the first four fields.
struct ComposeRecipe {
    int32_t v[4];
};

// "data\\itemdata.csv": [0] id (line position), [1] second field, [2] third
// field (-1 when missing), [3] and [4] the ItemEffect of the fourth and fifth.
struct ItemRow {
    int32_t v[5];
};

// "data\\bc_animpatt.csv": id, tile-set name, up to 144 frame values.
struct BattleAnimRow {
    int32_t id;
    char name[32];
    int32_t frames[144];
};

// "data\\magicdata.csv": thirty int32 places; [0] id, [1..16] the 64-byte
// name, [17..24] fields 3..10, [25] unused, [26] MagicType, [27..29]
// fields 12..14.
struct MagicRow {
    int32_t v[30];
    const char* Name() const { return reinterpret_cast<const char*>(&v[1]); }
};

// "data\\training.csv": [0] id (line position), [1..14] fields 2..15.
struct TrainingRow {
    int32_t v[15];
};

// "data\\attribute.csv": [0] id (line position), [1..53] fields 2..54.
struct AttributeRow {
    int32_t v[54];
};

static_assert(sizeof(ComposeRecipe) == 16 && sizeof(ItemRow) == 20 && sizeof(BattleAnimRow) == 612 &&
              sizeof(MagicRow) == 120 && sizeof(TrainingRow) == 60 && sizeof(AttributeRow) == 216);

enum MagicType {
    MAGIC_ATTACK = 0,   // "攻撃"
    MAGIC_HEAL = 1,     // "回復"
    MAGIC_STATUS = 2,   // "補攻"
    MAGIC_SUPPORT = 3,  // "補守"
    MAGIC_NORMAL = 4,   // "通常"
    MAGIC_SPECIAL = 5,  // "特殊"
};

constexpr int kItemEffectCount = 45;
// The keyword of an ItemEffect index ("HP50" .. "HpAutoL").
const char* ItemEffectKeyword(int effect);
// The index of a keyword (case ignored), -1 when it names none.
int ItemEffectIndex(std::string_view word);
// The MagicType of a type word (case ignored), 0 for any other word.
int MagicTypeIndex(std::string_view word);

// The comma-separated fields of one line: the tokens between commas. A run
// of commas is one separator, so an empty field is no column (the tables
// written for the game rely on that reading).
std::vector<std::string_view> SplitCsvFields(std::string_view line);
// A decimal integer as the tables write it: leading white space and a sign,
// digits up to the first other character, 0 without digits; clamped to int32.
int32_t ParseTableInt(std::string_view field);

enum GameTable {
    TABLE_COMPOSE = 0,
    TABLE_ITEMS = 1,
    TABLE_ANIMATION = 2,
    TABLE_MAGIC = 3,
    TABLE_TRAINING = 4,
    TABLE_ATTRIBUTES = 5,
};
constexpr int kGameTableCount = 6;
// "data\\itemcompose.csv" .. "data\\attribute.csv".
const char* TablePath(GameTable table);

class CGameData {
public:
    // Reads the six files in table order; a file that cannot be read leaves
    // its table empty. Earlier rows are dropped first, so a second Load
    // gives the same tables.
    void Load();
    void Clear();
    // Appends the rows of one table's lines (after its header line).
    void LoadTable(GameTable table, const CLineList& lines);

    // The row at an index, or none outside the table.
    const ComposeRecipe* Compose(int i) const { return At(compose, i); }
    const ItemRow* Item(int i) const { return At(items, i); }
    const BattleAnimRow* Animation(int i) const { return At(animations, i); }
    const MagicRow* Magic(int i) const { return At(magic, i); }
    const TrainingRow* Training(int i) const { return At(training, i); }
    const AttributeRow* Attribute(int i) const { return At(attributes, i); }

    // Whether item row `itemIndex` has `effect` as its first or second
    // effect; FALSE for -1 and for any index outside the table.
    BOOL ItemHasEffect(int itemIndex, int effect) const;

    // Row parsers, one line each (exposed for the enemy tables' reader and
    // the tests).
    static ComposeRecipe ParseCompose(std::string_view line);
    static ItemRow ParseItem(std::string_view line, int position);
    static BattleAnimRow ParseAnimation(std::string_view line);
    static MagicRow ParseMagic(std::string_view line);
    static TrainingRow ParseTraining(std::string_view line, int position);
    static AttributeRow ParseAttribute(std::string_view line, int position);

    std::vector<ComposeRecipe> compose;
    std::vector<ItemRow> items;
    std::vector<BattleAnimRow> animations;
    std::vector<MagicRow> magic;
    std::vector<TrainingRow> training;
    std::vector<AttributeRow> attributes;

private:
    template <class T>
    static const T* At(const std::vector<T>& rows, int i) {
        return i >= 0 && static_cast<size_t>(i) < rows.size() ? &rows[static_cast<size_t>(i)] : nullptr;
    }
};

// The same question about the main tables: those the main game object names
// when it is made (none before: no item has any effect).
BOOL ItemHasEffect(int itemIndex, int effect);
void SetMainTables(const CGameData* tables);
