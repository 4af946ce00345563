// The application object: starts the game, runs one frame per idle pass and
// takes the game down.
#pragma once

#include <memory>

#include "app/MainFrame.h"
#include "devtools/DeveloperTools.h"
#include "platform/Application.h"

class CGameApp : public platform::Application {
public:
    BOOL InitInstance() override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;

    BOOL CheckSingleInstance();
    BOOL CopyArchiveKeys();
    BOOL CheckDisplay(HWND window);
    // The archives, the script library and the scenario must be there and
    // whole: otherwise a message box (and the same line on stderr) names
    // the file and the program ends with exit code 1.
    BOOL CheckGameFiles(HWND window);

    // Started with the developer switch: F12 opens the developer tools.
    bool developer = false;

private:
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<CDeveloperTools> developerTools_;
    bool gameInitialised_ = false;
};
