/*
 * Edits one line of Shift-JIS text from key messages and input method messages. Attach must come
 * first, as it obtains the input method context and empties the field; OnImeMessage then turns
 * committed strings and typed characters into Insert calls and editing keys into caret moves and
 * deletions. The unfinished composition is held apart from the text until the input method commits
 * it. Positions are byte offsets, and character boundaries are found by walking from the start of
 * the string. The scratch buffers are shared between fields, so their contents matter only within
 * one call.
 */
#include "game/ImeInput.h"

#include <algorithm>
#include <cstring>

#include "platform/Messages.h"

namespace {

// Shared scratch space of every field.
char g_scratch[CImeInput::kBufferSize];
char g_attrScratch[CImeInput::kBufferSize];

// Stops at 1023, so the result can index the terminator of a full buffer.
int Length(const char* s) { return static_cast<int>(strnlen(s, CImeInput::kBufferSize - 1)); }

// A string cut in the middle of a double-byte character ends on a lone lead
// byte: drop it.
void DropCutLeadByte(char* s) {
    // The walk has to start at the front because a trail byte may look like a lead byte. The bytes
    // 83 81 form one whole character and stay, whereas 41 83 ends on a lone lead byte and loses
    // it.
    const int len = Length(s);
    int i = 0;
    while (i < len) {
        const bool lead = IsSjisLeadByte(static_cast<unsigned char>(s[i]));
        if (lead && i + 1 >= len) {
            s[i] = '\0';
            return;
        }
        i += lead ? 2 : 1;
    }
}

}  // namespace

CImeInput::CImeInput() = default;

// Detach runs first because releasing the old context needs the old window. The length limit is
// reset here too, so SetMaxLength has to follow Attach.
void CImeInput::Attach(HWND w) {
    Detach();
    window = w;
    context = platform::ImmGetContext(w);
    text[0] = composition[0] = attributes[0] = '\0';
    caret = 0;
    composing = 0;
    dirty = 0;
    maxLength = kBufferSize;
    if (context) {
        platform::ImmSetOpenStatus(context, true);
        DWORD conversion = 0, sentence = 0;
        platform::ImmGetConversionStatus(context, &conversion, &sentence);
        // Sets native, full-width, roman-key input but passes back the sentence mode just read,
        // leaving it as it was.
        platform::ImmSetConversionStatus(
            context, platform::IME_CMODE_NATIVE | platform::IME_CMODE_FULLSHAPE | platform::IME_CMODE_ROMAN, sentence);
    }
}

// Clearing the context lets a second call, such as the destructor's, release nothing.
void CImeInput::Detach() {
    if (context) platform::ImmReleaseContext(window, context);
    context = 0;
}

// The limit counts bytes, not characters. Text already longer is only cut by the next Insert.
void CImeInput::SetMaxLength(int n) { maxLength = std::clamp(n, 0, kBufferSize - 1); }

// Goes through Insert so that the length limit and whole-character cut apply; null empties the
// field, and the caret ends behind the text.
void CImeInput::SetText(const char* s) {
    text[0] = '\0';
    caret = 0;
    Insert(s ? s : "");
    dirty = 1;
}

BOOL CImeInput::IsOpen() const { return context && platform::ImmGetOpenStatus(context) ? TRUE : FALSE; }

// For the bytes 82 A0 41 only position 0 gives true: position 1 is stepped over as a trail byte,
// and position 2 is a single-byte character.
bool CImeInput::IsLeadAt(const char* s, int pos) {
    int i = 0;
    const int len = Length(s);
    while (i < len) {
        const bool lead = IsSjisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < len;
        if (i == pos) return lead;
        i += lead ? 2 : 1;
    }
    return false;
}

// Inserts at the caret and sacrifices the end of the text when it grows too long. With a limit of
// 4, "abcd", the caret at 1 and "xy" inserted, "axybcd" is trimmed to "axyb" and the caret lands
// at 3.
void CImeInput::Insert(const char* s) {
    const int len = Length(text);
    caret = std::clamp(caret, 0, len);
    char tail[kBufferSize];
    // Saved with its terminator, since the inserted bytes overwrite this part of the text.
    std::memcpy(tail, text + caret, static_cast<size_t>(len - caret) + 1);
    // text[0..caret) + s + tail, never past the buffer.
    const int sLen = static_cast<int>(strnlen(s, kBufferSize - 1));
    int n = caret;
    const int sPart = std::min(sLen, kBufferSize - 1 - n);
    std::memcpy(text + n, s, static_cast<size_t>(sPart));
    n += sPart;
    const int tailLen = static_cast<int>(std::strlen(tail));
    const int tPart = std::min(tailLen, kBufferSize - 1 - n);
    std::memcpy(text + n, tail, static_cast<size_t>(tPart));
    n += tPart;
    text[n] = '\0';
    DropCutLeadByte(text);
    while (Length(text) > maxLength) TrimLastChar(text);
    caret = std::clamp(caret + sLen, 0, Length(text));
}

void CImeInput::TrimLastChar(char* s) {
    const int len = Length(s);
    if (len == 0) return;
    // `last` follows the start of each character, so the cut removes one or two bytes but never
    // half a character.
    int i = 0, last = 0;
    while (i < len) {
        last = i;
        i += (IsSjisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < len) ? 2 : 1;
    }
    s[last] = '\0';
}

void CImeInput::MoveCaret(int direction) {
    const int len = Length(text);
    int c = caret + direction;
    // A lead byte just before the new position means it points at a trail byte, so the caret takes
    // one more step. In 82 A0 41, moving left from 2 gives 1 and then 0; moving right from 0 gives
    // 1 and then 2.
    if (direction < 0 && c > 0 && IsLeadAt(text, c - 1)) --c;
    if (direction > 0 && c > 0 && c < len && IsLeadAt(text, c - 1)) ++c;
    caret = std::clamp(c, 0, len);
}

void CImeInput::DeleteChar() {
    const int len = Length(text);
    if (caret >= len) return;
    const int n = IsLeadAt(text, caret) ? 2 : 1;
    // The extra byte moves the terminator along; the caret stays where it is.
    std::memmove(text + caret, text + caret + n, static_cast<size_t>(len - caret - n) + 1);
}

void CImeInput::Backspace() {
    // Without this test DeleteChar would remove the character after the caret.
    if (caret == 0) return;
    MoveCaret(-1);
    DeleteChar();
}

// Builds a row parallel to the composition that repeats the target clause's bytes and blanks the
// others: four bytes with the last two in the target give two spaces and those two bytes. It must
// run after the composition is updated.
void CImeInput::UpdateAttributes() {
    LONG n = context ? platform::ImmGetCompositionString(context, platform::GCS_COMPATTR, g_attrScratch,
                                                         static_cast<DWORD>(std::min(maxLength, kBufferSize - 1)))
                     : 0;
    if (n < 0) n = 0;
    // The row is cut where the composition was cut (at a whole character),
    // so both end together.
    const int compLen = Length(composition);
    int i = 0;
    for (; i < n && i < compLen; ++i) {
        const uint8_t a = static_cast<uint8_t>(g_attrScratch[i]);
        const bool target = a == platform::ATTR_TARGET_CONVERTED || a == platform::ATTR_TARGET_NOTCONVERTED;
        attributes[i] = target && i < compLen ? composition[i] : ' ';
    }
    attributes[i] = '\0';
}

BOOL CImeInput::OnImeMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_IME_STARTCOMPOSITION:
        composing = 1;
        dirty = 1;
        return TRUE;
    case WM_IME_ENDCOMPOSITION:
        composition[0] = attributes[0] = '\0';
        composing = 0;
        dirty = 1;
        return FALSE;
    case WM_IME_COMPOSITION: {
        // The committed text goes in before the rest is read, because Insert moves the caret and
        // the room below depends on it.
        if (lParam & platform::GCS_RESULTSTR) {
            LONG n = context ? platform::ImmGetCompositionString(context, platform::GCS_RESULTSTR, g_scratch,
                                                                 kBufferSize - 1)
                             : 0;
            g_scratch[std::max<LONG>(n, 0)] = '\0';
            Insert(g_scratch);
        }
        // With the caret at 50 four bytes remain, enough for two double-byte characters; from 54
        // on the composition stays empty.
        const int room = kCompositionLimit - caret;
        composition[0] = '\0';
        if (room > 0 && context) {
            LONG n = platform::ImmGetCompositionString(context, platform::GCS_COMPSTR, composition,
                                                       static_cast<DWORD>(room));
            composition[std::clamp<LONG>(n, 0, room)] = '\0';
            DropCutLeadByte(composition);
        }
        UpdateAttributes();
        dirty = 1;
        return TRUE;
    }
    case WM_IME_SETCONTEXT:
        if (wParam == 1) return TRUE;
        if (wParam == 0) return FALSE;
        break;
    case WM_IME_NOTIFY: dirty = 1; return wParam == 0x0008 /* IMN_SETOPENSTATUS */ ? FALSE : TRUE;
    default: break;
    }
    // During a composition the keys belong to the input method, so they must not edit the
    // committed text.
    if (composing) return FALSE;
    if (msg == WM_KEYDOWN) {
        switch (static_cast<int>(wParam)) {
        case VK_BACK: Backspace(); break;
        case VK_LEFT: MoveCaret(-1); break;
        case VK_RIGHT: MoveCaret(+1); break;
        case VK_DELETE: DeleteChar(); break;
        default: break;
        }
        dirty = 1;
        return FALSE;
    }
    if (msg == WM_CHAR) {
        // Only single-byte characters enter here; double-byte ones arrive as the result string of
        // a composition.
        const unsigned char c = static_cast<unsigned char>(wParam & 0xFF);
        // DEL is a control character; a lone lead byte would pair with
        // whatever follows it.
        if (c >= 0x20 && c != 0x7F && !IsSjisLeadByte(c)) {
            const char one[2] = {static_cast<char>(c), '\0'};
            Insert(one);
            dirty = 1;
        }
        return FALSE;
    }
    return FALSE;
}
