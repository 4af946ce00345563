// The sound device, opened once for the game window. Without sound hardware
// it stays closed and every buffer creation fails, so the players stay
// unloaded and silent.
#pragma once

#include "platform/Audio.h"
#include "platform/Types.h"

class CSoundDevice {
public:
    // Opens the device and keeps the mix format: the given one, or PCM,
    // 2 channels, 44100 Hz, 16 bits. FALSE (and no device) when there is no
    // output to play on.
    BOOL Create(HWND window, const WAVEFORMATEX* format);
    void Release();
    BOOL HasDevice() const { return opened; }

    HWND window = nullptr;
    WAVEFORMATEX format = {};
    BOOL opened = FALSE;
};

extern CSoundDevice g_soundDevice;

// Buffer creation flags the players pass (kept for the record: every
// buffer of the mixer has volume, pan and position control).
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr DWORD kStaticBufferFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_STATIC;
constexpr DWORD kStreamBufferFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY |
                                     DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_LOCSOFTWARE;
static_assert(kStaticBufferFlags == 0x80C2 && kStreamBufferFlags == 0x181C8);
