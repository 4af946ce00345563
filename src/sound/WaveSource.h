// The source of a sound buffer's PCM data: 16-bit signed little-endian
// samples in the format the source reports. COggSource is the one the game
// uses; the base versions do nothing and report failure.
#pragma once

#include <cstdint>

#include "platform/Audio.h"
#include "platform/Types.h"

class CWaveSource {
public:
    virtual ~CWaveSource() = default;
    virtual BOOL OpenFile(const char* path) { return FALSE; }
    virtual BOOL OpenMemory(const void* bytes, uint32_t size) { return FALSE; }
    virtual BOOL Prepare() { return FALSE; }
    virtual void Close() {}
    // Copies up to `bytes` bytes of PCM to `destination`; *outCount is the
    // number delivered. Fewer than asked means the end of the data.
    virtual BOOL Read(int32_t bytes, void* destination, int32_t* outCount) {
        if (outCount) *outCount = 0;
        return FALSE;
    }
    // Moves to the PCM byte `offset` (rounded down to whole frames).
    virtual BOOL Seek(int32_t offset) { return FALSE; }
    // PCM bytes of the whole sound.
    virtual int32_t GetLength() { return 0; }
    // None while the source has no data.
    virtual const WAVEFORMATEX* GetFormat() { return nullptr; }
};

// PCM already in memory (a decoded sound of the cache). The bytes are not
// copied: they must outlive the source.
class CMemoryWaveSource : public CWaveSource {
public:
    CMemoryWaveSource(const WAVEFORMATEX& format, const uint8_t* pcm, int32_t size)
        : format_(format), pcm_(pcm), size_(size) {}
    BOOL Read(int32_t bytes, void* destination, int32_t* outCount) override;
    BOOL Seek(int32_t offset) override;
    int32_t GetLength() override { return size_; }
    const WAVEFORMATEX* GetFormat() override { return &format_; }

private:
    WAVEFORMATEX format_;
    const uint8_t* pcm_;
    int32_t size_;
    int32_t position_ = 0;
};
