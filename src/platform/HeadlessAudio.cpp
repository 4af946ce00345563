// The headless audio output (HeadlessAudio.h): the manual clock is the
// sound card's clock.

#include "platform/HeadlessAudio.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/Clock.h"

namespace platform {
namespace {

constexpr uint32_t kSliceFrames = AUDIO_MIX_RATE / 100;  // 10 ms

class HeadlessAudioOutput;

// The mutex guards the three fields below it; an output's own frame counters are outside it.
struct HeadlessState {
    std::mutex mutex;
    HeadlessAudioOutput* active = nullptr;
    bool capture = false;
    std::vector<int16_t> captured;
};

HeadlessState& State() {
    static HeadlessState* state = new HeadlessState;  // outlives every output
    return *state;
}

class HeadlessAudioOutput : public AudioOutput {
public:
    ~HeadlessAudioOutput() override { Stop(); }

    bool Start(Mixer* mixer) override {
        mixer_ = mixer;
        // Read before the listener is added, so the first tick counts only time since the start.
        last_ = ClockMsUnrecorded();
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            State().active = this;
        }
        listener_ = AddClockListener([this](uint32_t now) { OnClock(now); });
        return true;
    }

    void Stop() override {
        if (listener_) RemoveClockListener(listener_);
        // Zero means no listener, so the destructor may call Stop again after an explicit one.
        listener_ = 0;
        std::lock_guard<std::mutex> lock(State().mutex);
        // An older output that stops late must not detach a newer one that has taken its place.
        if (State().active == this) State().active = nullptr;
    }

    bool Synchronous() const override { return true; }

    void MixMs(uint64_t ms) {
        // Whole frames of the time that passed, without drift: the frame
        // count follows the millisecond total.
        elapsedMs_ += ms;
        // The total is converted, not each step, so rounding never adds up. Were the rate 22050,
        // steps of 1 ms would give 22 frames each and 22000 after a second; the total gives 22050.
        const uint64_t target = elapsedMs_ * AUDIO_MIX_RATE / 1000;
        while (framesDone_ < target) {
            // The last slice is shorter when the frames owed are no multiple of kSliceFrames.
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kSliceFrames, target - framesDone_));
            slice_.resize(static_cast<size_t>(n) * 2);
            mixer_->Mix(slice_.data(), static_cast<int>(n));
            framesDone_ += n;
            // Taken only after Mix has returned, so mixing never runs under this lock.
            std::lock_guard<std::mutex> lock(State().mutex);
            if (State().capture) State().captured.insert(State().captured.end(), slice_.begin(), slice_.end());
        }
    }

private:
    void OnClock(uint32_t now) {
        // The signed difference survives the counter's wrap: from 0xFFFFFFFE to 3 is 5 ms. From
        // 100 back to 40 is -60, which mixes nothing, and counting goes on from 40.
        const int32_t delta = static_cast<int32_t>(now - last_);
        last_ = now;
        if (delta > 0) MixMs(static_cast<uint64_t>(delta));
    }

    Mixer* mixer_ = nullptr;
    int listener_ = 0;
    uint32_t last_ = 0;
    uint64_t elapsedMs_ = 0;
    uint64_t framesDone_ = 0;
    std::vector<int16_t> slice_;  // kept: a sleep mixes once a millisecond
};

}  // namespace

std::unique_ptr<AudioOutput> CreateHeadlessAudioOutput() { return std::make_unique<HeadlessAudioOutput>(); }

void MixHeadlessAudio(uint32_t ms) {
    HeadlessAudioOutput* output;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        output = State().active;
    }
    // Called with the lock released, because MixMs locks the same mutex, which cannot be taken
    // twice by one thread.
    if (output) output->MixMs(ms);
}

void CaptureHeadlessAudio(bool on) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().capture = on;
    State().captured.clear();
}

std::vector<int16_t> TakeHeadlessAudio() {
    std::lock_guard<std::mutex> lock(State().mutex);
    std::vector<int16_t> out;
    // The swap leaves the store empty and the capture flag as it was, so the next call continues
    // where this one ended.
    out.swap(State().captured);
    return out;
}

}  // namespace platform
