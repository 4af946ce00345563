// What plays the mixer: the interface between the sound device and its
// outputs. An output pulls 44.1 kHz stereo 16-bit frames from the mixer at
// the pace of its clock (a sound card's, or the manual clock's) and never
// calls game code. Used only inside the platform layer.
#pragma once

#include <memory>

#include "platform/Audio.h"

namespace platform {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts pulling from `mixer` (which outlives the output). FALSE when the
    // output cannot be had.
    virtual bool Start(Mixer* mixer) = 0;
    // Stops pulling; Mix is not called again once this returns.
    virtual void Stop() = 0;
    // True when the output mixes on the caller's thread as time advances,
    // so that notifications are handled before mixing goes on.
    virtual bool Synchronous() const = 0;
};

std::unique_ptr<AudioOutput> CreateSdlAudioOutput();
std::unique_ptr<AudioOutput> CreateHeadlessAudioOutput();

}  // namespace platform
