/*
 * Forwards the tool window calls to the current backend, so that without a backend nothing opens,
 * nothing counts as open, and closing or updating does nothing.
 */
#include "platform/ToolWindow.h"

#include "platform/Backend.h"

namespace platform {

bool OpenToolWindow(ToolWindowSpec spec) {
    Backend* b = GetBackend();
    return b && b->OpenToolWindow(std::move(spec));
}

void CloseToolWindow() {
    if (Backend* b = GetBackend()) b->CloseToolWindow();
}

bool IsToolWindowOpen() {
    Backend* b = GetBackend();
    return b && b->IsToolWindowOpen();
}

void UpdateToolWindow() {
    if (Backend* b = GetBackend()) b->UpdateToolWindow();
}

}  // namespace platform
