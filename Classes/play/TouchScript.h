#pragma once
// A script of touches: the text of a replay or of a level's solution, one event a line, "#" starts a
// comment:
//   FRAME down X Y | FRAME move X Y | FRAME up X Y | FRAME cancel X Y   (design points, y up)
//   FRAME swap A B        drag room A onto room B (rooms by placement order)
//   FRAME turn A DEGREES  drag around room A's pivot, counter-clockwise positive
//   FRAME key NAME        a key pressed: escape, enter, space, p, r or h
// The two room verbs become the touches a player's finger would make, from where the rooms of the
// running level are (or, on the menu, where its three rooms stand, 0 to 2 from left to right):
//   swap  down at room A's centre on FRAME, one move a frame for SWAP_MOVE_FRAMES frames in a
//         straight line to room B's centre, up there on the frame after (the drop, and so the swap,
//         happens on the up frame);
//   turn  down at room A's grip on FRAME, then one move a frame along the circle about its pivot,
//         at most TURN_STEP_DEGREES a move, counter-clockwise for positive DEGREES, up at the last
//         point on the frame after.
// The desktop's replays and the game's own demonstration of a level's solution both play scripts, so
// a solution's finger takes the same path whichever plays it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/event/Event.h"

// A touch, or a key pressed (KEY: `key` says which; point and finger are not used).
struct TouchEvent {
    enum class Kind { DOWN, MOVE, UP, CANCEL, KEY } kind;
    engine::Vec2 point;
    int finger = 0;
    engine::KeyCode key = engine::KeyCode::OTHER;
};

struct TouchScriptStep {
    long frame;
    std::string verb;               // "down", "move", "up", "cancel", "swap", "turn", "key"
    std::vector<double> arguments;  // X Y, or A B, or A DEGREES (none for a key)
    int line;
    engine::KeyCode key = engine::KeyCode::OTHER;
};

class TouchScript {
public:
    static constexpr int SWAP_MOVE_FRAMES = 10;
    static constexpr double TURN_STEP_DEGREES = 5.0;
    // The last frame a run can reach (a thousand million seconds of game time).
    static constexpr long LAST_FRAME = 60L * 1000000000L;

    struct RoomGeometry {
        engine::Vec2 centre;
        engine::Vec2 pivot;
        engine::Vec2 grip;
    };
    // Room `index`; false when there is no such room (or no level).
    using RoomQuery = std::function<bool(int index, RoomGeometry& room)>;
    // The rooms of the running play scene, else the running menu's three (none of which turns).
    static RoomQuery runningRooms();

    // Expands a "swap" or "turn" step into `out`; false (nothing added) for another verb, a room the
    // query does not know, or an angle that is not finite.
    static bool expandRoomVerb(const TouchScriptStep& step, const RoomQuery& rooms,
                               std::multimap<long, TouchEvent>& out);

    // Reads a script text; false (with every bad line named in `error`) when a line is malformed.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);
    const std::vector<TouchScriptStep>& steps() const { return _steps; }
    // The screen class named by a "# screen class: NAME" comment (what --record writes), or empty.
    const std::string& screenClass() const { return _screenClass; }
    // The log line for a script played in screen class `playing`: empty when it was recorded in that
    // class or does not say; else what differs. Touches are design points and the unit differs
    // between the classes, so a run replays to the same trace only within its class.
    std::string screenClassNote(const std::string& playing) const;
    long lastFrame() const { return _steps.empty() ? -1 : _steps.back().frame; }

    // Turns a room verb at `frame` into touches scheduled at frames from `frame` on; false when the
    // verb cannot be expanded (no play scene, unknown room).
    using Expander = std::function<bool(const TouchScriptStep& step, std::multimap<long, TouchEvent>& out)>;
    // The expander of every script without one of its own.
    static void setExpander(Expander expander);
    void setOwnExpander(Expander expander) { _ownExpander = std::move(expander); }

    // The touches due at `frame`, in file order (room verbs expanded on their frame).
    std::vector<TouchEvent> eventsForFrame(long frame);
    // True once every touch of the script has been handed out.
    bool isFinished() const { return _next >= _steps.size() && _expanded.empty(); }

    // Delivers a touch (or a key) to the engine's dispatcher, as the platform delivers a finger's.
    static void deliver(const TouchEvent& event);

private:
    std::vector<TouchScriptStep> _steps;
    std::string _screenClass;
    size_t _next = 0;
    std::multimap<long, TouchEvent> _expanded;
    Expander _ownExpander;
};
