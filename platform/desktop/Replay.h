#pragma once
// Recorded input: text, one event a line, "#" starts a comment.
//   FRAME down X Y | FRAME move X Y | FRAME up X Y | FRAME cancel X Y   (design points, y up)
//   FRAME swap A B        drag room A onto room B (rooms by placement order)
//   FRAME turn A DEGREES  drag around room A's pivot, counter-clockwise positive
// The two room verbs need the play scene to know where the rooms are; it installs an expander that
// turns them into touches.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace desktop {

struct TouchEvent {
    enum class Kind { DOWN, MOVE, UP, CANCEL } kind;
    engine::Vec2 point;
    int finger = 0;
};

struct ReplayStep {
    long frame;
    std::string verb;               // "down", "move", "up", "cancel", "swap", "turn"
    std::vector<double> arguments;  // X Y, or A B, or A DEGREES
    int line;
};

class Replay {
public:
    // Reads a replay text; false (with every bad line named in `error`) when a line is malformed.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);
    const std::vector<ReplayStep>& steps() const { return _steps; }
    long lastFrame() const { return _steps.empty() ? -1 : _steps.back().frame; }

    // Turns a room verb at `frame` into touches scheduled at frames from `frame` on; false when the
    // verb cannot be expanded (no play scene, unknown room).
    using Expander = std::function<bool(const ReplayStep& step, std::multimap<long, TouchEvent>& out)>;
    static void setExpander(Expander expander);

    // The touches due at `frame`, in file order (room verbs expanded on their frame).
    std::vector<TouchEvent> eventsForFrame(long frame);

private:
    std::vector<ReplayStep> _steps;
    size_t _next = 0;
    std::multimap<long, TouchEvent> _expanded;
};

// Writes touches as replay lines.
class Recorder {
public:
    bool open(const std::string& path);
    void record(long frame, const TouchEvent& event);
    bool close();
    bool isOpen() const { return !_path.empty(); }

private:
    std::string _path;
    std::string _text;
};

// Delivers touch events to the engine's dispatcher.
void deliverTouch(const TouchEvent& event);

}  // namespace desktop
