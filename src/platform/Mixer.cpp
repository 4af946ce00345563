// The software mixer behind the sound device (contract in Audio.h).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>

#include "platform/Audio.h"
#include "platform/Recorder.h"

namespace platform {

// State that the Mixer and its buffers hold together through a shared_ptr, so a buffer that
// outlives the Mixer can still take the mutex in its destructor. The mutex guards these fields and
// the playing state, cursor, gains and notifications of the buffers.
struct MixerCore {
    mutable std::mutex mutex;
    std::condition_variable filled;  // a buffer's fill mark was cleared
    // Not owned: CreateBuffer adds the pointer and the buffer's destructor takes it out, both
    // under the mutex, so a mix meets no dead buffer.
    std::vector<AudioBuffer*> buffers;
    // Interleaved left and right sums, a member so that its memory is reused from one mix to the
    // next.
    std::vector<float> accumulator;
    uint64_t framesMixed = 0;
    bool synchronous = false;
};

namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;  // one frame in 32.32 fixed point

// Turns hundredths of a dB into a linear factor: 0 gives 1.0, -600 gives 10^-0.3, about 0.5. The
// bottom of the range is made exact silence instead of a very small factor.
float GainOf(LONG hundredthsDb) {
    if (hundredthsDb <= AUDIO_VOLUME_MIN) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// A notification passed during a mix, kept until the mutex is released.
struct Fired {
    EventGroup* events;
    int index;
};

// Mixes one buffer into the accumulator (the core's lock held), moving
// `position`; `ended` when a buffer without loop ran off its end.
template <int Channels>
void MixOne(const int16_t* samples, uint32_t frames, uint64_t step, bool loop, float gl, float gr, float* acc,
            int outFrames, uint64_t& position, bool& ended) {
    // Must not be zero, since the loop case below takes a remainder by it; Mix skips buffers
    // without frames. The position must come in below it, as the first sample is read before any
    // check.
    const uint64_t end = static_cast<uint64_t>(frames) << 32;
    for (int i = 0; i < outFrames; ++i) {
        const uint32_t f = static_cast<uint32_t>(position >> 32);
        uint32_t g = f + 1;
        // The neighbour to interpolate towards: a loop blends its last frame into its first, a
        // single shot holds its last frame, so nothing past the data is read.
        if (g >= frames) g = loop ? 0 : f;
        float left, right;
        // At the mixer's own rate each output frame takes one source frame, so no interpolation is
        // done.
        if (step == kOne) {
            left = samples[static_cast<size_t>(f) * Channels];
            right = Channels == 2 ? samples[static_cast<size_t>(f) * Channels + 1] : left;
        } else {
            // The low 32 bits are the fraction of a frame: a position of 2.25 frames gives f = 2
            // and t = 0.25, so three quarters of frame 2 and one quarter of frame 3.
            const float t = static_cast<float>(static_cast<uint32_t>(position)) * (1.0f / 4294967296.0f);
            const float l0 = samples[static_cast<size_t>(f) * Channels];
            const float l1 = samples[static_cast<size_t>(g) * Channels];
            left = l0 + (l1 - l0) * t;
            if (Channels == 2) {
                const float r0 = samples[static_cast<size_t>(f) * Channels + 1];
                const float r1 = samples[static_cast<size_t>(g) * Channels + 1];
                right = r0 + (r1 - r0) * t;
            } else {
                right = left;
            }
        }
        acc[2 * i] += left * gl;
        acc[2 * i + 1] += right * gr;
        position += step;
        if (position >= end) {
            if (loop) {
                // The remainder keeps the overshoot and the fraction, so the loop has no jump in
                // time: with 4 frames, position 3.5 and step 1.5, 5.0 becomes 1.0.
                position %= end;
            } else {
                ended = true;
                return;
            }
        }
    }
}

// The mixed sum, rounded and clipped to 16-bit samples.
void AccumulatorToSamples(const float* acc, int16_t* out, int count) {
    // Clipped before the cast, so that a loud sum saturates instead of wrapping: 40000 becomes
    // 32767.
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::lrint(std::clamp(acc[i], -32768.0f, 32767.0f)));
}

}  // namespace

// ---------------------------------------------------------------- buffer

AudioBuffer::AudioBuffer(std::shared_ptr<MixerCore> core, const WAVEFORMATEX& format, uint32_t bytes)
    : core_(std::move(core)), format_(format), data_(bytes, 0), frames_(bytes / format.nBlockAlign) {}

// Taking the lock waits for a running mix to finish before the buffer goes. It is released at the
// end of the body, before core_ itself is let go.
AudioBuffer::~AudioBuffer() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    auto& list = core_->buffers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Gives direct pointers to a byte range of the ring. A range that crosses the end comes in two
// parts: with 1000 bytes, offset 900 and size 300, the first part is 100 bytes at 900 and the
// second 200 bytes at 0.
BOOL AudioBuffer::Lock(uint32_t offset, uint32_t size, void** p1, uint32_t* n1, void** p2, uint32_t* n2) {
    *p1 = nullptr;
    *n1 = 0;
    if (p2) *p2 = nullptr;
    if (n2) *n2 = 0;
    const uint32_t total = Size();
    if (offset >= total) return FALSE;
    // A larger request is cut to one full turn, so the two parts cannot overlap.
    size = std::min(size, total);
    const uint32_t first = std::min(size, total - offset);
    *p1 = data_.data() + offset;
    *n1 = first;
    if (first < size) {
        if (!p2 || !n2) return FALSE;
        *p2 = data_.data();
        *n2 = size - first;
    }
    return TRUE;
}

void AudioBuffer::Play(bool loop) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // The cursor is left where it is: playing after Stop goes on from the same place.
    loop_ = loop;
    playing_ = true;
}

void AudioBuffer::Stop() {
    std::lock_guard<std::mutex> lock(core_->mutex);
    playing_ = false;
}

uint32_t AudioBuffer::GetStatus() const {
    uint32_t status = 0;
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        // The looping flag is reported only together with the playing flag.
        if (playing_) status = AUDIO_STATUS_PLAYING | (loop_ ? AUDIO_STATUS_LOOPING : 0);
    }
    // A sound card plays at its own pace: the game's view of it is recorded.
    recorder::Observe(RecordChannel::AudioStatus, &status);
    return status;
}

void AudioBuffer::SetPosition(uint32_t offset) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // Rounded down to a whole frame, so the channels stay in step: offset 10 with 4-byte frames
    // gives frame 2. An offset at or past the end goes to the start, which keeps the cursor inside
    // the data as MixOne needs.
    uint32_t frame = offset / format_.nBlockAlign;
    if (frame >= frames_) frame = 0;
    position_ = static_cast<uint64_t>(frame) << 32;
}

void AudioBuffer::GetPosition(uint32_t* play, uint32_t* write) const {
    uint32_t v[2];
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        // Both cursors are the same, as the mixer reads the data in place. The fraction of a frame
        // is dropped.
        v[0] = v[1] = static_cast<uint32_t>(position_ >> 32) * format_.nBlockAlign;
    }
    // Done after the mutex is released, so the recorder's lock is not taken inside the mixer's. In
    // a playback the recorded pair replaces the live one.
    recorder::Observe(RecordChannel::AudioPosition, v);
    if (play) *play = v[0];
    if (write) *write = v[1];
}

// The caller holds the mutex. Panning only lowers the opposite side: pan 600 leaves the right at
// the volume's gain and takes the left down to about half of it.
void AudioBuffer::UpdateGains() {
    const float g = GainOf(volume_);
    gainLeft_ = g * (pan_ > 0 ? GainOf(-pan_) : 1.0f);
    gainRight_ = g * (pan_ < 0 ? GainOf(pan_) : 1.0f);
}

void AudioBuffer::SetVolume(LONG volume) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    volume_ = std::clamp<LONG>(volume, AUDIO_VOLUME_MIN, AUDIO_VOLUME_MAX);
    UpdateGains();
}

LONG AudioBuffer::GetVolume() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return volume_;
}

void AudioBuffer::SetPan(LONG pan) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    pan_ = std::clamp<LONG>(pan, AUDIO_PAN_LEFT, AUDIO_PAN_RIGHT);
    UpdateGains();
}

LONG AudioBuffer::GetPan() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return pan_;
}

void AudioBuffer::SetFrequency(DWORD hz) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // Zero is kept as a mark for the format's own rate, which GetFrequency and Mix put in its
    // place; other values are held to the range CreateBuffer accepts.
    frequency_ = hz == 0 ? 0 : std::clamp<DWORD>(hz, 100, 200000);
}

DWORD AudioBuffer::GetFrequency() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return frequency_ ? frequency_ : format_.nSamplesPerSec;
}

void AudioBuffer::SetNotifications(const std::vector<AudioNotify>& notifications) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    notify_ = notifications;
}

void AudioBuffer::SetFillPending(bool pending) {
    {
        std::lock_guard<std::mutex> lock(core_->mutex);
        fillPending_ = pending;
    }
    // Woken after the lock is released, so that a waiting Mix can take the mutex at once.
    if (!pending) core_->filled.notify_all();
}

// ---------------------------------------------------------------- mixer

Mixer::Mixer() : core_(std::make_shared<MixerCore>()) {}

Mixer::~Mixer() = default;

// Gives null for a format the mixer cannot play. Once the checks pass, nBlockAlign is 2 or 4 and
// there is at least one whole frame, which the divisions by it and MixOne rely on.
std::unique_ptr<AudioBuffer> Mixer::CreateBuffer(const WAVEFORMATEX& format, uint32_t bytes) {
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.wBitsPerSample != 16) return nullptr;
    if (format.nChannels < 1 || format.nChannels > 2) return nullptr;
    if (format.nSamplesPerSec < 100 || format.nSamplesPerSec > 200000) return nullptr;
    if (format.nBlockAlign != format.nChannels * 2) return nullptr;
    if (bytes < format.nBlockAlign || bytes > AUDIO_MAX_BUFFER_BYTES) return nullptr;
    std::unique_ptr<AudioBuffer> buffer;
    try {
        buffer.reset(new AudioBuffer(core_, format, bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->buffers.push_back(buffer.get());
    return buffer;
}

void Mixer::SetSynchronousNotifications(bool on) {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->synchronous = on;
}

uint64_t Mixer::FramesMixed() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return core_->framesMixed;
}

int Mixer::BufferCount() const {
    std::lock_guard<std::mutex> lock(core_->mutex);
    return static_cast<int>(core_->buffers.size());
}

// Fills out with the given number of stereo frames: waits for pending fills, sums the playing
// buffers, moves their cursors, then signals the notifications that were passed.
void Mixer::Mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    std::vector<Fired> fired;
    bool synchronous;
    {
        std::unique_lock<std::mutex> lock(core_->mutex);
        // A stream's first halves are decoded on its own thread after it
        // starts playing; its first mix waits for them.
        core_->filled.wait_for(lock, std::chrono::seconds(1), [this] {
            for (const AudioBuffer* b : core_->buffers) {
                if (b->playing_ && b->fillPending_) return false;
            }
            return true;
        });
        // Copied under the lock because it is used after the lock is released.
        synchronous = core_->synchronous;
        std::vector<float>& acc = core_->accumulator;
        acc.assign(static_cast<size_t>(frames) * 2, 0.0f);
        for (AudioBuffer* b : core_->buffers) {
            if (!b->playing_ || b->frames_ == 0) continue;
            const DWORD rate = b->frequency_ ? b->frequency_ : b->format_.nSamplesPerSec;
            // Source frames per output frame in 32.32 fixed point; a rate half the mixer's gives
            // 0.5 of a frame.
            const uint64_t step = (static_cast<uint64_t>(rate) << 32) / AUDIO_MIX_RATE;
            // MixOne moves a copy and wraps it, so the start is kept to work out the bytes passed.
            const uint64_t before = b->position_;
            uint64_t position = b->position_;
            bool ended = false;
            const auto* samples = reinterpret_cast<const int16_t*>(b->data_.data());
            // Silent buffers still advance (their cursor and notifications
            // must move), but cost no multiplies when nothing is audible.
            if (b->format_.nChannels == 2)
                MixOne<2>(samples, b->frames_, step, b->loop_, b->gainLeft_, b->gainRight_, acc.data(), frames,
                          position, ended);
            else
                MixOne<1>(samples, b->frames_, step, b->loop_, b->gainLeft_, b->gainRight_, acc.data(), frames,
                          position, ended);

            // Bytes passed this time, unwrapped: [from, to).
            const uint64_t ba = b->format_.nBlockAlign;
            const uint64_t size = static_cast<uint64_t>(b->frames_) * ba;
            const uint64_t from = (before >> 32) * ba;
            uint64_t to;
            if (ended) {
                to = size;
                b->playing_ = false;
                // The next Play then begins from the start.
                b->position_ = 0;
            } else {
                // Worked out without wrapping, so that several turns of a short loop can still be
                // told from part of one.
                uint64_t advanced = step * static_cast<uint64_t>(frames);
                to = ((before + advanced) >> 32) * ba;
                b->position_ = position;
            }
            for (const AudioNotify& n : b->notify_) {
                // An offset outside the whole frames cannot be passed by the cursor.
                if (!n.events || n.offset >= size) continue;
                bool passed;
                // A full turn or more passes each valid offset, yet each notification fires at
                // most once per mix.
                if (to - from >= size) {
                    passed = true;
                } else {
                    uint64_t o = n.offset;
                    // An offset behind the start belongs to the next turn: with size 1000, from
                    // 900 and to 1100, offset 50 counts as 1050 and is passed, while 200 counts as
                    // 1200 and is not.
                    if (o < from) o += size;
                    passed = o < to;
                }
                if (passed) fired.push_back({n.events, n.index});
            }
        }
        AccumulatorToSamples(acc.data(), out, frames * 2);
        core_->framesMixed += static_cast<uint64_t>(frames);
    }
    // Signalled without the mutex, so a thread that handles an event can call the buffer's
    // methods, which take it.
    for (const Fired& f : fired) f.events->Set(f.index);
    if (synchronous) {
        // Waits only after all events are set, so that their handlers can run side by side.
        for (const Fired& f : fired) f.events->WaitHandled(f.index, 1000);
    }
}

}  // namespace platform
