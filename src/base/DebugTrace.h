// The program's only diagnostic output: a formatted line for the debugger
// (stderr when enabled). Nothing here reaches the player.
#pragma once

// Formats like printf into 1024 bytes (longer output is cut to 1023
// characters) and writes it out.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
