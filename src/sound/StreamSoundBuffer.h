// Music of any length through a 512 KB ring of two 256 KB halves. A refill
// thread (a spare one, kept between plays) decodes the first two halves when
// a play starts (the mixer waits for them; the starting call does not), then,
// woken by position notifications, the next half from the source while the
// other half plays. Three events wake it: a half has been played (refill it),
// the play cursor has passed the start of the ring or the end of the data (a
// stream without loop that has played all its bytes stops and the thread
// ends), and stop.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/SpareThreads.h"
#include "sound/SoundBuffer.h"

class CStreamSoundBuffer : public CSoundBuffer {
public:
    static constexpr int32_t kRingSize = 0x80000;
    static constexpr int32_t kHalfSize = 0x40000;
    enum { EVENT_HALF = 0, EVENT_END = 1, EVENT_STOP = 2 };

    CStreamSoundBuffer();
    ~CStreamSoundBuffer() override;

    // Takes `source` (dropped on failure too). FALSE without a device or a
    // source format.
    BOOL Create(CSoundDevice* device, std::unique_ptr<CWaveSource> source, DWORD flags);
    void Release() override;
    // Resumes a paused stream where it stopped; a stopped or finished one
    // starts again from the beginning. Nothing while playing.
    BOOL Play() override;
    BOOL Stop() override;
    BOOL Pause() override;
    void SetVolume(LONG volume) override;
    void SetPan(LONG pan) override;
    LONG GetVolume() override;
    double GetLevel() override;

    BOOL IsThreadRunning();
    // Halves that had to be refilled while the cursor was already playing
    // them (the refill came too late: an audible glitch).
    int GetUnderrunCount() const { return underruns_.load(); }
    int32_t GetPlayed();
    int32_t GetDelivered();

private:
    // Play's part of a fresh start (the window thread), then the stream
    // thread's decoding of the ring's two halves.
    void ResetForPrime();
    void Prime();
    void Refill();
    void UpdatePlayed();
    bool IsFinished();
    void PauseBuffer();
    BOOL StartThread();
    void StopThread();
    void ThreadProc();
    void SetNotifications();

    std::unique_ptr<CWaveSource> source_;
    std::recursive_mutex lock_;
    platform::SpareThreadRun thread_;
    platform::EventGroup events_;
    int32_t delivered_ = 0;
    int32_t played_ = 0;
    int32_t lastCursor_ = 0;
    int32_t paused_ = 0;
    int32_t writeOffset_ = 0;
    // Without loop: the byte count of the whole play once the source has
    // run out (-1 before), and the ring offset where its data ends.
    int32_t dataEnd_ = -1;
    int32_t dataEndOffset_ = -1;
    bool priming_ = false;
    bool threadEnded_ = true;  // guarded by lock_
    std::atomic<int> underruns_{0};
};
