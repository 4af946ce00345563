// The thunder spell (stage 63): a charge gathers into a bolt, fifteen
// streaks cross the field, each striking the cell it aims at where a unit
// stands, and a last sweep strikes every row from the back; the bolt
// fades out.
#pragma once

#include <array>

#include "battlefx/TrackEffectStage.h"

class CEffectStage63 : public CTrackEffectStage {
public:
    CEffectStage63(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    enum : int { kBolt, kCharge, kStreaks, kHits, kSweep };
    static constexpr int kStreakCount = 15;
    // The charge's tile that makes the bolt.
    static constexpr int kChargeTile = 18;

    int Phase() const { return phase_; }

protected:
    bool Impact(int n) override;

private:
    // Runs the hits that have started; true when no hit is still running.
    bool StepHits();
    void StartHit(int cell);
    bool UnitOn(int cell) const;

    int phase_ = 0, from_ = 0, tile_ = 0;
    std::array<int, 9> hit_{};          // frames since the cell's hit started, -1 idle
    std::array<bool, 9> hitDone_{};     // the cell's hit has finished (or had no unit)
};
