#pragma once
// The guide hand showing one move over and over: it presses at the start of a curve, drags along it
// while its host's own touch code follows it (so the rooms light up and the drag copy moves as under
// a finger), holds, lifts and lets go without ever making the move, waits and shows it again. The
// menu shows its swap with it and the levels' tutorials show their move; the hand itself and its
// gestures are GuideHand's.
//
// The host is the node whose touch code the hand drives: it says where the curve lies and what a
// press, a drag and a letting go do; its schedules carry the drag (one point every 1/60 s, where a
// finger's moves would arrive). The two hosts differ in their settings, not in code: how long the
// move takes, and how the hand waits between two showings (it fades out and waits by an action of
// its own on the menu; it vanishes and its host waits in the tutorials).
//
// Every step is an action of the hand or a schedule of the host that stop() ends, so taking the hand
// away ends the demonstration between any two steps and lets go of what it held.

#include <functional>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class HandDemonstration {
public:
    // The host's schedules: the drag, and the wait for a hidden hand.
    static constexpr const char* FOLLOW_KEY = "HandDemonstration::follow";
    static constexpr const char* SHOW_AGAIN_KEY = "HandDemonstration::showAgain";

    // The hand's way, in its parent's space: a cubic curve from `start` to `end`.
    struct Path {
        engine::Vec2 start, control1, control2, end;
        // The point of the hand's picture that rides the curve.
        engine::Vec2 handAnchor = engine::Vec2(0.5f, 0.5f);
    };
    // The curve of a swap: from the middle of one room to the middle of the other, rising one and a
    // half unit heights above the line between them half-way.
    static Path swapPath(const engine::Vec2& from, const engine::Vec2& to);

    // How the hand waits between two showings.
    enum class Pause {
        // It fades out where it let go; the wait is an action of the hand (the menu).
        HAND_FADES,
        // It is hidden at once; the host waits by a schedule (the tutorials).
        HAND_HIDDEN,
    };

    struct Settings {
        float moveSeconds = 0.0f;   // along the curve, eased in and out
        float holdSeconds = 0.0f;   // at its end before the hand lifts
        float pauseSeconds = 0.0f;  // from letting go to the next press
        Pause pause = Pause::HAND_HIDDEN;
        // The hand is set by name to its last pressing frame when the drag starts and to its last
        // lifting frame when it lets go (the menu; without the pictures each logs the missing frame).
        bool pinsLastFrames = false;
    };

    // What the host does; `path`, `press`, `follow` and `letGo` are required.
    struct Host {
        // Asked at each press and again when the drag starts (rooms may have moved meanwhile).
        std::function<Path()> path;
        // The host's touch begins at the start of the curve.
        std::function<void(const engine::Vec2&)> press;
        // Every 1/60 s of the drag: where the hand is now.
        std::function<void(const engine::Vec2&)> follow;
        // The host lets go of what the press took, without making the move (also when stopped).
        std::function<void()> letGo;
        // Optional: after each showing has let go (the tutorials open the player's touches).
        std::function<void()> shown;
        // Optional: a showing starts only while this says yes.
        std::function<bool()> mayShow;
    };

    // The host node (its schedules carry the drag and, for a hidden hand, the wait) and what it does.
    void setUp(engine::Node* node, const Settings& settings, Host host);
    // A new guide hand on `parent` at `z`; nothing moves until show().
    void putHandOn(engine::Node* parent, int z);
    // One showing from the press; the next ones follow by themselves.
    void show();
    // The hand goes for good and the host lets go of what it held; nothing more is shown.
    void stop();

    engine::Sprite* getHand() const { return _hand; }
    const Settings& getSettings() const { return _settings; }

private:
    void drag();
    void lift();
    void letGo();

    engine::Node* _node = nullptr;
    engine::Sprite* _hand = nullptr;  // a child of its parent, not retained
    Settings _settings;
    Host _host;
};
