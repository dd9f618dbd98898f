#pragma once
// One level played in this process, headless, frame by frame, with the player's moves given as replay
// lines and turned into a finger's touches by the replay's own room verbs. The level solver drives
// the game through this and nothing else: what happens is decided by the game's own rules.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Application.h"

namespace desktop {
class DesktopHost;
}  // namespace desktop
class AppDelegate;
class TouchScript;

namespace solver {

// One move of the player, as a replay line: "FRAME swap A B" or "FRAME turn A DEGREES".
struct Move {
    long frame = 0;
    bool swap = true;
    int a = 0;
    int b = 0;  // the other room of a swap, or the degrees of a turn
};

std::string replayLine(const Move& m);
std::string replayText(int level, const std::vector<Move>& moves);
// The last frame on which the move's finger touches the screen (it is lifted on this frame).
long moveEnd(const Move& m);

struct Level {
    int level = 0;
    std::string levelMap;  // empty: the built-in level table
    uint64_t seed = 1;
    // The screen the level is played on, in pixels: its screen class (the unit of a cell, the
    // pictures' sizes) follows from it, as in the game's window. 960x640 is the phone.
    int screenWidth = 1024;
    int screenHeight = 768;
};

// How the game is launched to play `level`: its seed, and its map when it comes from one.
engine::LaunchOptions launchOptionsFor(const Level& level);
// The designer's question is whether a level can be won, not its first-time lesson: the level's
// tutorial, and every tutorial level's (1, 2, 4, 32, 38), is marked seen in the saved settings of
// this run.
void markTutorialSeen(int level);

// A data folder of its own under the system's temporary folder, where the runs keep their saved
// settings, with the game's Resources found in `resourcesDir` (empty: where the game finds them);
// removed again with this object.
class ScratchFiles {
public:
    explicit ScratchFiles(const std::string& resourcesDir);
    ~ScratchFiles();
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;
    // Empty when the folder is ready; else what went wrong.
    const std::string& error() const { return _error; }

private:
    std::string _folder;
    std::string _error;
};

// Where a room stands, to tell whether a move took effect.
struct RoomPlace {
    int column = -1;
    int row = -1;
    float angle = 0;
    bool operator==(const RoomPlace& o) const {
        return column == o.column && row == o.row && angle == o.angle;
    }
};

class GameRun {
public:
    // Launches the level (its tutorial treated as seen); ok() is false when it cannot be played.
    explicit GameRun(const Level& level);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool ok() const { return _ok; }
    // Schedules the touches of these moves; each must start on or after frame().
    bool addMoves(const std::vector<Move>& moves);
    // One frame: the touches due on it, then the engine's frame of 1/60 s.
    void step();
    // The number of the next frame to play (frames played so far).
    long frame() const { return _frame; }
    // "won", "lost", or empty while the level goes on.
    std::string outcome() const;
    uint64_t hash() const;

    int rooms() const;
    std::vector<int> turningRooms() const;
    // Whether a finger could take room `a` up now and drop it on room `b` for a swap, asked of the
    // game's own checks. Before the first frame there is no play scene and nothing can be taken.
    bool canSwap(int a, int b) const;
    // Whether a finger could take the turning room up now.
    bool canTurn(int room) const;
    RoomPlace place(int room) const;
    bool sameSize(int a, int b) const;
    bool fixedForGood(int room) const;  // grey rooms never move

private:
    bool _ok = false;
    long _frame = 0;
    std::unique_ptr<desktop::DesktopHost> _host;
    std::unique_ptr<AppDelegate> _app;
    std::vector<std::unique_ptr<TouchScript>> _replays;
};

}  // namespace solver
