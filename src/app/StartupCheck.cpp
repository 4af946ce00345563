#include "app/StartupCheck.h"

#include <cstdint>
#include <vector>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "archive/GameData.h"
#include "archive/PackArchive.h"
#include "game/GameSystem.h"
#include "platform/Files.h"
#include "script/ScriptHost.h"
#include "script/ScriptLibrary.h"

namespace {

enum class FileState { Good, Missing, Damaged };

bool Exists(const std::string& native) { return !native.empty() && platform::FileExists(native); }

// The largest entry the check reads: seeing that an archive yields a file
// must not cost its largest one (nor whatever size a damaged table states).
constexpr uint64_t kLargestCheckedEntry = 1u << 20;

// Whether some small entry of the archive reads whole under its key: a file
// that opens as an archive but yields nothing (no entries, a broken table,
// the wrong key) is as good as none.
bool SomeEntryReads(CPackArchive& archive) {
    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        const uint64_t size = archive.GetEntrySize(i);
        if (size > kLargestCheckedEntry || !archive.EntryIsReadable(i)) continue;
        std::vector<unsigned char> bytes(static_cast<size_t>(size) + 1);
        if (archive.ReadEntry(i, bytes.data())) return true;
    }
    return false;
}

FileState ArchiveState(const char* gamePath, const char* key) {
    const std::string native = ResolveGamePath(g_game.programFolder, gamePath);
    if (!Exists(native)) return FileState::Missing;
    ArchiveSlot slot;
    if (!slot.Open(native.c_str(), key, TRUE) || !SomeEntryReads(*slot.archive)) return FileState::Damaged;
    return FileState::Good;
}

FileState LoadedState(bool loaded, const std::string& native) {
    if (loaded) return FileState::Good;
    return Exists(native) ? FileState::Damaged : FileState::Missing;
}

// A game table as the game reads it: from the archives, or else loose.
FileState TableState(const char* gamePath) {
    CDataFile file(gamePath);
    if (g_archiveManager.ReadFile(&file)) return FileState::Good;
    if (g_archiveManager.FindEntry(gamePath)) return FileState::Damaged;
    return Exists(ResolveGamePath(g_game.programFolder, gamePath)) ? FileState::Damaged : FileState::Missing;
}

std::string Describe(FileState state, const std::string& shownName) {
    if (state == FileState::Missing) return shownName + " が見つからないため、ゲームを起動できません。";
    return shownName + " が壊れているため、ゲームを起動できません。";
}

}  // namespace

std::string FindMissingGameFile() {
    struct ArchiveFile {
        const char* gamePath;
        const char* shownName;
        const char* key;
    };
    const ArchiveFile archives[] = {
        {"data\\data00.pak", "data/data00.pak", g_game.firstArchiveKey},
        {"data\\data01.pak", "data/data01.pak", g_game.secondArchiveKey},
    };
    for (const ArchiveFile& a : archives) {
        FileState state = ArchiveState(a.gamePath, a.key);
        if (state != FileState::Good) return Describe(state, a.shownName);
    }
    for (int t = 0; t < kGameTableCount; ++t) {
        const char* path = TablePath(static_cast<GameTable>(t));
        FileState state = TableState(path);
        if (state != FileState::Good) return Describe(state, platform::NativePath(path));
    }
    const std::string library = scriptlib::LibraryPath(kScriptLibraryName);
    FileState state = LoadedState(scriptlib::IsLoaded(), library);
    if (state != FileState::Good) return Describe(state, library.substr(library.rfind('/') + 1));
    state = LoadedState(g_scriptHost.script != -1, ResolveGamePath(g_game.programFolder, kScenarioFileName));
    if (state != FileState::Good) return Describe(state, kScenarioFileName);
    return std::string();
}
