// The blocks a save file carries after the game state, in file order, each
// written and read by the service that owns it (the scene, the battle, its
// pool, the script host), and what else a save asks of the running game.
// The program names the owners when it brings the services up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum SaveBlockId {
    kSaveBlockScene,
    kSaveBlockBattle,
    kSaveBlockPool,
    kSaveBlockScript,
    kSaveBlockCount,
};

struct SaveBlockOwner {
    // The block as its service stands now.
    std::vector<uint8_t> (*write)() = nullptr;
    // How many bytes at the head of data the stored block spans, or 0 when
    // it is refused; nothing running changes.
    size_t (*check)(const uint8_t* data, size_t size) = nullptr;
    // Puts a block that check accepted into the running service.
    void (*restore)(const uint8_t* data, size_t size) = nullptr;
    // The most bytes a block that check accepts can span: with the state
    // and the log, what bounds the size of a save file worth reading.
    size_t maxBytes = 0;
};

struct SaveFileHooks {
    // The title a save is given (the scene's).
    const char* (*title)() = nullptr;
    // Writes what is kept with every save (the read-message record); false
    // when it could not be written.
    bool (*afterSave)() = nullptr;
    // A save made after a clear was loaded: the game state is reset for the
    // new playthrough (clear kind 1 or 2) and the services start it.
    void (*newPlaythrough)(int clearKind) = nullptr;
    // A load was read whole and is about to replace the running game: what
    // runs of the battle closes and its pool empties first.
    void (*beforeLoad)() = nullptr;
};

void SetSaveBlockOwner(SaveBlockId id, const SaveBlockOwner& owner);
void SetSaveFileHooks(const SaveFileHooks& hooks);
