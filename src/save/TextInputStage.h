// The text-entry stage (30): one line of text typed through the input
// method over a rectangle the requester chooses, returned to the
// requester's Resume as a heap copy (no data when the player cancels).
#pragma once

#include <cstdint>

#include "game/ImeInput.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TextHelpers.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

// The font record of a request, laid out as a LOGFONTA.
struct LogFontA {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(LogFontA) == 60, "a LOGFONTA is 60 bytes");

// The request's data block.
struct TextInputParams {
    LogFontA font;
    char text[1024] = {};
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
static_assert(sizeof(TextInputParams) == 1100, "the text-entry request block is 1100 bytes");

class CTextInputStage : public CStage {
public:
    static constexpr int kTextTop = 10;
    static constexpr COLORREF kTextColour = 0xFFFFFF;
    static constexpr COLORREF kCompositionColour = 0xFFFF00;
    static constexpr COLORREF kTargetColour = 0x00FFFF;

    CTextInputStage() { stageId = kStageTextInput; }
    ~CTextInputStage() override;
    // arg n: the text holds at most n + 1 bytes; data: a TextInputParams.
    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Accept();
    void Cancel();
    void Draw();

    CImeInput ime;
    HFONT font = nullptr;
    CCellImage canvas;
    CSpriteImageSV canvasSprite;
    CUIControlList controls;
    CAtlasButton okButton;
    bool answered = false;  // the return is requested; later input is ignored

private:
    void Close();
};
