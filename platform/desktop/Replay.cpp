#include "Replay.h"

#include <cstdio>

#include "engine/base/FileUtils.h"

namespace desktop {

namespace {
const char kScreenClassComment[] = "# screen class: ";
}  // namespace

bool Recorder::open(const std::string& path) {
    _path = path;
    _text = "# Quorridor touches: FRAME down|move|up|cancel X Y (design points), FRAME key NAME\n";
    return engine::FileUtils::writeFileAtomically(_path, _text);
}

void Recorder::setScreenClass(const std::string& name, int frameWidth, int frameHeight) {
    if (_path.empty()) return;
    // The header is the first line; the class comes right after it, before any touch.
    const size_t endOfHeader = _text.find('\n') + 1;
    _text.insert(endOfHeader, std::string(kScreenClassComment) + name + " (a " + std::to_string(frameWidth) +
                                  "x" + std::to_string(frameHeight) +
                                  " frame; it replays the same in this class only)\n");
}

void Recorder::record(long frame, const TouchEvent& e) {
    if (_path.empty()) return;
    if (e.kind == TouchEvent::Kind::KEY) {
        _text += std::to_string(frame) + " key " + engine::keyName(e.key) + "\n";
        return;
    }
    static const char* verbs[] = {"down", "move", "up", "cancel"};
    // Nine significant digits give back the very float read in, so a touch replays exactly where it
    // was made whatever the window's scale.
    char line[96];
    std::snprintf(line, sizeof line, "%ld %s %.9g %.9g\n", frame, verbs[static_cast<int>(e.kind)],
                  static_cast<double>(e.point.x), static_cast<double>(e.point.y));
    _text += line;
}

// Clearing the path makes a second close do nothing and return true.
bool Recorder::close() {
    if (_path.empty()) return true;
    bool ok = engine::FileUtils::writeFileAtomically(_path, _text);
    _path.clear();
    return ok;
}

}  // namespace desktop
