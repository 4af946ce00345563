/*
 * Drives the text field with window messages and checks its text, caret and composition. Some
 * tests hand messages straight to OnImeMessage; others let the platform report what the input
 * method did, take the queued messages with PeekMessage and pass them on. Reports arrive only
 * between EnableIme true and false, so the tests that turn it on turn it off again. Caret and
 * length count bytes: plain literals here take two bytes for a kana or kanji, while the platform's
 * reports are given in UTF-8.
 */
#include <gtest/gtest.h>

#include "game/ImeInput.h"
#include "platform/Ime.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "support/HeadlessEnv.h"

using testing_support::Utf8;

namespace {

class ImeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = env.OpenWindow();
        ime.Attach(hwnd);
    }
    // Sends one WM_CHAR per byte. The cast keeps bytes above 0x7F from being widened to negative
    // numbers in wParam.
    void Type(const char* s) {
        for (const char* p = s; *p; ++p) ime.OnImeMessage(WM_CHAR, static_cast<unsigned char>(*p), 0);
    }
    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
    CImeInput ime;
};

TEST_F(ImeInputTest, AttachOpensTheImeInRomanKanaMode) {
    EXPECT_TRUE(ime.IsOpen());
    DWORD conversion = 0;
    platform::ImmGetConversionStatus(ime.context, &conversion, nullptr);
    EXPECT_EQ(conversion, 25u);
}

TEST_F(ImeInputTest, TypingInsertsAtTheCaret) {
    ime.SetText("AB");
    ime.caret = 1;
    Type("x");
    EXPECT_STREQ(ime.text, "AxB");
    EXPECT_EQ(ime.caret, 2);
    Type("\x01");  // control characters are ignored
    EXPECT_STREQ(ime.text, "AxB");
}

TEST_F(ImeInputTest, MaximumLengthCutsWholeCharactersFromTheEnd) {
    // Four bytes is exactly two kana, so the field is full: an x typed at the end is itself the
    // last character and is cut again.
    ime.SetMaxLength(4);
    ime.SetText("あい");
    EXPECT_EQ(ime.caret, 4);
    Type("x");
    EXPECT_STREQ(ime.text, "あい");
    EXPECT_EQ(ime.caret, 4);
    // z makes five bytes; the whole last kana goes, which leaves three. Cutting just one byte
    // would leave half a character.
    ime.caret = 0;
    Type("z");  // the part after the caret goes first
    EXPECT_STREQ(ime.text, "zあ");
}

TEST_F(ImeInputTest, CaretAndDeletionStepOverDoubleByteCharacters) {
    ime.SetText("aあ");
    // One byte for a and two for the kana. Left goes from 3 to 1, not 2, and Right later from 0 to
    // 2.
    EXPECT_EQ(ime.caret, 3);
    ime.OnImeMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(ime.caret, 1);
    ime.OnImeMessage(WM_KEYDOWN, VK_BACK, 0);
    EXPECT_STREQ(ime.text, "あ");
    EXPECT_EQ(ime.caret, 0);
    ime.OnImeMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(ime.caret, 2);
    ime.caret = 0;
    ime.OnImeMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_STREQ(ime.text, "");
    // TrimLastChar shortens the string in place, so it needs an array that can be written and not
    // a literal.
    char one[] = "あ";
    CImeInput::TrimLastChar(one);
    EXPECT_STREQ(one, "");
    char cut[] = "a\x82";  // a lead byte as the last byte counts as one character
    CImeInput::TrimLastChar(cut);
    EXPECT_STREQ(cut, "a");
}

TEST_F(ImeInputTest, WhileComposingKeysAndCharsChangeNothing) {
    ime.SetText("ab");
    EXPECT_TRUE(ime.OnImeMessage(WM_IME_STARTCOMPOSITION, 0, 0));
    // Neither the character nor the Backspace may reach the text while the input method is at work
    // on it.
    Type("x");
    ime.OnImeMessage(WM_KEYDOWN, VK_BACK, 0);
    EXPECT_STREQ(ime.text, "ab");
}

TEST_F(ImeInputTest, CompositionFromTheInputMethodThenResult) {
    platform::EnableIme(hwnd, true);
    EXPECT_TRUE(env.backend->textInput);
    ime.SetText("A");
    // 0 and 2 mark the first two characters as the target clause.
    platform::ReportImeComposition(Utf8(u8"かんじ"), 0, 2);
    platform::ReportImeResult(Utf8(u8"漢字"));
    platform::MSG m;
    std::vector<UINT> seen;
    while (platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) seen.push_back(m.message);
    // The result comes as a second WM_IME_COMPOSITION, before the end message. The messages are
    // only listed here; the field does not get them.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                       WM_IME_ENDCOMPOSITION}));
    platform::EnableIme(hwnd, false);
}

TEST_F(ImeInputTest, FieldReadsCompositionAndTargetClause) {
    platform::EnableIme(hwnd, true);
    ime.SetText("A");
    platform::ReportImeComposition(Utf8(u8"かんじ"), 0, 2);
    platform::MSG m;
    // Messages are taken one at a time so that the field's state can be checked between the start
    // and the composition.
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(ime.OnImeMessage(m.message, m.wParam, m.lParam));  // start
    EXPECT_EQ(ime.composing, 1);
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(ime.OnImeMessage(m.message, m.wParam, m.lParam));
    EXPECT_STREQ(ime.composition, "かんじ");
    // One attribute byte stands for each byte of the composition: four for the two kana in the
    // clause, two spaces for the third.
    EXPECT_STREQ(ime.attributes, "かん  ");  // the target clause, spaces elsewhere

    platform::ReportImeResult(Utf8(u8"漢字"));
    while (platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ime.OnImeMessage(m.message, m.wParam, m.lParam);
    EXPECT_STREQ(ime.text, "A漢字");
    // A is one byte and the two kanji are four, so the caret stands after byte 5.
    EXPECT_EQ(ime.caret, 5);
    EXPECT_EQ(ime.composing, 0);
    EXPECT_STREQ(ime.composition, "");
    platform::EnableIme(hwnd, false);
}

TEST_F(ImeInputTest, NoCompositionShownPastTheFieldsEnd) {
    platform::EnableIme(hwnd, true);
    ime.SetText("0123456789012345678901234567890123456789012345678901234");  // 55 bytes
    // The kana would take the field to 57 bytes. The messages are still handled, but the
    // composition is left empty.
    platform::ReportImeComposition(Utf8(u8"か"), 0, 1);
    platform::MSG m;
    while (platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ime.OnImeMessage(m.message, m.wParam, m.lParam);
    EXPECT_STREQ(ime.composition, "");
    platform::EnableIme(hwnd, false);
}

TEST_F(ImeInputTest, WithTheImeOffNothingArrivesFromIt) {
    // EnableIme was not called, so the report is dropped and does not wait in the queue.
    platform::ReportImeResult(Utf8(u8"漢字"));
    platform::MSG m;
    EXPECT_FALSE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
