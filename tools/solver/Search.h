#pragma once
// The level solver's search: the player's moves and their timing, tried against the game itself.
// Runs are processes: a run that reaches a frame where a move could be made forks, and the copy makes
// the move while the original goes on without it, so every run starts from the saved state of the
// run it branches from instead of from the level's first frame. See tools/solver/README.md.

#include <string>
#include <vector>

#include "GameRun.h"

namespace solver {

struct SearchOptions {
    Level level;
    int depth = 3;           // the most moves a solution may have
    int step = 30;           // while a move stays possible, it is tried again every `step` frames
    long window = 900;       // how many frames after a move (or the start) the next one is looked for
    long maxFrames = 3600;   // how long one run may play
    int jobs = 0;            // runs playing at once; 0: one a core
    int branchesPerRun = 2;  // unfinished copies one run may have made before it waits for one
    double maxSeconds = 60;
    bool verbose = false;  // every run's end, as it comes
};

struct SearchResult {
    bool playable = false;
    int rooms = 0;
    std::vector<int> turningRooms;
    std::string baseOutcome = "none";  // the level with no move: "won", "lost" or "none"
    long baseEnd = -1;
    bool found = false;
    bool timedOut = false;
    std::vector<Move> moves;  // the solution, when found
    int depthCovered = 0;     // every sequence of up to this many moves has been tried
    long states = 0;          // move sequences played
    long refused = 0;         // of them, ended at once because the game refused the last move
    long frames = 0;          // frames played in all runs
    long endFrames = 0;       // the sum of the frames each move sequence ended on
    long crashed = 0;         // runs that did not end normally, or moves left untried for want of
                              // a process: a fault to look into
    double seconds = 0;
};

SearchResult search(const SearchOptions& options);

}  // namespace solver
