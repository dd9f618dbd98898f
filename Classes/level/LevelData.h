#pragma once
// The built-in level table: one function per level that builds its record from literal values. The
// functions are written by the level code generator from the committed level map (`make levels`);
// never edit generated/LevelDataDeclarations.inc or generated/LevelDataDefinitions.inc by hand.

#include "level/LevelInfo2.h"

class LevelData {
public:
    // The number of levels the game offers: 135, or 10000 in the developer build (levels from the map).
    static int getMaxLevel();

    // A fresh record of `level`, or null for a level the table does not hold.
    LevelInfo2* getLevelInfo(int level);
    // True when the built-in table holds `level`. The table grows level by level, so until every
    // level is in it the game goes on to the levels it has; the answer for each level is kept.
    static bool holdsLevel(int level);

private:
#include "level/generated/LevelDataDeclarations.inc"
};
