#pragma once
// Events: touches (one finger each, in design points, y up), keys pressed on a keyboard and custom
// events with a name.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

// One finger on the screen. The mouse is a finger too.
class Touch : public Ref {
public:
    Touch() = default;
    void setTouchInfo(int id, const Vec2& location);
    int getId() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }

private:
    int _id = 0;
    bool _started = false;
    Vec2 _point, _prevPoint, _startPoint;
};

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // Listeners after the current one do not receive the event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }
    void resetPropagation() { _stopped = false; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _code; }
    void setEventCode(EventCode code) { _code = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _code = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

// The keys the game answers to. The front end turns its own key codes into these; any other key is
// OTHER and nobody acts on it.
enum class KeyCode { OTHER, ESCAPE, ENTER, SPACE, P, R, H };

// A key pressed (not the repeats of a key held down).
class EventKeyboard : public Event {
public:
    explicit EventKeyboard(KeyCode key) : Event(Type::KEYBOARD), _key(key) {}
    KeyCode getKeyCode() const { return _key; }

private:
    KeyCode _key;
};

// The name of a key as the log, replays and tests write it ("escape", "enter", "space", "p", "r", "h");
// "other" for OTHER.
const char* keyName(KeyCode key);
// The key of a name written so; false for a name of no key.
bool keyFromName(const std::string& name, KeyCode& key);

// A named event with a raw user-data pointer. It is a plain value: it can be stored and dispatched later.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), _name(name) {}
    const std::string& getEventName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _name;
    void* _userData = nullptr;
};

}  // namespace engine
