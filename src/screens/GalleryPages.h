// The extras galleries' page tables: which pictures each thumbnail of the
// picture gallery stands for, which scene functions the replay gallery
// starts, and the completion figures both galleries show. What is seen or
// unlocked lives in the persistent record (game.dat).
#pragma once

#include <cstdint>

struct GameDatRecord;

// One thumbnail of the picture gallery: its pictures in viewing order
// (empty names at the end) and, for character pictures, the background
// they are shown over.
struct CgGallerySlot {
    char names[10][32];
    char base[32];
};
static_assert(sizeof(CgGallerySlot) == 352);

struct CgGalleryPage {
    char sheet[32];  // the thumbnail sheet "data\adv\title\%s.bmp"
    int32_t count;   // slots used, 1..9
    CgGallerySlot slots[9];
    int32_t ids[9];  // the slot's cg bit: page x 9 + slot
};
static_assert(sizeof(CgGalleryPage) == 3240);

struct ReplayPage {
    char sheet[32];
    int32_t count;
    char labels[9][32];  // the scene functions
    int32_t bits[9];     // the replay bit of each slot, -1 where empty
};
static_assert(sizeof(ReplayPage) == 360);

constexpr int kCgPageCount = 24;
constexpr int kReplayPageCount = 7;
constexpr int kCgGroupCount = 8;
constexpr int kReplayGroupCount = 7;

// The picture gallery's character tabs: first page and page count.
struct CgGroup {
    int first;
    int count;
};
constexpr CgGroup kCgGroups[kCgGroupCount] = {{0, 3}, {3, 3}, {6, 3}, {9, 2}, {11, 2}, {13, 2}, {15, 6}, {21, 3}};

// Copies a page record; FALSE (and a zeroed record) for a page outside the
// table.
bool GetCgPage(CgGalleryPage* out, int page);
bool GetReplayPage(ReplayPage* out, int page);
// The number of non-empty names of a slot (the first empty one ends it).
int SlotPictureCount(const CgGallerySlot& slot);

// Marks every slot that lists `name` (any case) as seen in the record.
void MarkPictureSeen(GameDatRecord& record, const char* name);
// Percentages of a character tab: seen slots of its pages against their
// used slots, and unlocked scenes of its replay page against its entries.
// 0 for a group outside the tables.
int CgCompletion(const GameDatRecord& record, int group);
int ReplayCompletion(const GameDatRecord& record, int group);
// The completion grade cell: 0 for 0 %, 1..4 for each quarter begun, 5 for
// 100 %.
int CompletionGrade(int percent);
