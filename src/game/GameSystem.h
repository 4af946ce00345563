// The main game object: owns the settings and the frame state, brings every
// service up (Init) and down (Shutdown) in a fixed order, runs one frame per
// idle pass (Frame) and is the first receiver of every window message the
// frame window does not map itself (OnWindowMessage).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "archive/GameData.h"
#include "game/Config.h"
#include "game/PresentRequest.h"
#include "game/SaveData.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Viewport.h"
#include "platform/Types.h"

class CEudcFont;
class CSpriteImageSV;

class CGameSystem {
public:
    CGameSystem();
    ~CGameSystem();
    CGameSystem(const CGameSystem&) = delete;
    CGameSystem& operator=(const CGameSystem&) = delete;

    void Init(HWND window, int width, int height);
    void Shutdown();
    // Writes the settings and the read record as Shutdown does, and nothing
    // else: for an end that cannot wait for the teardown (the display lost).
    void SaveKeptFiles();
    int Frame();
    int OnWindowMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    // Stores the request for the next present; honouring the settings turns
    // it into a plain copy while screen effects are off or skipping is in
    // effect.
    void SetPresent(const PresentRequest* request, BOOL honourSettings);
    // Composes and shows the screen now; FALSE when nothing had changed.
    // Every present consumes the stored request.
    BOOL Present();
    void Compose(RECT* changed);
    // Composes the layers as they stand into the compose buffer and shows
    // what changed at once, leaving the stored request for the next present:
    // for a capture of the game's picture after sprites were removed.
    void ComposeNow();
    // Shows the changed rectangle by the stored mode (or shakes the screen
    // while quake is set).
    void PresentTransition(const RECT& rect);
    void PresentRect(const RECT& rect);
    // Sleeps at least 1 ms and until the clock reaches time.
    int WaitUntil(uint32_t time);
    // Repaints the invalid rectangle for WM_PAINT.
    void PaintRect(const RECT& rect);
    // Skip mode on a message already read, or Ctrl held where allowed; never
    // during a movie.
    BOOL IsSkipping(BOOL allowCtrl);
    // Takes at most one queued button and one queued key message; a button
    // release, a Ctrl press or any key release counts as a click.
    BOOL PollClick();
    void FlushInput();
    void WaitMs(unsigned ms);
    BOOL WaitClick(unsigned ms);
    void RefreshHover();
    void DrawNumber(CCellImage* target, int x, int y, int value, int digits, int strip);
    void DrawNumberWithPlane(CCellImage* target, CAlphaPlane* targetPlane, int x, int y, int value, int digits,
                             int strip);
    static void GetDefaultFaceName(char* faceName);
    void LoadDigitStrips();

    // The transitions; false when the request's values cannot run (the
    // present then copies instead).
    bool TransWipe(const RECT& changed);
    bool TransComb(const RECT& changed);
    bool TransDissolve(const RECT& changed);
    bool TransSlide(const RECT& changed);
    bool TransBlinds(const RECT& changed);
    bool TransSplit(const RECT& changed);
    bool TransSqueeze(const RECT& changed);
    bool TransZoomBox(const RECT& changed);
    bool TransFlip(const RECT& changed);
    bool TransMosaic(const RECT& changed);
    bool TransIris(const RECT& changed);
    bool TransRowJitter(const RECT& changed);
    bool TransCrossfade(const RECT& changed);
    bool TransRuleFade(const RECT& changed);
    void FinalCopy();
    struct TransitionRow;
    static const TransitionRow kTransitions[];

    bool initialised = false;
    HWND window = nullptr;
    std::string programFolder;
    // The folder that holds save/: the program folder when the player may
    // write it, else the player's own data folder (Init chooses).
    std::string playerFolder;
    // A game path of the player's files ("save\\config.dat") in
    // playerFolder, or in the program folder while none was chosen.
    std::string PlayerFilePath(std::string_view gamePath) const;
    void UsePlayerFolder();
    char firstArchiveKey[9] = {};
    char secondArchiveKey[9] = {};
    std::unique_ptr<CEudcFont> fontRegistrar;
    std::unique_ptr<CCellImage> composeBuffer;
    std::unique_ptr<CCellImage> oldFrame;
    std::unique_ptr<CCellImage> newFrame;
    std::unique_ptr<CCellImage> worldSurface;
    std::unique_ptr<CSpriteImageSV> worldSprite;
    CConfig config;
    CViewport viewport;
    CGameData tables;
    CSaveData saveData;
    CCellImage digitStrips[3];
    CAlphaPlane digitPlanes[3];

    int skipWorldCompose = 0;
    // Called as each composition begins (true) and ends (false); empty in
    // the game. Benchmarks time the composition with it.
    std::function<void(bool begins)> composeObserver;
    int inactiveCounter = 0;
    int moviePlaying = 0;
    int fixedStep = 1;
    int loadReplay = 0;
    int applicationActive = 0;
    int quake = 0;
    int frameTime = 33;
    uint32_t lastDeadline = 0;
    int skipPresentCounter = 0;
    PresentRequest presentRequest;
    uint32_t transitionWaits = 0;  // steps waited by transitions (diagnostics)
    int width = 0;
    int height = 0;
    int dialogueAnswer = 0;
    int replayMode = 0;
};

extern CGameSystem g_game;

// Cuts a path at its last backslash (the backslash becomes the terminator).
void StripFileName(char* path);

// Skip mode skips only messages already read: the scenario scene names the
// function that tells whether its current message is (none: never read).
void SetCurrentMessageReadSource(BOOL (*messageRead)());
