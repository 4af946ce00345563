// The scenario scene: the message window and text, the pictures, the title
// text, the scene's own sounds, the transition of the next scene change and
// the persistent record of read messages and unlocked extras. One global
// object; the script's scene commands are its bodies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adv/AdvSaveBlock.h"
#include "adv/ChoiceStrip.h"
#include "adv/GameDatRecord.h"
#include "adv/MessageWindow.h"
#include "adv/PictureLayers.h"
#include "game/PresentRequest.h"
#include "gfx/AlphaPlane.h"
#include "gfx/TextLabel.h"
#include "sound/BgmPlayer.h"
#include "sound/SePlayer.h"
#include "sound/VoicePlayer.h"

constexpr int kMessageBytes = 256;  // of a message, a log entry and the saved raw text

class CAdvScene {
public:
    CAdvScene();
    ~CAdvScene();

    void Reset();
    void ReleaseAll();

    // The persistent record (program folder + "\save\game.dat").
    int LoadGameDat();
    BOOL SaveGameDat();  // FALSE (errno tells why) when it was not written
    BOOL IsMessageRead() const { return record.IsMessageRead(messageId) ? TRUE : FALSE; }
    void MarkMessageRead() { record.MarkMessageRead(messageId); }

    // The message road.
    void SetSpeaker(int namePlate, int mark);
    void ShowMessage(int id, const char* text);
    void HideMessage();
    void AwaitClick();
    void LogMessage(const char* text);

    // Pictures and scene changes.
    void ApplyTransition(BOOL flag);
    // Presents with the transition row (honouring the settings).
    void PresentTransitionRow();
    void Transition(const char* name);
    void ClearPictures();
    void LoadWatermark(int n);
    void LoadCg(const char* name);
    // A character picture loaded at its position (false when it does not
    // load); PlaceChar also makes it translucent in the translucent mode.
    bool LoadCharAt(int index, const char* name);
    void PlaceChar(int index, const char* name);
    void ApplyTranslucency(int index);
    void ShowColourScreen(COLORREF rgb);
    void OnActivate(BOOL active);

    static std::string GameDatPath();

    // The save block read by a load: the transition row back to "blend",
    // the scene's sounds unloaded, the kept members taken, the rest held for
    // Restore.
    void ReadState(const AdvRestoreArea& block);
    // Rebuilds the visible scene from what the load read.
    void Restore();
    AdvRestoreArea restore;

    CMessageWindow window;
    CChoiceStrip choiceStrip;
    CTextLabel messageLabel;
    CharLayerSet charLayers;
    int32_t charLoc[3] = {200, 400, 600};
    CCgLayer cgLayer;
    CTextLabel titleLabel;
    char titleText[kMessageBytes] = {};
    char titleFace[256] = {};
    int32_t titleSize = 0, titleX = 0, titleY = 0;
    CBgmPlayer bgm;
    CSePlayer se;
    CVoicePlayer voice;
    PresentRequest transitionRow;
    int32_t watermarkId = -1;
    CNamedAlphaPlane openPlane, closePlane;
    int32_t checkpointCount = 0, checkpointTarget = 0;
    // The choice lists: the entries of "Cmd1".."Cmd9" per list (Shift-JIS),
    // the list "Select" shows, and each list's last pick (-1 none).
    int32_t currentList = 0;
    std::vector<std::string> lists[3];
    int32_t results[3] = {-1, -1, -1};
    int32_t spare0 = 0, spare1 = 1;
    int32_t namePlate = 0, mark = 0;
    char rawMessage[kMessageBytes] = {};
    char saveTitle[kMessageBytes] = {};
    COLORREF colour = 0;
    int32_t sceneParam = 0;
    int32_t messageId = 0;
    GameDatRecord record;
    uint32_t messageStartMs = 0;
    int32_t autoDelayMs = 0;
    int32_t translucent = 0;
    int32_t replayCharacter = 0, replayPage = 0;
    // Paused by the application's deactivation, to be played again.
    bool bgmPaused = false, sePaused = false, voicePaused = false;
};

extern CAdvScene g_advScene;

// Who hears of every picture and character picture the scene shows, by name
// (the picture gallery marks what it has seen); none by default.
using PictureShownHandler = void (*)(GameDatRecord& record, const char* name);
void SetPictureShownHandler(PictureShownHandler handler);

// What the scene asks of the battle, which the program links beside it:
// close it and empty its sprite pool when the scene is released, rebuild
// both when a load's replay reaches its checkpoint, and keep its units
// moving under the message window and the choices; whether a battle is
// open (the party screens' OK starts it); and the opening of a training
// week's mock battle on the chosen of its three enemy sets. Any hook may be
// left out.
struct SceneBattleHooks {
    void (*close)() = nullptr;
    void (*resume)() = nullptr;
    void (*updateUnits)() = nullptr;
    void (*clearPool)() = nullptr;
    void (*restorePool)() = nullptr;
    bool (*isOpen)() = nullptr;
    void (*openMockBattle)(int choice) = nullptr;
};
void SetSceneBattleHooks(const SceneBattleHooks& hooks);

// Ends a silent replay where it is and goes live: the scene the save
// described, the battle and its sprites rebuilt, then presented. Also for a
// replay that ends before its checkpoint (its job ended or was replaced, or
// it ran too long).
void EndSilentReplay();
const SceneBattleHooks& GetSceneBattleHooks();

// The text with every "／" turned into a line break, cut to `size` bytes on
// whole characters.
void ConvertSlashes(const char* in, char* out, size_t size);

// The auto delay per glyph at text speed 0..20 (clamped).
int AutoDelayStep(int textSpeed);
