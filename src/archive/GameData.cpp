/*
 * Turns lines of the comma-separated tables into fixed-layout rows and answers lookups on them.
 * LoadTable hands each line to the parser of its table, which splits it into fields, starts from a
 * zeroed row and fills in numbers, names and keyword indexes. Missing fields become defaults
 * instead of errors, so a short line still yields a row and later rows keep their positions. Text
 * is handled as Shift-JIS bytes throughout.
 */
#include "archive/GameData.h"

#include <cstring>

#include "archive/LineList.h"

namespace {

// The place of a word in this list is the number stored in item rows, so reordering the list
// changes what each stored effect means.
constexpr const char* kItemEffects[kItemEffectCount] = {
    "HP50",    "MP50",  "Mg50",    "Sp50",   "Ar50",   "All50",   "HP100",   "MP100",    "Mg100",
    "Sp100",   "Ar100", "All100",  "HPUpS",  "MPUpS",  "APUpS",   "MgUpS",   "SpUpS",    "ArUpS",
    "HPUpL",   "MPUpL", "APUpL",   "MgUpL",  "SpUpL",  "ArUpL",   "ReHP",    "First",    "DMG10",
    "DMG30",   "ITEM",  "Crit100", "CritUp", "Target", "UseMP20", "UseMP50", "UseMP100", "UseAP20",
    "UseAP50", "Win",   "Love",    "Bonus",  "AtkUp",  "DmgUp",   "Attr0",   "HpAutoS",  "HpAutoL",
};

// In the order of MagicType. Words are compared byte for byte, so these literals must be in the
// same encoding as the tables.
constexpr const char* kMagicTypes[] = {"攻撃", "回復", "補攻", "補守", "通常", "特殊"};

// The gap from 0xA0 to 0xDF holds the single-byte half-width katakana, which must not swallow the
// byte after them.
bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal without regard to the case of ASCII letters; the trail byte of a
// double-byte character is compared as it is.
bool SjisEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // A trail byte can have the value of an ASCII letter. Folding it would make 0x83 0x41
        // equal to 0x83 0x61, which are different characters. A lead byte at the very end has no
        // partner and is compared alone.
        if (IsSjisLead(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// Copies text into a fixed field, cut at a whole character so that at most
// size - 1 bytes and the terminator fit.
void CopyName(std::string_view text, char* out, size_t size) {
    size_t n = 0;
    while (n < text.size()) {
        const size_t step = IsSjisLead(static_cast<unsigned char>(text[n])) && n + 1 < text.size() ? 2 : 1;
        // For a 32-byte field with n at 30, a double-byte character would need 32 bytes where 31
        // are allowed, so the copy ends at 30 and no half character is left.
        if (n + step > size - 1) break;
        n += step;
    }
    if (n > 0) std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The fields are views into the line, so the line must outlive this object.
struct Fields {
    explicit Fields(std::string_view line) : list(SplitCsvFields(line)) {}
    bool Has(size_t i) const { return i < list.size(); }
    int32_t Int(size_t i, int32_t missing = 0) const { return Has(i) ? ParseTableInt(list[i]) : missing; }
    std::string_view Text(size_t i) const { return i < list.size() ? list[i] : std::string_view(); }
    std::vector<std::string_view> list;
};

// Meant for plain row structs only, since it overwrites the whole object. Places that a parser
// never sets, such as v[25] of a magic row, stay 0.
template <class T>
T Zeroed() {
    T row;
    std::memset(&row, 0, sizeof(row));
    return row;
}

constexpr const char* kTablePaths[kGameTableCount] = {
    "data\\itemcompose.csv", "data\\itemdata.csv", "data\\bc_animpatt.csv",
    "data\\magicdata.csv",   "data\\training.csv", "data\\attribute.csv",
};

}  // namespace

const char* TablePath(GameTable table) { return table >= 0 && table < kGameTableCount ? kTablePaths[table] : ""; }

const char* ItemEffectKeyword(int effect) {
    return effect >= 0 && effect < kItemEffectCount ? kItemEffects[effect] : nullptr;
}

int ItemEffectIndex(std::string_view word) {
    int found = -1;
    for (int i = 0; i < kItemEffectCount; ++i) {
        if (SjisEqualNoCase(word, kItemEffects[i])) found = i;
    }
    return found;
}

int MagicTypeIndex(std::string_view word) {
    for (int i = 0; i < static_cast<int>(std::size(kMagicTypes)); ++i) {
        if (SjisEqualNoCase(word, kMagicTypes[i])) return i;
    }
    return 0;
}

std::vector<std::string_view> SplitCsvFields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < line.size()) {
        size_t comma = line.find(',', at);
        if (comma == std::string_view::npos) comma = line.size();
        // "a,,b" gives two fields, with "b" at index 1, and a trailing comma adds nothing.
        if (comma > at) out.push_back(line.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

int32_t ParseTableInt(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int64_t value = 0;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        value = value * 10 + (field[i++] - '0');
        // Capping after every digit keeps the value from overflowing however long the number is.
        // The cap is one above INT32_MAX so that "-2147483648" survives the negation below, while
        // the positive form is then cut to 2147483647.
        if (value > INT64_C(0x80000000)) value = INT64_C(0x80000000);
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

ComposeRecipe CGameData::ParseCompose(std::string_view line) {
    Fields f(line);
    ComposeRecipe row = Zeroed<ComposeRecipe>();
    for (size_t i = 0; i < 4; ++i) row.v[i] = f.Int(i);
    return row;
}

// The first field of the line is not read, as the id is the row's position. An effect slot holds
// -1 when its field is missing or names no known keyword.
ItemRow CGameData::ParseItem(std::string_view line, int position) {
    Fields f(line);
    ItemRow row = Zeroed<ItemRow>();
    row.v[0] = position;
    row.v[1] = f.Int(1, 0);
    row.v[2] = f.Int(2, -1);
    row.v[3] = f.Has(3) ? ItemEffectIndex(f.Text(3)) : -1;
    row.v[4] = f.Has(4) ? ItemEffectIndex(f.Text(4)) : -1;
    return row;
}

BattleAnimRow CGameData::ParseAnimation(std::string_view line) {
    Fields f(line);
    BattleAnimRow row = Zeroed<BattleAnimRow>();
    row.id = f.Int(0);
    CopyName(f.Text(2), row.name, sizeof(row.name));
    // Field 1 is skipped, and the frames come from fields 3 to 146, with 0 for those a shorter
    // line lacks.
    for (size_t i = 0; i < 144; ++i) row.frames[i] = f.Int(3 + i);
    return row;
}

MagicRow CGameData::ParseMagic(std::string_view line) {
    Fields f(line);
    MagicRow row = Zeroed<MagicRow>();
    row.v[0] = f.Int(0);
    // The name takes the 64 bytes of v[1] to v[16], so at most 63 bytes of text are kept and the
    // numbers resume at v[17].
    CopyName(f.Text(1), reinterpret_cast<char*>(&row.v[1]), 64);
    for (size_t i = 0; i < 8; ++i) row.v[17 + i] = f.Int(2 + i);
    row.v[26] = f.Has(10) ? MagicTypeIndex(f.Text(10)) : 0;
    for (size_t i = 0; i < 3; ++i) row.v[27 + i] = f.Int(11 + i);
    return row;
}

TrainingRow CGameData::ParseTraining(std::string_view line, int position) {
    Fields f(line);
    TrainingRow row = Zeroed<TrainingRow>();
    row.v[0] = position;
    for (size_t i = 1; i < 15; ++i) row.v[i] = f.Int(i);
    return row;
}

AttributeRow CGameData::ParseAttribute(std::string_view line, int position) {
    Fields f(line);
    AttributeRow row = Zeroed<AttributeRow>();
    row.v[0] = position;
    for (size_t i = 1; i < 54; ++i) row.v[i] = f.Int(i);
    return row;
}

void CGameData::Clear() {
    compose.clear();
    items.clear();
    animations.clear();
    magic.clear();
    training.clear();
    attributes.clear();
}

BOOL CGameData::ItemHasEffect(int itemIndex, int effect) const {
    const ItemRow* row = Item(itemIndex);
    if (!row) return FALSE;
    // An empty slot holds -1, so asking for effect -1 is TRUE for a row with a slot unused.
    return row->v[3] == effect || row->v[4] == effect ? TRUE : FALSE;
}

// Appends without clearing, while positions restart at 0 on every call. Call Clear before loading
// a table again, or the stored ids no longer match the row indexes.
void CGameData::LoadTable(GameTable table, const CLineList& lines) {
    // Every table but the recipes starts with a header line.
    const int first = table == TABLE_COMPOSE ? 0 : 1;
    for (int i = first; i < lines.GetCount(); ++i) {
        const std::string& line = lines.GetLine(i);
        const int position = i - first;
        switch (table) {
        case TABLE_COMPOSE: compose.push_back(ParseCompose(line)); break;
        case TABLE_ITEMS: items.push_back(ParseItem(line, position)); break;
        case TABLE_ANIMATION: animations.push_back(ParseAnimation(line)); break;
        case TABLE_MAGIC: magic.push_back(ParseMagic(line)); break;
        case TABLE_TRAINING: training.push_back(ParseTraining(line, position)); break;
        case TABLE_ATTRIBUTES: attributes.push_back(ParseAttribute(line, position)); break;
        }
    }
}
