#pragma once
// Recorded input: text, one event a line, "#" starts a comment.
//   FRAME down X Y | FRAME move X Y | FRAME up X Y | FRAME cancel X Y   (design points, y up)
//   FRAME swap A B        drag room A onto room B (rooms by placement order)
//   FRAME turn A DEGREES  drag around room A's pivot, counter-clockwise positive
//   FRAME key NAME        a key pressed: escape, enter, space, p or r
// The two room verbs need the play scene to know where the rooms are; it installs an expander that
// turns them into touches.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/event/Event.h"

namespace desktop {

// A touch, or a key pressed (KEY: `key` says which; point and finger are not used).
struct TouchEvent {
    enum class Kind { DOWN, MOVE, UP, CANCEL, KEY } kind;
    engine::Vec2 point;
    int finger = 0;
    engine::KeyCode key = engine::KeyCode::OTHER;
};

struct ReplayStep {
    long frame;
    std::string verb;               // "down", "move", "up", "cancel", "swap", "turn", "key"
    std::vector<double> arguments;  // X Y, or A B, or A DEGREES (none for a key)
    int line;
    engine::KeyCode key = engine::KeyCode::OTHER;
};

class Replay {
public:
    // Reads a replay text; false (with every bad line named in `error`) when a line is malformed.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);
    const std::vector<ReplayStep>& steps() const { return _steps; }
    // The screen class named by a "# screen class: NAME" comment (what --record writes), or empty.
    const std::string& screenClass() const { return _screenClass; }
    // The log line for a replay played in screen class `playing`: empty when it was recorded in that
    // class or does not say; else what differs. Touches are design points and the unit differs
    // between the classes, so a run replays to the same trace only within its class.
    std::string screenClassNote(const std::string& playing) const;
    long lastFrame() const { return _steps.empty() ? -1 : _steps.back().frame; }

    // Turns a room verb at `frame` into touches scheduled at frames from `frame` on; false when the
    // verb cannot be expanded (no play scene, unknown room).
    using Expander = std::function<bool(const ReplayStep& step, std::multimap<long, TouchEvent>& out)>;
    static void setExpander(Expander expander);

    // The touches due at `frame`, in file order (room verbs expanded on their frame).
    std::vector<TouchEvent> eventsForFrame(long frame);

private:
    std::vector<ReplayStep> _steps;
    std::string _screenClass;
    size_t _next = 0;
    std::multimap<long, TouchEvent> _expanded;
};

// Writes touches and keys as replay lines.
class Recorder {
public:
    bool open(const std::string& path);
    // Names the screen class of the run (and the frame it was made in) in the header comment; called
    // before the first touch.
    void setScreenClass(const std::string& name, int frameWidth, int frameHeight);
    void record(long frame, const TouchEvent& event);
    bool close();
    bool isOpen() const { return !_path.empty(); }

private:
    std::string _path;
    std::string _text;
};

// Delivers touch and key events to the engine's dispatcher.
void deliverTouch(const TouchEvent& event);

}  // namespace desktop
