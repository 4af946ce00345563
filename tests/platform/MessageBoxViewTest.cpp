// The message box the platform draws itself: layout, answers, picture.
#include <gtest/gtest.h>

#include <vector>

#include "platform/MessageBoxView.h"
#include "platform/Messages.h"
#include "platform/Sjis.h"
#include "platform/TextRasterizer.h"
#include "support/HeadlessEnv.h"

namespace {

using platform::MessageBoxView;
using testing_support::Utf8;

// Halves round towards zero; for a button of some size the point lies inside it.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Shared edges count as inside, since right and bottom are the first column and row beyond a
// rectangle.
bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Gives what the release answers: the button's ID, or 0 when nothing was chosen.
int Click(MessageBoxView& view, POINT p) {
    view.MouseDown(p.x, p.y);
    return view.MouseUp(p.x, p.y);
}

// The view takes UTF-8 but hands its lines and labels back in Shift-JIS, so the expected texts
// below are plain literals.
const std::string kQuitQuestion = Utf8(u8"ゲームを終了します。\nよろしいですか？");

TEST(MessageBoxView, ButtonsAndDefaultsByFlags) {
    struct Case {
        UINT flags;
        std::vector<int> answers;
        std::vector<const char*> labels;  // Shift-JIS
        int focus;
        int cancel;
    };
    // Focus is an index into the buttons, while cancel is an answer ID. A box with a lone OK
    // cancels with IDOK, and a yes/no box with IDNO.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, {IDOK}, {"OK"}, 0, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, {"OK", "キャンセル"}, 0, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, {"はい", "いいえ"}, 0, IDNO},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, {IDYES, IDNO}, {"はい", "いいえ"}, 1, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        MessageBoxView view(kQuitQuestion, c.flags);
        ASSERT_EQ(view.Buttons().size(), c.answers.size());
        // Button and icon rectangles are measured from the box's own corner, so the whole box
        // starts at 0, 0.
        const RECT box{0, 0, view.Width(), view.Height()};
        for (size_t i = 0; i < c.answers.size(); ++i) {
            const MessageBoxView::Button& b = view.Buttons()[i];
            EXPECT_EQ(b.answer, c.answers[i]);
            EXPECT_EQ(b.labelSjis, c.labels[i]);
            EXPECT_TRUE(Contains(box, b.rect));
            // One row under the text, left to right without overlap.
            EXPECT_GE(b.rect.top, view.TextTop() + static_cast<LONG>(view.Lines().size()) * view.LineHeight() - 4);
            // The icon can reach lower than a short text, so the row has to clear both.
            EXPECT_GE(b.rect.top, view.IconRect().bottom);
            if (i > 0) {
                EXPECT_EQ(b.rect.top, view.Buttons()[i - 1].rect.top);
                EXPECT_GT(b.rect.left, view.Buttons()[i - 1].rect.right);
            }
        }
        EXPECT_EQ(view.FocusedButton(), c.focus);
        EXPECT_EQ(view.CancelAnswer(), c.cancel);
        // Every icon kind of the game has its square left of the text.
        EXPECT_TRUE(Contains(box, view.IconRect()));
        EXPECT_GE(view.TextLeft(), view.IconRect().right);
    }
}

TEST(MessageBoxView, TextBreaksAtLineFeedsAndAtTheWidestLine) {
    MessageBoxView question(kQuitQuestion, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(question.Lines(), (std::vector<std::string>{"ゲームを終了します。", "よろしいですか？"}));

    // The 16-bit warning's long second line is broken to fit; nothing is lost.
    const std::string longLine = "HighColor(16Bit)でも動作可能ですが、希に色彩が正常に表示されない場合があります。";
    // Both parts are Shift-JIS literals, joined first and then converted, because the constructor
    // expects UTF-8.
    MessageBoxView warning(platform::SjisToUtf8(std::string("警告\n\n") + longLine), MB_YESNO | MB_ICONWARNING);
    // The heading, the empty line, and at least two pieces of the long one.
    ASSERT_GE(warning.Lines().size(), 4u);
    EXPECT_EQ(warning.Lines()[0], "警告");
    EXPECT_EQ(warning.Lines()[1], "");
    // The pieces joined again must equal the original, so a break neither drops a character nor
    // adds a space or hyphen.
    std::string joined;
    for (size_t i = 2; i < warning.Lines().size(); ++i) joined += warning.Lines()[i];
    EXPECT_EQ(joined, longLine);
    // The lines are measured here with a font of the test's own, so the check does not lean on the
    // view's own line widths. The height and face have to follow those the view draws with, or the
    // widths mean nothing.
    platform::FontRequest request;
    request.height = 16;
    request.faceSjis = "ＭＳ ゴシック";
    platform::Font* font = platform::CreateTextFont(request);
    ASSERT_NE(font, nullptr);
    for (const std::string& line : warning.Lines()) {
        EXPECT_LE(warning.TextLeft() + platform::GetTextExtent(font, line).cx, warning.Width());
    }
    // The font belongs to the test, which has to release it.
    platform::DeleteTextFont(font);
}

TEST(MessageBoxView, KeysAnswerWithTheFocusedButtonOrCancel) {
    struct Case {
        UINT flags;
        std::vector<int> keys;
        int answer;
    };
    // With two buttons the focus goes round: Right twice from Yes passes No and returns to Yes, so
    // Enter gives IDYES. Tab then Space moves once and gives IDNO. In the last case a letter and
    // Up neither answer nor keep Enter from giving IDOK.
    const Case cases[] = {
        {MB_YESNO, {VK_RETURN}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        {MB_YESNO, {VK_ESCAPE}, IDNO},
        {MB_YESNO, {VK_TAB, VK_SPACE}, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, {VK_LEFT, VK_RETURN}, IDYES},
        {MB_YESNO, {VK_RIGHT, VK_RIGHT, VK_RETURN}, IDYES},
        {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {MB_OK, {VK_ESCAPE}, IDOK},
        {MB_OK, {'A', VK_UP, VK_RETURN}, IDOK},
    };
    for (const Case& c : cases) {
        MessageBoxView view(kQuitQuestion, c.flags);
        int answer = 0;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            answer = view.Key(c.keys[i]);
            // Keys before the last may move the focus but must return 0, as any other value would
            // close the box too soon.
            if (i + 1 < c.keys.size()) {
                EXPECT_EQ(answer, 0) << "key " << c.keys[i] << " answered early";
            }
        }
        EXPECT_EQ(answer, c.answer) << "flags " << c.flags;
    }
}

TEST(MessageBoxView, AClickIsAPressAndAReleaseOnTheSameButton) {
    MessageBoxView view(kQuitQuestion, MB_YESNO | MB_ICONQUESTION);
    const RECT yes = view.Buttons()[0].rect, no = view.Buttons()[1].rect;
    // At once, with no move before it.
    EXPECT_EQ(Click(view, Centre(no)), IDNO);
    // The corners check the edges: left and top belong to the button, while right and bottom lie
    // just outside, so its last pixel is at right - 1, bottom - 1.
    EXPECT_EQ(Click(view, POINT{yes.left, yes.top}), IDYES);
    EXPECT_EQ(Click(view, POINT{yes.right - 1, yes.bottom - 1}), IDYES);
    // Pressed on one button, released on the other or outside: nothing.
    view.MouseDown(Centre(yes).x, Centre(yes).y);
    EXPECT_EQ(view.MouseUp(Centre(no).x, Centre(no).y), 0);
    view.MouseDown(Centre(no).x, Centre(no).y);
    // The point 2, 2 is in the box's margin, off both buttons. This release also ends the press,
    // so the next one on No finds nothing to complete.
    EXPECT_EQ(view.MouseUp(2, 2), 0);
    // A release without a press in the box (the press was elsewhere).
    EXPECT_EQ(view.MouseUp(Centre(no).x, Centre(no).y), 0);
    // Pressed outside, released on a button: nothing.
    view.MouseDown(2, 2);
    EXPECT_EQ(view.MouseUp(Centre(yes).x, Centre(yes).y), 0);
    // A press moves the focus, so Enter then answers with that button.
    view.MouseDown(Centre(no).x, Centre(no).y);
    view.MouseUp(2, 2);
    // The view opened with the focus on Yes, so without a press moving it Enter would give IDYES.
    EXPECT_EQ(view.Key(VK_RETURN), IDNO);
}

TEST(MessageBoxView, DrawsEachLineAndEachLabelInDarkInk) {
    MessageBoxView view(kQuitQuestion, MB_YESNO | MB_ICONQUESTION);
    // One 32-bit value per pixel, row after row without padding. The fill is a marker that the
    // drawing must replace everywhere.
    std::vector<uint32_t> pixels(static_cast<size_t>(view.Width()) * view.Height(), 0x123456);
    view.Draw(pixels.data());
    // Counts pixels whose lowest byte is under 0x60, right and bottom edges left out. The marker's
    // low byte, 0x56, would count as dark too, so the check that no marker is left has to come
    // before the counts.
    auto darkIn = [&](const RECT& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((pixels[static_cast<size_t>(y) * view.Width() + x] & 0xFF) < 0x60) ++n;
        return n;
    };
    // Nothing of the buffer's old contents shows.
    for (uint32_t p : pixels) ASSERT_NE(p, 0x123456u);
    // Each strip is one line high and runs from the text's left edge to the box's right edge,
    // which keeps the icon out of the count.
    for (size_t i = 0; i < view.Lines().size(); ++i) {
        const int top = view.TextTop() + static_cast<int>(i) * view.LineHeight();
        // Eight or so full-width characters leave plenty of ink.
        EXPECT_GT(darkIn(RECT{view.TextLeft(), top, view.Width(), top + view.LineHeight()}), 150) << "line " << i;
    }
    for (const MessageBoxView::Button& b : view.Buttons()) {
        // Three pixels are cut from each side so that the button's border is not taken for label
        // ink.
        const RECT inside{b.rect.left + 3, b.rect.top + 3, b.rect.right - 3, b.rect.bottom - 3};
        EXPECT_GT(darkIn(inside), 20) << b.answer;
    }
}

}  // namespace
