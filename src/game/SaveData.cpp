#include "game/SaveData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/DebugTrace.h"
#include "game/DamagedFile.h"
#include "game/GameSystem.h"
#include "platform/Files.h"
#include "platform/Profile.h"

namespace {

void (*g_newGameResetHook)() = nullptr;

// The initial record of each character of a new playthrough.
struct InitialCharacter {
    const char* name;
    int32_t hp, mp, ap, mg, sp, ar;
    std::initializer_list<int> learned;
    std::initializer_list<int> upgraded;
    std::initializer_list<int> slots;
};

// The table is laid out by hand.
// clang-format off
const InitialCharacter kInitialCharacters[kCharacterCount] = {
    {"リセ", 51, 56, 0, 61, 40, 49, {0}, {}, {0}},
    {"ミナ", 55, 51, 0, 56, 42, 51, {12, 13}, {}, {12, 13}},
    {"カノン", 65, 42, 0, 42, 51, 62, {6, 8}, {}, {6, 8}},
    {"セラ", 65, 103, 124, 143, 109, 75, {22}, {}, {22}},
    {"ユイ", 77, 100, 43, 95, 80, 63, {13}, {}, {13}},
    {"アルマ", 73, 95, 0, 503, 319, 192, {3, 4, 5, 8, 9, 10, 11, 14, 16, 19}, {}, {16}},
    {"ルーナ", 402, 329, 0, 377, 305, 420, {1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 14, 15}, {1, 3, 7, 8, 15},
     {4, 5, 32, 12, 14}},
    {"フィオ", 361, 506, 0, 209, 329, 255, {1, 2, 3, 6, 8, 9, 10, 11, 13, 14, 16, 17}, {2, 6, 8, 13},
     {1, 32, 10, 11, 37}},
    {"ネル", 321, 361, 0, 225, 546, 345, {2, 3, 4, 5, 6, 8, 10, 12, 14, 15, 16, 17}, {2, 8, 12, 15},
     {26, 6, 36, 39, 17}},
    {"ソフィア", 562, 458, 0, 626, 225, 480, {0, 3, 4, 5, 7, 8, 10, 12, 14, 16, 17, 20}, {0, 3, 7, 12},
     {24, 4, 5, 31, 10}},
    {"イリス", 319, 333, 0, 436, 428, 382, {0, 2, 4, 5, 7, 8, 9, 11, 12, 14, 16, 22}, {0, 2, 7, 12},
     {24, 4, 31, 8, 11}},
    {"ヴァン", 525, 515, 0, 418, 408, 405, {0, 2, 3, 4, 8, 9, 13, 14, 15, 16, 20, 21, 22}, {}, {0, 2, 13, 16, 20}},
    {"ヴァン", 525, 515, 0, 418, 408, 405, {0, 2, 3, 4, 8, 9, 13, 14, 15, 16, 20, 21, 22}, {}, {0, 2, 13, 16, 20}},
};
// clang-format on

uint32_t Mask(std::initializer_list<int> bits) {
    uint32_t m = 0;
    for (int b : bits) m |= 1u << b;
    return m;
}

void SetInitialRecord(CharacterRecord* r, const InitialCharacter& c) {
    std::memset(r, 0, sizeof(*r));
    std::snprintf(r->name, sizeof(r->name), "%s", c.name);
    const int32_t stats[kStatCount] = {c.hp, c.hp, c.mp, c.mp, c.ap, c.mg, c.sp, c.ar, 0};
    std::memcpy(r->baseStats, stats, sizeof(stats));
    r->equippedItem = -1;
    for (int32_t& s : r->magicSlots) s = -1;
    int i = 0;
    for (int slot : c.slots) r->magicSlots[i++] = slot;
    r->learnedMask = Mask(c.learned);
    r->upgradedMask = Mask(c.upgraded);
}

// `name` is prefix, three digits, suffix (the names of a slot's files).
bool NumberedName(const std::string& name, const std::string& prefix, const std::string& suffix) {
    if (name.size() != prefix.size() + 3 + suffix.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.compare(prefix.size() + 3, suffix.size(), suffix) != 0)
        return false;
    for (size_t i = prefix.size(); i < prefix.size() + 3; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

}  // namespace

std::string LatestSlotFilePath() { return g_game.PlayerFilePath("save\\latest.dat"); }

std::string SaveSlotFilePath(int slot) {
    char name[32];
    std::snprintf(name, sizeof(name), "save\\savedata%03d.dat", slot);
    return g_game.PlayerFilePath(name);
}

CSaveData::CSaveData() {
    std::memset(characters, 0, sizeof(characters));
    std::memset(formation, 0, sizeof(formation));
    std::memset(trainingTotals, 0, sizeof(trainingTotals));
    std::memset(trainingSchedule, 0, sizeof(trainingSchedule));
    std::memset(itemStock, 0, sizeof(itemStock));
    std::memset(carryMasks, 0, sizeof(carryMasks));
    std::memset(flags, 0, sizeof(flags));
    std::memset(registers, 0, sizeof(registers));
}

// A slot number of the latest-slot file, -1 when missing or not a slot
// (`last` the highest slot the key may name). `damaged` is set when the
// key is there but names no slot, or when the "user" key (which every save
// writes) is missing.
static int32_t LatestSlot(const std::string& file, const char* key, int last, bool* damaged) {
    constexpr int kMissing = INT32_MIN;
    const int slot = platform::GetProfileInt(file, "latest", key, kMissing);
    if (slot == kMissing) {
        if (std::strcmp(key, "user") == 0) *damaged = true;
        return -1;
    }
    if (slot >= -1 && slot <= last) return slot;
    DebugTrace("CSaveData::Init // latest.dat: %s=%d is not a slot; ignored\n", key, slot);
    *damaged = true;
    return -1;
}

void CSaveData::Init() {
    RemoveLeftoverTemporaries();
    const std::string latest = LatestSlotFilePath();
    SetAsideLink(latest, "最後にセーブした場所");
    bool damaged = false;
    autoSlot = LatestSlot(latest, "auto", kBattleSlot, &damaged);
    quickSlot = LatestSlot(latest, "quick", kBattleSlot, &damaged);
    lastUserSlot = LatestSlot(latest, "user", kUserSlots - 1, &damaged);
    // The next save rewrites the file; what it held is kept beside first. A
    // file the game wrote is text lines only.
    std::vector<uint8_t> bytes;
    if (platform::ReadWholeFile(latest, &bytes)) {
        damaged = damaged || std::any_of(bytes.begin(), bytes.end(),
                                         [](uint8_t b) { return b < 0x20 && b != '\n' && b != '\r' && b != '\t'; });
        if (damaged) KeepDamagedFile(latest, bytes, "最後にセーブした場所");
    }
    clearKind = 0;
    clearCount = 0;
    ResetForNewGame(0);
}

// Whether `name` is a temporary file of one of the save folder's files:
// "<file>.<tag>.tmp", or "<file>.tmp" of earlier versions.
static bool IsLeftoverTemporary(const std::string& name) {
    for (size_t cut : {sizeof(".tmp") - 1, sizeof(".12345678.tmp") - 1}) {
        if (name.size() <= cut) continue;
        const std::string file = name.substr(0, name.size() - cut);
        const bool known = NumberedName(file, "savedata", ".dat") || NumberedName(file, "tn", ".bmp") ||
                           file == "game.dat" || file == "config.dat" || file == "latest.dat";
        if (known && platform::IsTemporaryNameOf(name, file)) return true;
    }
    return false;
}

void CSaveData::RemoveLeftoverTemporaries() {
    const std::string folder = g_game.PlayerFilePath("save");
    for (const std::string& name : platform::ListFiles(folder)) {
        // What a write cut short by a crash leaves beside the save files,
        // their thumbnails, game.dat, config.dat and latest.dat. A link of
        // such a name goes too: unlinking it never touches what it names.
        if (IsLeftoverTemporary(name) && platform::DeleteFile(folder + "/" + name))
            DebugTrace("CSaveData // removed the left-over %s\n", name.c_str());
    }
}

void CSaveData::ResetForNewGame(int newClearKind) {
    for (int t = 0; t < kTraineeCount; ++t)
        for (int p = 0; p < 5; ++p) trainingSchedule[t * 5 + p] = p;
    for (int t = 0; t < kTraineeCount; ++t) {
        if (newClearKind != 0) carryMasks[t] |= characters[t].learnedMask;
        else carryMasks[t] = 0;
    }
    for (int i = 0; i < kCharacterCount; ++i) {
        SetInitialRecord(&characters[i], kInitialCharacters[i]);
        formation[i] = FormationSlot{0, (i % 9) % 3, (i % 9) / 3};
    }
    if (newClearKind == 0) std::memset(itemStock, 0, sizeof(itemStock));
    std::memset(flags, 0, sizeof(flags));
    for (int n = 0; n < kRegisterCount; ++n) {
        if (newClearKind != 0 && n >= 200 && n <= 259) continue;  // owned equipment carries over
        registers[n] = 0;
    }
    log.clear();
    if (newClearKind == 0) clearCount = 0;
    // The before-choice and before-battle saves belong to the old playthrough.
    platform::DeleteFile(SaveSlotFilePath(111));
    platform::DeleteFile(SaveSlotFilePath(112));
    // The battle's MVP scores and drop list go with the old playthrough.
    if (g_newGameResetHook) g_newGameResetHook();
}

void CSaveData::SetNewGameResetHook(void (*hook)()) { g_newGameResetHook = hook; }

void CSaveData::SetFlag(int n, BOOL on) {
    if (n < 0 || n >= kFlagCount) {
        DebugTrace("CSaveData::SetFlag // flag %d out of range\n", n);
        return;
    }
    const uint32_t bit = 1u << (n % 32);
    if (on) flags[n / 32] |= bit;
    else flags[n / 32] &= ~bit;
}

int CSaveData::TestFlag(int n) const {
    if (n < 0 || n >= kFlagCount) {
        DebugTrace("CSaveData::TestFlag // flag %d out of range\n", n);
        return 0;
    }
    return (flags[n / 32] >> (n % 32)) & 1u ? 1 : 0;
}

int32_t CSaveData::GetRegister(int n) const {
    if (n < 0 || n >= kRegisterCount) {
        DebugTrace("CSaveData::GetRegister // register %d out of range\n", n);
        return 0;
    }
    return registers[n];
}

void CSaveData::SetRegister(int n, int32_t value) {
    if (n < 0 || n >= kRegisterCount) {
        DebugTrace("CSaveData::SetRegister // register %d out of range\n", n);
        return;
    }
    registers[n] = value;
}

void CSaveData::AddLogEntry(const LogEntry& entry) {
    log.push_back(entry);
    log.back().text[sizeof(entry.text) - 1] = '\0';
    while (log.size() > kMaxLogEntries) log.pop_front();
}

int32_t SumHeld(int64_t a, int64_t b) { return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

void AddStats(int32_t out[kStatCount], const int32_t a[kStatCount], const int32_t b[kStatCount]) {
    for (int i = 0; i < kStatCount; ++i) out[i] = SumHeld(a[i], b[i]);
}

void TotalStats(int32_t out[kStatCount], int character) {
    if (character < 0 || character >= kCharacterCount) {
        for (int i = 0; i < kStatCount; ++i) out[i] = 0;
        return;
    }
    const CharacterRecord& r = g_game.saveData.characters[character];
    AddStats(out, r.baseStats, r.equipmentBonus);
}

void ClampStats(int32_t stats[kStatCount]) {
    for (int i = 0; i < kStatCount - 1; ++i) {
        if (stats[i] > 899) stats[i] = 899;
    }
    if (stats[STAT_ST] < 0) stats[STAT_ST] = 0;
}
