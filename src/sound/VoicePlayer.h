// A voice decoded whole from "data\audio\voice\%s.ogg" into a static
// buffer. The name is set first (which fixes whether the voice is heard at
// all); the file is read when the voice is loaded or played.
#pragma once

#include <cstdint>
#include <memory>

#include "base/LinkList.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundAssets.h"

class CStaticSoundBuffer;

class CVoicePlayer {
public:
    CVoicePlayer();
    CVoicePlayer(const CVoicePlayer&) = delete;
    CVoicePlayer& operator=(const CVoicePlayer&) = delete;
    virtual ~CVoicePlayer();

    // Loads first when asked; with the application inactive the start waits
    // for its activation.
    virtual void Play(BOOL loadFirst);
    virtual void Stop();
    virtual void Pause();

    // Unloads, stores the name and takes the voice-on setting (or
    // alwaysEnabled). FALSE for a name too long to keep.
    BOOL SetName(const char* name);
    // Only while enabled. TRUE when a buffer was made.
    BOOL Load();
    void Unload();
    void SetLoopValue(BOOL flag);
    void SetVolume(int index);
    BOOL IsPlaying();
    bool IsListed() const { return listed_; }

    static void OnActivateAll(BOOL active);

    LinkNode node;
    std::unique_ptr<CStaticSoundBuffer> buffer;
    int32_t volume = 20;
    int32_t alwaysEnabled = 0;
    int32_t obeyVolume = 1;
    int32_t useList = 1;
    int32_t state = PLAYER_EMPTY;
    int32_t enabled = 0;
    int32_t loaded = 0;
    char name[kSoundNameSize] = {};
    int32_t loop = 0;
    int32_t deferredOrPaused = 0;

private:
    void Link();
    void Unlink();
    bool listed_ = false;
};

extern CLinkList g_voicePlayerList;
