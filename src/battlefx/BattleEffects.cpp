/*
 * Builds the stage object for a battle effect's stage id. The id is looked up in the effect class
 * table, whose entry names a runner and a definition; the runner selects the C++ class, and the
 * definition is handed to its constructor together with the id. Ids with the same runner therefore
 * share a class and differ by id and definition.
 */
#include "battlefx/BattleEffects.h"

#include "battlefx/EffectStage67.h"
#include "battlefx/EffectStage88.h"
#include "battlefx/EffectStage91.h"
#include "battlefx/EffectStage107.h"
#include "battlefx/EffectStage111.h"
#include "battlefx/EffectStage119.h"
#include "battlefx/EffectStage51.h"
#include "battlefx/EffectStage55.h"
#include "battlefx/EffectStage57.h"
#include "battlefx/EffectStage61.h"
#include "battlefx/EffectStage63.h"
#include "battlefx/EffectStage69.h"
#include "battlefx/EffectStage98.h"
#include "battlefx/EffectTables.h"

std::unique_ptr<CStage> CreateBattleEffect(int stageId) {
    const fx::EffectClass* c = fx::EffectClassFor(stageId);
    // An id without an entry gives null, so the caller has to test the result before using it.
    if (!c) return nullptr;
    switch (c->runner) {
    // Every case dereferences def, so a table entry with one of these runners must have a
    // definition.
    case fx::Runner::Tracks: return std::make_unique<CTrackEffectStage>(stageId, *c->def);
    case fx::Runner::Barrier: return std::make_unique<CEffectStage67>(stageId, *c->def);
    case fx::Runner::Chime: return std::make_unique<CEffectStage88>(stageId, *c->def);
    case fx::Runner::Spin: return std::make_unique<CEffectStage91>(stageId, *c->def);
    case fx::Runner::Volley: return std::make_unique<CEffectStage107>(stageId, *c->def);
    case fx::Runner::Storm: return std::make_unique<CEffectStage61>(stageId, *c->def);
    case fx::Runner::Quake: return std::make_unique<CEffectStage111>(stageId, *c->def);
    case fx::Runner::Earth: return std::make_unique<CEffectStage69>(stageId, *c->def);
    case fx::Runner::Swarm: return std::make_unique<CEffectStage119>(stageId, *c->def);
    case fx::Runner::Thunder: return std::make_unique<CEffectStage63>(stageId, *c->def);
    case fx::Runner::Wind: return std::make_unique<CEffectStage55>(stageId, *c->def);
    case fx::Runner::Fire: return std::make_unique<CEffectStage57>(stageId, *c->def);
    case fx::Runner::Light: return std::make_unique<CEffectStage51>(stageId, *c->def);
    case fx::Runner::Beam: return std::make_unique<CEffectStage98>(stageId, *c->def);
    }
    // Reached only when an entry's runner has no case above; a new runner needs its own case, or
    // its effects come back as null.
    return nullptr;
}
