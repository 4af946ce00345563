// Ogg Vorbis decoded from memory (or, unused by the game, from a file) into
// 16-bit signed little-endian PCM. Reads of any size are served from a 4 KB
// decode buffer; only the first logical stream of a chained file is played.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>

#include "sound/WaveSource.h"

struct OggVorbis_File;

// The file's bytes as the vorbisfile callbacks see them.
struct OggMemoryBlock {
    uint8_t* data = nullptr;
    uint32_t spare = 0;
    uint32_t position = 0;
    uint32_t size = 0;
};

class COggSource : public CWaveSource {
public:
    static constexpr int kDecodeBufferSize = 4096;
    static constexpr int32_t kPrepared = 3;

    COggSource();
    ~COggSource() override;

    // A copy of the bytes is decoded. FALSE (and no format) for data that
    // vorbisfile cannot open or a stream the mixer cannot play.
    BOOL OpenMemory(const void* bytes, uint32_t size) override;
    BOOL OpenFile(const char* path) override;
    BOOL Prepare() override;
    void Close() override;
    BOOL Read(int32_t bytes, void* destination, int32_t* outCount) override;
    BOOL Seek(int32_t offset) override;
    int32_t GetLength() override { return length_; }
    const WAVEFORMATEX* GetFormat() override { return state_ == kPrepared ? &format_ : nullptr; }

    int32_t GetState() const { return state_; }

private:
    // The next decoded block in the decode buffer: its size, 0 at the end.
    int32_t DecodeNext();
    BOOL Rewind();

    int32_t state_ = 0;
    FILE* file_ = nullptr;
    std::unique_ptr<OggVorbis_File> vorbis_;
    bool vorbisOpen_ = false;
    WAVEFORMATEX format_ = {};
    int32_t length_ = 0;
    uint8_t* decodeBuffer_ = nullptr;
    int32_t leftover_ = 0;
    bool ended_ = false;  // the first logical stream has been read to its end
    OggMemoryBlock memory_;
    std::mutex lock_;
};
