#include "sound/StreamSoundBuffer.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "sound/SoundDevice.h"

CStreamSoundBuffer::CStreamSoundBuffer() : events_(3, 1u << EVENT_STOP) {}

CStreamSoundBuffer::~CStreamSoundBuffer() { Release(); }

void CStreamSoundBuffer::SetNotifications() {
    // Each half when its last byte has been played; the end test each time
    // the cursor passes the start of the ring (the range end modulo the ring
    // is still 0 when the positions are set), and where the data of a
    // stream without loop ends, once that is known.
    std::vector<platform::AudioNotify> positions = {
        {static_cast<uint32_t>(kHalfSize - 1), &events_, EVENT_HALF},
        {static_cast<uint32_t>(kRingSize - 1), &events_, EVENT_HALF},
        {0, &events_, EVENT_END},
    };
    if (dataEndOffset_ >= 0) positions.push_back({static_cast<uint32_t>(dataEndOffset_), &events_, EVENT_END});
    buffer->SetNotifications(positions);
}

BOOL CStreamSoundBuffer::Create(CSoundDevice* device, std::unique_ptr<CWaveSource> source, DWORD flags) {
    Release();
    if (!source || !source->GetFormat() || !device || !device->HasDevice()) return FALSE;
    auto made = platform::CreateAudioBuffer(*source->GetFormat(), kRingSize);
    if (!made) return FALSE;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    buffer = std::move(made);
    dataEndOffset_ = -1;
    SetNotifications();
    length = source->GetLength();
    source_ = std::move(source);
    delivered_ = 0;
    SetRange(-1, -1);
    kind = SOUND_BUFFER_STREAM;
    created = 1;
    return TRUE;
}

void CStreamSoundBuffer::Release() {
    Stop();
    std::lock_guard<std::recursive_mutex> lock(lock_);
    buffer.reset();
    source_.reset();
    created = 0;
}

BOOL CStreamSoundBuffer::Play() {
    if (!buffer) return FALSE;
    if (IsPlaying()) return TRUE;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!IsThreadRunning()) {
        // A fresh play: the ring's two halves are decoded on the stream's
        // thread, and the buffer plays from now on, the mixer waiting for
        // them, so the pass that starts a track does not decode it.
        ResetForPrime();
        buffer->SetFillPending(true);
        if (!StartThread()) {
            buffer->SetFillPending(false);
            priming_ = false;
            return FALSE;
        }
    }
    buffer->Play(true);  // the ring always loops
    paused_ = 0;
    return TRUE;
}

BOOL CStreamSoundBuffer::Stop() {
    PauseBuffer();
    StopThread();
    return TRUE;
}

BOOL CStreamSoundBuffer::Pause() {
    if (IsPlaying()) PauseBuffer();
    return TRUE;
}

void CStreamSoundBuffer::SetVolume(LONG volume) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    CSoundBuffer::SetVolume(volume);
}

void CStreamSoundBuffer::SetPan(LONG pan) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    CSoundBuffer::SetPan(pan);
}

LONG CStreamSoundBuffer::GetVolume() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return CSoundBuffer::GetVolume();
}

double CStreamSoundBuffer::GetLevel() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return CSoundBuffer::GetLevel();
}

int32_t CStreamSoundBuffer::GetPlayed() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (buffer) UpdatePlayed();
    return played_;
}

int32_t CStreamSoundBuffer::GetDelivered() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return delivered_;
}

void CStreamSoundBuffer::ResetForPrime() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    delivered_ = 0;
    writeOffset_ = 0;
    played_ = 0;
    lastCursor_ = 0;
    dataEnd_ = -1;
    dataEndOffset_ = -1;
    SetNotifications();
    buffer->SetPosition(0);
    priming_ = true;
}

void CStreamSoundBuffer::Prime() {
    source_->Seek(0);
    Refill();
    // A stop asked for meanwhile needs no second half.
    if (!events_.IsSet(EVENT_STOP)) Refill();
    std::lock_guard<std::recursive_mutex> lock(lock_);
    priming_ = false;
    buffer->SetFillPending(false);
}

// Runs on the stream's thread, the only one that touches the source, the
// delivered count and the write offset while it runs; the decoding itself
// is done without the lock, so that the window thread's calls (a volume
// fade, a status read) never wait for it. The mixer plays no byte of the
// half being written.
void CStreamSoundBuffer::Refill() {
    int32_t writeOffset, delivered, start, end;
    bool looping;
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (!buffer || !source_) return;
        UpdatePlayed();
        if (!priming_ && IsPlaying() && lastCursor_ >= writeOffset_ && lastCursor_ < writeOffset_ + kHalfSize)
            ++underruns_;
        writeOffset = writeOffset_;
        delivered = delivered_;
        start = rangeStart;
        end = rangeEnd;
        looping = loop != 0;
    }

    void* memory = nullptr;
    uint32_t size = 0;
    if (!buffer->Lock(static_cast<uint32_t>(writeOffset), kHalfSize, &memory, &size, nullptr, nullptr)) return;
    auto* out = static_cast<uint8_t*>(memory);
    const int32_t locked = static_cast<int32_t>(size);

    int32_t want = std::clamp(end - delivered, 0, locked);
    int32_t got = 0;
    source_->Read(want, out, &got);
    got = std::clamp(got, 0, want);
    delivered += got;

    bool dataEnds = false;
    if (got < locked) {
        if (looping) {
            // A track shorter than the free space loops as often as it
            // takes to fill the whole half; an empty range fills silence.
            while (got < locked) {
                source_->Seek(start);
                delivered = start;
                want = std::clamp(end - delivered, 0, locked - got);
                int32_t n = 0;
                if (want > 0) source_->Read(want, out + got, &n);
                n = std::clamp(n, 0, want);
                if (n == 0) break;
                got += n;
                delivered += n;
            }
        } else {
            dataEnds = true;
        }
        if (got < locked) std::memset(out + got, 0, static_cast<size_t>(locked - got));
    }

    std::lock_guard<std::recursive_mutex> lock(lock_);
    delivered_ = delivered;
    if (dataEnds && dataEnd_ < 0) {
        // The data ends here: the stream finishes when the cursor passes
        // this point, not a ring later.
        dataEnd_ = delivered_;
        dataEndOffset_ = (writeOffset + got) % kRingSize;
        SetNotifications();
    }
    writeOffset_ = (writeOffset + kHalfSize) % kRingSize;
}

void CStreamSoundBuffer::UpdatePlayed() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    uint32_t cursor = 0;
    buffer->GetPosition(&cursor, nullptr);
    const int32_t c = static_cast<int32_t>(cursor);
    int64_t played = static_cast<int64_t>(played_) + (c - lastCursor_);
    if (c < lastCursor_) played += kRingSize;
    played_ = static_cast<int32_t>(std::min<int64_t>(played, rangeEnd));
    lastCursor_ = c;
}

bool CStreamSoundBuffer::IsFinished() {
    UpdatePlayed();
    if (loop) return false;
    const bool allPlayed = played_ >= rangeEnd || (dataEnd_ >= 0 && played_ >= dataEnd_);
    if (!allPlayed) return false;
    buffer->Stop();
    return true;
}

void CStreamSoundBuffer::PauseBuffer() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (buffer) buffer->Stop();
    paused_ = 1;
}

BOOL CStreamSoundBuffer::IsThreadRunning() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return thread_.Joinable() && !threadEnded_;
}

BOOL CStreamSoundBuffer::StartThread() {
    // A thread that ended by itself is collected first.
    thread_.Join();
    events_.ResetAll();
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        threadEnded_ = false;
    }
    events_.Attach();
    try {
        thread_ = platform::SpareThreadRun([this] { ThreadProc(); });
    } catch (const std::system_error&) {
        events_.Detach();
        std::lock_guard<std::recursive_mutex> lock(lock_);
        threadEnded_ = true;
        return FALSE;
    }
    return TRUE;
}

void CStreamSoundBuffer::StopThread() {
    // Not under the lock: the thread may need it to finish.
    if (!thread_.Joinable()) return;
    events_.Set(EVENT_STOP);
    thread_.Join();
}

void CStreamSoundBuffer::ThreadProc() {
    Prime();
    for (;;) {
        const int event = events_.WaitAny();
        if (event == EVENT_HALF) {
            Refill();
            continue;
        }
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (event == EVENT_END) {
            // The paused and finished states are read under the lock, so a
            // Play on the window thread cannot slip in between.
            if (!paused_ && IsFinished()) {
                threadEnded_ = true;
                break;
            }
        } else {
            if (buffer) buffer->Stop();
            threadEnded_ = true;
            break;
        }
    }
    events_.Detach();
}
