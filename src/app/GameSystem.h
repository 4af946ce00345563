// The main game object: owns the settings and the frame state, brings every
// service up (Init) and down (Shutdown) in a fixed order, runs one frame per
// idle pass (Frame) and is the first receiver of every window message the
// frame window does not map itself (OnWindowMessage).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/Config.h"
#include "save/SaveData.h"
#include "platform/Types.h"

class CEudcFont;

class CGameSystem {
public:
    CGameSystem();
    ~CGameSystem();
    CGameSystem(CGameSystem&&) noexcept;
    CGameSystem& operator=(CGameSystem&&) noexcept;

    void Init(HWND window, int width, int height);
    void Shutdown();
    int Frame();
    int OnWindowMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

    // Presents the composed screen now; FALSE when nothing had changed.
    BOOL Present();
    // Repaints the invalid rectangle for WM_PAINT.
    void PaintRect(const RECT& rect);
    // Skip mode on a message already read, or Ctrl held where allowed; never
    // during a movie.
    BOOL IsSkipping(BOOL allowCtrl);

    bool initialised = false;
    HWND window = nullptr;
    std::string programFolder;
    char firstArchiveKey[9] = {};
    char secondArchiveKey[9] = {};
    std::unique_ptr<CEudcFont> fontRegistrar;
    CConfig config;
    CSaveData saveData;

    int skipWorldCompose = 0;
    int inactiveCounter = 0;
    int moviePlaying = 0;
    int fixedStep = 1;
    int loadReplay = 0;
    int applicationActive = 0;
    int quake = 0;
    int frameTime = 33;
    uint32_t lastDeadline = 0;
    int skipPresentCounter = 0;
    int width = 0;
    int height = 0;
    int dialogueAnswer = 0;
    int replayMode = 0;
};

extern CGameSystem g_game;

// Cuts a path at its last backslash (the backslash becomes the terminator).
void StripFileName(char* path);
