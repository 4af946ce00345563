/*
 * Holds one input-method state for the whole process, with a mutex around each access, and turns
 * reported UTF-8 text into Shift-JIS window messages. A report first passes the recorder, then
 * updates the state under the lock, and queues its messages after the lock is released.
 * ImmGetCompositionString later hands the strings to the window code. The open, conversion and
 * sentence values are just stored and given back; nothing here acts on them.
 */
#include "platform/Ime.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/Messages.h"
#include "platform/Recorder.h"
#include "platform/Sjis.h"
#include "platform/Window.h"

namespace platform {
namespace {

constexpr HIMC kContext = 1;  // the window's one input context

struct ImeState {
    std::mutex mutex;
    bool enabled = false;
    bool open = false;
    DWORD conversion = 0;
    DWORD sentence = 0;
    bool composing = false;
    std::string result, composition, attributes;  // the latest, Shift-JIS
};

ImeState& S() {
    static ImeState state;
    return state;
}

// The Shift-JIS bytes of the first `chars` characters of a UTF-8 string.
size_t SjisLengthOfPrefix(const std::string& utf8, int chars) {
    // The lead byte gives the length of each UTF-8 character. For "あa" and one character, i stops
    // at 3, and those three bytes become two in Shift-JIS.
    size_t i = 0;
    int n = 0;
    while (i < utf8.size() && n < chars) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        ++n;
    }
    // A sequence cut short at the end can carry i past the string, so it is clamped.
    return Utf8ToSjis(utf8.substr(0, std::min(i, utf8.size()))).size();
}

}  // namespace

void EnableIme(HWND hwnd, bool enable) {
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().enabled = enable;
        // Dropping the flag makes the first composition after the next enable open with a start
        // message again.
        if (!enable) S().composing = false;
    }
    // Called outside the lock: the mutex is not recursive, so a backend that reported a
    // composition from inside this call would otherwise deadlock.
    if (Backend* b = GetBackend()) b->SetTextInput(enable);
    (void)hwnd;
}

bool IsImeEnabled() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().enabled;
}

HIMC ImmGetContext(HWND hwnd) { return IsWindow(hwnd) ? kContext : 0; }
void ImmReleaseContext(HWND, HIMC) {}

bool ImmSetOpenStatus(HIMC context, bool open) {
    if (context != kContext) return false;
    std::lock_guard<std::mutex> lock(S().mutex);
    S().open = open;
    return true;
}

bool ImmGetOpenStatus(HIMC context) {
    if (context != kContext) return false;
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().open;
}

bool ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence) {
    if (context != kContext) return false;
    std::lock_guard<std::mutex> lock(S().mutex);
    if (conversion) *conversion = S().conversion;
    if (sentence) *sentence = S().sentence;
    return true;
}

bool ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
    if (context != kContext) return false;
    std::lock_guard<std::mutex> lock(S().mutex);
    S().conversion = conversion;
    S().sentence = sentence;
    return true;
}

LONG ImmGetCompositionString(HIMC context, LPARAM index, void* buffer, DWORD size) {
    if (context != kContext) return -1;
    std::string value;
    // A message may be dispatched after a newer report has replaced the state, so its own strings
    // win while it is being handled.
    const MSG* m = CurrentDispatchedMessage();
    const bool fromMessage = m && m->message == WM_IME_COMPOSITION;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        switch (index) {
        case GCS_RESULTSTR: value = fromMessage ? m->imeResult : S().result; break;
        case GCS_COMPSTR: value = fromMessage ? m->imeComposition : S().composition; break;
        case GCS_COMPATTR: value = fromMessage ? m->imeAttributes : S().attributes; break;
        default: return 0;
        }
    }
    // Lets a caller ask for the length first and allocate. No terminating zero is counted here or
    // written below.
    if (!buffer) return static_cast<LONG>(value.size());
    size_t n = std::min<size_t>(value.size(), size);
    std::memcpy(buffer, value.data(), n);
    return static_cast<LONG>(n);
}

void ReportImeComposition(const std::string& utf8, int targetStart, int targetLength) {
    if (!recorder::AcceptInput(InputKind::Compose, {targetStart, targetLength}, utf8)) return;
    ImeState& s = S();
    std::string comp = Utf8ToSjis(utf8);
    // One attribute per Shift-JIS byte, not per character, so a double-byte character takes two
    // equal entries.
    std::string attr(comp.size(), static_cast<char>(ATTR_INPUT));
    // Converts the target from characters to bytes. With "かな漢", start 1 and length 2, a is 2 and b
    // is 6, so bytes 2 to 5 are marked.
    if (targetLength > 0) {
        size_t a = SjisLengthOfPrefix(utf8, targetStart);
        size_t b = SjisLengthOfPrefix(utf8, targetStart + targetLength);
        for (size_t i = a; i < b && i < attr.size(); ++i) attr[i] = static_cast<char>(ATTR_TARGET_CONVERTED);
    }
    bool start = false, end = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.enabled) return;
        // Empty text with no composition open has nothing to end, so no messages go out.
        if (!s.composing && comp.empty()) return;
        start = !s.composing;
        s.composing = !comp.empty();
        end = comp.empty();
        s.composition = comp;
        s.attributes = attr;
    }
    // The order matters to the receiver: start, then the strings, then end. Empty text still sends
    // a composition message with empty strings before the end.
    if (start) EnqueueImeMessage(WM_IME_STARTCOMPOSITION, 0, "", "", "");
    EnqueueImeMessage(WM_IME_COMPOSITION, GCS_COMPSTR | GCS_COMPATTR, "", comp, attr);
    if (end) EnqueueImeMessage(WM_IME_ENDCOMPOSITION, 0, "", "", "");
}

void ReportImeResult(const std::string& utf8) {
    if (!recorder::AcceptInput(InputKind::Result, {}, utf8)) return;
    ImeState& s = S();
    std::string result = Utf8ToSjis(utf8);
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // An empty result leaves an open composition as it was.
        if (!s.enabled || result.empty()) return;
        // A result that arrives without a composition gets its own start message, so the end
        // message below is always paired.
        start = !s.composing;
        s.composing = false;
        s.result = result;
        s.composition.clear();
        s.attributes.clear();
    }
    if (start) EnqueueImeMessage(WM_IME_STARTCOMPOSITION, 0, "", "", "");
    // The composition flags go along with empty strings to tell the window that the composed text
    // is gone.
    EnqueueImeMessage(WM_IME_COMPOSITION, GCS_RESULTSTR | GCS_COMPSTR | GCS_COMPATTR, result, "", "");
    EnqueueImeMessage(WM_IME_ENDCOMPOSITION, 0, "", "", "");
}

}  // namespace platform
