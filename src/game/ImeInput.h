// One text field's editing: typed characters, the caret keys, deletion and
// the input method's composition, turned into a Shift-JIS string. The owner
// hands every window message to OnImeMessage first and redraws the field
// (text, composition and its target clause) whenever `dirty` is set.
#pragma once

#include "platform/Ime.h"
#include "platform/Types.h"

class CImeInput {
public:
    static constexpr int kBufferSize = 1024;
    // The composition is shown inside the field only up to this byte.
    static constexpr int kCompositionLimit = 54;

    CImeInput();
    virtual ~CImeInput() { Detach(); }

    void Attach(HWND window);
    void Detach();
    void SetMaxLength(int n);
    void SetText(const char* text);
    BOOL IsOpen() const;
    // TRUE when the message is consumed and must not reach the default
    // processing.
    BOOL OnImeMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    void Insert(const char* s);
    void MoveCaret(int direction);
    void DeleteChar();
    void Backspace();
    static void TrimLastChar(char* text);
    void UpdateAttributes();

    // Whether a double-byte character starts at byte `pos` of `text`.
    static bool IsLeadAt(const char* text, int pos);

    HWND window = nullptr;
    platform::HIMC context = 0;
    int caret = 0;
    int composing = 0;
    char text[kBufferSize] = {};
    char composition[kBufferSize] = {};
    char attributes[kBufferSize] = {};
    int dirty = 0;
    int maxLength = kBufferSize;
};

// The lead-byte test of code page 932.
inline bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
