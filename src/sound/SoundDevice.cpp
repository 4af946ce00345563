/*
 * Opens and closes the audio device for the program and records its window and format; buffer
 * creation checks HasDevice first.
 */
#include "sound/SoundDevice.h"

#include "base/DebugTrace.h"

CSoundDevice g_soundDevice;

BOOL CSoundDevice::Create(HWND windowHandle, const WAVEFORMATEX* wanted) {
    window = windowHandle;
    if (!platform::OpenAudioDevice()) {
        opened = FALSE;
        DebugTrace("CSoundDevice::Create -> サウンドデバイスを開けませんでした.\n");
        return FALSE;
    }
    if (wanted) {
        format = *wanted;
    } else {
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 44100;
        // 44100 frames of 4 bytes each.
        format.nAvgBytesPerSec = 176400;
        format.nBlockAlign = 4;
        format.wBitsPerSample = 16;
        format.cbSize = 0;
    }
    opened = TRUE;
    return TRUE;
}

void CSoundDevice::Release() {
    // Closes only what was opened, so a repeated Release does nothing.
    if (opened) platform::CloseAudioDevice();
    opened = FALSE;
}
