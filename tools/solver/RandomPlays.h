#pragma once
// Accidental wins: how often a player who does not see the idea wins anyway. Each random play makes a
// few moves (one to three swaps or turns, chosen among those the game would take at that moment) at
// random moments of the level, drawn from a generator of its own seeded for that play, so the plays
// are the same on every run of the tool whatever the number of runs at once. The game itself keeps
// the level's seed.

#include <cstdint>
#include <string>
#include <vector>

#include "GameRun.h"

namespace solver {

struct RandomPlaysResult {
    int plays = 0;            // random plays played to their end
    int wins = 0;             // of them, the ones that won
    long horizon = 0;         // the moments were drawn from frames 1 to this
    std::vector<Move> first;  // the moves of the first winning play (by its number), if any
    int firstNumber = -1;     // its number, from 0
    long crashed = 0;         // plays that did not end normally
};

// The moves of random play `number` are drawn from `seed` and `number` alone; the moments from frames
// 1 to `horizon` (the frame the level ends on untouched, or `window` when it does not end). A play
// ends with the level, or after `maxFrames` frames.
RandomPlaysResult randomPlays(const Level& level, int plays, uint64_t seed, long window, long maxFrames,
                              int jobs);

}  // namespace solver
