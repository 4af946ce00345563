/*
 * Finds the voice line for a cast: magic effects go through the table by caster and skill,
 * character specials through a short list by stage id, and other stages have none.
 */
#include "battlefx/CastVoiceTable.h"

#include "stage/StageIds.h"

const char* CastVoiceFor(int stageId, int casterSide, int unitId, int unitAnimSet, int skillId) {
    if (stageId >= kStageMagicEffectFirst && stageId <= kStageMagicEffectLast) {
        int row = -1;
        if (casterSide == 0 && unitId >= 0 && unitId <= 12) row = unitId;
        else if (casterSide == 1 && unitAnimSet >= 13 && unitAnimSet <= 17) row = unitAnimSet - 7;
        // Skills 24..47 are the upgraded 0..23 and share their voices.
        if (row < 0 || skillId < 0 || skillId >= 2 * kCastVoiceColumns) return nullptr;
        // Skill 30 of unit 0 on side 0 uses column 30 % 24 = 6, whose name is VBA00_21.
        const CastVoiceName& name = CastVoiceTable[row][skillId % kCastVoiceColumns];
        return name.Empty() ? nullptr : name.text;
    }
    if (stageId >= kStageCharacterSkillFirst && stageId <= kStageCharacterSkillLast) {
        const int c = stageId - kStageCharacterSkillFirst;
        return casterSide == 0 && unitId == c ? kSpecialCastVoices[c] : nullptr;
    }
    return nullptr;
}
