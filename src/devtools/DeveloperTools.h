// The developer tools: the character parameter, flag and register dialogs
// and the two templates without behaviour, in the platform's tool window
// beside the game. They edit the main game object's state in place.
#pragma once

#include <string>

#include "save/CharacterParamDialog.h"
#include "save/FlagEditDialog.h"
#include "save/RegisterEditDialog.h"

class CDeveloperTools {
public:
    CDeveloperTools();
    ~CDeveloperTools();

    // Opens the tool window (or brings it back) with every dialog open and
    // refreshed from the game state; false when no window can be opened.
    bool Open();
    void Close();
    // Draws the dialogs into the tool window's frame.
    void Draw();

    CCharacterParamDialog characters;
    CFlagEditDialog flags;
    CRegisterEditDialog registers;

private:
    std::string abbreviations_[kTraineeCount];
};
