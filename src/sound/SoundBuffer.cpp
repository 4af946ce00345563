/*
 * Controls a device buffer and fills the static kind from a wave source. The base class handles
 * volume, pan, range and fades, while derived classes supply Play and Stop, which the fades call.
 * StartFade only records the start, so UpdateFade has to be called repeatedly to move the volume
 * and end the fade. CStaticSoundBuffer::Create decodes the whole source before the buffer can be
 * played.
 */
#include "sound/SoundBuffer.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Clock.h"
#include "sound/SoundDevice.h"

CSoundBuffer::~CSoundBuffer() = default;

void CSoundBuffer::SetVolume(LONG volume) {
    if (buffer) buffer->SetVolume(volume);
}

void CSoundBuffer::SetPan(LONG pan) {
    if (pan < platform::AUDIO_PAN_LEFT) pan = platform::AUDIO_PAN_LEFT;
    if (pan > platform::AUDIO_PAN_RIGHT) pan = platform::AUDIO_PAN_RIGHT;
    if (buffer) buffer->SetPan(pan);
}

BOOL CSoundBuffer::SetRangeMs(int32_t startMs, int32_t endMs) {
    if (IsPlaying()) return TRUE;
    if (!buffer) return FALSE;
    // At 44100 Hz, 16-bit stereo this is 1764 bytes, so 1239 ms becomes 123 centiseconds and
    // 216972 bytes.
    const int32_t bytesPerCentisecond = static_cast<int32_t>(buffer->Format().nAvgBytesPerSec / 100);
    auto toBytes = [bytesPerCentisecond](int32_t ms) {
        // Division truncates toward zero: -9 to -1 ms become 0, and only -10 or less counts as
        // negative.
        const int32_t cs = ms / 10;
        return cs < 0 ? -1 : static_cast<int32_t>(static_cast<int64_t>(cs) * bytesPerCentisecond);
    };
    return SetRange(toBytes(startMs), toBytes(endMs));
}

BOOL CSoundBuffer::SetRange(int32_t start, int32_t end) {
    if (IsPlaying()) return TRUE;
    if (!buffer) return FALSE;
    // A format with no block size counts as one byte per frame, which avoids dividing by zero
    // below.
    const int32_t block = buffer->Format().nBlockAlign ? buffer->Format().nBlockAlign : 1;
    if (end < 0) end = length;
    if (start < 0) start = 0;
    // With 4-byte frames, 1003 becomes 1000, so a range never splits a frame.
    SetRangeRaw(start / block * block, end / block * block);
    return FALSE;
}

BOOL CSoundBuffer::IsPlaying() {
    if (!buffer) return FALSE;
    return (buffer->GetStatus() & (platform::AUDIO_STATUS_PLAYING | platform::AUDIO_STATUS_LOOPING)) ? TRUE : FALSE;
}

LONG CSoundBuffer::GetVolume() { return buffer ? buffer->GetVolume() : 0; }

LONG CSoundBuffer::GetPan() { return buffer ? buffer->GetPan() : -1; }

double CSoundBuffer::GetLevel() {
    if (!buffer) return 0.0;
    uint32_t play = 0, write = 0;
    buffer->GetPosition(&play, &write);
    const WAVEFORMATEX& f = buffer->Format();
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // One frame is enough, since only its first sample is measured.
    if (!buffer->Lock(write, f.nBlockAlign, &p1, &n1, &p2, &n2) || !p1 || n1 == 0) return 0.0;
    double value, reference;
    if (f.wBitsPerSample == 16 && n1 >= 2) {
        int16_t sample;
        std::memcpy(&sample, p1, 2);
        value = std::fabs(static_cast<double>(sample));
        reference = 32768.0;
    } else {
        value = std::fabs(static_cast<double>(static_cast<int8_t>(*static_cast<uint8_t*>(p1))));
        reference = 128.0;
    }
    // log10 of zero is handled here explicitly; a 16-bit sample of 16384 gives about -6 dB.
    if (value == 0.0) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(value / reference);
}

void CSoundBuffer::StartFade(int32_t ms, int mode) {
    fadeMode = mode;
    fadeDuration = ms;
    // Distance from silence to the current volume: -2000 gives 8000. It must be read before a fade
    // in lowers the volume below.
    fadeRange = GetVolume() + 10000;
    fadeStart = platform::ClockMs();
    if (mode == FADE_IN) {
        // Silence comes before Play, so that the sound does not start with a burst at the old
        // volume.
        SetVolume(platform::AUDIO_VOLUME_MIN);
        Play();
    }
}

void CSoundBuffer::UpdateFade() {
    if (fadeMode == FADE_NONE) return;
    // A fade of no duration (or a negative one) is complete at once.
    int64_t p = 100;
    if (fadeDuration > 0) {
        // Unsigned subtraction stays right when the millisecond count wraps around.
        const uint32_t elapsed = platform::ClockMs() - fadeStart;
        p = static_cast<int64_t>(elapsed) * 100 / fadeDuration;
        if (p > 100) p = 100;
    }
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    if (fadeMode == FADE_IN) {
        // The percentage maps to 0 to 90 degrees. With a range of 8000, halfway is sin 45°, giving
        // 5656 - 10000 = -4344.
        SetVolume(static_cast<LONG>(fadeRange * std::sin(static_cast<double>(p) * 0.9 * kDegree)) - 10000);
        if (p == 100) fadeMode = FADE_NONE;
    } else if (fadeMode == FADE_OUT) {
        SetVolume(static_cast<LONG>(fadeRange * std::sin(static_cast<double>(100 - p) * 0.9 * kDegree)) - 10000);
        if (p == 100) {
            // The volume is already -10000 here and stays there, so a later play needs it set
            // again.
            Stop();
            fadeMode = FADE_NONE;
        }
    } else if (p == 100) {
        fadeMode = FADE_NONE;
    }
}

// ---------------------------------------------------------------- static

CStaticSoundBuffer::~CStaticSoundBuffer() { Release(); }

BOOL CStaticSoundBuffer::Create(CSoundDevice* device, CWaveSource* source, DWORD flags) {
    if (!source || !source->GetFormat()) return FALSE;
    if (!device || !device->HasDevice()) return FALSE;
    const int32_t bytes = source->GetLength();
    if (bytes <= 0) return FALSE;
    auto made = platform::CreateAudioBuffer(*source->GetFormat(), static_cast<uint32_t>(bytes));
    if (!made) return FALSE;

    // Fill: the whole buffer from the source; a decode that comes up short
    // leaves silence (the buffer starts zeroed), never stale bytes.
    void* p1 = nullptr;
    uint32_t n1 = 0;
    if (!made->Lock(0, made->Size(), &p1, &n1, nullptr, nullptr)) return FALSE;
    int32_t got = 0;
    source->Read(static_cast<int32_t>(n1), p1, &got);
    if (got < static_cast<int32_t>(n1)) {
        if (got < 0) got = 0;
        std::memset(static_cast<uint8_t*>(p1) + got, 0, n1 - static_cast<uint32_t>(got));
    }

    // The old sound is released only once the new one is filled; any earlier failure leaves it
    // usable.
    Release();
    buffer = std::move(made);
    length = bytes;
    // Needs the new buffer and length in place: it takes the frame size from one and the end from
    // the other.
    SetRange(-1, -1);
    created = 1;
    kind = SOUND_BUFFER_STATIC;
    return TRUE;
}

void CStaticSoundBuffer::Release() {
    if (buffer) buffer->Stop();
    buffer.reset();
    created = 0;
}

BOOL CStaticSoundBuffer::Play() {
    if (!buffer) return FALSE;
    buffer->Play(loop != 0);
    return TRUE;
}

BOOL CStaticSoundBuffer::Stop() {
    if (!buffer) return FALSE;
    buffer->Stop();
    // Stopping the device buffer alone keeps the position, which is what Pause relies on.
    buffer->SetPosition(0);
    return TRUE;
}

BOOL CStaticSoundBuffer::Pause() {
    if (!buffer) return FALSE;
    buffer->Stop();
    return TRUE;
}
