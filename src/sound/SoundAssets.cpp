/*
 * Loads sound files and turns Ogg data into shared PCM. LoadDecodedSound looks in a process-wide
 * cache first; on a miss it reads the file through ReadSoundFile, decodes it in one go and puts it
 * at the front. A failed load stores nothing, so the next request tries again. The cache takes no
 * lock, so calls must not overlap.
 */
#include "sound/SoundAssets.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <string>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "sound/OggSource.h"

namespace {

struct CacheEntry {
    std::string key;
    std::shared_ptr<const DecodedSound> sound;
};

struct SoundCache {
    std::list<CacheEntry> entries;  // most recently used first
    size_t bytes = 0;
    size_t budget = 48u << 20;
    int decodes = 0;
};

SoundCache& Cache() {
    static SoundCache cache;
    return cache;
}

// Spellings of one file must share an entry: "SE/Door.ogg" and "se\door.ogg" give the same key.
// Only ASCII letters are folded.
std::string CacheKey(const char* path) {
    std::string key(path);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/') c = '\\';
    }
    return key;
}

// Dropping an entry gives up only the cache's reference; a caller still holding the sound keeps
// its PCM alive.
void Trim(SoundCache& cache) {
    while (cache.bytes > cache.budget && !cache.entries.empty()) {
        cache.bytes -= cache.entries.back().sound->pcm.size();
        cache.entries.pop_back();
    }
}

}  // namespace

BOOL MakeSoundPath(char (&path)[kSoundPathSize], const char* pattern, const char* name) {
    path[0] = '\0';
    if (!name || std::strlen(name) >= static_cast<size_t>(kSoundNameSize)) return FALSE;
    const int n = std::snprintf(path, sizeof(path), pattern, name);
    // snprintf returns the length it wanted, without the terminator: 259 fits, 260 would be cut.
    if (n < 0 || n >= static_cast<int>(sizeof(path))) {
        path[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

BOOL ReadSoundFile(const char* relativePath, std::vector<uint8_t>* bytes) {
    CDataFile file(relativePath);
    if (!g_archiveManager.ReadFile(&file) || (!file.data && file.size)) return FALSE;
    bytes->assign(file.data, file.data + file.size);
    return TRUE;
}

std::shared_ptr<const DecodedSound> LoadDecodedSound(const char* relativePath) {
    SoundCache& cache = Cache();
    const std::string key = CacheKey(relativePath);
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
        if (it->key == key) {
            // splice relinks the node without copying it, which keeps the list in order of use for
            // Trim.
            cache.entries.splice(cache.entries.begin(), cache.entries, it);
            return cache.entries.front().sound;
        }
    }

    std::vector<uint8_t> bytes;
    if (!ReadSoundFile(relativePath, &bytes)) return nullptr;
    COggSource source;
    if (!source.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()))) return nullptr;
    const int32_t length = source.GetLength();
    if (length <= 0 || static_cast<uint32_t>(length) > platform::AUDIO_MAX_BUFFER_BYTES) return nullptr;
    auto sound = std::make_shared<DecodedSound>();
    sound->format = *source.GetFormat();
    sound->pcm.assign(static_cast<size_t>(length), 0);
    int32_t got = 0;
    source.Read(length, sound->pcm.data(), &got);
    // What the decoder could not deliver stays silent (zeros).
    ++cache.decodes;

    cache.entries.push_front({key, sound});
    cache.bytes += sound->pcm.size();
    // A sound larger than the whole budget evicts everything, itself included, but the caller
    // still gets it.
    Trim(cache);
    return sound;
}

void ClearDecodedSoundCache() {
    SoundCache& cache = Cache();
    cache.entries.clear();
    cache.bytes = 0;
}

void SetDecodedSoundCacheBudget(size_t bytes) {
    SoundCache& cache = Cache();
    cache.budget = bytes;
    Trim(cache);
}

int DecodedSoundDecodeCount() { return Cache().decodes; }
