// Sound files read whole through the archive manager, and the cache of
// decoded sound effects and voices: a sound played again is not decoded
// again. The cache keeps the most recently used sounds up to a byte budget.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/Types.h"

constexpr int kSoundNameSize = 256;
constexpr int kSoundPathSize = 260;

// Formats `pattern` (one %s) with `name` into `path`. FALSE for a name
// that does not fit a player's name field or a path that would be cut.
BOOL MakeSoundPath(char (&path)[kSoundPathSize], const char* pattern, const char* name);

// The file's bytes, or FALSE when it cannot be read.
BOOL ReadSoundFile(const char* relativePath, std::vector<uint8_t>* bytes);

struct DecodedSound {
    WAVEFORMATEX format = {};
    std::vector<uint8_t> pcm;
};

// The decoded PCM of an Ogg Vorbis file (from the cache when it was decoded
// before), or none when the file is missing or cannot be decoded.
std::shared_ptr<const DecodedSound> LoadDecodedSound(const char* relativePath);
void ClearDecodedSoundCache();
// Bytes of PCM the cache may keep (default 48 MB); older sounds leave first.
void SetDecodedSoundCacheBudget(size_t bytes);
// Decodes done since the program started (for tests of the cache).
int DecodedSoundDecodeCount();
