// The SDL backend's message box: a MessageBoxView in a small modal window of
// its own, run until it is answered. Internal to the SDL backend.
#pragma once

#include <functional>
#include <string>

#include "platform/Types.h"

struct SDL_Window;

namespace platform {

// Shows the box over `parent` (may be null) and returns its answer.
// `repaintParent` redraws the parent when the desktop asks for it meanwhile;
// every other event of the parent is dropped, as a modal box does. Returns
// 0 when no window can be opened for the box.
int RunSdlMessageBox(SDL_Window* parent, const std::function<void()>& repaintParent, const std::string& textUtf8,
                     const std::string& captionUtf8, UINT flags);

}  // namespace platform
