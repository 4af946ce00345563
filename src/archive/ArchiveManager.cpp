#include "archive/ArchiveManager.h"

#include <cstring>

#include "base/DebugTrace.h"
#include "archive/FileBuffer.h"
#include "archive/PackArchive.h"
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

void CArchiveManager::Clear() {
    slots_.reset();
    slotCount_ = 0;
    openedCount_ = 0;
    while (LinkNode* node = index_.Head()) {
        index_.Unlink(node);
        delete node->Owner<ArchiveEntry>();
    }
    entryCount_ = 0;
}

CPackArchive* CArchiveManager::GetArchive(int index) {
    if (index < 0 || index >= slotCount_) return nullptr;
    return slots_[index].archive.get();
}

void CArchiveManager::OpenArchive(const char* path, const char* key, BOOL scrambled) {
    if (!path || openedCount_ >= slotCount_) return;
    std::string native = path[0] == '/' ? std::string(path) : ResolveGamePath(CurrentProgramFolder(), path);
    if (native.empty()) return;
    ArchiveSlot& slot = slots_[openedCount_];
    if (!slot.Open(native.c_str(), key, scrambled)) return;
    CPackArchive* archive = slot.archive.get();
    for (int i = 0; i < archive->GetEntryCount(); ++i) {
        char name[ArchiveEntry::kNameSize];
        if (!ArchiveKeyOf(archive->GetEntryName(i), name, sizeof(name))) continue;
        if (name[0] == '\0' || std::strcmp(name, "copyright.dat") == 0) continue;
        ArchiveEntry* entry = new ArchiveEntry();
        std::memcpy(entry->name, name, sizeof(name));
        entry->archiveIndex = openedCount_;
        entry->entryIndex = i;
        LinkNode* tail = index_.Tail();
        if (!tail || ArchiveEntry::CompareName(entry->name, tail->Owner<ArchiveEntry>()->name) > 0) {
            AppendIfLast(entry);
        } else if (!InsertSorted(entry, 0, entryCount_)) {
            delete entry;
        }
    }
    ++openedCount_;
}

void CArchiveManager::AppendIfLast(ArchiveEntry* entry) {
    index_.InsertBefore(&entry->node, nullptr);
    ++entryCount_;
}

LinkNode* CArchiveManager::NodeAt(int position) const {
    if (position < 0) return nullptr;
    LinkNode* node = index_.Head();
    for (int i = 0; node && i < position; ++i) node = node->next;
    return node;
}

BOOL CArchiveManager::InsertSorted(ArchiveEntry* entry, int lo, int hi) {
    // Each probe halves the range, so a sorted index is done in well under
    // this many probes; the bound only keeps a broken one from spinning.
    for (int guard = 0; guard < 64; ++guard) {
        const int mid = lo + (hi - lo) / 2;
        LinkNode* node = NodeAt(mid);
        if (!node) {
            AppendIfLast(entry);
            return TRUE;
        }
        const int order = ArchiveEntry::CompareName(node->Owner<ArchiveEntry>()->name, entry->name);
        if (order == 0) return FALSE;
        if (order > 0) {
            LinkNode* prev = node->prev;
            const int prevOrder = prev ? ArchiveEntry::CompareName(prev->Owner<ArchiveEntry>()->name, entry->name) : -1;
            if (prevOrder == 0) return FALSE;
            if (prevOrder < 0) {
                index_.InsertBefore(&entry->node, node);
                ++entryCount_;
                return TRUE;
            }
            hi = mid;
        } else {
            if (!node->next) {
                AppendIfLast(entry);
                return TRUE;
            }
            lo = mid;
        }
    }
    // Not reached for a sorted index: fall back to a walk.
    for (LinkNode* node = index_.Head(); node; node = node->next) {
        const int order = ArchiveEntry::CompareName(node->Owner<ArchiveEntry>()->name, entry->name);
        if (order == 0) return FALSE;
        if (order > 0) {
            index_.InsertBefore(&entry->node, node);
            ++entryCount_;
            return TRUE;
        }
    }
    AppendIfLast(entry);
    return TRUE;
}

ArchiveEntry* CArchiveManager::SearchRange(const char* key, int lo, int hi) {
    for (;;) {
        const int mid = lo + (hi - lo) / 2;
        LinkNode* node = NodeAt(mid);
        if (!node) return nullptr;
        ArchiveEntry* entry = node->Owner<ArchiveEntry>();
        const int order = ArchiveEntry::CompareName(entry->name, key);
        if (order == 0) return entry;
        if (lo == hi) return nullptr;
        LinkNode* candidate;
        if (order < 0) {
            candidate = node->next;
            lo = mid;
        } else {
            candidate = node->prev;
            hi = mid;
        }
        if (!candidate) return nullptr;
        ArchiveEntry* other = candidate->Owner<ArchiveEntry>();
        if (ArchiveEntry::CompareName(other->name, key) == 0) return other;
        if (hi - lo <= 1) return nullptr;
    }
}

ArchiveEntry* CArchiveManager::FindEntry(const char* path) {
    char key[ArchiveEntry::kNameSize];
    if (!path || !ArchiveKeyOf(path, key, sizeof(key)) || key[0] == '\0') return nullptr;
    return SearchRange(key, 0, entryCount_);
}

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
