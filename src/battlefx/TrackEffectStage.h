// The runner of the effects that are data (EffectTrack.h): Setup loads the
// effect's sheets and sounds and places its sprites hidden; Step runs the
// common cast, walks the tracks frame by frame through the Impact and runs
// the common recover. Effects with a state machine of their own derive and
// replace Impact, using the same sprites and helpers.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "battlefx/EffectStage.h"
#include "battlefx/EffectTrack.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "sound/SePlayer.h"

class CTrackEffectStage : public CEffectStage {
public:
    CTrackEffectStage(int id, const fx::EffectDef& def) : CEffectStage(id), def_(def) {}

    void Setup() override;
    void Step() override;
    void Release() override;

    // One sprite of a track.
    struct Run {
        std::unique_ptr<CSpriteTileQV> sprite;
        std::shared_ptr<CTileSet> sheet;
        const fx::Track* track = nullptr;
        int index = 0;  // within its track
        int count = 0;  // tiles it may show
        int start = 0;
        POINT at{0, 0};  // its point before any motion
        bool placed = false, finished = false;
        int alpha = 255;
    };
    const std::vector<Run>& Runs() const { return runs_; }

protected:
    // Impact frame n (`counter`); true once the Impact is over.
    virtual bool Impact(int n);
    // Hides what shows (but kept sprites), stops looping sounds and starts
    // the recover.
    void EndImpact();
    // Effect sound channels; out-of-range channels are silent.
    static CSePlayer* Channel(int c);
    static void Play(int channel);
    static bool Playing(int channel);
    static void SetLooping(int channel, bool on);
    // The first flagged cell of the target grid, or -1.
    int FirstFlaggedCell() const;
    // A sprite at the world point with its sheet's tile (kept inside it).
    static void ShowTile(Run& run, int tile);
    static void SetStyle(Run& run, int style, int param = 0, COLORREF colour = 0);
    // The sprites of track t, in order.
    std::span<Run> TrackRuns(int t);
    // Steps every unfinished run (`step` may finish it); true once all have
    // finished, those finishing on this frame included.
    template <class Step>
    static bool StepUnfinished(std::span<Run> runs, Step step) {
        bool all = true;
        for (Run& r : runs) {
            if (r.finished) continue;
            step(r);
            all = all && r.finished;
        }
        return all;
    }
    // i mod count, 0 for an empty sheet.
    static int Wrap(int i, int count) { return count > 0 ? i % count : 0; }
    std::shared_ptr<CTileSet> Sheet(const char* name);

    const fx::EffectDef& def_;
    std::vector<Run> runs_;

private:
    void PlaceTrack(const fx::Track& track, int t);
    bool AnchorPoint(const fx::Track& track, int j, POINT* out, int* cell) const;
    int DepthOf(const fx::Track& track, int j, int cell) const;
    void StepRun(Run& run, int n);
    static int CueChannel(const Run& run);
    POINT MotionPoint(const Run& run, int d) const;
    bool TrackFinished(int t) const;

    std::vector<std::shared_ptr<CTileSet>> sheets_;  // held while the stage runs
    std::vector<int> trackBase_;                     // -1: waiting for its `after`
};
