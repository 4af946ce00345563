// Shift-JIS character helpers and the GDI-style text helpers that screens
// use directly: font creation and multi-line aligned text.
#pragma once

#include "gfx/Dib.h"
#include "platform/TextRasterizer.h"
#include "platform/Types.h"

using HFONT = platform::Font*;

// Lead bytes of code page 932: 0x81..0x9F and 0xE0..0xFC.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Characters before the terminating NUL (a lead byte and its trail byte
// count as one; a lead byte right before the NUL counts as one and nothing
// past the NUL is read).
int MbcsCharCount(const char* s);
// Character `index` as a 1- or 2-byte string; an index at or past the end
// gives the empty string.
void MbcsCharAt(const char* s, int index, char out[3]);

HFONT CreateGdiFont(const char* face, int height, int width, int weight, BOOL italic, BOOL underline, BOOL strikeOut);
void DeleteGdiFont(HFONT font);

constexpr int DTA_CENTER = 0x2;
constexpr int DTA_RIGHT = 0x3;
constexpr int DTA_VCENTER = 0x20;
constexpr int DTA_BOTTOM = 0x30;
constexpr int DTA_MEASURE = 0x10000;

// Draws "\n"-separated lines into rect of the bitmap behind dc (a 32-bit
// bitmap), each line lineHeight below the last (0: the font's height, top
// placement). On return rect is reduced to its intersection with the box
// of all lines. Flags: low nibble 2 centre, 3 right, else left; next nibble
// 0x20 centred, 0x30 bottom, else top within the line; 0x10000 measures
// only.
void DrawTextAligned(HDC dc, RECT* rect, const char* text, HFONT font, COLORREF colour, int lineHeight, int flags);
