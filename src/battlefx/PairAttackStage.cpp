/*
 * Plays a two-character attack as a state machine: the partner casts, a picture comes out of white
 * with two voice lines, the actor casts and speaks, the pair's effect runs, the picture fades back
 * and both recover. Enter copies the request, builds unit copies and loads the sheets and sounds;
 * Update then advances the copies and runs one Step per frame. State, Counter and VoiceCount carry
 * the progress, and Go is the way from one state to the next. Leave releases what Enter built.
 * PairBursts is a helper for staggered sprites that each have their own sound channel.
 */
#include "battlefx/PairAttackStage.h"

#include <cstdlib>
#include <string>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battlefx/EffectStage.h"
#include "game/GameSystem.h"
#include "stage/StageManager.h"

// Pictures P and Q of every pair, the lines and the effect sounds.
const PairAttackRow kPairAttackRows[kPairAttacks] = {
    {"EC000_00", {235, 259}, {133, 180}, {"VBF01_00", "VBQ01_00"}, "VBA01_00", {"VBAF01_01", "VBAQ01_01"}, 1, 0,
     {{2, 1, "SEB_0065"}}},
    {"EC001_00", {228, 262}, {133, 180}, {"VBF01_02", "VBQ01_02"}, "VBB01_00", {"VBBF01_03", "VBBQ01_03"}, 1, 1,
     {{2, 1, "SEB_0066"}, {3, 1, "SEB_0067"}}},
    {"EC002_00", {196, 285}, {133, 180}, {"VBF01_04", "VBQ01_04"}, "VBC01_00", {"VBCF01_05", "VBCQ01_05"}, 0, 2,
     {{2, 1, "SEB_0068"}, {3, 9, "SEB_0069"}}},
    {"EC004_02", {212, 166}, {114, 129}, {"VBF01_06", "VBQ01_06"}, "VBD01_00", {"VBDF01_07", "VBDQ01_07"}, 0, 3,
     {{2, 1, "SEB_0070"}, {3, 1, "SEB_0071"}, {4, 1, "SEB_0072"}, {5, 5, "SEB_0073"}}},
    // The fifth pair's partner is unit 5, as the pair table names her for
    // the pair-attack command (the actor in item mode is unit 4).
    {"EC005_02", {219, 254}, {114, 129}, {"VBF01_08", "VBQ01_08"}, "VBE01_00", {"VBEF01_09", "VBEQ01_09"}, 0, 5,
     {{2, 1, "SEB_0074"}, {3, 17, "SEB_0075"}}},
};

namespace {

constexpr int kItemActor = 4;
constexpr int kItemActorLayer = 35, kItemPartnerLayer = 41;
constexpr CellPos kItemActorCell{0, 1, 1}, kItemPartnerCell{0, 1, 2};
constexpr int kPoseFirstTile = 3;
constexpr int kEffectChannels = 40;
constexpr int kBurstDepth = 49, kBurstPace = 2;

// Numbers a grid cell row by row, matching the k % 3 and k / 3 split in BuildCopies: column 1, row
// 2 is 7.
int CellIndex(const CellPos& p) { return p.column + 3 * p.row; }

std::string EffectSheet(const char* name) { return std::string("data\\btl\\fx\\") + name + ".til"; }

// The picture's fade: out of white into itself (in) or back (out).
void FadeFrame(CSprite& s, int n, bool in) {
    // The level rises and then falls, and the two formulas meet at 255: n 31 gives 8 x 31 + 7, n
    // 32 gives 511 - 256. Fading in uses the flat style for the first half and the mix for the
    // second; fading out swaps them, so the picture goes back the way it came.
    const bool first = n < CPairAttackStage::kFadeFrames / 2;
    const int level = first ? 8 * n + 7 : 511 - 8 * n;
    cutin::SetWhiteStyle(s, first == in ? SPRITE_FLAT : SPRITE_MIX, level);
}

}  // namespace

CPairAttackStage::CPairAttackStage(int id) { stageId = id; }

// Both the end of the script and Skip come through here; the flag keeps the stage change from
// being requested twice and stops Update from stepping further.
void CPairAttackStage::Return() {
    if (returned_) return;
    returned_ = true;
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
}

void CPairAttackStage::Skip() {
    State = PAIR_SKIPPED;
    Return();
}

// Clearing advance_ stops Update from counting this frame, so the new state's first Step sees
// exactly `from` and its n == 0 work is not missed.
void CPairAttackStage::Go(int state, int from) {
    State = state;
    Counter = from;
    advance_ = false;
}

void CPairAttackStage::Enter(const StageArgs* args) {
    returned_ = false;
    if (g_game.config[CFG_ANIMATIONS] == 0) {
        Skip();
        return;
    }
    const PairAttackAction* request = nullptr;
    if (!ReadStageData(args, kStageDataPairAttack, &request) || !request) {
        DebugTrace("CPairAttackStage::Enter // stage %d: no pair-attack record\n", stageId);
        Skip();
        return;
    }
    // The record is copied, so later states do not depend on the sender's pointer.
    Action = *request;
    // Values 0 and 3 aim at the party's own side (0), any other value at the enemy side (1).
    TargetSide = Action.offensive != 0 && Action.offensive != 3 ? 1 : 0;
    g_battle.backdropSprite.Show(TRUE);
    // The script plays on both actors: without one of them there is
    // nothing to show.
    if (!BuildCopies()) {
        DebugTrace("CPairAttackStage::Enter // stage %d: the actor or the partner stands nowhere\n", stageId);
        Skip();
        return;
    }
    VoiceCount = 0;
    Setup();
    const PresentRequest fade = Crossfade(8);
    g_game.SetPresent(&fade, TRUE);
}

// Returns false when the actor or the partner has no copy. Used from an item, the pair takes fixed
// units and cells; otherwise both are looked up on the party grid by the cells in the record.
bool CPairAttackStage::BuildCopies() {
    int next = 0;
    if (Action.fromItem) {
        const int partner = Row().itemPartner;
        PartyCopies[0].Init(kItemActor, kItemActor, kItemActorLayer, nullptr);
        PartyCopies[0].SetCellXY(&kItemActorCell);
        PartyCopies[1].Init(partner, partner, kItemPartnerLayer, nullptr);
        PartyCopies[1].SetCellXY(&kItemPartnerCell);
        ActorCopy = &PartyCopies[0];
        PartnerCopy = &PartyCopies[1];
        next = 2;
    } else {
        for (const CellPos* at : {&Action.actor, &Action.partner}) {
            const CellPos cell{0, at->column, at->row};
            const int i = g_battle.FindUnitAt(cell, true);
            if (i < 0) continue;
            InitEffectCopy(PartyCopies[next], g_battle.Unit(0, i), cell);
            (at == &Action.actor ? ActorCopy : PartnerCopy) = &PartyCopies[next];
            ++next;
        }
    }
    if (!ActorCopy || !PartnerCopy) return false;
    CBattleUnitSprite* targets = TargetSide == 1 ? EnemyCopies : PartyCopies;
    // Targets on the party side share the array with the pair, so they start behind the copies
    // already made; on the enemy side they start at 0.
    int used = TargetSide == 1 ? 0 : next;
    TargetCopyCount = 0;
    for (int k = 0; k < 9 && used < 9; ++k) {
        if (!Action.targets[k]) continue;
        // The pair already have copies; a flag on their cells would otherwise draw them twice. In
        // item mode this passes over cells 4 and 7.
        if (TargetSide == 0 && (k == CellIndex(ActorCopy->cell) || k == CellIndex(PartnerCopy->cell))) continue;
        const CellPos cell{TargetSide, k % 3, k / 3};
        const int i = g_battle.FindUnitAt(cell, true);
        if (i < 0) continue;
        InitEffectCopy(targets[used++], g_battle.Unit(TargetSide, i), cell);
        ++TargetCopyCount;
    }
    return true;
}

// The sprite stays hidden until a state shows it. A negative depth leaves its place in the drawing
// order alone.
void CPairAttackStage::LoadEffectSheet(CTileSet& tiles, CSpriteTileQV& sprite, const char* name, int depth,
                                       int style) {
    tiles.Load(EffectSheet(name).c_str());
    sprite.SetTile(&tiles, 0);
    if (depth >= 0) sprite.PlaceAboveQV(depth);
    cutin::SetStyle(sprite, style);
    sprite.Show(FALSE);
}

POINT CPairAttackStage::TargetCellCentre(int column, int row) const {
    return g_battle.GetCellPos(TargetSide, column, row, true);
}

void CPairAttackStage::Setup() {
    const PairAttackRow& row = Row();
    // The partner's cast has to start here, because the first state does nothing but wait for it
    // to reach its after-cast part.
    PartnerCopy->SetAction(ACTION_CAST, 3 * Action.partnerPose + 2);
    LoadEffectSheet(poseTiles, pose, "EC003_02", -1, SPRITE_MASKED);
    cutin::SetTileIn(pose, kPoseFirstTile);
    pose.SetPos(&row.pose);
    LoadEffectSheet(pictureTiles, picture, row.pictureSheet, -1, SPRITE_MASKED);
    picture.SetPos(&row.picture);
    g_battle.effectSe[0].Load(kFadeInSound);
    g_battle.effectSe[1].Load(kFadeOutSound);
    // A run puts one sound on consecutive channels, so that overlapping sprites can each play
    // their own: first 3 with count 9 fills channels 3 to 11. Runs without a name load nothing.
    for (const PairSoundRun& run : row.sounds)
        for (int k = 0; run.name && k < run.count; ++k) g_battle.effectSe[run.first + k].Load(run.name);
    State = PAIR_PARTNER_CAST;
    Counter = 0;
}

// VoiceCount tells the states which line is due, so a state that has finished its lines sets it
// back to 0 for the next.
void CPairAttackStage::PlayLine(const char* name) {
    CVoicePlayer& voice = g_battle.castVoice;
    voice.SetName(name);
    voice.Play(TRUE);
    ++VoiceCount;
}

void CPairAttackStage::Update() {
    if (State == PAIR_SKIPPED || returned_) return;
    // The copies move on first, so Step tests the action modes they have reached on this frame.
    for (CBattleUnitSprite* side : {PartyCopies, EnemyCopies})
        for (int k = 0; k < 9; ++k)
            if (side[k].Standing()) side[k].NextFrame();
    advance_ = true;
    Step();
    if (advance_) ++Counter;
}

void CPairAttackStage::Step() {
    const int n = Counter;
    const PairAttackRow& row = Row();
    CVoicePlayer& voice = g_battle.castVoice;
    // Index 0 of the paired line names is for unit 4 as the actor, index 1 for anyone else.
    const int who = ActorIsUnit4() ? 0 : 1;
    switch (State) {
    case PAIR_PARTNER_CAST:
        if (PartnerCopy->actionMode == ACTION_AFTER_CAST) Go(PAIR_CUT_IN);
        break;
    case PAIR_CUT_IN:  // the pair's picture out of white, both lines
        if (VoiceCount == 0) PlayLine(row.firstLine[who]);
        else if (VoiceCount == 1 && !cutin::Playing(voice)) PlayLine(row.secondLine);
        if (n < kFadeFrames) {
            if (n == 0) g_battle.effectSe[0].Play();
            for (CSprite* s : {static_cast<CSprite*>(&pose), static_cast<CSprite*>(&picture)}) {
                FadeFrame(*s, n, true);
                s->Show(TRUE);
            }
        } else {
            cutin::SetStyle(pose, SPRITE_MASKED);
            cutin::SetStyle(picture, SPRITE_MASKED);
            // The picture stays up until the fade is over and the second line has ended, whichever
            // takes longer.
            if (VoiceCount >= 2 && !cutin::Playing(voice)) {
                VoiceCount = 0;
                Go(PAIR_ACTOR_CAST);
            }
        }
        break;
    case PAIR_ACTOR_CAST:
        // Set on the first frame alone; repeating it would start the cast over on each frame.
        if (n == 0) ActorCopy->SetAction(ACTION_CAST, 3 * Action.actorPose + 2);
        if (ActorCopy->actionMode == ACTION_AFTER_CAST) Go(PAIR_ACTOR_LINE, row.actorLineFrom);
        break;
    case PAIR_ACTOR_LINE:  // her strike on P while she speaks
        if (VoiceCount == 0) PlayLine(row.actorLine[who]);
        // Each tile lasts two frames, so 10 tiles counted from 0 take 20. A start count of 1
        // shortens the first tile to one frame. If the line outlasts the tiles, the last one stays
        // on screen.
        if (n / 2 < poseTiles.TileCount()) {
            cutin::SetTileIn(pose, n / 2);
        } else if (!cutin::Playing(voice)) {
            VoiceCount = 0;
            Go(PAIR_EFFECT);
        }
        break;
    case PAIR_EFFECT:
        // Effect reports true once it is over, and both actors then start recovering together
        // while the picture fades.
        if (Effect(n)) {
            ActorCopy->SetAction(ACTION_RECOVER, 3 * Action.actorPose + 4);
            PartnerCopy->SetAction(ACTION_RECOVER, 3 * Action.partnerPose + 4);
            Go(PAIR_FADE);
        }
        break;
    case PAIR_FADE:  // back to white
        if (n == kFadeFrames) {
            pose.Show(FALSE);
            picture.Show(FALSE);
            Go(PAIR_RECOVER);
            break;
        }
        if (n == 0) g_battle.effectSe[1].Play();
        FadeFrame(pose, n, false);
        FadeFrame(picture, n, false);
        break;
    case PAIR_RECOVER:
        // Waits for the slower of the two, so neither recovery is cut off.
        if (ActorCopy->actionMode == ACTION_IDLE && PartnerCopy->actionMode == ACTION_IDLE) Return();
        break;
    default: break;
    }
}

int CPairAttackStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return ReturnOnButtonRelease(stageId, msg);
}

void CPairAttackStage::Leave() {
    g_battle.backdropSprite.Show(FALSE);
    for (int k = 0; k < 9; ++k) {
        PartyCopies[k].Release();
        EnemyCopies[k].Release();
    }
    // BuildCopies tells a missing actor by a null pointer, so stale pointers here would let the
    // next Enter pass its check.
    ActorCopy = PartnerCopy = nullptr;
    Release();
    for (int k = 0; k < kEffectChannels; ++k) g_battle.effectSe[k].Unload();
    // The lines play on the battle's cast-voice player, which stays as it is:
    // a line cut short by a click plays out and the next cast finds it loaded.
    const PresentRequest fade = Crossfade(5);
    g_game.SetPresent(&fade, TRUE);
}

// Places up to kMax sprites at origin plus their own point, all on one shared sheet; points beyond
// that are dropped. Start frames are not set here but by StaggerRandomly.
void PairBursts::Load(const char* sheet, int n, const POINT* points, POINT origin, int style) {
    count = n < kMax ? n : kMax;
    tiles.Load(EffectSheet(sheet).c_str());
    for (int k = 0; k < count; ++k) {
        sprites[k].SetTile(&tiles, 0);
        sprites[k].PlaceAboveQV(kBurstDepth);
        cutin::SetStyle(sprites[k], style);
        sprites[k].SetPosXY(origin.x + points[k].x, origin.y + points[k].y);
        sprites[k].Show(FALSE);
        done[k] = false;
    }
}

void PairBursts::StaggerRandomly(int step) {
    // The random part adds 0 to 2 frames: with step 4, sprite 2 starts on frame 8, 9 or 10.
    for (int k = 0; k < count; ++k) start[k] = step * k + std::rand() % 3;
}

// Call it with each frame number in turn: a sprite's sound plays just on the call where f equals
// its start. Sprite k uses channel firstChannel + k, which must have been loaded. The result is
// true once every sprite has finished, and at once when there are none.
bool PairBursts::Run(int f, int firstChannel) {
    bool all = true;
    for (int k = 0; k < count; ++k) {
        if (done[k]) continue;
        const int own = f - start[k];
        if (own == 0) g_battle.effectSe[firstChannel + k].Play();
        done[k] = cutin::RunPaced(sprites[k], own, kBurstPace);
        all = all && done[k];
    }
    return all;
}
