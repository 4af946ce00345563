// Save files: the version, the header, the game state, then the blocks of
// the scene, the battle, the battle pool and the script host. A save is
// built in memory and replaces the old file only once it is whole; a load
// checks the whole file before it changes anything of the running game.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/DebugTrace.h"
#include "base/LittleEndian.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/TextHelpers.h"
#include "platform/BoundedRead.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "save/SaveBlocks.h"

namespace {

constexpr char kVersion[4] = {'0', '1', '1', '\0'};
constexpr size_t kStateBytes = 1820 + 156 + 180 + 100 + 112 + 400 + 8000 + 20;  // to the log count
constexpr size_t kLogOffset = 4 + kSaveHeaderBytes + kStateBytes;               // the log count's offset
static_assert(kLogOffset == 10884, "the log count sits at offset 10884");
constexpr int32_t kMaxLogEntriesInFile = 100000;

class Out {
public:
    void Bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        v.insert(v.end(), b, b + n);
    }
    void I32(int32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
    }
    void U16(uint16_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    }
    void Ints(const int32_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) I32(p[i]);
    }
    void Words(const uint32_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) I32(static_cast<int32_t>(p[i]));
    }
    std::vector<uint8_t> v;
};

class In {
public:
    In(const std::vector<uint8_t>& b) : b_(b) {}
    bool Has(size_t n) const { return pos_ + n <= b_.size(); }
    size_t Left() const { return b_.size() - pos_; }
    const uint8_t* Here() const { return b_.data() + pos_; }
    void Skip(size_t n) { pos_ += n; }
    int32_t I32() {
        const uint8_t* p = Here();
        pos_ += 4;
        return LoadLeInt32(p);
    }
    uint16_t U16() {
        const uint8_t* p = Here();
        pos_ += 2;
        return static_cast<uint16_t>(p[0] | p[1] << 8);
    }
    void Ints(int32_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) p[i] = I32();
    }
    void Words(uint32_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint32_t>(I32());
    }
    void Bytes(void* out, size_t n) {
        std::memcpy(out, Here(), n);
        pos_ += n;
    }

private:
    const std::vector<uint8_t>& b_;
    size_t pos_ = 0;
};

void WriteHeader(Out& o, const SaveHeader& h) {
    o.I32(h.headerWord);
    o.I32(h.clearKind);
    o.I32(h.clearCount);
    for (uint16_t f : {h.year, h.month, h.dayOfWeek, h.day, h.hour, h.minute, h.second, h.zero}) o.U16(f);
    o.Bytes(h.title, sizeof(h.title));
}

SaveHeader ReadHeaderFields(In& in) {
    SaveHeader h;
    h.headerWord = in.I32();
    h.clearKind = in.I32();
    h.clearCount = in.I32();
    uint16_t* f[] = {&h.year, &h.month, &h.dayOfWeek, &h.day, &h.hour, &h.minute, &h.second, &h.zero};
    for (uint16_t* p : f) *p = in.U16();
    in.Bytes(h.title, sizeof(h.title));
    h.title[sizeof(h.title) - 1] = '\0';
    return h;
}

void WriteCharacter(Out& o, const CharacterRecord& c) {
    o.Bytes(c.name, sizeof(c.name));
    o.Ints(c.baseStats, kStatCount);
    o.Ints(c.equipmentBonus, kStatCount);
    o.I32(c.equippedItem);
    o.Ints(c.magicSlots, kMagicSlotCount);
    o.I32(static_cast<int32_t>(c.learnedMask));
    o.I32(static_cast<int32_t>(c.upgradedMask));
}

void ReadCharacter(In& in, CharacterRecord* c) {
    in.Bytes(c->name, sizeof(c->name));
    c->name[sizeof(c->name) - 1] = '\0';
    in.Ints(c->baseStats, kStatCount);
    in.Ints(c->equipmentBonus, kStatCount);
    c->equippedItem = in.I32();
    in.Ints(c->magicSlots, kMagicSlotCount);
    c->learnedMask = static_cast<uint32_t>(in.I32());
    c->upgradedMask = static_cast<uint32_t>(in.I32());
}

// Everything a load reads, before any of it reaches the running game.
struct LoadedSave {
    SaveHeader header;
    CSaveData state;
    std::vector<LogEntry> log;
    // The service blocks as stored; a save made after a clear may end
    // after the battle block.
    std::vector<uint8_t> blocks[kSaveBlockCount];
    int blockCount = 0;
};

SaveBlockOwner g_owners[kSaveBlockCount];
SaveFileHooks g_hooks;

// Takes one service block from the file: false when it has no owner or the
// owner refuses it.
bool TakeBlock(In& in, SaveBlockId id, LoadedSave* out) {
    const SaveBlockOwner& owner = g_owners[id];
    const size_t used = owner.check ? owner.check(in.Here(), in.Left()) : 0;
    if (used == 0 || used > in.Left()) return false;
    out->blocks[id].assign(in.Here(), in.Here() + used);
    out->blockCount = id + 1;
    in.Skip(used);
    return true;
}

// Restores the first `count` blocks of a load.
void RestoreBlocks(const LoadedSave& l, int count) {
    for (int id = 0; id < l.blockCount && id < count; ++id) {
        if (g_owners[id].restore) g_owners[id].restore(l.blocks[id].data(), l.blocks[id].size());
    }
}

bool VersionMatches(const std::vector<uint8_t>& bytes) {
    char found[5] = {};
    std::memcpy(found, bytes.data(), 4);
    const int expected = std::atoi(kVersion), got = std::atoi(found);
    if (got != expected) {
        DebugTrace("セーブデータのバージョンが違います.%d :: %d\n", expected, got);
        return false;
    }
    return true;
}

// The header of a file's first bytes; a file too short or of another
// version gives the title "SAVEDATA Version Error.".
bool HeaderFromBytes(const std::vector<uint8_t>& bytes, SaveHeader* out) {
    *out = SaveHeader{};
    if (bytes.size() < 4 + kSaveHeaderBytes || !VersionMatches(bytes)) {
        std::snprintf(out->title, sizeof(out->title), "%s", "SAVEDATA Version Error.");
        return false;
    }
    In in(bytes);
    in.Skip(4);
    *out = ReadHeaderFields(in);
    return true;
}

// A slot's file whole, when it is no larger than a save a load accepts.
platform::BoundedRead ReadSaveBytes(const std::string& path, std::vector<uint8_t>* bytes) {
    const platform::BoundedRead r = platform::ReadFileAtMost(path, CSaveData::MaxFileBytes(), bytes);
    if (r == platform::BoundedRead::kTooLarge)
        DebugTrace("CSaveData // %s is larger than any save (%zu bytes); it is not read\n", path.c_str(),
                   CSaveData::MaxFileBytes());
    return r;
}

// Parses a whole save file; false for anything short, foreign, out of range
// or longer than its counts and blocks say.
bool ParseSave(const std::vector<uint8_t>& bytes, LoadedSave* out) {
    if (bytes.size() < kLogOffset + 4 || !VersionMatches(bytes)) return false;
    In in(bytes);
    in.Skip(4);
    out->header = ReadHeaderFields(in);
    if (out->header.clearKind < 0 || out->header.clearKind > 2) {
        DebugTrace("CSaveData::LoadFile // clear kind %d is none of 0..2\n", out->header.clearKind);
        return false;
    }
    CSaveData& s = out->state;
    for (CharacterRecord& c : s.characters) ReadCharacter(in, &c);
    for (FormationSlot& f : s.formation) {
        f.side = in.I32();
        f.column = in.I32();
        f.row = in.I32();
    }
    in.Ints(&s.trainingTotals[0][0], kTraineeCount * kStatCount);
    in.Ints(s.trainingSchedule, kTraineeCount * 5);
    in.Ints(s.itemStock, kItemStockCount);
    in.Words(s.flags, kFlagWords);
    in.Ints(s.registers, kRegisterCount);
    in.Words(s.carryMasks, kTraineeCount);
    const int32_t n = in.I32();
    if (n < 0 || n > kMaxLogEntriesInFile || !in.Has(static_cast<size_t>(n) * sizeof(LogEntry))) {
        DebugTrace("CSaveData::LoadFile // %d log entries do not fit the file\n", n);
        return false;
    }
    out->log.resize(static_cast<size_t>(n));
    for (LogEntry& e : out->log) {
        e.namePlateCell = in.I32();
        e.markCell = in.I32();
        in.Bytes(e.text, sizeof(e.text));
        e.text[sizeof(e.text) - 1] = '\0';
    }
    if (!TakeBlock(in, kSaveBlockScene, out) || !TakeBlock(in, kSaveBlockBattle, out)) return false;
    // A save made after a clear needs nothing more: the game's own carry the
    // pool and script blocks all the same, but a load never reads them, so
    // what stands there decides nothing.
    if (out->header.clearKind != 0) return true;
    if (!TakeBlock(in, kSaveBlockPool, out) || !TakeBlock(in, kSaveBlockScript, out)) return false;
    if (in.Left() != 0) {
        DebugTrace("CSaveData::LoadFile // %zu bytes after the last block\n", in.Left());
        return false;
    }
    return true;
}

}  // namespace

void SetSaveBlockOwner(SaveBlockId id, const SaveBlockOwner& owner) { g_owners[id] = owner; }
void SetSaveFileHooks(const SaveFileHooks& hooks) { g_hooks = hooks; }

std::string CSaveData::GetSlotPath(int slot) { return SaveSlotFilePath(slot); }

BOOL CSaveData::SlotExists(int slot) { return platform::FileExists(GetSlotPath(slot)) ? TRUE : FALSE; }

void CSaveData::CutTitle(const char* title, char out[31]) {
    size_t n = 0;
    while (title && title[n]) {
        const size_t len = (IsLeadByte(static_cast<unsigned char>(title[n])) && title[n + 1]) ? 2 : 1;
        if (n + len > 30) break;
        n += len;
    }
    if (n) std::memcpy(out, title, n);
    out[n] = '\0';
}

BOOL CSaveData::Save(int slot) {
    char title[256];
    if (clearKind != 0) std::snprintf(title, sizeof(title), "%s", "クリアーデータ");
    else std::snprintf(title, sizeof(title), "%s", g_hooks.title ? g_hooks.title() : "");
    if (slot >= 0 && slot < 100) lastUserSlot = slot;
    return WriteFile(GetSlotPath(slot), title);
}

BOOL CSaveData::WriteFile(const std::string& path, const char* title) {
    platform::MakeDirectory(g_game.PlayerFilePath("save"));
    Out o;
    o.Bytes(kVersion, sizeof(kVersion));
    SaveHeader h;
    h.headerWord = headerWord;
    h.clearKind = clearKind;
    h.clearCount = clearCount;
    const platform::LocalTime local = platform::LocalTimeNow();
    h.year = static_cast<uint16_t>(local.year);
    h.month = static_cast<uint16_t>(local.month);
    h.dayOfWeek = static_cast<uint16_t>(local.dayOfWeek + 1);  // 1 = Sunday
    h.day = static_cast<uint16_t>(local.day);
    h.hour = static_cast<uint16_t>(local.hour);
    h.minute = static_cast<uint16_t>(local.minute);
    h.second = static_cast<uint16_t>(local.second);
    CutTitle(title, h.title);
    WriteHeader(o, h);
    for (const CharacterRecord& c : characters) WriteCharacter(o, c);
    for (const FormationSlot& f : formation) {
        o.I32(f.side);
        o.I32(f.column);
        o.I32(f.row);
    }
    o.Ints(&trainingTotals[0][0], kTraineeCount * kStatCount);
    o.Ints(trainingSchedule, kTraineeCount * 5);
    o.Ints(itemStock, kItemStockCount);
    o.Words(flags, kFlagWords);
    o.Ints(registers, kRegisterCount);
    o.Words(carryMasks, kTraineeCount);
    o.I32(static_cast<int32_t>(log.size()));
    for (const LogEntry& e : log) {
        o.I32(e.namePlateCell);
        o.I32(e.markCell);
        o.Bytes(e.text, sizeof(e.text));
    }
    for (const SaveBlockOwner& owner : g_owners) {
        if (!owner.write) {
            DebugTrace("CSaveData::WriteFile // a block of the save has no owner; nothing is written\n");
            return FALSE;
        }
        const std::vector<uint8_t> block = owner.write();
        o.Bytes(block.data(), block.size());
    }
    if (!platform::WriteFileAtomic(path, o.v.data(), o.v.size())) {
        DebugTrace("CSaveData::WriteFile // %s could not be written (%s); the old save stays\n", path.c_str(),
                   std::strerror(errno));
        return FALSE;
    }
    // The save itself is written. game.dat is written again at exit (where a
    // failure is told) and latest.dat only chooses the page the screens
    // open on, so their failures are traced here.
    if (g_hooks.afterSave && !g_hooks.afterSave())
        DebugTrace("CSaveData::WriteFile // game.dat not written: %s\n", std::strerror(errno));
    char user[16];
    std::snprintf(user, sizeof(user), "%d", lastUserSlot);
    if (!platform::WriteProfileString(LatestSlotFilePath(), "latest", "user", user))
        DebugTrace("CSaveData::WriteFile // latest.dat not written: %s\n", std::strerror(errno));
    return TRUE;
}

BOOL CSaveData::Load(int slot) { return LoadFile(GetSlotPath(slot)); }

BOOL CSaveData::LoadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    BOOL result = FALSE;
    auto loaded = std::make_unique<LoadedSave>();
    if (ReadSaveBytes(path, &bytes) == platform::BoundedRead::kRead && ParseSave(bytes, loaded.get())) {
        const LoadedSave& l = *loaded;
        if (g_hooks.beforeLoad) g_hooks.beforeLoad();
        headerWord = l.header.headerWord;
        clearKind = l.header.clearKind;
        clearCount = l.header.clearCount;
        std::memcpy(characters, l.state.characters, sizeof(characters));
        std::memcpy(formation, l.state.formation, sizeof(formation));
        std::memcpy(trainingTotals, l.state.trainingTotals, sizeof(trainingTotals));
        std::memcpy(trainingSchedule, l.state.trainingSchedule, sizeof(trainingSchedule));
        std::memcpy(itemStock, l.state.itemStock, sizeof(itemStock));
        std::memcpy(flags, l.state.flags, sizeof(flags));
        std::memcpy(registers, l.state.registers, sizeof(registers));
        std::memcpy(carryMasks, l.state.carryMasks, sizeof(carryMasks));
        log.clear();
        for (const LogEntry& e : l.log) AddLogEntry(e);
        // A save made after a clear brings back only the scene and the battle
        // blocks; the new playthrough starts its own script.
        RestoreBlocks(l, clearKind == 0 ? kSaveBlockCount : kSaveBlockPool);
        if (clearKind == 0) {
            g_game.loadReplay = 1;
        } else {
            // A save made after a clear starts a new playthrough.
            const int kind = clearKind;
            g_game.config[CFG_AUTO] = 0;
            g_game.config[CFG_SKIP] = 0;
            ResetForNewGame(kind);
            if (g_hooks.newPlaythrough) g_hooks.newPlaythrough(kind);
        }
        clearKind = 0;
        result = TRUE;
        // The before-choice save belongs to the game just replaced; a load
        // that failed leaves the running game, and so that save, as it was.
        platform::DeleteFile(GetSlotPath(kChoiceSlot));
    }
    return result;
}

size_t CSaveData::MaxFileBytes() {
    size_t n = kLogOffset + 4 + static_cast<size_t>(kMaxLogEntriesInFile) * sizeof(LogEntry);
    for (const SaveBlockOwner& owner : g_owners) n += owner.maxBytes;
    return n;
}

SlotSummary CSaveData::InspectSlot(int slot) {
    SlotSummary s;
    std::vector<uint8_t> bytes;
    const platform::BoundedRead r = ReadSaveBytes(GetSlotPath(slot), &bytes);
    if (r == platform::BoundedRead::kMissing) return s;
    s.exists = true;
    if (r != platform::BoundedRead::kRead) return s;
    if (!HeaderFromBytes(bytes, &s.header)) {
        s.versionError = bytes.size() >= 4 && std::memcmp(bytes.data(), kVersion, 4) != 0;
        if (!s.versionError) s.header = SaveHeader{};
        return s;
    }
    auto parsed = std::make_unique<LoadedSave>();
    s.loadable = ParseSave(bytes, parsed.get());
    if (!s.loadable) s.header = SaveHeader{};
    return s;
}

BOOL CSaveData::SlotLoadable(int slot) { return InspectSlot(slot).loadable ? TRUE : FALSE; }

BOOL CSaveData::ReadHeader(int slot, SaveHeader* out) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadFileHead(GetSlotPath(slot), 4 + kSaveHeaderBytes, &bytes)) return FALSE;
    return HeaderFromBytes(bytes, out) ? TRUE : FALSE;
}

BOOL CSaveData::SetComment(int slot, const char* text) {
    const std::string path = GetSlotPath(slot);
    std::vector<uint8_t> bytes;
    if (ReadSaveBytes(path, &bytes) != platform::BoundedRead::kRead || bytes.size() < kLogOffset + 4 ||
        !VersionMatches(bytes))
        return FALSE;
    char title[64] = {};
    if (text) std::strncpy(title, text, sizeof(title) - 1);
    std::memcpy(bytes.data() + 32, title, sizeof(title));
    return platform::WriteFileAtomic(path, bytes.data(), bytes.size()) ? TRUE : FALSE;
}
