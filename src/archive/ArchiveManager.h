// The single service through which every asset is read: up to a fixed
// number of open PACK archives and one index of all their entries, sorted by
// lower-cased file name and extension. A request is served from the archive
// entry of the same base name, whatever directory either side names; only
// when no archive has one is the loose file under the program folder read.
#pragma once

#include "base/LinkList.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDataFile;
class CPackArchive;

struct ArchiveEntry {
    static constexpr int kNameSize = 260;

    ArchiveEntry() : node(this) {}
    // Byte-wise unsigned comparison of the NUL-terminated names.
    static int CompareName(const char* a, const char* b);

    LinkNode node;
    char name[kNameSize] = {};
    int archiveIndex = 0;
    int entryIndex = 0;
};

class ArchiveSlot {
public:
    ArchiveSlot();
    ArchiveSlot(const ArchiveSlot&) = delete;
    ArchiveSlot& operator=(const ArchiveSlot&) = delete;
    virtual ~ArchiveSlot();

    // `path` is a native path. The key is set only when it has exactly 8
    // characters.
    BOOL Open(const char* path, const char* key, BOOL scrambled);

    std::unique_ptr<CPackArchive> archive;
};

struct UnpackSpan;

class CArchiveManager {
public:
    CArchiveManager();
    CArchiveManager(const CArchiveManager&) = delete;
    CArchiveManager& operator=(const CArchiveManager&) = delete;
    virtual ~CArchiveManager();
    virtual void Init(int slotCount);
    virtual void Clear();

    // `path` relative to the program folder ("data\\data00.pak"), or an
    // absolute native path.
    void OpenArchive(const char* path, const char* key, BOOL scrambled);
    BOOL ReadFile(CDataFile* file);
    // For a part of a large archived file: its unpacked size, then runs of
    // its bytes (see CPackArchive::ReadEntrySpans). FALSE for a loose file
    // and an entry of another packing, which are read whole.
    BOOL ArchivedSize(const char* path, unsigned* size);
    BOOL ReadFileSpans(const char* path, const UnpackSpan* spans, int count);
    ArchiveEntry* FindEntry(const char* path);
    CPackArchive* GetArchive(int index);

    int GetSlotCount() const { return slotCount_; }
    int GetOpenedCount() const { return openedCount_; }
    const CLinkList& Index() const { return index_; }
    // Changes whenever the set of archives does (opened, cleared): what was
    // decoded from an entry is the same while it stays.
    uint64_t Generation() const { return generation_; }

private:
    // Merges one archive's entries (in table order) into the index. Of
    // entries with equal names the one indexed first wins; later ones are
    // deleted.
    void IndexEntries(const std::vector<ArchiveEntry*>& added);

    // The index twice over: the list in name order, and the same entries in
    // a sorted array that lookups bisect, so a lookup costs O(log N) and
    // opening an archive O(N log N) whatever the number of entries.
    // The array holds each name's first eight bytes as a big-endian number
    // beside the entry, so most comparisons never touch the entries.
    struct SortKey {
        uint64_t prefix;
        ArchiveEntry* entry;
    };
    static SortKey KeyOf(ArchiveEntry* entry);
    static bool Before(const SortKey& a, const SortKey& b);

    CLinkList index_;
    std::vector<SortKey> sorted_;
    std::unique_ptr<ArchiveSlot[]> slots_;
    int slotCount_ = 0;
    int openedCount_ = 0;
    uint64_t generation_ = 0;
};

extern CArchiveManager g_archiveManager;

// The lookup key of a path: its file name and extension, ASCII lower-cased.
// FALSE when it would not fit in `size` bytes.
BOOL ArchiveKeyOf(const char* path, char* out, size_t size);

// The native path of a game path relative to the program folder: backslashes
// become slashes and every component is matched without regard to case.
// Empty for a path that would leave the folder (absolute, a drive, "..").
std::string ResolveGamePath(const std::string& folder, std::string_view relativePath);
