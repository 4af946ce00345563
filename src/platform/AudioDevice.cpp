// The one sound device of the program: a mixer and the output it plays on.

#include <mutex>

#include "platform/Audio.h"
#include "platform/AudioOutput.h"
#include "platform/Backend.h"

namespace platform {
namespace {

struct DeviceState {
    std::mutex mutex;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioOutput> output;
    bool unavailable = false;
};

// Never destroyed: buffers and outputs may still be torn down by other
// objects' destructors at exit.
DeviceState& Device() {
    static DeviceState* state = new DeviceState;
    return *state;
}

}  // namespace

BOOL OpenAudioDevice(AudioOutputKind kind) {
    DeviceState& d = Device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.output) return TRUE;
    if (d.unavailable) return FALSE;
    if (kind == AudioOutputKind::Automatic) {
        Backend* backend = GetBackend();
        kind = backend && !backend->IsHeadless() ? AudioOutputKind::Sdl : AudioOutputKind::Headless;
    }
    auto mixer = std::make_unique<Mixer>();
    auto output = kind == AudioOutputKind::Sdl ? CreateSdlAudioOutput() : CreateHeadlessAudioOutput();
    mixer->SetSynchronousNotifications(output->Synchronous());
    if (!output->Start(mixer.get())) return FALSE;
    d.mixer = std::move(mixer);
    d.output = std::move(output);
    return TRUE;
}

void CloseAudioDevice() {
    DeviceState& d = Device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.output) d.output->Stop();
    d.output.reset();
    // Buffers still held by the game keep their own reference to the
    // mixer's state; they simply are not played any more.
    d.mixer.reset();
}

BOOL IsAudioDeviceOpen() {
    DeviceState& d = Device();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.output ? TRUE : FALSE;
}

Mixer* GetAudioMixer() {
    DeviceState& d = Device();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.mixer.get();
}

std::unique_ptr<AudioBuffer> CreateAudioBuffer(const WAVEFORMATEX& format, uint32_t bytes) {
    DeviceState& d = Device();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.mixer) return nullptr;
    return d.mixer->CreateBuffer(format, bytes);
}

void SetAudioDeviceUnavailable(bool unavailable) {
    DeviceState& d = Device();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.unavailable = unavailable;
}

}  // namespace platform
