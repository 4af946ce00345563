// What a backend reports about the desktop, turned by the core into window
// messages for the frame window. Coordinates are client coordinates of the
// logical 800x600 screen (a scaled full screen is mapped back first).
//
// The core keeps the rules here: mouse moves are coalesced; no double-click
// messages; keys pressed with Alt become WM_SYSKEY*; activation and
// minimise/restore are queued only when the state really changes; nothing is
// queued once the window is gone.
#pragma once

namespace platform {

enum class MouseButton { Left, Right, Middle };

void ReportMouseMove(int x, int y);
void ReportMouseButton(MouseButton button, bool down, int x, int y);
// delta in WHEEL_DELTA units (120 per notch, positive away from the user).
void ReportMouseWheel(int delta, int x, int y);
// vk: the virtual-key code; charCode: the character the key types (0 for
// none); repeat: an auto-repeat of a key already down.
void ReportKey(int vk, bool down, bool repeat, int charCode);
void ReportFocus(bool active);
void ReportMinimized(bool minimized);
// The close box (or the desktop asking the program to quit).
void ReportCloseRequest();
// Another copy of the program asks this one to come to the front.
void ReportRaiseRequest();

}  // namespace platform
