/*
 * Connects the global game object to the services beneath it and answers a few questions about its
 * state. The constructor hands out the address of its tables and callbacks that read g_game when
 * called, so sound sees current settings without being told of changes. The question whether a
 * message was read comes from a function registered separately; until then, skip mode has no
 * effect.
 */
#include "game/GameSystem.h"

#include <cstring>

#include "gfx/DrawHelpers.h"
#include "gfx/EudcFont.h"
#include "gfx/Sprite.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "sound/SoundSettings.h"

CGameSystem g_game;

namespace {

BOOL (*g_messageRead)() = nullptr;

int SoundSettingOf(sound::SoundSetting which) {
    // Indexed by SoundSetting, so the order must follow that enum. The value returned is already
    // held to its range.
    static constexpr int kConfigOf[] = {CFG_MUSIC_ON,     CFG_SE_ON,     CFG_VOICE_ON,
                                        CFG_MUSIC_VOLUME, CFG_SE_VOLUME, CFG_VOICE_VOLUME};
    return g_game.config[kConfigOf[which]];
}

}  // namespace

// The services below the main game object read its tables and settings
// through the sources named here.
CGameSystem::CGameSystem() {
    SetMainTables(&tables);
    sound::SetSoundSettingsSource(
        {SoundSettingOf, [] { return g_game.inactiveCounter; }, [] { return g_game.applicationActive != 0; }});
}
CGameSystem::~CGameSystem() = default;

std::string CGameSystem::PlayerFilePath(std::string_view gamePath) const {
    return platform::JoinGamePath(playerFolder.empty() ? programFolder : playerFolder, gamePath);
}

// The three digit strips: rows of "data\num.bmp" and its plane, ten 12x15
// cells each.
void CGameSystem::LoadDigitStrips() {
    CCellImage picture;
    CNamedAlphaPlane plane;
    picture.LoadBmp("data\\num.bmp");
    plane.Load("data\\num.wm2");
    for (int i = 0; i < 3; ++i) {
        digitStrips[i].Destroy();
        digitStrips[i].Create(120, 15);
        digitStrips[i].SetCellSize(12, 15);
        digitPlanes[i].Create(120, 15);
        // Strip 2, for example, comes from rows 30 to 44 of the picture.
        const RECT src{0, 15 * i, 120, 15 * i + 15};
        // A picture or plane that did not load is passed as a null target.
        CopyImageAndPlane(picture.HasPixels() ? &digitStrips[i] : nullptr, &picture,
                          plane.Bytes() ? &digitPlanes[i] : nullptr, &plane, &src, 0);
    }
}

void StripFileName(char* path) {
    // The buffer is cut in place: "C:\game\a.exe" becomes "C:\game", and a path without a
    // backslash stays unchanged.
    char* slash = std::strrchr(path, '\\');
    if (slash) *slash = '\0';
}

void SetCurrentMessageReadSource(BOOL (*messageRead)()) { g_messageRead = messageRead; }

BOOL CGameSystem::IsSkipping(BOOL allowCtrl) {
    BOOL result = config[CFG_SKIP] && g_messageRead && g_messageRead();
    // A negative key state means the key is down.
    if (allowCtrl && platform::GetKeyState(VK_CONTROL) < 0) result = TRUE;
    // Tested last, so that a movie overrides both skip mode and Ctrl.
    if (moviePlaying) result = FALSE;
    return result;
}
