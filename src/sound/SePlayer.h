// A sound effect decoded whole from "data\audio\se\%s.ogg" into a static
// buffer. Loaded players join the global sound-effect list, so that they can
// all be paused when the application loses the focus.
#pragma once

#include <cstdint>
#include <memory>

#include "base/LinkList.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundAssets.h"

class CStaticSoundBuffer;

class CSePlayer {
public:
    CSePlayer();
    CSePlayer(const CSePlayer&) = delete;
    CSePlayer& operator=(const CSePlayer&) = delete;
    virtual ~CSePlayer();

    virtual void Play();
    virtual void Stop();
    virtual void Pause();

    // Nothing while the player obeys the settings and sound effects are
    // off. FALSE when nothing was loaded.
    BOOL Load(const char* name);
    void Unload();
    void SetLoop(BOOL flag);
    BOOL GetLoop();
    void SetVolume(int index);
    BOOL IsPlaying();
    bool IsListed() const { return listed_; }

    // Deactivation pauses every playing listed player; activation resumes
    // the ones it paused.
    static void OnActivateAll(BOOL active);

    LinkNode node;
    int32_t obeySettings = 1;
    std::unique_ptr<CStaticSoundBuffer> buffer;
    int32_t volume = 20;
    int32_t state = PLAYER_EMPTY;
    int32_t spare = 0;
    int32_t useList = 1;
    char name[kSoundNameSize] = {};
    int32_t pausedByApp = 0;

private:
    void Link();
    void Unlink();
    bool listed_ = false;
};

extern CLinkList g_sePlayerList;
