// The voices a caster calls out when an effect's cast begins: the magic
// voices by caster and skill ("VBA00_21"), built at compile time, and the
// special skills' voices of the five heroines.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

struct CastVoiceName {
    char text[9];
    constexpr bool Empty() const { return text[0] == '\0'; }
};

constexpr int kCastVoiceRows = 13, kCastVoiceColumns = 24;

namespace cast_voice_detail {

// Rows 0..10 by their letter; rows 11 and 12 have no voices.
inline constexpr char kRowLetters[] = "ABCDFEHIJKL";
constexpr int kLetteredRows = 11;

constexpr uint32_t Columns(std::initializer_list<int> columns) {
    uint32_t mask = 0;
    for (int c : columns) mask |= 1u << c;
    return mask;
}
constexpr uint32_t kAllColumns = (1u << kCastVoiceColumns) - 1;
// The columns that hold a voice, per row.
inline constexpr uint32_t kRowColumns[kCastVoiceRows] = {
    kAllColumns,
    kAllColumns,
    kAllColumns,
    kAllColumns,
    kAllColumns,
    Columns({3, 4, 5, 8, 9, 10, 11, 14, 16, 19, 22}),
    Columns({1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 14, 15}),
    Columns({1, 2, 3, 6, 8, 9, 10, 11, 13, 14, 16, 17}),
    Columns({2, 3, 4, 5, 6, 8, 10, 12, 14, 15, 16, 17}),
    Columns({0, 3, 4, 5, 7, 8, 10, 12, 14, 16, 17, 20}),
    Columns({0, 2, 4, 5, 7, 8, 9, 11, 12, 14, 16, 22}),
    0,
    0,
};

// The voice file's number of a column: the columns come in four groups of
// six whose files are numbered from 0, 21, 14 and 7.
constexpr int FileNumber(int column) {
    return column < 6 ? column : column < 12 ? column + 15 : column < 18 ? column + 2 : column - 11;
}

constexpr CastVoiceName Name(int row, int column) {
    if (row >= kLetteredRows || !(kRowColumns[row] >> column & 1u)) return CastVoiceName{};
    const int number = FileNumber(column);
    CastVoiceName n{"VB?00_nn"};
    n.text[2] = kRowLetters[row];
    n.text[6] = static_cast<char>('0' + number / 10);
    n.text[7] = static_cast<char>('0' + number % 10);
    return n;
}

}  // namespace cast_voice_detail

using CastVoiceRow = std::array<CastVoiceName, kCastVoiceColumns>;

// Row: the caster (party characters 0..12, enemies of animation sets 13..17
// on rows 6..10); column: the skill id mod 24. An empty name: no voice.
inline constexpr std::array<CastVoiceRow, kCastVoiceRows> CastVoiceTable = [] {
    std::array<CastVoiceRow, kCastVoiceRows> table{};
    for (int r = 0; r < kCastVoiceRows; ++r)
        for (int c = 0; c < kCastVoiceColumns; ++c) table[r][c] = cast_voice_detail::Name(r, c);
    return table;
}();

// The special skills' voices (stage ids 88..92, characters 0..4).
inline constexpr const char* kSpecialCastVoices[5] = {"VBA02_00", "VBB02_00", "VBC02_00", "VBD02_00", "VBF02_00"};

// The voice of a cast: the effect's stage id, the caster's side, the id
// and animation set of the unit standing on the caster's cell (-1 when
// none stands there) and the skill's id. Null: no voice.
const char* CastVoiceFor(int stageId, int casterSide, int unitId, int unitAnimSet, int skillId);
