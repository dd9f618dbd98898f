#include "engine/event/Event.h"

namespace engine {

namespace {
struct KeyNameEntry {
    KeyCode key;
    const char* name;
};
constexpr KeyNameEntry kKeyNames[] = {
    {KeyCode::ESCAPE, "escape"}, {KeyCode::ENTER, "enter"}, {KeyCode::SPACE, "space"}, {KeyCode::P, "p"},
    {KeyCode::R, "r"},           {KeyCode::H, "h"},         {KeyCode::OTHER, "other"}};
}  // namespace

const char* keyName(KeyCode key) {
    for (const KeyNameEntry& entry : kKeyNames)
        if (entry.key == key) return entry.name;
    return "other";
}

bool keyFromName(const std::string& name, KeyCode& key) {
    for (const KeyNameEntry& entry : kKeyNames) {
        if (name == entry.name) {
            key = entry.key;
            return true;
        }
    }
    return false;
}

void Touch::setTouchInfo(int id, const Vec2& location) {
    _id = id;
    _prevPoint = _started ? _point : location;
    _point = location;
    if (!_started) {
        _startPoint = location;
        _started = true;
    }
}

}  // namespace engine
