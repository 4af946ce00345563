// The application object: starts the game, runs one frame per idle pass and
// takes the game down.
#pragma once

#include <memory>

#include "app/MainFrame.h"
#include "platform/Application.h"

class CGameApp : public platform::Application {
public:
    BOOL InitInstance() override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;

    BOOL CheckSingleInstance();
    BOOL CopyArchiveKeys();
    BOOL CheckDisplay(HWND window);

private:
    std::unique_ptr<CMainFrame> frame_;
    bool gameInitialised_ = false;
};
