#include "battlefx/NormalAttackStage.h"

#include <algorithm>
#include <iterator>

#include "battle/Battle.h"

const AttackSoundRow* AttackSoundsFor(int animSet, int pattern) {
    if (animSet < 0) return nullptr;  // the rows' unused places
    for (const AttackSoundRow& row : kAttackSoundRows) {
        if (std::find(std::begin(row.sets), std::end(row.sets), animSet) == std::end(row.sets)) continue;
        if (row.rule == AttackSoundRow::PATTERN_3 && pattern != 3) continue;
        if (row.rule == AttackSoundRow::NOT_PATTERN_3 && pattern == 3) continue;
        return &row;
    }
    return nullptr;
}

void CNormalAttackStage::Setup() {
    // The cast pose is the attack; its after-cast part ends into idle, which
    // ends the stage.
    StartCastPose();
}

void CNormalAttackStage::Step() {
    if (CasterMode() == ACTION_IDLE) {
        RequestReturn();
        return;
    }
    if (CasterMode() != ACTION_AFTER_CAST) return;
    const AttackSoundRow* row = AttackSoundsFor(casterCopy->animSet, casterCopy->pattern);
    if (!row) return;
    // The copy has just shown the frame before its next one: the cues are
    // keyed on the position of the frame on screen, so a cue at 0 sounds
    // with the attack's first frame.
    const int shown = casterCopy->frameIndex - 1;
    for (const AttackCue& cue : row->cues) {
        if (!cue.name || cue.position != shown) continue;
        CSePlayer& se = g_battle.effectSe[cue.channel];
        se.Load(cue.name);
        se.Play();
    }
}
