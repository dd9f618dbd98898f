#pragma once
// "Show me": a level played by its solution, the way a player would play it. The solution is a
// touch script shipped with the game (solutions/levelN.replay, or solutions/levelN.phone.replay in
// the phone class when there is one), found by the solver and proven with the random generator
// seeded with 1 from the level's first frame with no tutorial. So the demonstration seeds the
// generator with 1, builds the level afresh with its tutorial off, and feeds the script's touches
// through the engine's dispatcher at the start of each frame, where a finger's touches arrive; a
// guide hand is drawn where the finger is, pressing and lifting with it, and a label says that this
// is a demonstration.
//
// The demonstration wins but passes nothing: the progress and the tutorial keys stay as they were.
// At its end (or when its script has run out with no end) the level starts again for the player,
// and so it does at once when the player touches, clicks or presses a key during it.

#include <string>

#include "engine/scene/Node.h"
#include "play/TouchScript.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class Sprite;
}  // namespace engine

class PlayScene;

class LevelDemonstration : public engine::Node {
public:
    static constexpr int SEED = 1;
    static constexpr int Z_ORDER = 100;
    // Frames after the script's last touch before the demonstration gives up waiting for the end.
    static constexpr long GRACE_FRAMES = 1800;
    static constexpr const char* LABEL_TEXT = "Demonstration: touch to play";

    // The solution file of `level` for the running screen class, as a resource name; empty for none.
    static std::string solutionFile(int level);
    static bool hasSolution(int level) { return !solutionFile(level).empty(); }
    // Replaces the running scene by the demonstration of `level`; false (logged, nothing changed)
    // when the level has no solution that reads or no record.
    static bool start(int level);
    // Installs the demonstration into the screens' scene flow (the launch handler calls it).
    static void install();
    // The play scene's end: a demonstration's level starts again for the player.
    static void finish(PlayScene* scene, bool won);
    // Stops the running demonstration for the player: the level starts again at once.
    void stopForPlayer(const char* why);

    // The demonstration alive in the running scene, or null.
    static LevelDemonstration* getRunning() { return _running; }
    long getFrame() const { return _frame; }
    engine::Sprite* getHand() const { return _hand; }
    engine::Label* getLabel() const { return _label; }
    int getLevel() const { return _level; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    ~LevelDemonstration() override;

private:
    LevelDemonstration() = default;
    bool initWith(int level, TouchScript script);
    void deliver(long frame);
    void showTouch(const TouchEvent& touch);
    void restartForPlayer();

    static LevelDemonstration* _running;
    int _level = 0;
    TouchScript _script;
    long _frame = 0;        // the script's frame of the next tick
    long _finishedAt = -1;  // the frame the script ran out
    bool _delivering = false;
    bool _leaving = false;
    engine::Sprite* _hand = nullptr;
    engine::Label* _label = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    engine::EventListenerKeyboard* _keyListener = nullptr;
};
