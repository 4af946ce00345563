// The input method: the stand-in for the IME calls the text field makes.
//
// While input-method editing is on for the window (EnableIme), the desktop's
// text input is active: typed text and compositions arrive as
// WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION and WM_IME_ENDCOMPOSITION, and
// a finished text always as a result string (GCS_RESULTSTR), never as
// single WM_CHAR bytes; key-downs then type no characters except Enter.
// While it is off, keys type their characters as WM_CHAR and no IME message
// arrives. Strings are Shift-JIS at this interface.
//
// ImmGetCompositionString answers for the WM_IME_COMPOSITION being
// dispatched (each message carries its own strings), or for the latest state
// outside a dispatch.
#pragma once

#include <string>

#include "platform/Types.h"

namespace platform {

using HIMC = int;  // 0: none

constexpr LPARAM GCS_COMPSTR = 0x0008;
constexpr LPARAM GCS_COMPATTR = 0x0010;
constexpr LPARAM GCS_CURSORPOS = 0x0080;
constexpr LPARAM GCS_RESULTSTR = 0x0800;

constexpr DWORD IME_CMODE_NATIVE = 0x0001;
constexpr DWORD IME_CMODE_FULLSHAPE = 0x0008;
constexpr DWORD IME_CMODE_ROMAN = 0x0010;

// Composition attributes.
constexpr uint8_t ATTR_INPUT = 0;
constexpr uint8_t ATTR_TARGET_CONVERTED = 1;
constexpr uint8_t ATTR_CONVERTED = 2;
constexpr uint8_t ATTR_TARGET_NOTCONVERTED = 3;

void EnableIme(HWND hwnd, bool enable);
bool IsImeEnabled();

HIMC ImmGetContext(HWND hwnd);
void ImmReleaseContext(HWND hwnd, HIMC context);
bool ImmSetOpenStatus(HIMC context, bool open);
bool ImmGetOpenStatus(HIMC context);
bool ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence);
bool ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
// Copies at most `size` bytes of the string or attribute row and returns the
// number of bytes copied (the whole length when buffer is null); -1 for a
// bad context.
LONG ImmGetCompositionString(HIMC context, LPARAM index, void* buffer, DWORD size);

// What a backend reports (UTF-8): the text being composed, with the target
// clause as a range of characters; a finished text.
void ReportImeComposition(const std::string& utf8, int targetStart, int targetLength);
void ReportImeResult(const std::string& utf8);

}  // namespace platform
