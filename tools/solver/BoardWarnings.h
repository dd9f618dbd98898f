#pragma once
// What a level designer should know about the board of the level that plays now, before any move:
// a key a man falls onto through a floor hole, a key nothing can ever lead to, a room no other room
// can change places with, a character starting in a wall, and the like. One plain line a finding,
// each naming what and where: rooms by their index as a replay counts them (placement order, from
// 0), cells by grid column and row (row 0 at the bottom).
//
// It reads the running play scene (its grid, rooms, characters and level record) and changes
// nothing; with no play scene it answers nothing. Headless like the rest of the game's rules.

#include <string>
#include <vector>

std::vector<std::string> boardWarnings();
