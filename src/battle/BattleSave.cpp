// The battle's block of a save file, written from the live battle and read
// back into it, and the rebuild of an open battle after a load.
#include <cstring>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battle/BlockBytes.h"
#include "game/GameSystem.h"

namespace {

using block_bytes::Reader;
using block_bytes::Writer;

// Writes one unit with no tags or lengths, so the position of a field is all that identifies it.
// The order and the counts must stay the same as in ReadUnit(). The cell goes out as three
// consecutive integers starting at its side, which relies on side, column and row lying next to
// each other.
void WriteUnit(Writer& w, const SavedUnit& u) {
    w.Ints(&u.cell.side, 3);
    w.Int(u.id);
    w.Int(u.animSet);
    w.Bytes(u.stats.name, sizeof u.stats.name);
    w.Ints(u.stats.stats, kStatCount);
    w.Int(u.stats.heldItem);
    w.Ints(u.stats.magicSlots, kMagicSlotCount);
    w.Int(static_cast<int32_t>(u.stats.learnedMask));
    w.Int(static_cast<int32_t>(u.stats.upgradedMask));
}

// Takes the fields back in the order WriteUnit() put them. Nothing is checked here: the name may
// come without its closing zero and the numbers may be out of range, both of which
// BattleBlock::Read() deals with afterwards.
void ReadUnit(Reader& r, SavedUnit* u) {
    r.Ints(&u->cell.side, 3);
    u->id = r.Int();
    u->animSet = r.Int();
    r.Bytes(u->stats.name, sizeof u->stats.name);
    r.Ints(u->stats.stats, kStatCount);
    u->stats.heldItem = r.Int();
    r.Ints(u->stats.magicSlots, kMagicSlotCount);
    u->stats.learnedMask = static_cast<uint32_t>(r.Int());
    u->stats.upgradedMask = static_cast<uint32_t>(r.Int());
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Each of the four entries pairs a skill with a pose. A skill of -1 marks an empty entry, whose
// pose is not looked at. With 12 patterns to a set, poses 0 to 10 pass, so that pose + 1 is still
// a pattern of the same set.
bool AiRowOk(const EnemyAiRow& row, int32_t magicRows) {
    for (int k = 0; k < 4; ++k) {
        if (row.skill[k] == -1) continue;
        if (!InRange(row.skill[k], 0, magicRows - 1) || !InRange(row.pose[k], 0, kAnimPatterns - 2)) return false;
    }
    return true;
}

// What a loaded block may hold before any of it indexes a table.
const char* FirstBadField(const BattleBlock& b, int32_t magicRows, int32_t itemRows) {
    if (!InRange(b.open, 0, 1)) return "open";
    // Must come before the loop below, which uses the count as its bound on the drops array.
    // Entries past the count are not examined.
    if (!InRange(b.dropCount, 0, kMaxDrops)) return "drop count";
    for (int i = 0; i < b.dropCount; ++i)
        if (!InRange(b.drops[i], 0, itemRows - 1)) return "drop";
    // The enemy tables matter only for the enemies there are.
    for (int i = 0; i < kSideSlots; ++i) {
        // A drop table's rate and chances index nothing: the roll takes any
        // value (CBattle::RollDrops).
        if (b.units[kSideSlots + i].id == -1) continue;
        // An item of -1 is an empty entry; other values must be rows of the item table.
        for (int32_t item : b.dropTables[i].items)
            if (item != -1 && !InRange(item, 0, itemRows - 1)) return "drop table";
        if (!AiRowOk(b.actionA[i], magicRows) || !AiRowOk(b.actionB[i], magicRows)) return "action table";
    }
    // The slot decides the side: the first kSideSlots records are the party (side 0), the
    // following ones the enemies (side 1). A unit whose cell names the other side is refused, as
    // is a cell outside the 3 x 3 grid.
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        const SavedUnit& u = b.units[slot];
        if (u.id == -1) continue;
        // Only -1 means a free slot, so -2 and below are errors rather than further ways to say
        // empty.
        if (u.id < 0) return "unit id";
        if (u.cell.side != slot / kSideSlots || !InRange(u.cell.column, 0, 2) || !InRange(u.cell.row, 0, 2))
            return "cell";
        // Party units may use the sets from 0 up, enemies only those from 13 up.
        if (!InRange(u.animSet, slot < kSideSlots ? 0 : 13, kAttributeSets - 1)) return "animation set";
        if (u.stats.heldItem != -1 && !InRange(u.stats.heldItem, 0, itemRows - 1)) return "held item";
    }
    return nullptr;
}

}  // namespace

// The order of these calls is the file format, and Read() repeats it line for line. Free unit
// slots are written too, so the length does not depend on how many units are in the battle.
std::vector<uint8_t> BattleBlock::Write() const {
    std::vector<uint8_t> out;
    out.reserve(kBytes);
    Writer w(&out);
    w.Int(open);
    w.Int(map);
    w.Int(variant);
    w.Records(dropTables, kSideSlots);
    w.Records(growth, kSideSlots);
    w.Records(scores, kScoredCharacters);
    w.Ints(drops, kMaxDrops);
    w.Int(dropCount);
    w.Ints(personalities, kSideSlots);
    w.Records(actionA, kSideSlots);
    w.Records(actionB, kSideSlots);
    w.Int(partyCount);
    w.Int(enemyCount);
    for (const SavedUnit& u : units) WriteUnit(w, u);
    return out;
}

bool BattleBlock::Read(const uint8_t* data, size_t size) {
    // The only length check: the reader below advances without one. Longer data is accepted and
    // what follows the first kBytes is ignored.
    if (!data || size < kBytes) return false;
    // Everything is read into a local block and copied over this one only after the checks pass,
    // so a refused load leaves the old contents in place.
    BattleBlock b;
    Reader r(data);
    b.open = r.Int();
    b.map = r.Int();
    b.variant = r.Int();
    r.Records(b.dropTables, kSideSlots);
    r.Records(b.growth, kSideSlots);
    r.Records(b.scores, kScoredCharacters);
    r.Ints(b.drops, kMaxDrops);
    b.dropCount = r.Int();
    r.Ints(b.personalities, kSideSlots);
    r.Records(b.actionA, kSideSlots);
    r.Records(b.actionB, kSideSlots);
    b.partyCount = r.Int();
    b.enemyCount = r.Int();
    for (SavedUnit& u : b.units) {
        ReadUnit(r, &u);
        // A name that fills its whole field has no end mark in the file, so the last byte is
        // forced to zero.
        u.stats.name[sizeof u.stats.name - 1] = '\0';
    }
    // The limits are the row counts of the tables now in memory, so those must be loaded first.
    // With an empty item table the highest allowed row is -1, and a single listed drop is enough
    // to refuse the block.
    const char* bad = FirstBadField(b, static_cast<int32_t>(g_game.tables.magic.size()),
                                    static_cast<int32_t>(g_game.tables.items.size()));
    if (bad) {
        DebugTrace("CBattle::ReadState // bad %s\n", bad);
        return false;
    }
    *this = b;
    return true;
}

// Copies the live battle into a block that Write() can turn into bytes. The copy sizes are taken
// from the battle's arrays, so the arrays of the block must be at least as large.
BattleBlock CBattle::MakeBlock() const {
    BattleBlock b{};
    b.open = open;
    b.map = map;
    b.variant = variant;
    std::memcpy(b.dropTables, dropTables, sizeof dropTables);
    std::memcpy(b.growth, growth, sizeof growth);
    std::memcpy(b.scores, scores, sizeof scores);
    std::memcpy(b.drops, drops, sizeof drops);
    b.dropCount = dropCount;
    std::memcpy(b.personalities, personalities, sizeof personalities);
    std::memcpy(b.actionA, actionA, sizeof actionA);
    std::memcpy(b.actionB, actionB, sizeof actionB);
    b.partyCount = partyCount;
    b.enemyCount = enemyCount;
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        // A slot released by CBattleUnitSprite::Release() has id -1 and is saved with it, which is
        // how the loading side recognises a free record. State, acted, moved and the running
        // animation are left out.
        const CBattleUnitSprite& u = units[slot];
        b.units[slot] = SavedUnit{u.cell, u.id, u.animSet, u.stats};
    }
    return b;
}

// Restores the plain fields but builds no unit: the records wait in savedUnits until
// ResumeFromSave(). If the block is refused, the battle is not touched.
bool CBattle::ReadState(const uint8_t* data, size_t size) {
    BattleBlock b;
    if (!b.Read(data, size)) return false;
    open = b.open;
    map = b.map;
    variant = b.variant;
    std::memcpy(dropTables, b.dropTables, sizeof dropTables);
    std::memcpy(growth, b.growth, sizeof growth);
    std::memcpy(scores, b.scores, sizeof scores);
    std::memcpy(drops, b.drops, sizeof drops);
    dropCount = b.dropCount;
    std::memcpy(personalities, b.personalities, sizeof personalities);
    std::memcpy(actionA, b.actionA, sizeof actionA);
    std::memcpy(actionB, b.actionB, sizeof actionB);
    // The counts are rebuilt from the records when the battle resumes.
    std::memcpy(savedUnits, b.units, sizeof savedUnits);
    return true;
}

void CBattle::ResumeFromSave() {
    if (open != 1) return;
    // Kept aside before Open(), so that SetMap() gets the loaded values whatever Open() does to
    // the members.
    const int savedMap = map, savedVariant = variant;
    Open();
    SetMap(savedMap, savedVariant);
    for (int side = 0; side < 2; ++side) {
        int placed = 0;
        for (int i = 0; i < kSideSlots; ++i) {
            const SavedUnit& s = savedUnits[side * kSideSlots + i];
            if (s.id == -1) continue;
            // Units are packed from the front of their side: records in slots 0 and 2 come back as
            // units 0 and 1, and the count becomes 2. Indexes from before the save may therefore
            // differ.
            CBattleUnitSprite& u = Unit(side, placed++);
            // Init() has to run first. It loads the sheet whose tile width SetCellXY() needs to
            // place the sprite, and it sets the state to standing, which would undo the
            // knocked-out state set below.
            u.Init(s.id, s.animSet, 4, &s.stats);
            u.SetCellXY(&s.cell);
            // The record keeps no state: a unit saved with no HP left was
            // knocked out, and comes back so rather than standing at 0 HP.
            if (u.stats.Hp() <= 0) {
                u.state = UNIT_KNOCKED_OUT;
                u.sprite.Show(FALSE);
            }
        }
        (side == 0 ? partyCount : enemyCount) = placed;
    }
    RefreshUnitSprites();
}
