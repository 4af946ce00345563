// A sound buffer of the device: play range, loop flag, volume and pan, a
// sine-curve fade and a level probe. CStaticSoundBuffer holds a whole
// decoded sound; the streaming buffer is CStreamSoundBuffer.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Audio.h"
#include "sound/WaveSource.h"

class CSoundDevice;

enum SoundBufferKind { SOUND_BUFFER_STATIC = 1, SOUND_BUFFER_STREAM = 2 };
enum SoundFadeMode { FADE_NONE = 0, FADE_IN = 1, FADE_OUT = 2 };

class CSoundBuffer {
public:
    CSoundBuffer() = default;
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;
    virtual ~CSoundBuffer();

    virtual void Release() {}
    virtual BOOL Play() { return FALSE; }
    virtual BOOL Stop() { return FALSE; }
    virtual BOOL Pause() { return FALSE; }
    // Hundredths of a decibel, -10000..0.
    virtual void SetVolume(LONG volume);
    // Clamped to -10000..10000.
    virtual void SetPan(LONG pan);
    // Milliseconds; a negative value (after truncation to centiseconds)
    // means the start or the whole length. Nothing while playing.
    virtual BOOL SetRangeMs(int32_t startMs, int32_t endMs);
    // Bytes; end < 0 is the whole length, start < 0 is 0; both are rounded
    // down to whole frames. Nothing while playing (returns the playing
    // status), else 0.
    virtual BOOL SetRange(int32_t start, int32_t end);
    virtual BOOL IsPlaying();
    virtual LONG GetVolume();  // 0 without a buffer
    virtual LONG GetPan();     // -1 without a buffer
    // Decibels of the sample at the write cursor relative to full scale:
    // 0 for full scale, minus infinity for silence, 0.0 without a buffer.
    virtual double GetLevel();
    // mode 1 fades in from silence to the current volume (and plays), mode 2
    // fades out from it and stops at the end. Driven by UpdateFade.
    virtual void StartFade(int32_t ms, int mode);
    virtual void UpdateFade();
    virtual void SetLoop(BOOL flag) { loop = flag ? 1 : 0; }
    virtual void SetRangeRaw(int32_t start, int32_t end) {
        rangeStart = start;
        rangeEnd = end;
    }
    virtual BOOL GetState() { return created; }
    virtual BOOL GetLoop() { return loop; }

    int32_t GetRangeStart() const { return rangeStart; }
    int32_t GetRangeEnd() const { return rangeEnd; }
    int32_t GetLength() const { return length; }
    int32_t GetKind() const { return kind; }
    int32_t GetFadeMode() const { return fadeMode; }
    // The device buffer underneath (none until created), for tests.
    platform::AudioBuffer* GetDeviceBuffer() const { return buffer.get(); }

protected:
    std::unique_ptr<platform::AudioBuffer> buffer;
    int32_t created = 0;
    int32_t kind = 0;
    int32_t length = 0;
    int32_t loop = 0;
    int32_t rangeStart = 0;
    int32_t rangeEnd = 0;
    int32_t fadeMode = FADE_NONE;
    uint32_t fadeStart = 0;
    int32_t fadeDuration = 0;
    int32_t fadeRange = 0;
};

class CStaticSoundBuffer : public CSoundBuffer {
public:
    ~CStaticSoundBuffer() override;

    // A buffer of the source's whole length in its format, filled from it
    // (what the source cannot deliver stays silent). FALSE without a device,
    // without a format or for an empty sound.
    BOOL Create(CSoundDevice* device, CWaveSource* source, DWORD flags);
    void Release() override;
    BOOL Play() override;
    BOOL Stop() override;   // position back to 0
    BOOL Pause() override;  // position kept
};
