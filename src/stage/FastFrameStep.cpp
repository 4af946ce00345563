/*
 * Sets the shared frame time, restoring 33 only after a Begin.
 */
#include "stage/FastFrameStep.h"

#include "game/GameSystem.h"

void CFastFrameStep::Begin() {
    g_game.frameTime = 16;
    active = true;
}

void CFastFrameStep::End() {
    if (!active) return;
    g_game.frameTime = 33;
    active = false;
}
