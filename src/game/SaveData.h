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
    int32_t equippedItem;                 // item row, -1 none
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

// The 92-byte header of a save file, as the save and load screens list it.
struct SaveHeader {
    int32_t headerWord = 0;
    int32_t clearKind = 0;
    int32_t clearCount = 0;
    uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, zero = 0;
    char title[64] = {};
};
constexpr size_t kSaveHeaderBytes = 92;
constexpr int kUserSlots = 100;  // slots 0..99
constexpr int kQuickSlot = 110;
constexpr int kChoiceSlot = 111;
constexpr int kBattleSlot = 112;

// What the slot lists show of one slot, from a single bounded read of its
// file.
struct SlotSummary {
    bool exists = false;        // something stands under the slot's name
    bool versionError = false;  // its first bytes are another version's
    bool loadable = false;      // it reads whole as a save (what Load checks)
    // The header of a loadable file, or of one whose version is wrong (the
    // title "SAVEDATA Version Error."); empty otherwise.
    SaveHeader header;
};

class CSaveData {
public:
    CSaveData();

    // Removes what writes cut short left behind, reads the latest-slot file
    // (a key that names no slot reads as missing), clears the clear data and
    // starts a new game.
    void Init();
    // Deletes the temporary files of the save folder's writes.
    static void RemoveLeftoverTemporaries();
    void ResetForNewGame(int clearKind);
    // Called at the end of every new-game reset (the battle clears its
    // rewards there); the program sets it.
    static void SetNewGameResetHook(void (*hook)());

    // Flags 0..3199 and registers 0..1999; numbers outside are refused
    // (traced): a write does nothing, a read gives 0.
    void SetFlag(int n, BOOL on);
    int TestFlag(int n) const;
    int32_t GetRegister(int n) const;
    void SetRegister(int n, int32_t value);

    // Appends a copy; the oldest goes once there are more than 60.
    void AddLogEntry(const LogEntry& entry);

    // Save files ("save\savedata%03d.dat"): slots 0..99 are the player's,
    // 110 quick, 111 before a choice, 112 before a battle. The file methods
    // belong to the save library (save/SaveFile.cpp), which those who save
    // and load link.
    static std::string GetSlotPath(int slot);
    static BOOL SlotExists(int slot);
    // Saves with the scene's save title ("クリアーデータ" after a clear).
    // The new file replaces the old one only once it is whole; FALSE (and
    // the old file kept) when it cannot be written.
    BOOL Save(int slot);
    BOOL WriteFile(const std::string& path, const char* title);
    // TRUE when the slot was read; a missing, damaged or foreign file fails
    // before anything of the live state changes. A load that succeeds
    // deletes the before-choice save; one that fails keeps it. Every value
    // comes back as it was saved: the users of a value hold it to what they
    // can use.
    BOOL Load(int slot);
    BOOL LoadFile(const std::string& path);
    // Whether the slot's file reads whole as a save (what Load checks
    // before it changes anything); nothing changes.
    static BOOL SlotLoadable(int slot);
    // The slot for the lists, its file read once: a file larger than any
    // save a load accepts is not read and counts as damaged.
    static SlotSummary InspectSlot(int slot);
    // The header from the first bytes of the slot's file; a wrong version
    // gives the title "SAVEDATA Version Error." and FALSE; a missing file
    // FALSE, out untouched.
    static BOOL ReadHeader(int slot, SaveHeader* out);
    // The most bytes a save file that a load accepts can hold.
    static size_t MaxFileBytes();
    // Replaces the title of an existing save (the player's comment).
    static BOOL SetComment(int slot, const char* text);
    // The title as a save stores it: at most 30 bytes of whole characters.
    static void CutTitle(const char* title, char out[31]);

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

// Tells the player that a save could not be written: the dialogue's
// single-button form, pushed over the stage that saved (save library).
void PushSaveFailedNotice();
// Tells the player that a save could not be loaded, in the same form.
void PushLoadFailedNotice();

// The latest-slot file under the program folder.
std::string LatestSlotFilePath();
// The file of a save slot ("save\savedata%03d.dat").
std::string SaveSlotFilePath(int slot);

// a + b held at the ends of int32 instead of wrapping: a loaded value may
// be any number, and what adds to it must stay defined.
int32_t SumHeld(int64_t a, int64_t b);
// out = a + b per stat, held within int32 instead of wrapping.
void AddStats(int32_t out[kStatCount], const int32_t a[kStatCount], const int32_t b[kStatCount]);
// Base stats plus equipment bonus of one character.
void TotalStats(int32_t out[kStatCount], int character);
// The first eight stats at most 899, ST at least 0.
void ClampStats(int32_t stats[kStatCount]);
