#pragma once
// Recorded input: the game's touch scripts (play/TouchScript.h says the format), played from the
// command line's --replay and written by --record.

#include <string>

#include "play/TouchScript.h"

namespace desktop {

using TouchEvent = ::TouchEvent;
using ReplayStep = ::TouchScriptStep;
using Replay = ::TouchScript;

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
inline void deliverTouch(const TouchEvent& event) {
    TouchScript::deliver(event);
}

}  // namespace desktop
