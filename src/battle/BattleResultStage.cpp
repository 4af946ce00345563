/*
 * Applies one action to the battle, then plays back its effect frame by frame. In Enter,
 * ComputeOutcome changes the units, and what it reports becomes number sprites, knock-out marks
 * and loaded sounds. Update runs a state machine over these, with counter as the frame within the
 * current state: numbers, knock-outs, a reflected total if there is one, then the wait for voices.
 * Values and marks are kept by cell, so units must stay on their cells while it runs. Leave prunes
 * the turn order, judges the battle and unloads the sound channels.
 */
#include "battle/BattleResultStage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/DebugTrace.h"
#include "battle/Battle.h"
#include "battle/BattleOutcome.h"
#include "battle/BattleRequests.h"
#include "battle/BattleVoices.h"
#include "game/GameSystem.h"
#include "gfx/DrawHelpers.h"
#include "stage/StageManager.h"

namespace {

constexpr int kNumberAnchor = 49;
constexpr int kNumberRise[8] = {4, 4, 3, 3, 2, 2, 1, 1};
constexpr int kNumberHeight = 32;
// A reflected total is drawn in four 32-pixel cells: a larger one shows
// its largest four-digit value.
constexpr int kReflectedMax = 9999;

// Column 2, row 1 is cell 5; k % 3 and k / 3 turn it back into column and row.
int CellOf(const CellPos& p) { return p.column + 3 * p.row; }

void SetLevel(CSprite& sprite, int level) {
    SpriteStyle s = sprite.style;
    s.param0 = level;
    sprite.SetStyle(&s);
}

template <class F>
void ForEachChannel(F f) {
    for (int k = 0; k < kUnitSlots; ++k) f(k);
}

// Channels without a unit's voice have no name and stay silent.
void PlayNamed(CVoicePlayer& v) {
    if (v.name[0]) v.Play(TRUE);
}

bool AnyPlaying(CVoicePlayer (&players)[kUnitSlots]) {
    for (CVoicePlayer& v : players)
        if (v.IsPlaying()) return true;
    return false;
}

}  // namespace

// An entry of -1 stands for no value, so the first amount replaces it: 30 and then 15 give 45, not
// 44.
void CBattleResultStage::AddResult(int cell, int amount) {
    if (cell < 0 || cell > 8) return;
    values[cell] = values[cell] == -1 ? amount : values[cell] + amount;
}

void CBattleResultStage::LoadCellHitSe(int side, int cell) {
    g_battle.hitSe[side * kSideSlots + cell].Load(kReflectedHitSe);
}

// Reads the knock-out marks, so Enter must set them first. The attacker is recognised by its
// address and has a mark of its own, since knockOutMarks covers just the target side. Names and
// sounds are only prepared here; Update plays them.
void CBattleResultStage::LoadHitReaction(int side, int cell, const CBattleUnitSprite& unit) {
    const int channel = side * kSideSlots + cell;
    const bool knockedOut = side == attackerSide && &unit == &g_battle.Unit(attackerSide, attackerIndex)
                                ? attackerKnockOut == 1
                                : knockOutMarks[cell] == 1;
    char name[16];
    if (knockedOut) {
        if (KnockOutVoiceName(unit.id, name)) g_battle.knockOutVoices[channel].SetName(name);
        g_battle.knockOutSe[channel].Load(kKnockOutSe);
    }
    if (HurtVoiceName(unit.id, unit.stats, name)) g_battle.hurtVoices[channel].SetName(name);
    if (const char* se = HitSeName(side, unit.animSet)) g_battle.hitSe[channel].Load(se);
}

// Fixed damage from the script has side -1, which would index outside the unit slots.
bool CBattleResultStage::AttackerExists() const {
    return attackerSide >= 0 && attackerSide <= 1 && attackerIndex >= 0 && attackerIndex < kSideSlots;
}

void CBattleResultStage::Enter(const StageArgs* args) {
    state = RESULT_RETURNED;
    counter = 0;
    numberCount = 0;
    reflectedTotal = 0;
    attackerKnockOut = 0;
    std::fill(std::begin(values), std::end(values), -1);
    std::fill(std::begin(knockOutMarks), std::end(knockOutMarks), -1);
    const BattleResultRequest* request = nullptr;
    if (!ReadStageData(args, kStageDataBattleResult, &request) || !request) {
        Return();
        return;
    }
    const BattleResultRequest& r = *request;
    attackerSide = r.attackerSide;
    attackerIndex = r.attacker;
    targetSide = r.targetSide;
    g_game.Present();

    ActionOutcome out;
    // The units' numbers change here, before a single frame of the result is shown.
    if (!ComputeOutcome(g_battle, g_game.tables, r, &out)) {
        DebugTrace("CBattleResultStage // no attacker, side or skill %d\n", r.skill);
        Return();
        return;
    }
    if (AttackerExists()) attackerCell = g_battle.Unit(attackerSide, attackerIndex).cell;
    for (int k = 0; k < 9; ++k)
        if (out.shown[k]) AddResult(k, out.values[k]);
    // The outcome marks units; the stage keeps the marks by the cell each
    // unit stands on now (after a knock-back).
    for (int i = 0; i < kSideSlots; ++i) {
        CBattleUnitSprite& u = g_battle.Unit(targetSide, i);
        if (out.knockedOut[i]) knockOutMarks[CellOf(u.cell)] = 1;
        // The outcome has already stored the new cell; setting it again brings the sprite there.
        if (out.moved[i]) u.SetCellXY(&u.cell);
        if (out.hurt[i]) u.SetAction(ACTION_HURT, 1);
    }
    if (out.restack) g_battle.RefreshUnitSprites();
    reflectedTotal = out.reflected;
    attackerKnockOut = out.attackerKnockedOut ? 1 : 0;
    // A second pass, because LoadHitReaction looks up the marks and attackerKnockOut, which are
    // complete only now.
    for (int i = 0; i < kSideSlots; ++i) {
        const CBattleUnitSprite& u = g_battle.Unit(targetSide, i);
        if (out.hitReaction[i]) LoadHitReaction(targetSide, CellOf(u.cell), u);
    }
    for (int k = 0; k < 9; ++k)
        if (out.reflectSound[k]) LoadCellHitSe(targetSide, k);
    if (out.attackerHit && AttackerExists())
        LoadHitReaction(attackerSide, CellOf(attackerCell), g_battle.Unit(attackerSide, attackerIndex));

    const MagicRow* row = g_game.tables.Magic(r.attackerSide == -1 ? 0 : r.skill);
    const int type = row ? row->v[MV_TYPE] : MAGIC_ATTACK;
    const int strip = type == MAGIC_HEAL || type == MAGIC_SUPPORT ? PIECE_HEAL_DIGITS : PIECE_DAMAGE_DIGITS;
    for (int k = 0; k < 9; ++k) {
        if (values[k] == -1) continue;
        char text[16];
        const int length = std::snprintf(text, sizeof text, "%d", values[k]);
        POINT c = g_battle.GetCellPos(targetSide, k % 3, k / 3, true);
        // Digits stand 22 apart but their cells are 32 wide, so the last needs 10 more: 125 takes
        // 3 * 22 + 10 = 76 pixels. Numbers fill the sprites from 0 without gaps, at most nine,
        // which leaves index 9 to the reflected total.
        MakeNumber(numberCount, values[k], length * 22 + 10, 22, strip, POINT{c.x + 28, c.y - 60});
        CSpriteImageQV& s = numberSprites[numberCount];
        if (s.dest.right > 1000) s.MoveBy(1000 - s.dest.right, 0);
        ++numberCount;
    }
    if (reflectedTotal > 0) {
        const POINT c = g_battle.GetCellCenter(attackerCell, true);
        MakeNumber(kReflectedSprite, std::min(reflectedTotal, kReflectedMax), 128, 32, strip, POINT{c.x, c.y - 60});
    }
    state = RESULT_NUMBERS;
    counter = 0;
    // After this, a numberCount of 0 in Update's first state means that there is a reflected
    // total.
    if (numberCount == 0 && reflectedTotal == 0) Return();
}

// The sprite is given the addresses of the image and plane, so both live in member arrays that
// outlast this call.
void CBattleResultStage::MakeNumber(int sprite, int value, int width, int advance, int strip, POINT centre) {
    CCellImage& image = numberImages[sprite];
    CNamedAlphaPlane& plane = numberPlanes[sprite];
    image.Create(width, kNumberHeight);
    plane.Create(width, kNumberHeight);
    BattlePicture& digits = g_battle.gfx.pieces[strip];
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    DrawNumberToImage(&image, &plane, &digits.image, &digits.plane, 0, 0, value, length, advance);
    CSpriteImageQV& s = numberSprites[sprite];
    s.SetImage(&image, 0);
    s.PlaceAboveQV(kNumberAnchor);
    SpriteStyle style;
    style.style = SPRITE_MASKED_LEVEL;
    style.param0 = 255;
    style.aux = &plane;
    s.SetStyle(&style);
    s.SetCenter(centre.x, centre.y);
    s.Show(FALSE);
}

// Frames 0 to 7 rise 20 pixels in shrinking steps, 8 to 23 hold still, 24 to 39 drift up a pixel
// each while the level falls from 240 to 0, and from 40 on the sprite is hidden.
bool CBattleResultStage::AnimateNumber(CSpriteImageQV& sprite, int n) {
    if (n < 8) {
        sprite.MoveBy(0, -kNumberRise[n]);
        sprite.Show(TRUE);
    } else if (n >= 24 && n < 40) {
        sprite.MoveBy(0, -1);
        SetLevel(sprite, (15 - (n - 24)) * 16);
    } else if (n >= 40) {
        sprite.Show(FALSE);
        return false;
    }
    return true;
}

// The units marked knocked out (and the attacker) become more transparent
// each frame, their other style fields kept.
void CBattleResultStage::FadeKnockedOut(int n) {
    auto fade = [n](CBattleUnitSprite& u) {
        SpriteStyle s = u.sprite.style;
        s.style = SPRITE_ALPHA;
        // Meant for n from 0 to 7, which gives 255 down to 31; at 8 it would be -1, and Update
        // stops before that.
        s.param0 = 255 - 32 * n;
        u.sprite.SetStyle(&s);
    };
    for (int k = 0; k < 9; ++k) {
        const int i = g_battle.FindUnitAt(CellPos{targetSide, k % 3, k / 3}, true);
        if (knockOutMarks[k] == 1 && i >= 0) fade(g_battle.Unit(targetSide, i));
    }
    if (attackerKnockOut == 1 && AttackerExists()) fade(g_battle.Unit(attackerSide, attackerIndex));
}

// The state changes after the fade but before Leave, whose pruning and judging ask which units
// still stand.
void CBattleResultStage::MarkKnockedOut() {
    auto knockOut = [](CBattleUnitSprite& u) {
        u.state = UNIT_KNOCKED_OUT;
        u.sprite.Show(FALSE);
    };
    for (int k = 0; k < 9; ++k) {
        const int i = g_battle.FindUnitAt(CellPos{targetSide, k % 3, k / 3}, true);
        if (knockOutMarks[k] == 1 && i >= 0) knockOut(g_battle.Unit(targetSide, i));
    }
    if (attackerKnockOut == 1 && AttackerExists()) knockOut(g_battle.Unit(attackerSide, attackerIndex));
}

void CBattleResultStage::Update() {
    const int n = counter;
    int next = n + 1;
    switch (state) {
    case RESULT_NUMBERS: {
        if (n == 0) {
            ForEachChannel([](int k) {
                PlayNamed(g_battle.hurtVoices[k]);
                g_battle.hitSe[k].Play();
            });
            if (numberCount == 0) {
                // Everything was reflected: an attacker knocked out by it
                // still fades and falls.
                state = attackerKnockOut == 1 ? RESULT_KNOCK_OUT : RESULT_DECIDE;
                // Leaves counter untouched at 0, so the next state begins on its own frame 0 and a
                // knock-out still plays its sounds.
                return;
            }
        }
        bool shown = false;
        // AnimateNumber stands left of the || so that it runs for each number; the other way
        // round, the first one still showing would keep the rest from moving.
        for (int i = 0; i < numberCount; ++i) shown = AnimateNumber(numberSprites[i], n) || shown;
        if (!shown && !AnyPlaying(g_battle.hurtVoices)) {
            state = RESULT_KNOCK_OUT;
            next = 0;
        }
        break;
    }
    case RESULT_KNOCK_OUT:
        if (n == 0) {
            ForEachChannel([](int k) {
                PlayNamed(g_battle.knockOutVoices[k]);
                g_battle.knockOutSe[k].Play();
            });
        }
        // Eight updates fade and the ninth marks, even when nobody was knocked out.
        if (n < 8) {
            FadeKnockedOut(n);
        } else {
            MarkKnockedOut();
            state = RESULT_DECIDE;
            next = 0;
        }
        break;
    case RESULT_DECIDE:
        state = reflectedTotal > 0 ? RESULT_REFLECTED : RESULT_WAIT_VOICES;
        next = 0;
        break;
    case RESULT_REFLECTED:
        if (!AnimateNumber(numberSprites[kReflectedSprite], n)) {
            state = attackerKnockOut == 1 ? RESULT_PAUSE : RESULT_WAIT_VOICES;
            next = 0;
        }
        break;
    case RESULT_PAUSE:
        if (n >= 8) {
            state = RESULT_WAIT_VOICES;
            next = 0;
        }
        break;
    case RESULT_WAIT_VOICES:
        if (!AnyPlaying(g_battle.hurtVoices) && !AnyPlaying(g_battle.knockOutVoices)) Return();
        break;
    default: break;
    }
    g_battle.UpdateUnits();
    counter = next;
}

// RESULT_RETURNED matches no case in Update, so further updates do not ask for the return again.
void CBattleResultStage::Return() {
    state = RESULT_RETURNED;
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageBattleResult);
}

void CBattleResultStage::Leave() {
    g_battle.ShowTurnOrder(false);
    g_battle.PruneTurnOrder();
    // Judge keeps its verdict in the battle's result: 2 when no party unit stands, which also wins
    // when both sides are down, 1 when no enemy stands, else 0.
    g_battle.Judge();
    ForEachChannel([](int k) {
        g_battle.hurtVoices[k].Unload();
        g_battle.knockOutVoices[k].Unload();
        g_battle.hitSe[k].Unload();
        g_battle.knockOutSe[k].Unload();
    });
    for (CSpriteImageQV& s : numberSprites) s.Remove();
}
