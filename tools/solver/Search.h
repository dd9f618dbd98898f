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
    int wins = 4;          // wins with as few moves to gather before the search stops (1: the first)
};

// How much room the player has for each move of a solution: the frames the move may start on, the
// other moves kept where they are, and the level still be won.
struct MoveWindow {
    long first = -1;       // the earliest and latest start of the unbroken run of winning frames around
    long last = -1;        // the move's own frame (both -1 when the solution does not win as given)
    long winning = 0;      // every winning start frame looked at, also outside that run
    bool clipped = false;  // the run reaches the end of what was looked at (`reach` frames away, or
                           // the move before or after)
};
struct SearchResult {
    bool playable = false;
    int rooms = 0;
    std::vector<int> turningRooms;
    std::string baseOutcome = "none";  // the level with no move: "won", "lost" or "none"
    long baseEnd = -1;
    bool found = false;
    bool timedOut = false;
    std::vector<Move> moves;              // the solution, when found: the first win
    std::vector<std::vector<Move>> wins;  // the wins with as many moves seen before the search stopped
    std::vector<MoveWindow> windows;      // the timing of `moves`, once worked out
    int depthCovered = 0;                 // every sequence of up to this many moves has been tried
    long states = 0;                      // move sequences played
    long refused = 0;                     // of them, ended at once because the game refused the last move
    long frames = 0;                      // frames played in all runs
    long endFrames = 0;                   // the sum of the frames each move sequence ended on
    long oneMoveTried = 0;                // one-move sequences played to their end (refused ones left out)
    long oneMoveWins = 0;                 // of them, the ones that won
    bool oneMoveAll = false;              // every one-move sequence was tried
    long crashed = 0;                     // runs that did not end normally, or moves left untried for want of
                                          // a process: a fault to look into
    double seconds = 0;
    double firstWinSeconds = 0;  // when the first win came, and after how many move sequences
    long firstWinStates = 0;
};

// Every one-move sequence is tried before the search stops (unless it runs out of time), so that
// how many of them win says how much of a puzzle the level is.
SearchResult search(const SearchOptions& options);

// The moves a player could make on this level: every pair of rooms that may one day swap, every
// turning room a quarter each way and half round (their frames 0).
std::vector<Move> moveKinds(const GameRun& game);
// Whether the game would take the move now.
bool possibleNow(const GameRun& game, const Move& move);

// Looks up to `reach` frames either side of each move, `jobs` runs at once, each a copy of a run
// played up to that frame.
std::vector<MoveWindow> moveWindows(const Level& level, const std::vector<Move>& moves, long maxFrames,
                                    int jobs, long reach = 120);

}  // namespace solver
