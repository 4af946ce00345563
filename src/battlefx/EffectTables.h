// The magic effects (stages 46..82), the character special and item skill
// effects (88..96) and the monster skills (97..119) by stage id: the track
// table of each, and which runner plays it.
#pragma once

#include <span>

#include "battlefx/EffectTrack.h"

namespace fx {

enum class Runner : uint8_t {
    Tracks,   // the track runner alone
    Barrier,  // the party barrier: the tracks, then the battle's barrier stays
    Chime,    // a sound and the caster's own animation (88)
    Spin,     // a sprite turning through two sheets with their sounds (91)
    Volley,   // three sprites per flagged cell flying in from one point (107, 109)
    Storm,    // a bolt, a cloud with its rain and four waves of drops (61, 79, 100)
    Quake,    // a block lifting a unit, the screen shaking with a sound (111)
    Earth,    // a pillar through two sheets, rings and rocks (69)
    Swarm,    // sprites flying in, swooping and bursting (119)
    Thunder,  // a bolt, streaks striking the cells they aim at, a sweep (63)
    Wind,     // a circling spirit and a whirl on every cell (55)
    Fire,     // a flame, a fireball on its arc and a growing flash (57)
    Light,    // an orb, sparks, rays onto pillars, a beam and a flash (51)
    Beam,     // a beam up from the caster and down on the other side (98)
};

struct EffectClass {
    const char* name;  // the class the stage ids share
    int ids[4];        // 0: unused
    Runner runner;
    const EffectDef* def;
};

std::span<const EffectClass> EffectClasses();
// The class of a stage id, or null for an id no class here serves.
const EffectClass* EffectClassFor(int stageId);

// A sheet an effect loads and the tiles it needs at least for every
// schedule and wrap to stay inside it (1 where any count will do).
struct SheetNeed {
    const char* name;
    int tiles;
};
// Every sheet of these effects, each once.
std::span<const SheetNeed> EffectSheets();

}  // namespace fx
