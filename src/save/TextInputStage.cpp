/*
 * Runs one request for a line of typed text. Enter reads the request, makes the font, canvas and
 * OK button and attaches the input method. Until an answer is given, OnMessage offers each message
 * to the input method first, redraws if the text became dirty, then passes the message to the
 * controls. Accept and Cancel both ask the stage manager to return to the requester, and
 * `answered` lets only the first of them through. Close gives back the font and the input method.
 */
#include "save/TextInputStage.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "game/GameSystem.h"
#include "platform/Ime.h"
#include "platform/Messages.h"
#include "platform/TextRasterizer.h"
#include "save/SaveScreenGeometry.h"
#include "stage/StageManager.h"

namespace ss = save_screen;

namespace {

constexpr int kMaxCanvasSide = 2048;

int TextWidth(HFONT font, std::string_view s) {
    if (!font || s.empty()) return 0;
    return static_cast<int>(platform::GetTextExtent(font, s).cx);
}

}  // namespace

CTextInputStage::~CTextInputStage() { Close(); }

void CTextInputStage::Enter(const StageArgs* args) {
    TextInputParams params;
    const TextInputParams* given = nullptr;
    if (!ReadStageData(args, kStageDataTextInput, &given)) {
        Cancel();
        return;
    }
    if (given) params = *given;
    // The block comes from another stage; its strings are ended here whatever it holds.
    params.font.faceName[sizeof(params.font.faceName) - 1] = '\0';
    params.text[sizeof(params.text) - 1] = '\0';
    // Widened to 64 bits so that adding 1 to the largest int cannot overflow. An arg of 15 gives
    // 16, a negative arg gives 0, and large ones stop at kBufferSize - 1.
    const int64_t limit = int64_t(args ? args->arg : 0) + 1;
    const int maxLength = static_cast<int>(std::clamp<int64_t>(limit, 0, CImeInput::kBufferSize - 1));

    font = CreateGdiFont(params.font.faceName, params.font.height, params.font.width, params.font.weight,
                         params.font.italic, params.font.underline, params.font.strikeOut);
    const int w = std::clamp(params.width, 0, kMaxCanvasSide), h = std::clamp(params.height, 0, kMaxCanvasSide);
    if (w > 0 && h > 0 && canvas.Create(w, h)) {
        canvas.Fill(RGB(0, 0, 0), nullptr);
        canvasSprite.SetImage(&canvas, 0);
        const SpriteStyle plain{SPRITE_COPY, 0, 0, -1, nullptr};
        canvasSprite.SetStyle(&plain);
        canvasSprite.SetPosXY(params.x, params.y);
    }
    platform::EnableIme(g_game.window, true);
    ime.Attach(g_game.window);
    ime.SetMaxLength(maxLength);
    ime.SetText(params.text);
    Draw();
    ime.dirty = 0;

    CScreenAtlas atlas;
    const POINT at{ss::kOkX, params.y + 1};
    okButton.Build(atlas.Load(ss::kSheet) ? &atlas : nullptr, ss::kOkButton, at, 0, 0, ss::kPanelAnchor);
    controls.Add(&okButton);
}

void CTextInputStage::Close() {
    // Close runs from Leave and again from the destructor; the cleared window and font keep the
    // second run from switching the IME off or deleting the font again.
    if (ime.window) platform::EnableIme(g_game.window, false);
    ime.Detach();
    ime.window = nullptr;
    if (font) DeleteGdiFont(font);
    font = nullptr;
}

void CTextInputStage::Leave() { Close(); }

int CTextInputStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (answered) return 0;
    const BOOL result = ime.OnImeMessage(msg, wParam, lParam);
    if (ime.dirty) {
        Draw();
        ime.dirty = 0;
    }
    controls.Dispatch(msg, wParam, lParam);
    if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) Cancel();
    else if ((msg == WM_CHAR && wParam == 13) || (msg == UIM_BUTTON_CLICK && wParam == 0)) Accept();
    return result;
}

void CTextInputStage::Accept() {
    if (answered) return;
    answered = true;
    // With "abc" n is 3 and four bytes are allocated. If the allocation fails the stage still
    // returns, with null data.
    const size_t n = strnlen(ime.text, sizeof(ime.text) - 1);
    char* copy = static_cast<char*>(AllocStageData(kStageDataText, ime.text, n + 1));
    if (copy) copy[n] = '\0';
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageTextInput, copy);
}

void CTextInputStage::Cancel() {
    if (answered) return;
    answered = true;
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageTextInput);
}

void CTextInputStage::Draw() {
    if (!canvas.HasPixels()) return;
    canvas.Fill(RGB(0, 0, 0), nullptr);
    HDC dc = canvas.GetMemDC();
    if (!dc) return;
    const int w = canvas.Width(), h = canvas.Height();
    RECT textRect{0, kTextTop, w, h};
    DrawTextAligned(dc, &textRect, ime.text, font, kTextColour, 0, 0x11);

    // The caret counts bytes. It is held within the text, or the view measured below would run
    // past the terminator.
    const int caretBytes = std::clamp(ime.caret, 0, static_cast<int>(strnlen(ime.text, sizeof(ime.text))));
    const int caretX = TextWidth(font, std::string_view(ime.text, static_cast<size_t>(caretBytes)));
    int lineHeight = 0;
    if (font) {
        // An empty line is measured as one space, so the caret bar keeps its height.
        const std::string_view measured = ime.text[0] ? std::string_view(ime.text) : std::string_view(" ");
        lineHeight = static_cast<int>(platform::GetTextExtent(font, measured).cy);
    }
    const int compWidth = TextWidth(font, ime.composition);
    if (ime.composition[0]) {
        RECT comp{caretX, kTextTop, caretX + compWidth, kTextTop + lineHeight};
        // Blacks out the committed text right of the caret, or its letters would show through the
        // composition.
        canvas.Fill(RGB(0, 0, 0), &comp);
        RECT r = comp;
        DrawTextAligned(dc, &r, ime.composition, font, kCompositionColour, 0, 0x11);
        r = comp;
        DrawTextAligned(dc, &r, ime.attributes, font, kTargetColour, 0, 0x11);
    }
    // The bar stands after the composition: caretX 40 and a width of 24 put it at 64 to 66.
    // Without a composition the width is 0.
    const RECT caretBar{caretX + compWidth, kTextTop, caretX + compWidth + 2, kTextTop + lineHeight};
    canvas.Fill(ime.IsOpen() ? kCompositionColour : kTextColour, &caretBar);
    canvasSprite.Invalidate();
    canvas.ReleaseMemDC();
}
