// The sound device: a software mixer of 16-bit PCM buffers in the shape of
// the sound interface the game was written against (secondary buffers with
// volume, pan, frequency, play cursor, status and position notifications),
// played on an output: SDL audio for the game, or the headless output that
// mixes on demand as the manual clock advances.
//
// Contract of the mixer (what the game may assume, what an output must do):
// - The mix is 44100 Hz, 2 channels, signed 16-bit, interleaved L R. Every
//   buffer is resampled (linear interpolation) from its own rate and channel
//   count (1 or 2; a mono buffer feeds both sides) and summed; the sum is
//   clipped to 16 bits.
// - Volume is in hundredths of a decibel, 0 (full) down to -10000 (silent);
//   the gain is 10^(volume / 2000). Pan is -10000 (left only) .. 10000 (right
//   only): a negative pan attenuates the right side by |pan| hundredths of a
//   dB, a positive pan the left side. Values outside the range are clamped.
// - Play(loop) starts the buffer at its current position. Play on a playing
//   buffer keeps its position and only changes the loop flag. Stop keeps the
//   position. A buffer played without loop that reaches its end stops and
//   its position goes back to 0; a looping one wraps to 0 and goes on.
// - The play cursor moves only forward (modulo the buffer size, with
//   looping) and only while the buffer plays; it is the next byte the mixer
//   will read. The write cursor is the same position: the mixer reads no
//   byte ahead of it.
// - Status: AUDIO_STATUS_PLAYING while playing, plus AUDIO_STATUS_LOOPING
//   when the play loops.
// - A notification {offset, events, index} sets events[index] when the play
//   cursor moves past the byte at offset (the block holding that byte has
//   been read). Notifications may be changed at any time.
// - Lock hands out the buffer's own memory (two pieces when the range wraps
//   at the end). The memory lives as long as the buffer. A writer fills only
//   regions the cursor is not playing (the streaming ring writes the half
//   that has just been played); the mixer does not copy the data.
// - A buffer whose first bytes are still being written elsewhere is marked
//   with SetFillPending(true) before it plays: Mix then waits (at most a
//   second of real time, with the lock released) until the mark is cleared,
//   so what is mixed never depends on how fast the writer ran.
// - Every call is thread-safe. The mixer calls no game code: events are set
//   after its lock is released. An output calls Mixer::Mix from any one
//   thread at a time.
// - Without an open device no buffer can be created (CreateAudioBuffer gives
//   none), so the game's players stay unloaded and silent.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Types.h"

// The PCM format of a buffer, laid out as the 18-byte Windows record.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

constexpr WORD WAVE_FORMAT_PCM = 1;

namespace platform {

constexpr uint32_t AUDIO_STATUS_PLAYING = 0x1;
constexpr uint32_t AUDIO_STATUS_LOOPING = 0x4;
constexpr LONG AUDIO_VOLUME_MIN = -10000;
constexpr LONG AUDIO_VOLUME_MAX = 0;
constexpr LONG AUDIO_PAN_LEFT = -10000;
constexpr LONG AUDIO_PAN_RIGHT = 10000;
constexpr int AUDIO_MIX_RATE = 44100;
// Largest buffer the mixer makes (a corrupt length must not exhaust memory).
constexpr uint32_t AUDIO_MAX_BUFFER_BYTES = 256u << 20;

// A group of up to 32 events that one thread waits on, the stand-in for
// Windows events and waiting for any of several. Auto-reset events are
// cleared when a wait takes them; manual-reset ones stay set until Reset.
class EventGroup {
public:
    // Bit i of manualResetMask makes event i manual-reset.
    EventGroup(int count, uint32_t manualResetMask);
    EventGroup(const EventGroup&) = delete;
    EventGroup& operator=(const EventGroup&) = delete;

    void Set(int index);
    void Reset(int index);
    void ResetAll();
    bool IsSet(int index) const;
    // Blocks until an event is set; returns the lowest set index (clearing
    // it when it is auto-reset).
    int WaitAny();

    // The waiting thread's presence, for synchronous (headless) mixing:
    // Attach before the waiter starts, Detach when it has left for good.
    void Attach();
    void Detach();
    // Blocks until event `index` has been taken by the attached waiter and
    // the waiter is waiting again (or has detached, or none is attached), at
    // most timeoutMs of real time.
    void WaitHandled(int index, uint32_t timeoutMs);

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    int count_;
    uint32_t manual_;
    uint32_t signaled_ = 0;
    bool attached_ = false;
    bool busy_ = false;  // the waiter has taken an event and not come back
};

struct AudioNotify {
    uint32_t offset;     // byte offset in the buffer
    EventGroup* events;  // not owned; must outlive the notification
    int index;
};

class Mixer;
struct MixerCore;

class AudioBuffer {
public:
    ~AudioBuffer();  // leaves the mix at once
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    const WAVEFORMATEX& Format() const { return format_; }
    uint32_t Size() const { return static_cast<uint32_t>(data_.size()); }

    // The bytes [offset, offset + size) of the buffer, wrapping at its end:
    // first piece in *p1/*n1, the wrapped rest in *p2/*n2 (null/0 when the
    // range does not wrap). size is cut to the buffer size. FALSE when the
    // offset lies outside the buffer.
    BOOL Lock(uint32_t offset, uint32_t size, void** p1, uint32_t* n1, void** p2, uint32_t* n2);

    void Play(bool loop);
    void Stop();
    uint32_t GetStatus() const;
    // Rounded down to the block alignment; an offset beyond the end is 0.
    void SetPosition(uint32_t offset);
    void GetPosition(uint32_t* play, uint32_t* write) const;

    void SetVolume(LONG volume);
    LONG GetVolume() const;
    void SetPan(LONG pan);
    LONG GetPan() const;
    // Playback rate in Hz (100..200000); 0 returns to the format's rate.
    void SetFrequency(DWORD hz);
    DWORD GetFrequency() const;

    void SetNotifications(const std::vector<AudioNotify>& notifications);

    // Marks the buffer as being filled (see the contract above); clearing
    // the mark lets a waiting Mix go on.
    void SetFillPending(bool pending);

private:
    friend class Mixer;
    friend struct MixerCore;
    AudioBuffer(std::shared_ptr<MixerCore> core, const WAVEFORMATEX& format, uint32_t bytes);
    void UpdateGains();

    std::shared_ptr<MixerCore> core_;
    WAVEFORMATEX format_;
    std::vector<uint8_t> data_;
    uint32_t frames_;
    // State below is guarded by the core's lock.
    bool playing_ = false;
    bool loop_ = false;
    bool fillPending_ = false;
    uint64_t position_ = 0;  // frames in 32.32 fixed point
    LONG volume_ = 0;
    LONG pan_ = 0;
    DWORD frequency_ = 0;
    float gainLeft_ = 1.0f;
    float gainRight_ = 1.0f;
    std::vector<AudioNotify> notify_;
};

class Mixer {
public:
    Mixer();
    ~Mixer();

    // None for a format other than 16-bit PCM with 1 or 2 channels at
    // 100..200000 Hz, for 0 bytes or more than AUDIO_MAX_BUFFER_BYTES, or
    // when memory runs out. The buffer is silent (zeros) and stopped.
    std::unique_ptr<AudioBuffer> CreateBuffer(const WAVEFORMATEX& format, uint32_t bytes);

    // Mixes `frames` frames into `out` (interleaved stereo) and advances
    // every playing buffer, then sets the events whose positions were
    // passed. With synchronous notifications each event is also waited on
    // until its waiter has handled it (EventGroup::WaitHandled), as a real
    // device's time would allow.
    void Mix(int16_t* out, int frames);
    void SetSynchronousNotifications(bool on);
    // Frames mixed since the mixer was made.
    uint64_t FramesMixed() const;
    int BufferCount() const;

private:
    std::shared_ptr<MixerCore> core_;
};

// Which output an opened device plays on.
enum class AudioOutputKind {
    Automatic,  // SDL audio under the SDL backend, else headless
    Sdl,
    Headless,
};

// Opens the device (once; a second call while open succeeds at once).
// FALSE when no output can be had: then no buffers can be made.
BOOL OpenAudioDevice(AudioOutputKind kind = AudioOutputKind::Automatic);
void CloseAudioDevice();
BOOL IsAudioDeviceOpen();
// The open device's mixer, or none.
Mixer* GetAudioMixer();
// A buffer of the open device (none without one; see Mixer::CreateBuffer).
std::unique_ptr<AudioBuffer> CreateAudioBuffer(const WAVEFORMATEX& format, uint32_t bytes);
// For tests: while set, OpenAudioDevice fails as on a machine without
// sound hardware.
void SetAudioDeviceUnavailable(bool unavailable);

}  // namespace platform
