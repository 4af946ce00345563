// The script commands the battle owns, registered with the script host
// before it starts.
#pragma once

#include "battle/UnitStats.h"

void RegisterBattleCommands();

// "CE_Cleanup": the battle pool emptied and, for steps not 0, the screen
// blended on in steps of 30 ms (at most a few seconds).
void BodyCE_Cleanup(int steps);

// The script's hand-made battle work ("BattleSetChara" and the rest).
void PlaceBattleUnit(int side, int column, int row, int id, int animSet);
void RemoveBattleUnits(int id);
void RequestBattleResult(int side, const int values[9]);
void RequestBattleAction(const CellPos& actor, const CellPos& target, int n, int rowBase);
void RequestPairAttack(const CellPos& first, const CellPos& second, const CellPos& target, int n);
