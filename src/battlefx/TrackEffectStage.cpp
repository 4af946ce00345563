/*
 * Plays an effect described by tables of tracks, sounds and cues. Setup turns the tracks into
 * hidden sprites in runs_, and Step then waits for the caster, feeds a growing counter to Impact
 * frame by frame and goes on to the recover pose. Impact works from each run's age, which is the
 * frame number less the track's entry in trackBase_ and the run's own start, so tile and place
 * follow from the frame alone, while the closing fade counts down in the run. A track that waits
 * for another has -1 in trackBase_ until that one has finished.
 */
#include "battlefx/TrackEffectStage.h"

#include <algorithm>

#include "battle/Battle.h"
#include "battlefx/SheetCache.h"
#include "platform/Random.h"

using namespace fx;

namespace {

// The party grid's anchors lie this far above the enemy grid's.
constexpr int kPartyDepthShift = 19;
// Cell and BelowCell depths run from 7 to 25 on the enemy grid and, shifted by 19, from 26 to 44
// on the party's, so the two ranges never meet.
constexpr int kCellDepthBase = 9;
constexpr int kCells = 9;
// What a frame past the last tile takes from a fading sprite's alpha.
constexpr int kFadeStep = 16;

SpriteStyle StyleOf(int style, int param = 0) { return SpriteStyle{style, param, 0, -1, nullptr}; }

}  // namespace

std::shared_ptr<CTileSet> CTrackEffectStage::Sheet(const char* name) {
    std::shared_ptr<CTileSet> sheet = LoadSheet(name);
    // The sprites are given raw pointers to their tiles, so the stage keeps its own reference
    // until Release.
    sheets_.push_back(sheet);
    return sheet;
}

int CTrackEffectStage::FirstFlaggedCell() const {
    for (int k = 0; k < kCells; ++k)
        if (action.targets[k]) return k;
    return -1;
}

// Finds the point and cell for sprite j. False means there is no such cell, and PlaceTrack then
// stores the run without a sprite. Cells count along the rows, so cell 5 is column 2, row 1.
bool CTrackEffectStage::AnchorPoint(const Track& track, int j, POINT* out, int* cell) const {
    int side = targetSide, k = -1;
    switch (track.anchor) {
    case Anchor::FirstCell: k = FirstFlaggedCell(); break;
    case Anchor::PartyFirst:
        side = 0;
        k = FirstFlaggedCell();
        break;
    case Anchor::EachCell:
        // Picks the flagged cell with number j: with 1, 4 and 6 flagged, j = 1 gives 4, and j = 3
        // leaves k at -1.
        for (int c = 0, seen = 0; c < kCells && k < 0; ++c)
            if (action.targets[c] && seen++ == j) k = c;
        break;
    case Anchor::AllCells: k = j; break;
    case Anchor::GridCell: k = track.column + 3 * track.row; break;
    case Anchor::PartyCell:
        side = 0;
        k = track.column + 3 * track.row;
        break;
    case Anchor::CasterCell: k = action.caster.column + 3 * action.caster.row; break;
    // The cell may be -1 here and the call still succeeds; DepthOf then uses the depth of cell 0.
    case Anchor::World:
        *out = POINT{0, 0};
        *cell = FirstFlaggedCell();
        return true;
    }
    if (k < 0 || k >= kCells) return false;
    *out = g_battle.GetCellPos(side, k % 3, k / 3, track.ref == Ref::Centre);
    *cell = k;
    return true;
}

// Cell 4 gets 9 + 8 = 17 when the enemies are the target and 36 when the party is; BelowCell gives
// 15 and 34. Stagger follows the sprite's number instead of its cell.
int CTrackEffectStage::DepthOf(const Track& track, int j, int cell) const {
    const int shift = targetSide == 0 ? kPartyDepthShift : 0;
    switch (track.depth) {
    case Depth::Cell: return kCellDepthBase + 2 * std::max(cell, 0) + shift;
    case Depth::BelowCell: return kCellDepthBase + 2 * std::max(cell, 0) + shift - 2;
    case Depth::Fixed: return track.depthArg;
    case Depth::Grid: return track.depthArg + shift;
    case Depth::Stagger: return kCellDepthBase + 2 * j + shift;
    }
    return track.depthArg;
}

void CTrackEffectStage::PlaceTrack(const Track& track, int t) {
    const bool perCell = track.anchor == Anchor::EachCell || track.anchor == Anchor::AllCells;
    // Tracks with one anchor get a sprite for each offset, so an empty offset list gives none. The
    // per-cell tracks share their first offset, and room beyond the flagged cells becomes unplaced
    // runs.
    const int sprites = track.anchor == Anchor::AllCells ? kCells
                        : track.anchor == Anchor::EachCell ? track.room
                                                           : static_cast<int>(track.offsets.size());
    std::shared_ptr<CTileSet> first, alt;
    for (int j = 0; j < sprites; ++j) {
        Run run;
        run.track = &track;
        run.index = j;
        run.start = j < static_cast<int>(track.starts.size()) ? track.starts[j] : 0;
        if (track.jitter) run.start += platform::Rand() & 1;
        POINT at{};
        int cell = -1;
        const Pt offset =
            perCell ? (track.offsets.empty() ? Pt{} : track.offsets[0]) : track.offsets[j];
        if (AnchorPoint(track, j, &at, &cell)) {
            // The main sheet is loaded even if this sprite uses the alternative one, because the
            // smaller tile count of the two limits the run.
            if (!first) first = Sheet(track.sheet);
            const bool useAlt = track.altSheet && (track.altMask >> j & 1u);
            if (useAlt && !alt) alt = Sheet(track.altSheet);
            run.sheet = useAlt ? alt : first;
            run.count = std::min(run.sheet->TileCount(), first->TileCount());
            run.at = POINT{at.x + offset.x, at.y + offset.y};
            run.sprite = std::make_unique<CSpriteTileQV>();
            run.sprite->SetTile(run.sheet.get(), 0);
            run.sprite->PlaceAboveQV(DepthOf(track, j, cell));
            const SpriteStyle style = StyleOf(track.style);
            run.sprite->SetStyle(&style);
            if (track.centred) run.sprite->SetCenter(run.at.x, run.at.y);
            else run.sprite->SetPosXY(run.at.x, run.at.y);
            run.sprite->Show(FALSE);
            run.placed = true;
        }
        // An unplaced run is stored as finished, so positions in TrackRuns still match the run
        // indexes and the track does not wait for it.
        run.finished = !run.placed;
        runs_.push_back(std::move(run));
    }
    trackBase_[t] = track.after < 0 ? 0 : -1;
}

void CTrackEffectStage::Setup() {
    StartCastPose();
    // This must come before PlaceTrack, which writes its track's entry.
    trackBase_.assign(def_.tracks.size(), 0);
    for (size_t t = 0; t < def_.tracks.size(); ++t) PlaceTrack(def_.tracks[t], static_cast<int>(t));
    // One sound may fill several neighbouring channels, so runs with channels of their own can
    // sound at the same time.
    for (const SoundLoad& s : def_.sounds)
        for (int c = s.first; c < s.first + s.count; ++c)
            if (CSePlayer* se = Channel(c)) se->Load(s.name);
    state = EFFECT_CAST;
}

void CTrackEffectStage::Release() {
    // The runs go first, while sheets_ still holds the tiles their sprites point to.
    runs_.clear();
    sheets_.clear();
    trackBase_.clear();
}

CSePlayer* CTrackEffectStage::Channel(int c) {
    return c >= 0 && c < static_cast<int>(std::size(g_battle.effectSe)) ? &g_battle.effectSe[c] : nullptr;
}

void CTrackEffectStage::Play(int channel) {
    if (CSePlayer* se = Channel(channel)) se->Play();
}

bool CTrackEffectStage::Playing(int channel) {
    CSePlayer* se = Channel(channel);
    return se && se->IsPlaying();
}

void CTrackEffectStage::SetLooping(int channel, bool on) {
    CSePlayer* se = Channel(channel);
    if (!se) return;
    if (on) {
        se->SetLoop(TRUE);
        se->Play();
    } else {
        se->Stop();
    }
}

// A tile past the end shows the last one, and an empty sheet gives tile 0. The sprite is left
// alone when neither tile nor visibility changes.
void CTrackEffectStage::ShowTile(Run& run, int tile) {
    CSprite& s = *run.sprite;
    const int shown = run.count <= 0 ? 0 : std::clamp(tile, 0, run.count - 1);
    if (s.tileIndex != shown || !s.visible) {
        s.tileIndex = shown;
        s.Show(TRUE);
    }
}

void CTrackEffectStage::SetStyle(Run& run, int style, int param, COLORREF colour) {
    const SpriteStyle s{style, param, static_cast<int>(colour), -1, nullptr};
    run.sprite->SetStyle(&s);
}

// This relies on PlaceTrack adding a track's runs back to back. The span becomes invalid once
// runs_ grows or is cleared.
std::span<CTrackEffectStage::Run> CTrackEffectStage::TrackRuns(int t) {
    size_t first = runs_.size(), count = 0;
    for (size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].track == &def_.tracks[t]) {
            first = std::min(first, i);
            ++count;
        }
    return count ? std::span<Run>(runs_).subspan(first, count) : std::span<Run>();
}

// With cue 4 and cueEvery 3, run 0 uses channel 4, run 3 uses channel 5 and the runs between get
// -1, which stays silent.
int CTrackEffectStage::CueChannel(const Run& run) {
    const Track& t = *run.track;
    const int every = std::max<int>(t.cueEvery, 1);
    return t.cue < 0 || run.index % every != 0 ? -1 : t.cue + run.index / every;
}

POINT CTrackEffectStage::MotionPoint(const Run& run, int d) const {
    const Track& t = *run.track;
    switch (t.motion) {
    case Motion::None: break;
    case Motion::Step: {
        // The first frame already moves by one step, and after moveFrames steps the sprite rests
        // at the last point.
        const int k = std::min(d + 1, static_cast<int>(t.moveFrames));
        return POINT{run.at.x + k * t.step.x, run.at.y + k * t.step.y};
    }
    case Motion::Path:
        if (!t.path.empty()) {
            const Pt p = t.path[std::min(d, static_cast<int>(t.path.size()) - 1)];
            return POINT{run.at.x + p.x, run.at.y + p.y};
        }
        break;
    case Motion::Converge: {
        // From the track's first placed point moved by `step`.
        POINT from = run.at;
        for (const Run& r : runs_)
            if (r.track == run.track && r.placed) {
                from = POINT{r.at.x + t.step.x, r.at.y + t.step.y};
                break;
            }
        // The remaining way shrinks by a twentieth per tick, so only moveFrames = 20 starts
        // exactly at the shared point; 10 starts halfway. From 100 to 200 with 5 ticks left, the
        // sprite is at 200 - 25 = 175.
        const int tick = d / std::max<int>(t.pace, 1);
        if (tick >= t.moveFrames) break;
        const int left = t.moveFrames - tick;
        auto axis = [&](int p, int s) { return p - static_cast<int>(left * static_cast<double>(p - s) * 0.05); };
        return POINT{axis(run.at.x, from.x), axis(run.at.y, from.y)};
    }
    }
    return run.at;
}

// Shows one run at Impact frame n. The age d is negative before its start, and d == 0 is the
// single frame that sounds the cue, so frames must not be skipped or repeated.
void CTrackEffectStage::StepRun(Run& run, int n) {
    const Track& t = *run.track;
    const int base = trackBase_[run.track - def_.tracks.data()];
    if (!run.placed || base < 0) return;
    const int d = n - base - run.start;
    if (d < 0) return;
    const int cue = CueChannel(run);
    if (d == 0 && cue >= 0) {
        if (t.loopCue) SetLooping(cue, true);
        else Play(cue);
    }
    // This stands before the finished check because an echo may sound after its sprite has gone,
    // unless echoWhileRunning is set.
    if (t.echo >= 0 && d == t.echoDelay) {
        const bool runs = !run.finished && d / std::max<int>(t.pace, 1) < run.count;
        if (runs || !t.echoWhileRunning) Play(t.echo + run.index);
    }
    if (run.finished) return;

    int tile = 0;
    bool running = true;
    switch (t.tiles) {
    case Tiles::Run:
        tile = d / std::max<int>(t.pace, 1);
        running = tile < run.count;
        break;
    // The tile advances every frame whatever the pace, and the cycle has no end of its own.
    // Without frames, holds or an endFrame, such a track would keep the Impact going.
    case Tiles::Wrap: {
        const int turn = t.wrap > 0 ? std::min<int>(t.wrap, run.count) : run.count;
        tile = turn > 0 ? d % turn : 0;
        break;
    }
    case Tiles::Schedule:
        running = d < static_cast<int>(t.schedule.size());
        tile = t.schedule.empty() ? 0 : t.schedule[std::min(d, static_cast<int>(t.schedule.size()) - 1)];
        if (t.holds) running = true;
        break;
    case Tiles::Fixed: break;
    }
    if (t.frames > 0 && d >= t.frames) running = false;
    // Holding wins over both the tile count and the frames limit.
    if (t.holds) running = true;

    CSprite& s = *run.sprite;
    if (running) {
        SpriteStyle style = StyleOf(t.style);
        // Where ramps overlap, the last one listed wins. Multiplying before dividing keeps small
        // steps: base 0, mul 255 and div 8 give 95 after three frames.
        for (const Ramp& r : t.ramps)
            if (d >= r.from && d <= r.to) style = StyleOf(r.style, r.base + (d - r.from) * r.mul / r.div);
        if (style.style != s.style.style || style.param0 != s.style.param0) s.SetStyle(&style);
        const POINT p = MotionPoint(run, d);
        if (t.centred) s.SetCenter(p.x, p.y);
        else if (p.x != s.dest.left || p.y != s.dest.top) s.SetPosXY(p.x, p.y);
        ShowTile(run, tile);
        return;
    }
    switch (t.end) {
    case After::Keep: run.finished = true; return;
    // The sprite keeps its last tile and place while alpha falls from 255 to 239 and on to 15; the
    // sixteenth frame goes below zero and hides it.
    case After::Fade:
        run.alpha -= kFadeStep;
        if (run.alpha >= 0) {
            const SpriteStyle style = StyleOf(SPRITE_ALPHA, run.alpha);
            s.SetStyle(&style);
            return;
        }
        break;
    case After::Hide: break;
    }
    s.Show(FALSE);
    run.finished = true;
    if (t.loopCue) SetLooping(cue, false);
}

// A waiting track counts as unfinished even if it holds. Once begun, a holding track counts as
// finished at once, so it delays neither its followers nor the end.
bool CTrackEffectStage::TrackFinished(int t) const {
    if (trackBase_[t] < 0) return false;
    const Track* track = &def_.tracks[t];
    for (const Run& r : runs_)
        if (r.track == track && !r.finished && !track->holds) return false;
    return true;
}

bool CTrackEffectStage::Impact(int n) {
    // The end frame itself plays no cue and steps no run. When it is set, finished tracks do not
    // end the Impact early.
    if (def_.endFrame >= 0 && n >= def_.endFrame) return true;
    if (def_.needsCell && FirstFlaggedCell() < 0) return true;
    for (const Cue& c : def_.cues) {
        if (c.frame == n) {
            if (c.loop) SetLooping(c.channel, true);
            else Play(c.channel);
        }
        if (c.loop && c.stop == n) SetLooping(c.channel, false);
    }
    for (Run& run : runs_) StepRun(run, n);
    // A track that waits for another begins on the frame after it finished.
    bool all = true;
    // The runs have already been stepped for n, so a follower gets n + 1 as its base and its age
    // starts at 0 on the next call.
    for (size_t t = 0; t < def_.tracks.size(); ++t) {
        const int after = def_.tracks[t].after;
        if (trackBase_[t] < 0 && after >= 0 && TrackFinished(after)) trackBase_[t] = n + 1;
        all = all && TrackFinished(static_cast<int>(t));
    }
    return def_.endFrame < 0 && all;
}

void CTrackEffectStage::EndImpact() {
    for (Run& run : runs_) {
        // Unplaced runs have no sprite. Sprites marked Keep or leftAtEnd stay visible into the
        // recover.
        if (!run.sprite || run.track->end == After::Keep || run.track->leftAtEnd) continue;
        run.sprite->Show(FALSE);
        if (run.track->loopCue) SetLooping(CueChannel(run), false);
    }
    for (const Cue& c : def_.cues)
        if (c.loop) SetLooping(c.channel, false);
    StartRecoverPose();
    state = EFFECT_RECOVER;
}

void CTrackEffectStage::Step() {
    switch (state) {
    case EFFECT_CAST:
        if (CasterMode() == ACTION_AFTER_CAST) {
            state = def_.straightToPan ? EFFECT_PAN : EFFECT_ELEMENT_CUT_IN;
            counter = 0;
        }
        break;
    case EFFECT_IMPACT:
        // The counter grows only while the Impact goes on, so an overriding Impact also sees
        // consecutive frame numbers.
        if (Impact(counter)) EndImpact();
        else ++counter;
        break;
    case EFFECT_RECOVER:
        if (CasterMode() == ACTION_IDLE) RequestReturn();
        break;
    default: break;
    }
}
