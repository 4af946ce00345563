/*
 * Drives the text entry stage inside a running game on a headless window, and also the field
 * editor by itself. Opening and closing are requests to the stage manager that the next frame
 * carries out, so a test looks at the pending request before it runs that frame. The answer
 * travels in the return request's data pointer: a string on Enter or the OK button, null on a
 * cancel. The input method is on only while an entry is open, and the tests check this along
 * several ways out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/GameSystem.h"
#include "game/ImeInput.h"
#include "game/SaveData.h"
#include "platform/Ime.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "save/TextInputStage.h"
#include "stage/StageManager.h"
#include "stage/UIControl.h"
#include "support/HeadlessEnv.h"

using testing_support::Utf8;

namespace {

class TextInputStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = env.OpenWindow();
        g_game.Init(hwnd, 800, 600);
    }
    void TearDown() override { g_game.Shutdown(); }
    void Frame() {
        env.DispatchWaiting();
        g_game.Frame();
    }
    // The push takes effect in the Frame call, so the stage can be fetched only after it. The text
    // is copied without a length check, so initial must fit the text array of TextInputParams.
    CTextInputStage* Open(int n, const char* initial) {
        TextInputParams p;
        p.font.height = 18;
        p.font.weight = 700;
        std::strcpy(p.font.faceName, "ＭＳ ゴシック");
        std::strcpy(p.text, initial);
        p.x = 42;
        p.y = 82;
        p.width = 402;
        p.height = 38;
        g_stageManager.SetStage(kStageTextInput, STAGE_PUSH, n, AllocStageData(kStageDataTextInput, &p, sizeof(p)));
        Frame();
        EXPECT_EQ(g_stageManager.GetTopStageId(), kStageTextInput);
        return static_cast<CTextInputStage*>(g_stageManager.GetTopStage());
    }
    void Type(CTextInputStage* t, const char* s) {
        // The cast keeps bytes from 0x80 up from being sign-extended into a huge message
        // parameter.
        for (const char* c = s; *c; ++c) t->OnMessage(WM_CHAR, static_cast<unsigned char>(*c), 0);
    }
    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};

TEST_F(TextInputStageTest, TheLimitIsTheArgumentPlusOne) {
    const char* thirty = "012345678901234567890123456789";
    struct Case {
        int n;
        size_t expected;
    };
    // Thirty characters are there already. With 30 as the argument the limit is 31 and only the
    // "a" of "abc" goes in; with 31 it is 32 and "ab" does.
    for (const Case c : {Case{30, 31}, Case{31, 32}}) {
        CTextInputStage* t = Open(c.n, thirty);
        EXPECT_TRUE(platform::IsImeEnabled());
        Type(t, "abc");
        EXPECT_EQ(std::strlen(t->ime.text), c.expected);
        t->Cancel();
        Frame();
        EXPECT_FALSE(platform::IsImeEnabled());
    }
}

TEST_F(TextInputStageTest, EnterReturnsTheTextEscapeReturnsNone) {
    CTextInputStage* t = Open(30, "");
    t->OnMessage(WM_CHAR, 13, 0);  // an empty line is a text
    ASSERT_EQ(g_stageManager.PendingRequest().id, STAGE_RETURN);
    ASSERT_NE(g_stageManager.PendingRequest().args.data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(g_stageManager.PendingRequest().args.data), "");
    // The request is still waiting for its frame here, so the late Escape has a chance to
    // overwrite it.
    t->OnMessage(WM_KEYDOWN, VK_ESCAPE, 0);  // too late: the answer stands
    EXPECT_NE(g_stageManager.PendingRequest().args.data, nullptr);
    Frame();

    t = Open(30, "name");
    t->OnMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(g_stageManager.PendingRequest().id, STAGE_RETURN);
    EXPECT_EQ(g_stageManager.PendingRequest().args.data, nullptr);
    Frame();

    t = Open(30, "ok");
    const RECT r = t->okButton.rect;
    platform::ReportMouseMove(r.left + 5, r.top + 5);
    platform::ReportMouseButton(platform::MouseButton::Left, true, r.left + 5, r.top + 5);
    platform::ReportMouseButton(platform::MouseButton::Left, false, r.left + 5, r.top + 5);
    // Only messages are dispatched, without a game frame, because a frame would carry out the
    // return and leave no request to read.
    env.DispatchWaiting();
    env.DispatchWaiting();
    ASSERT_NE(g_stageManager.PendingRequest().args.data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(g_stageManager.PendingRequest().args.data), "ok");
}

TEST_F(TextInputStageTest, RightClickDoesNothingBackspaceEditsAndTheCaretIsDrawn) {
    CTextInputStage* t = Open(30, "AB");
    platform::ReportMouseButton(platform::MouseButton::Right, true, 100, 100);
    platform::ReportMouseButton(platform::MouseButton::Right, false, 100, 100);
    Frame();
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    t->OnMessage(WM_KEYDOWN, VK_BACK, 0);
    EXPECT_STREQ(t->ime.text, "A");
    // A caret bar in the open input method's colour somewhere on the text line.
    bool caret = false;
    // The caret's column depends on the width of the drawn text, so the whole pixel row is
    // searched instead of one point.
    for (int x = 0; x < t->canvas.Width(); ++x) {
        COLORREF c = 0;
        t->canvas.GetPixel(x, CTextInputStage::kTextTop + 2, &c);
        caret = caret || c == CTextInputStage::kCompositionColour;
    }
    EXPECT_TRUE(caret);
}

TEST_F(TextInputStageTest, AResetWhileTypingTurnsTheInputMethodOff) {
    Open(30, "x");
    ASSERT_TRUE(platform::IsImeEnabled());
    // The reset removes the stage without Enter, Escape or Cancel, so switching off must not
    // depend on those.
    g_stageManager.SetStage(kStageTitle, STAGE_RESET);
    Frame();
    EXPECT_FALSE(platform::IsImeEnabled());
}

TEST_F(TextInputStageTest, ABlockOfTheWrongSizeIsRefusedAndTheEntryCancelled) {
    const TextInputParams p;
    // The block has the right kind but is 100 bytes short of the structure.
    g_stageManager.SetStage(kStageTextInput, STAGE_PUSH, 30, AllocStageData(kStageDataTextInput, &p, sizeof(p) - 100));
    Frame();
    EXPECT_TRUE(env.Traced("refused"));
    // The frame that opens the stage already asks for the return; the second frame carries it out
    // and empties the stack.
    EXPECT_EQ(g_stageManager.PendingRequest().id, STAGE_RETURN);
    EXPECT_EQ(g_stageManager.PendingRequest().args.data, nullptr);
    EXPECT_FALSE(platform::IsImeEnabled());
    Frame();
    EXPECT_EQ(g_stageManager.StageCount(), 0);
}

// The field editor itself: what it refuses to insert, and where it cuts a
// long composition.
TEST_F(TextInputStageTest, FieldRefusesDeleteAndLoneLeadBytes) {
    CImeInput ime;
    ime.Attach(hwnd);
    ime.SetText("a");
    // Delete, two Shift-JIS lead bytes without their second byte, and Escape.
    for (unsigned c : {0x7Fu, 0x82u, 0xE0u, 0x1Bu}) ime.OnImeMessage(WM_CHAR, c, 0);
    EXPECT_STREQ(ime.text, "a");
    ime.OnImeMessage(WM_CHAR, 0xB1, 0);  // a half-width kana is one byte
    EXPECT_STREQ(ime.text, "a\xB1");
}

TEST_F(TextInputStageTest, CompositionAndItsAttributesAreCutTogetherAtWholeCharacters) {
    platform::EnableIme(hwnd, true);
    CImeInput ime;
    ime.Attach(hwnd);
    ime.SetText("a");  // 53 bytes of room: the 27th character would be cut
    std::string kana;
    for (int i = 0; i < 30; ++i) kana += Utf8(u8"か");
    platform::ReportImeComposition(kana, 0, 30);
    platform::MSG m;
    while (platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ime.OnImeMessage(m.message, m.wParam, m.lParam);
    // Each kana takes two bytes in the field, so 26 of them fill 52 of the 53 bytes and the 27th
    // would need 54.
    EXPECT_EQ(std::strlen(ime.composition), 52u);
    EXPECT_EQ(std::strlen(ime.attributes), 52u);
    EXPECT_EQ(std::memcmp(ime.attributes, ime.composition, 52), 0);
    platform::EnableIme(hwnd, false);
}

}  // namespace
