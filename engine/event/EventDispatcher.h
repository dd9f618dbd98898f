#pragma once
// Delivers touches, keys and custom events to listeners.
//
// Order: fixed priorities below 0 (lowest first), then listeners tied to nodes in the reverse of
// drawing order (front-most first: a node's children with z >= 0 and later siblings come before it),
// then fixed priorities above 0. A node listener is paused while its node is not running or is
// paused; a fixed-priority listener is never paused and must be removed by its owner.
// Changes during a dispatch: a listener added then first hears the next event; a listener removed
// then is not called again. Custom events are dispatched synchronously.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/event/EventListener.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A custom listener at fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    // Removing a listener that is not registered is a no-op.
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    // Every listener the game registered; the engine's own listeners stay.
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // While disabled (during a scene transition) nothing is delivered; each custom event dispatched
    // then is dropped with a log line (the game's bridge holds its own events back until the new
    // scene's entry-transition-finished hook instead).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Finger input from the front end, in design points.
    void handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& points);
    void handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& points);
    void handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& points);
    void handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& points);
    void cancelAllTouches();
    // A key pressed on the front end's keyboard: the listeners hear it in the order above until one
    // has used it. Like a touch, a key pressed during a scene change is not delivered. True when a
    // listener used it.
    bool handleKeyPressed(KeyCode key);

    // The root whose drawing order ranks node listeners (the running scene); set by the Director.
    void setSceneGraphRootProvider(std::function<std::vector<Node*>()> provider) {
        _rootProvider = std::move(provider);
    }
    size_t getListenerCount() const;

private:
    void addListener(EventListener* listener);
    std::vector<EventListener*> orderedListeners(EventListener::Type type, const std::string* customName);
    void dispatchTouchEvent(EventTouch* event);
    void dispatchCustom(EventCustom* event);
    bool dispatchKeyboard(EventKeyboard* event);
    void handleTouches(EventTouch::EventCode code, const std::vector<int>& ids,
                       const std::vector<Vec2>& points);
    void unregister(EventListener* listener);

    std::vector<EventListener*> _listeners;  // retained; each dispatch works on a retained snapshot
    std::unordered_map<int, Touch*> _touches;
    std::function<std::vector<Node*>()> _rootProvider;
    bool _enabled = true;
    unsigned long _order = 0;
};

}  // namespace engine
