// The persistent state of one playthrough: what a save file carries besides
// the blocks of the scene, the battle, the battle pool and the script host.
// One instance, a member of the main game object.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/Types.h"

constexpr int kCharacterCount = 13;
constexpr int kTraineeCount = 5;
constexpr int kStatCount = 9;
constexpr int kMagicSlotCount = 6;
constexpr int kItemStockCount = 28;
constexpr int kFlagCount = 3200;
constexpr int kFlagWords = kFlagCount / 32;
constexpr int kRegisterCount = 2000;
constexpr int kMaxLogEntries = 60;

// The nine stats, in the order of every stat block.
enum Stat { STAT_HP, STAT_HP_MAX, STAT_MP, STAT_MP_MAX, STAT_AP, STAT_MG, STAT_SP, STAT_AR, STAT_ST };

struct CharacterRecord {
    char name[32];
    int32_t baseStats[kStatCount];
    int32_t equipmentBonus[kStatCount];
    int32_t equippedItem;              // item row, -1 none
    int32_t magicSlots[kMagicSlotCount];  // -1 empty, 0..23 magic, 24..47 upgraded
    uint32_t learnedMask;
    uint32_t upgradedMask;
};
static_assert(sizeof(CharacterRecord) == 140, "a character record is 140 bytes");

// The layout of a grid cell: side (0 the party grid), column, row.
struct FormationSlot {
    int32_t side;
    int32_t column;
    int32_t row;
};
static_assert(sizeof(FormationSlot) == 12, "a formation slot is 12 bytes");

struct LogEntry {
    int32_t namePlateCell;
    int32_t markCell;
    char text[256];
};
static_assert(sizeof(LogEntry) == 264, "a log entry is 264 bytes");

class CSaveData {
public:
    CSaveData();

    // Reads the latest-slot file, clears the clear data and starts a new
    // game.
    void Init();
    void ResetForNewGame(int clearKind);

    // Flags 0..3199 and registers 0..1999; numbers outside are refused
    // (traced): a write does nothing, a read gives 0.
    void SetFlag(int n, BOOL on);
    int TestFlag(int n) const;
    int32_t GetRegister(int n) const;
    void SetRegister(int n, int32_t value);

    // Appends a copy; the oldest goes once there are more than 60.
    void AddLogEntry(const LogEntry& entry);

    int32_t autoSlot = -1;
    int32_t quickSlot = -1;
    int32_t lastUserSlot = -1;
    int32_t headerWord = 0;
    int32_t clearKind = 0;
    int32_t clearCount = 0;
    CharacterRecord characters[kCharacterCount];
    FormationSlot formation[kCharacterCount];
    int32_t trainingTotals[kTraineeCount][kStatCount];
    int32_t trainingSchedule[kTraineeCount * 5];
    int32_t itemStock[kItemStockCount];
    uint32_t carryMasks[kTraineeCount];
    uint32_t flags[kFlagWords];
    int32_t registers[kRegisterCount];
    std::deque<LogEntry> log;
};

// The latest-slot file under the program folder.
std::string LatestSlotFilePath();
// The file of a save slot ("save\savedata%03d.dat").
std::string SaveSlotFilePath(int slot);

void AddStats(int32_t out[kStatCount], const int32_t a[kStatCount], const int32_t b[kStatCount]);
// Base stats plus equipment bonus of one character.
void TotalStats(int32_t out[kStatCount], int character);
// The first eight stats at most 899, ST at least 0.
void ClampStats(int32_t stats[kStatCount]);
