/*
 * Finds game files by bare lowercase name across several opened archives and reads them.
 * OpenArchive fills the next slot and merges that archive's names into sorted_, while index_ links
 * the same entries in the same order. FindEntry searches sorted_, and the read methods follow the
 * entry's archive and entry numbers back to a slot; ReadFile alone turns to a loose file when no
 * archive lists the name. Init has to come before OpenArchive, since nothing opens without slots.
 */
#include "archive/ArchiveManager.h"

#include <algorithm>
#include <cstring>

#include "archive/FileBuffer.h"
#include "archive/PackArchive.h"
#include "base/DebugTrace.h"
#include "platform/Files.h"

CArchiveManager g_archiveManager;

namespace {

const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    }
    return base;
}

std::string CurrentProgramFolder() { return platform::ProgramFolder(); }

}  // namespace

// Drops the folders and lowers ASCII letters, so "CG\Title.BMP" becomes "title.bmp" and files of
// the same name in different folders share one key. A name that does not fit with its terminator
// is refused, not cut, and out stays unwritten.
BOOL ArchiveKeyOf(const char* path, char* out, size_t size) {
    const char* base = BaseName(path);
    const size_t length = std::strlen(base);
    if (length + 1 > size) return FALSE;
    for (size_t i = 0; i <= length; ++i) {
        const char c = base[i];
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return TRUE;
}

// Walks the path one part at a time, matching each to the real spelling on disk whatever its case.
// A part that is not found keeps the spelling given, so a result does not prove that the file
// exists. Empty parts and "." are skipped, and a path made only of those gives an empty string.
std::string ResolveGamePath(const std::string& folder, std::string_view relativePath) {
    if (relativePath.empty() || relativePath.front() == '\\' || relativePath.front() == '/') return {};
    std::string current = folder;
    size_t at = 0;
    bool any = false;
    while (at <= relativePath.size()) {
        size_t end = relativePath.find_first_of("\\/", at);
        if (end == std::string_view::npos) end = relativePath.size();
        std::string_view part = relativePath.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        // ".." would climb out of the program folder; a colon names a drive
        // (or an alternate stream) on the system the paths were written for.
        if (part == ".." || part.find(':') != std::string_view::npos) return {};
        std::string found = platform::FindFileNoCase(current, part);
        current += '/';
        current += found.empty() ? std::string(part) : found;
        any = true;
    }
    return any ? current : std::string();
}

// Compares as unsigned bytes, so bytes from 0x80 up sort after ASCII. "ab" against "abc" stops at
// 0 against 'c' and gives -99.
int ArchiveEntry::CompareName(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return static_cast<int>(*x) - static_cast<int>(*y);
}

ArchiveSlot::ArchiveSlot() = default;

ArchiveSlot::~ArchiveSlot() {
    if (archive) archive->Close();
}

BOOL ArchiveSlot::Open(const char* path, const char* key, BOOL scrambled) {
    archive = std::make_unique<CPackArchive>();
    if (!archive->Open(path, scrambled)) {
        archive.reset();
        return FALSE;
    }
    // The key is set only when it is exactly 8 characters long; with any other length, or null,
    // the archive still opens but SetKey is not called.
    if (key && std::strlen(key) == 8) archive->SetKey(reinterpret_cast<const unsigned char*>(key));
    return TRUE;
}

CArchiveManager::CArchiveManager() = default;

CArchiveManager::~CArchiveManager() { Clear(); }

void CArchiveManager::Init(int slotCount) {
    Clear();
    if (slotCount <= 0) return;
    slots_ = std::make_unique<ArchiveSlot[]>(static_cast<size_t>(slotCount));
    slotCount_ = slotCount;
}

// Frees the entries, which the manager owns, so pointers from FindEntry or GetArchive must not be
// kept across this call or Init.
void CArchiveManager::Clear() {
    ++generation_;
    slots_.reset();
    slotCount_ = 0;
    openedCount_ = 0;
    while (LinkNode* node = index_.Head()) {
        // The node is part of the entry, so it has to leave the list before the entry is deleted.
        index_.Unlink(node);
        delete node->Owner<ArchiveEntry>();
    }
    sorted_.clear();
}

CPackArchive* CArchiveManager::GetArchive(int index) {
    if (index < 0 || index >= slotCount_) return nullptr;
    return slots_[index].archive.get();
}

void CArchiveManager::OpenArchive(const char* path, const char* key, BOOL scrambled) {
    if (!path || openedCount_ >= slotCount_) return;
    std::string native = path[0] == '/' ? std::string(path) : ResolveGamePath(CurrentProgramFolder(), path);
    if (native.empty()) return;
    // The slot counts as taken only once the open succeeds, so a failed archive leaves it for the
    // next call.
    ArchiveSlot& slot = slots_[openedCount_];
    if (!slot.Open(native.c_str(), key, scrambled)) return;
    CPackArchive* archive = slot.archive.get();
    std::vector<ArchiveEntry*> added;
    added.reserve(static_cast<size_t>(archive->GetEntryCount()));
    for (int i = 0; i < archive->GetEntryCount(); ++i) {
        char name[ArchiveEntry::kNameSize];
        if (!ArchiveKeyOf(archive->GetEntryName(i), name, sizeof(name))) continue;
        if (name[0] == '\0' || std::strcmp(name, "copyright.dat") == 0) continue;
        ArchiveEntry* entry = new ArchiveEntry();
        std::memcpy(entry->name, name, std::strlen(name) + 1);
        entry->archiveIndex = openedCount_;
        entry->entryIndex = i;
        added.push_back(entry);
    }
    IndexEntries(added);
    ++openedCount_;
    ++generation_;
}

CArchiveManager::SortKey CArchiveManager::KeyOf(ArchiveEntry* entry) {
    // Names are zero-filled past their end, and a zero byte sorts before
    // every other, as the terminator does in a byte-wise comparison.
    uint64_t prefix = 0;
    // Packs the first byte highest, so comparing integers orders names as comparing bytes would:
    // "a.dat" gives 0x612E646174000000.
    for (int i = 0; i < 8; ++i) prefix = (prefix << 8) | static_cast<unsigned char>(entry->name[i]);
    return {prefix, entry};
}

bool CArchiveManager::Before(const SortKey& a, const SortKey& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if ((a.prefix & 0xFF) == 0) return false;  // both end within the prefix: equal
    return ArchiveEntry::CompareName(a.entry->name + 8, b.entry->name + 8) < 0;
}

// Takes ownership of the entries and merges them into sorted_. A name that is already indexed
// keeps its old entry and the new one is deleted, so archives opened earlier win.
void CArchiveManager::IndexEntries(const std::vector<ArchiveEntry*>& entries) {
    std::vector<SortKey> added;
    added.reserve(entries.size());
    for (ArchiveEntry* entry : entries) added.push_back(KeyOf(entry));
    // Stable, so of equal names within the archive the first in table order
    // comes first and is the one kept.
    std::stable_sort(added.begin(), added.end(), Before);
    std::vector<SortKey> merged;
    merged.reserve(sorted_.size() + added.size());
    size_t old = 0;
    const SortKey* last = nullptr;
    for (const SortKey& key : added) {
        while (old < sorted_.size() && Before(sorted_[old], key)) merged.push_back(sorted_[old++]);
        // Neither key sorting before the other means equal names. The first test looks for the
        // name in earlier archives, the second for a repeat within this one.
        const bool indexed = (old < sorted_.size() && !Before(key, sorted_[old])) || (last && !Before(*last, key));
        if (indexed) {
            delete key.entry;
            continue;
        }
        merged.push_back(key);
        last = &key;
    }
    merged.insert(merged.end(), sorted_.begin() + static_cast<std::ptrdiff_t>(old), sorted_.end());
    sorted_ = std::move(merged);
    // Relink the list in the array's order.
    while (LinkNode* node = index_.Head()) index_.Unlink(node);
    for (const SortKey& key : sorted_) index_.InsertBefore(&key.entry->node, nullptr);
}

ArchiveEntry* CArchiveManager::FindEntry(const char* path) {
    char key[ArchiveEntry::kNameSize];
    if (!path || !ArchiveKeyOf(path, key, sizeof(key)) || key[0] == '\0') return nullptr;
    ArchiveEntry probe;
    std::memcpy(probe.name, key, std::strlen(key) + 1);
    const SortKey wanted = KeyOf(&probe);
    const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), wanted, Before);
    // lower_bound gives the first entry not before the wanted name; it is a match only if the
    // wanted name is not before it either.
    if (at == sorted_.end() || Before(wanted, *at)) return nullptr;
    return at->entry;
}

BOOL CArchiveManager::ArchivedSize(const char* path, unsigned* size) {
    ArchiveEntry* entry = path && path[0] ? FindEntry(path) : nullptr;
    CPackArchive* archive = entry ? GetArchive(entry->archiveIndex) : nullptr;
    if (!archive || !archive->EntryIsReadable(entry->entryIndex)) return FALSE;
    *size = archive->GetEntrySize(entry->entryIndex);
    return TRUE;
}

BOOL CArchiveManager::ReadFileSpans(const char* path, const UnpackSpan* spans, int count) {
    ArchiveEntry* entry = path && path[0] ? FindEntry(path) : nullptr;
    CPackArchive* archive = entry ? GetArchive(entry->archiveIndex) : nullptr;
    return archive && archive->ReadEntrySpans(entry->entryIndex, spans, count);
}

// An archived entry that is unreadable or fails to load does not fall back to disk; a loose file
// is tried only for a name that is not indexed.
BOOL CArchiveManager::ReadFile(CDataFile* file) {
    BOOL ok = FALSE;
    if (file->path[0] != '\0') {
        if (ArchiveEntry* entry = FindEntry(file->path)) {
            CPackArchive* archive = GetArchive(entry->archiveIndex);
            if (archive && archive->EntryIsReadable(entry->entryIndex) &&
                file->Alloc(archive->GetEntrySize(entry->entryIndex))) {
                ok = archive->ReadEntry(entry->entryIndex, file->data);
            }
        } else {
            std::string native = ResolveGamePath(CurrentProgramFolder(), file->RelativePath());
            if (!native.empty()) ok = file->LoadFromDisk(native.c_str(), FALSE);
        }
    }
    if (!ok) DebugTrace("ファイルの読み込みに失敗しました.(%s)\n", file->path);
    return ok;
}
