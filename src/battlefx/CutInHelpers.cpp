/*
 * Runs the blocking fades by handing g_game a present request and calling Present at once, and
 * steps the index of looping frame sequences.
 */
#include "battlefx/CutInHelpers.h"

#include "game/GameSystem.h"
#include "game/PresentRequest.h"

namespace cutin {

void RuleFade(CAlphaPlane* mask) {
    PresentRequest r = MakePresent(kPresentRuleFade, 12, 30);
    r.rule = mask;
    g_game.SetPresent(&r, TRUE);
    g_game.Present();
}

void CrossFade(int steps) {
    const PresentRequest r = Crossfade(steps);
    g_game.SetPresent(&r, TRUE);
    g_game.Present();
}

// With items 3, -2, 5, 6, -1 and the index at 0, successive calls give 3, 5, 6, 5, 6. An index
// outside the sequence starts again at 0.
int FrameLoop::Next() const {
    if (!items || count == 0 || !index) return -1;
    size_t i = *index >= 0 && static_cast<size_t>(*index) < count ? static_cast<size_t>(*index) : 0;
    if (items[i] == -2) ++i;
    if (i >= count || items[i] == -1) {
        // Back to just after the loop mark; without one, the last item again.
        size_t mark = count;
        for (size_t k = 0; k < count; ++k)
            if (items[k] == -2) mark = k;
        i = mark < count ? mark + 1 : (i > 0 ? i - 1 : 0);
    }
    if (i >= count || items[i] < 0) return -1;
    *index = static_cast<int32_t>(i + 1);
    return items[i];
}

}  // namespace cutin
