// Background music: one track streamed by name from "data\audio\bgm\%s.ogg".
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Types.h"
#include "sound/SoundAssets.h"

class CStreamSoundBuffer;

enum SoundPlayerState { PLAYER_EMPTY = 0, PLAYER_LOADED = 1, PLAYER_PLAYING = 2, PLAYER_PAUSED = 3 };

// Told the track number of every track loaded ("B01" is track 1), for the
// music room's heard bits. Only numbers 0..63 are reported.
using BgmHeardHandler = void (*)(int track);
void SetBgmHeardHandler(BgmHeardHandler handler);

class CBgmPlayer {
public:
    CBgmPlayer();
    CBgmPlayer(const CBgmPlayer&) = delete;
    CBgmPlayer& operator=(const CBgmPlayer&) = delete;
    virtual ~CBgmPlayer();

    virtual void Play();
    virtual void Stop();
    virtual void Pause();

    // The track already loaded (names compared without case) stays loaded
    // and goes on playing. A missing file leaves the player unloaded.
    // Returns 0.
    int Load(const char* name);
    void Unload();
    void SetLoop(BOOL flag);
    BOOL GetLoop();
    // Stores the index and gives its table value to the stream.
    void SetVolume(int index);
    BOOL IsPlaying();

    CStreamSoundBuffer* GetStream() const { return stream.get(); }

    int32_t obeySettings = 1;  // Play does nothing while music is off
    int32_t state = PLAYER_EMPTY;
    int32_t loaded = 0;
    char name[kSoundNameSize] = {};
    int32_t deferred = 0;  // a Play waits for activation / paused by deactivation
    std::unique_ptr<CStreamSoundBuffer> stream;
    int32_t volume = 20;
};
