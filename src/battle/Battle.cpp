/*
 * Runs a battle from its setup to what is written back to the save data. Open prepares the view,
 * SetMap, SetFriend and SetEnemy fill the map and both sides, and Start then reads those units for
 * their stats and the speed scale, so it comes after them. End rolls the drops, records who was
 * knocked out and empties both sides; StoreResults needs the party still in place and so must run
 * before End or Close. Units are addressed by side (0 party, 1 enemies) and slot, cells by column
 * + 3 * row.
 */
#include "battle/Battle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "archive/LineList.h"
#include "base/DebugTrace.h"
#include "battle/EnemyTable.h"
#include "game/GameSystem.h"
#include "gfx/SpriteLayer.h"
#include "platform/Random.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

CBattle g_battle;

namespace {

// Party and enemy grid bounds in world coordinates.
constexpr RECT kGridBounds[2] = {{-60 + 200, 304 + 200, 492 + 200, 580 + 200},
                                 {308 + 200, 120 + 200, 860 + 200, 396 + 200}};

// Where a party member goes when its formation cell is taken.
constexpr POINT kFallbackCells[9] = {{2, 2}, {1, 2}, {0, 2}, {2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}};

constexpr int kWorldUnitAnchor = 4;
constexpr int kRegisterKnockedOut = 1160;
constexpr int kFlagBattleMember = 210;

}  // namespace

CBattle::CBattle() {
    for (int s = 0; s < 2; ++s) grids[s].Build(kGridBounds[s], kCellWidth, kCellHeight);
}

POINT CBattle::GetCellPos(int side, int column, int row, bool centre) const {
    // Positions are world coordinates; a cell outside the 3 by 3 grid gives {0, 0}. Column 2, row
    // 1 reads cells[5].
    if (side < 0 || side > 1 || column < 0 || column > 2 || row < 0 || row > 2) return POINT{0, 0};
    const RECT& r = grids[side].cells[column + 3 * row];
    return centre ? POINT{r.left + kCellWidth / 2, r.top + kCellHeight / 2} : POINT{r.left, r.top};
}

BOOL CBattle::HitTestCell(POINT p, int* side, int* column, int* row) const {
    const RECT& view = g_game.viewport.view;
    // Screen points become world points by adding the view's corner: with the view at (200, 200),
    // (100, 350) is tested as (300, 550). The party's grid is tried first, so a point both grids
    // accept belongs to the party.
    const POINT world{p.x + view.left, p.y + view.top};
    for (int s = 0; s < 2; ++s)
        if (grids[s].HitTest(world, column, row)) {
            *side = s;
            return TRUE;
        }
    return FALSE;
}

bool CBattle::PointToCell(POINT p, CellPos* out) const {
    int side, column, row;
    if (!HitTestCell(p, &side, &column, &row)) return false;
    *out = CellPos{side, column, row};
    return true;
}

int CBattle::FindUnitAt(const CellPos& pos, bool exact) const {
    if (pos.side < 0 || pos.side > 1) return -1;
    // A single large enemy answers for every cell of its side unless the exact cell is asked for.
    // Units that are not standing are never found, so their cells count as free.
    if (pos.side == 1 && !exact && SingleLargeEnemy()) return Unit(1, 0).Standing() ? 0 : -1;
    for (int i = 0; i < Count(pos.side); ++i) {
        const CBattleUnitSprite& u = Unit(pos.side, i);
        if (u.Standing() && u.cell.column == pos.column && u.cell.row == pos.row) return i;
    }
    return -1;
}

bool CBattle::CellTaken(int side, int column, int row) const {
    return FindUnitAt(CellPos{side, column, row}, true) >= 0;
}

void CBattle::UpdateUnits() {
    for (CBattleUnitSprite& u : units)
        if (u.Standing()) u.NextFrame();
}

void CBattle::RefreshUnitSprites() {
    // Sprites are placed again by position rather than by slot: the enemies from cell 0 to 8, then
    // the barrier, then the party. Call this after units are added, moved or knocked out, so the
    // order follows the cells.
    for (int side = 1; side >= 0; --side) {
        for (int cell = 0; cell < 9; ++cell)
            for (int i = 0; i < Count(side); ++i) {
                CBattleUnitSprite& u = Unit(side, i);
                if (u.Standing() && u.cell.column + 3 * u.cell.row == cell) u.sprite.PlaceAboveQV(kWorldUnitAnchor);
            }
        // The barrier is only moved if it is already listed; a refresh does not bring it up.
        if (side == 1 && barrierSprite.InList()) barrierSprite.PlaceAboveQV(kWorldUnitAnchor);
    }
}

void CBattle::Open() {
    RemoveUnits();
    for (CBattleUnitSprite& u : units) u.state = UNIT_FREE;
    if (g_game.worldSprite) g_game.worldSprite->Show(TRUE);
    g_game.skipWorldCompose = 0;
    g_game.viewport.MoveTo(200, 200);
    open = 1;
}

void CBattle::Close() {
    // End comes first because it still reads the units for the drops and the knock-out registers.
    End();
    if (g_game.worldSprite) g_game.worldSprite->Show(FALSE);
    g_game.skipWorldCompose = 1;
    open = 0;
    mapSprite.Remove();
    mapImage.Destroy();
    RemoveUnits();
}

void CBattle::SetMap(int mapNumber, int mapVariant) {
    char path[64];
    std::snprintf(path, sizeof path, "data\\btl\\map\\BS%03d_00.bmp", mapNumber);
    // The sprite lets go of the picture before its pixels are destroyed and loaded again.
    mapSprite.Remove();
    mapImage.Destroy();
    mapImage.LoadBmp(path);
    mapSprite.SetImage(&mapImage, 0);
    mapSprite.PlaceAboveQV(1);
    mapSprite.Show(TRUE);

    CCellImage floor;
    floor.LoadBmp("data\\btl\\btl4.bmp");
    floor.SetCellSize(562, 288);
    RECT cell;
    // The floors are painted into the map picture itself, each 5 pixels left of and 7 above the
    // corner of its side's grid: the party's grid starts at (140, 504), the enemies' at (508,
    // 320).
    if (floor.GetCellRect(0, &cell)) floor.Draw(&mapImage, 135, 497, &cell, nullptr, static_cast<COLORREF>(-1));
    CCellImage backdrop;
    // Variant -1 leaves out the enemies' floor and takes the other backdrop. Any other variant is
    // the floor sheet's cell number, and one the sheet lacks draws nothing.
    if (mapVariant == -1) {
        backdrop.LoadBmp("data\\btl\\map\\EM000_01.bmp");
        noFloor = 1;
    } else {
        if (floor.GetCellRect(mapVariant, &cell))
            floor.Draw(&mapImage, 503, 313, &cell, nullptr, static_cast<COLORREF>(-1));
        backdrop.LoadBmp("data\\btl\\map\\EM000_02.bmp");
        noFloor = 0;
    }
    // If either picture is missing, the backdrop keeps what it showed before.
    if (backdrop.Width() > 0 && backdropImage.Width() > 0)
        backdrop.Draw(&backdropImage, 0, 0, nullptr, nullptr, static_cast<COLORREF>(-1));
    variant = mapVariant;
    map = mapNumber;
}

void CBattle::SetFriend() {
    for (int i = 0; i < kSideSlots; ++i) {
        Unit(0, i).Release();
        ReleaseUnitPanel(i);
    }
    const CSaveData& save = g_game.saveData;
    int placed = 0;
    for (int c = 0; c < kCharacterCount && placed < kMaxPartyUnits; ++c) {
        // Members are taken in character order until the party is full, so the slot number and the
        // character number can differ: if only characters 1 and 4 are flagged, they get slots 0
        // and 1.
        if (!save.TestFlag(kFlagBattleMember + c)) continue;
        const FormationSlot& slot = save.formation[c];
        // Saved cells are forced into the grid, so column 5, row 1 becomes column 2, row 1. If
        // someone already stands there, the fallback cells are searched from (2, 2) on.
        int column = std::clamp(slot.column, 0, 2), row = std::clamp(slot.row, 0, 2);
        if (CellTaken(0, column, row)) {
            for (const POINT& f : kFallbackCells) {
                column = f.x;
                row = f.y;
                if (!CellTaken(0, column, row)) break;
            }
        }
        CBattleUnitSprite& u = Unit(0, placed);
        u.InitFromRecord(c, c, kWorldUnitAnchor, &save.characters[c]);
        u.SetCell(0, column, row);
        if (c < kScoredCharacters) scores[c].tookPart = 1;
        // The count goes up inside the loop so that CellTaken sees this member when the next one
        // is placed.
        partyCount = ++placed;
    }
    partyCount = placed;
    RefreshUnitSprites();
}

void CBattle::SetEnemy(int n) {
    for (int i = 0; i < kSideSlots; ++i) {
        Unit(1, i).Release();
        ReleaseUnitPanel(kSideSlots + i);
        dropTables[i].defeated = 0;
    }
    enemyCount = 0;
    char path[64];
    std::snprintf(path, sizeof path, "data\\btl\\csv\\enemy%03d.csv", n);
    CLineList lines;
    // Without a table the enemy side stays empty, since the slots and the count were cleared
    // above.
    if (!lines.Load(path)) {
        RefreshUnitSprites();
        return;
    }
    // The parser gets the sizes of the magic and item tables as the limits for the numbers in the
    // file.
    const EnemyTableLimits limits{static_cast<int32_t>(g_game.tables.magic.size()),
                                  static_cast<int32_t>(g_game.tables.items.size())};
    PlaceEnemies(ParseEnemyTable(lines.Lines(), limits));
}

void CBattle::PlaceEnemies(const std::vector<EnemyLine>& enemies) {
    for (int i = 0; i < kSideSlots; ++i) Unit(1, i).Release();
    int placed = 0;
    for (const EnemyLine& e : enemies) {
        if (placed >= kSideSlots) break;
        CharacterRecord record{};
        std::memcpy(record.name, e.stats.name, sizeof record.name);
        std::memcpy(record.baseStats, e.stats.stats, sizeof record.baseStats);
        // The record starts zeroed, and 0 could be read as an item number.
        record.equippedItem = -1;
        CBattleUnitSprite& u = Unit(1, placed);
        u.InitFromRecord(e.id, e.animSet, kWorldUnitAnchor, &record);
        // Cell 5 becomes column 2, row 1. Unlike the party, enemies are placed exactly where the
        // table says, with no search for a free cell.
        u.SetCell(1, e.cell % 3, e.cell / 3);
        personalities[placed] = e.personality;
        actionA[placed] = e.tableA;
        actionB[placed] = e.tableB;
        dropTables[placed] = e.drop;
        // Only an enemy defeated in this battle may drop something, whatever the table entry
        // carried.
        dropTables[placed].defeated = 0;
        growth[placed] = e.growth;
        ++placed;
    }
    enemyCount = placed;
    RefreshUnitSprites();
}

void CBattle::Start(int startArgument, int allowRetry) {
    g_stageManager.SetStage(kStageBattle, STAGE_PUSH, startArgument, nullptr);
    argument = startArgument;
    retry = allowRetry;
    g_game.config[CFG_SKIP] = 0;
    partyBarrier = 0;
    timeStop = 0;
    barrierSprite.Show(FALSE);
    const CSaveData& save = g_game.saveData;
    for (int i = 0; i < partyCount; ++i) {
        CBattleUnitSprite& u = Unit(0, i);
        // Units with an id outside the characters have no save record and keep the stats they were
        // given.
        if (u.id < 0 || u.id >= kCharacterCount) continue;
        const CharacterRecord& r = save.characters[u.id];
        // The stats are read from the save data again here, so changes made since SetFriend placed
        // the unit still count.
        BattleStatsOf(r, u.stats.stats);
        u.stats.heldItem = r.equippedItem;
        std::memcpy(u.stats.magicSlots, r.magicSlots, sizeof u.stats.magicSlots);
    }
    SetUpHud();
    std::memset(statuses, 0, sizeof statuses);
    std::fill(critical, critical + kSideSlots, 0);
    // The speed scale follows the highest Ar of both sides, so it has to wait for the party stats
    // above. A top of 55 gives a cap of 165 and a base of 181; multiplying before dividing keeps
    // the tenths until the end.
    int top = 0;
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < Count(s); ++i)
            if (Unit(s, i).state != UNIT_FREE) top = std::max(top, Unit(s, i).stats.Ar());
    speedCap = 3 * top;
    speedBase = top * 33 / 10;
    hudSide = 0;
    turnCount = 0;
    DrawHud();
    ShowGauges(true);
}

void CBattle::RollDrops() {
    for (DropTable& t : dropTables) {
        if (t.defeated != 1) continue;
        // Cleared before the roll, so a second End, such as the one inside Close, cannot roll for
        // the same enemy again.
        t.defeated = 0;
        // The rate and chances are used as they stand: a rate of 100 or more
        // always drops, one of 0 or less never. In 64 bits, what the first
        // chance leaves over neither overflows nor is zero (a first chance
        // of 100 or more always wins before it is needed).
        if (platform::Rand() % 100 >= t.rate) continue;
        const int64_t firstChance = t.firstChance;
        int item;
        if (platform::Rand() % 100 < firstChance) item = t.items[0];
        else if (platform::Rand() % (100 - firstChance) < t.secondChance) item = t.items[1];
        else item = t.items[2];
        // An empty item field wins nothing (it would count as an item).
        if (item == -1) continue;
        // Once the list is full, further wins are discarded.
        if (dropCount < kMaxDrops) drops[dropCount++] = item;
    }
}

void CBattle::End() {
    HideHud();
    partyBarrier = 0;
    barrierSprite.Show(FALSE);
    RollDrops();
    for (int i = 0; i < partyCount; ++i) {
        const CBattleUnitSprite& u = Unit(0, i);
        if (u.id < 0 || u.id >= kScoredCharacters) continue;
        // Each scored character has its own register, so id 3 uses 1163. A unit in any other state
        // leaves its register as it was.
        if (u.state == UNIT_KNOCKED_OUT) g_game.saveData.SetRegister(kRegisterKnockedOut + u.id, 1);
        else if (u.state == UNIT_STANDING) g_game.saveData.SetRegister(kRegisterKnockedOut + u.id, 0);
    }
    // This sets both counts to 0, so everything that walks the party must be done by now.
    RemoveUnits();
    ReleaseHud();
    argument = -1;
}

void CBattle::StoreResults() {
    CSaveData& save = g_game.saveData;
    for (int i = 0; i < partyCount; ++i) {
        CBattleUnitSprite& u = Unit(0, i);
        // Units the script set with an id beyond the characters have no
        // record to write back to.
        if (u.state == UNIT_FREE || u.id < 0 || u.id >= kCharacterCount) continue;
        if (u.state == UNIT_KNOCKED_OUT) {
            // A knocked-out member leaves the battle fully restored; the others keep what they
            // have left.
            u.stats.Hp() = u.stats.HpMax();
            u.stats.Mp() = u.stats.MpMax();
        }
        CharacterRecord& r = save.characters[u.id];
        // Battle stats may be higher than the record's own: with 115 HP left and a base maximum of
        // 100, 100 is stored.
        r.baseStats[STAT_HP] = std::min(u.stats.Hp(), r.baseStats[STAT_HP_MAX]);
        r.baseStats[STAT_MP] = std::min(u.stats.Mp(), r.baseStats[STAT_MP_MAX]);
        save.formation[u.id] = FormationSlot{u.cell.side, u.cell.column, u.cell.row};
    }
}

void CBattle::RemoveUnits() {
    for (CBattleUnitSprite& u : units) u.Release();
    partyCount = enemyCount = 0;
}

void CBattle::ResetRewards() {
    std::memset(scores, 0, sizeof scores);
    std::memset(drops, 0, sizeof drops);
    dropCount = 0;
}

void CBattle::Refresh() {
    // Restores the first nine characters whether or not they are in the party, up to their base
    // maximum rather than the battle one.
    for (int c = 0; c < 9; ++c) {
        int32_t* s = g_game.saveData.characters[c].baseStats;
        s[STAT_HP] = s[STAT_HP_MAX];
        s[STAT_MP] = s[STAT_MP_MAX];
    }
}

namespace {

// The voice players the battle pauses with the application: the cut-in
// voice, the cast voice, then the hurt and knock-out voices.
template <class F>
void ForEachVoice(CBattle& b, F f) {
    // The numbering must stay the same from call to call, since OnActivate uses k to find the
    // pause mark it set earlier. pausedVoices_ needs an entry for each player visited here.
    int k = 0;
    f(b.cutInVoice, k++);
    f(b.castVoice, k++);
    for (CVoicePlayer& v : b.hurtVoices) f(v, k++);
    for (CVoicePlayer& v : b.knockOutVoices) f(v, k++);
}

}  // namespace

void CBattle::OnActivate(bool active) {
    ForEachVoice(*this, [&](CVoicePlayer& v, int k) {
        if (!active) {
            // Only voices that were playing are marked, so coming back does not start silent ones.
            if (v.IsPlaying()) {
                pausedVoices_[k] = true;
                v.Pause();
            }
        } else if (pausedVoices_[k]) {
            pausedVoices_[k] = false;
            v.Play(FALSE);
            // The volume is taken from the settings again on each resume.
            v.SetVolume(g_game.config[CFG_VOICE_VOLUME]);
        }
    });
}

void CBattle::ReleaseSounds() {
    // The units go as well, so results must have been stored before the sounds are released.
    RemoveUnits();
    ForEachVoice(*this, [](CVoicePlayer& v, int) { v.Unload(); });
    for (CSePlayer& p : cutInSe) p.Unload();
    for (CSePlayer& p : effectSe) p.Unload();
    for (CSePlayer& p : hitSe) p.Unload();
    for (CSePlayer& p : knockOutSe) p.Unload();
}
