#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// Numbers nodes in drawing order: children with negative z, the node, then the other children.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, long>& order, long& counter) {
    // The two loops below share one index and rely on this sort: the first stops at the first
    // child whose z is not negative.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
        numberInDrawingOrder(children.at(i), order, counter);
    // With leaf children at z -1, 0 and 2 and the counter at 0, the first child gets 0, the node
    // 1, and the others 2 and 3.
    order[node] = counter++;
    for (; i < children.size(); ++i)
        numberInDrawingOrder(children.at(i), order, counter);
}

// Climbs the parent links from `node`, so a node counts as part of its own subtree.
bool isInSubtree(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == root) return true;
    }
    return false;
}

// Keeps the listeners of one dispatch alive while their callbacks add and remove others.
struct Snapshot {
    std::vector<EventListener*> listeners;
    explicit Snapshot(std::vector<EventListener*> l) : listeners(std::move(l)) {
        // Unregistering drops the dispatcher's reference, which may be the last one; this extra
        // reference keeps the pointers valid until the dispatch ends.
        for (EventListener* e : listeners)
            e->retain();
    }
    ~Snapshot() {
        for (EventListener* e : listeners)
            e->release();
    }
    // A copy would release the listeners a second time without having retained them.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
};
}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    for (EventListener* l : _listeners) {
        // Somebody else may still hold the listener; with the flag cleared it can be registered
        // again.
        l->_registered = false;
        l->release();
    }
    for (auto& entry : _touches)
        entry.second->release();
}

void EventDispatcher::addListener(EventListener* listener) {
    // Balanced by the release in unregister or in the destructor.
    listener->retain();
    listener->_registered = true;
    // The growing number is unique per registration and breaks ties in orderedListeners: earlier
    // registrations are called first.
    listener->_order = ++_order;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A second registration would put the listener in the list twice, while unregister erases a
    // single entry.
    if (!listener || !node || listener->_registered) {
        log("EventDispatcher: a listener can be registered once, with a node");
        return;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener without callback ignored");
        return;
    }
    // The node is stored without a retain, so the listener must be removed before the node is
    // destroyed.
    listener->_node = node;
    listener->_fixedPriority = 0;
    // Paused like the node's other work: while it is not running, or paused on its own.
    listener->_paused = !node->isRunning() || node->getScheduler()->isTargetPaused(node);
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Zero is refused because orderedListeners would otherwise group it with the priorities above
    // zero.
    if (!listener || listener->_registered || priority == 0) {
        log("EventDispatcher: a fixed-priority listener needs a priority other than 0 and is registered "
            "once");
        return;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener without callback ignored");
        return;
    }
    // A null node is what marks a fixed-priority listener: it also keeps the calls that work by
    // target node from matching it.
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    // With an empty callback this registration is refused, and the caller gets back an
    // unregistered listener.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::unregister(EventListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    // A dispatch already running still has the listener in its snapshot; this flag makes it skip
    // the call.
    listener->_registered = false;
    listener->_node = nullptr;
    // Dropping the claims keeps a later registration of the same listener from starting with
    // pointers to old touches.
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    // Must come last, since it may destroy the listener.
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener && listener->_registered) unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    // Matches are collected first because unregister erases from _listeners, which would
    // invalidate the iterator of the loop.
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners) {
        if (l->_node && (l->_node == node || (recursive && isInSubtree(l->_node, node)))) doomed.push_back(l);
    }
    for (EventListener* l : doomed)
        unregister(l);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners) {
        // The type is tested first, as the cast is valid for custom listeners only.
        if (l->getType() == EventListener::Type::CUSTOM &&
            static_cast<EventListenerCustom*>(l)->getEventName() == eventName)
            doomed.push_back(l);
    }
    for (EventListener* l : doomed)
        unregister(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners) {
        if (!l->_internal) doomed.push_back(l);
    }
    for (EventListener* l : doomed)
        unregister(l);
}

// Sets a flag and leaves claimed touches in place, so a listener resumed before the finger lifts
// hears the rest of that touch.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : _listeners) {
        if (l->_node && (l->_node == node || (recursive && isInSubtree(l->_node, node)))) l->_paused = true;
    }
}

// Clears the flag without asking whether the node is running; that is up to the caller.
void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : _listeners) {
        if (l->_node && (l->_node == node || (recursive && isInSubtree(l->_node, node)))) l->_paused = false;
    }
}

size_t EventDispatcher::getListenerCount() const {
    return _listeners.size();
}

std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type,
                                                              const std::string* customName) {
    std::vector<EventListener*> below, graph, above;
    for (EventListener* l : _listeners) {
        if (l->getType() != type) continue;
        if (customName && static_cast<EventListenerCustom*>(l)->getEventName() != *customName) continue;
        if (l->_node) {
            graph.push_back(l);
        } else if (l->_fixedPriority < 0) {
            below.push_back(l);
        } else {
            above.push_back(l);
        }
    }
    auto byPriority = [](EventListener* a, EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority ||
               (a->_fixedPriority == b->_fixedPriority && a->_order < b->_order);
    };
    // An unstable sort is enough here, since no two registered listeners share an _order.
    std::sort(below.begin(), below.end(), byPriority);
    std::sort(above.begin(), above.end(), byPriority);
    // Numbering walks whole node trees, so it is done only when a node listener takes part.
    if (!graph.empty()) {
        std::unordered_map<const Node*, long> order;
        // One counter runs across all roots, so nodes under a later root rank in front of those
        // under an earlier one.
        long counter = 0;
        if (_rootProvider) {
            for (Node* root : _rootProvider()) {
                if (root) numberInDrawingOrder(root, order, counter);
            }
        }
        auto rank = [&order](const EventListener* l) {
            auto it = order.find(l->_node);
            // Nodes outside the provided trees get -1 and come after all numbered nodes; without a
            // provider, registration order alone decides.
            return it == order.end() ? -1L : it->second;
        };
        std::stable_sort(graph.begin(), graph.end(), [&rank](EventListener* a, EventListener* b) {
            long ra = rank(a), rb = rank(b);
            return ra > rb || (ra == rb && a->_order < b->_order);
        });
    }
    // Fixed priorities 3, -1 and 1 plus one node listener give the order -1, node, 1, 3.
    std::vector<EventListener*> all;
    all.reserve(below.size() + graph.size() + above.size());
    all.insert(all.end(), below.begin(), below.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), above.begin(), above.end());
    return all;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else if (event->getType() == Event::Type::KEYBOARD) {
        if (_enabled) dispatchKeyboard(static_cast<EventKeyboard*>(event));
    } else {
        auto* custom = static_cast<EventCustom*>(event);
        if (!_enabled) {
            // Touches are simply not delivered during a scene change; an event is news somebody
            // meant to hear, so its loss is said.
            log("EventDispatcher: custom event \"%s\" dropped: a scene change is running",
                custom->getEventName().c_str());
            return;
        }
        dispatchCustom(custom);
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack, so listeners must not keep its pointer after their callback
    // returns.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    Snapshot snapshot(orderedListeners(EventListener::Type::CUSTOM, &event->getEventName()));
    for (EventListener* l : snapshot.listeners) {
        // Tested per listener, since an earlier callback in this same dispatch may have removed,
        // paused or disabled this one.
        if (!l->_registered || l->_paused || !l->_enabled) continue;
        // An event object dispatched again may still carry the stop from its previous round.
        event->resetPropagation();
        event->setCurrentTarget(l->_node);
        static_cast<EventListenerCustom*>(l)->_callback(event);
        if (event->isStopped()) break;
    }
}

bool EventDispatcher::dispatchKeyboard(EventKeyboard* event) {
    Snapshot snapshot(orderedListeners(EventListener::Type::KEYBOARD, nullptr));
    for (EventListener* l : snapshot.listeners) {
        if (!l->_registered || l->_paused || !l->_enabled) continue;
        event->resetPropagation();
        event->setCurrentTarget(l->_node);
        bool used = static_cast<EventListenerKeyboard*>(l)->onKeyPressed(event->getKeyCode(), event);
        if (used || event->isStopped()) return used;
    }
    return false;
}

bool EventDispatcher::handleKeyPressed(KeyCode key) {
    if (!_enabled) return false;
    EventKeyboard event(key);
    return dispatchKeyboard(&event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    auto code = event->getEventCode();
    bool ending = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    Snapshot snapshot(orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE, nullptr));
    for (Touch* touch : event->getTouches()) {
        if (code == EventTouch::EventCode::BEGAN) {
            // Read for each touch, because a callback for the previous one may have disabled the
            // dispatcher.
            if (!_enabled) continue;
            for (EventListener* base : snapshot.listeners) {
                auto* l = static_cast<EventListenerTouchOneByOne*>(base);
                if (!l->_registered || l->_paused || !l->_enabled) continue;
                event->resetPropagation();
                event->setCurrentTarget(l->_node);
                // A listener removed from inside its own began holds nothing, so it swallows nothing
                // either: the touch goes on to the listeners below.
                bool claimed = l->onTouchBegan(touch, event) && l->_registered;
                if (claimed) l->_claimedTouches.push_back(touch);
                // A claim without swallowing lets the walk go on, so several listeners can hold
                // the same touch. A stopped event ends the walk even when nobody claimed it.
                if ((claimed && l->_swallow) || event->isStopped()) break;
            }
            continue;
        }
        for (EventListener* base : snapshot.listeners) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            auto it = std::find(l->_claimedTouches.begin(), l->_claimedTouches.end(), touch);
            if (it == l->_claimedTouches.end()) continue;
            // Erased before the checks, so that a paused or disabled listener gives up the
            // finished touch too, and before the callback, which may remove the listener and clear
            // this vector, leaving `it` invalid.
            if (ending) l->_claimedTouches.erase(it);
            if (!_enabled || !l->_registered || l->_paused || !l->_enabled) continue;
            event->resetPropagation();
            event->setCurrentTarget(l->_node);
            const auto& handler = code == EventTouch::EventCode::MOVED   ? l->onTouchMoved
                                  : code == EventTouch::EventCode::ENDED ? l->onTouchEnded
                                                                         : l->onTouchCancelled;
            // Only onTouchBegan is required at registration; the other handlers may be empty.
            if (handler) handler(touch, event);
            if (l->_swallow || event->isStopped()) break;
        }
    }
}

void EventDispatcher::handleTouches(EventTouch::EventCode code, const std::vector<int>& ids,
                                    const std::vector<Vec2>& points) {
    std::vector<Touch*> touches;
    // Ids and points are paired by index, and the surplus of the longer list is ignored: two ids
    // with one point handle the first id only.
    for (size_t i = 0; i < ids.size() && i < points.size(); ++i) {
        auto it = _touches.find(ids[i]);
        Touch* touch = nullptr;
        if (code == EventTouch::EventCode::BEGAN) {
            if (it != _touches.end()) continue;  // this finger is already down
            touch = new Touch();
            // The map owns the reference that came with `new` and gives it up when the touch ends.
            _touches[ids[i]] = touch;
        } else {
            // An id that is not down is skipped, such as a finger still moving after
            // cancelAllTouches.
            if (it == _touches.end()) continue;
            touch = it->second;
        }
        // Updated before the dispatch, so callbacks read the new location and its delta.
        touch->setTouchInfo(ids[i], points[i]);
        touches.push_back(touch);
    }
    if (touches.empty()) return;
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    // A callback may call cancelAllTouches, which drops the map's reference; this one keeps the
    // touches valid until the end of this call.
    for (Touch* t : touches)
        t->retain();
    dispatchTouchEvent(&event);
    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
        for (Touch* t : touches) {
            // A listener that stopped the event early must not keep the finished touch.
            for (EventListener* l : _listeners) {
                if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
                auto& claimed = static_cast<EventListenerTouchOneByOne*>(l)->_claimedTouches;
                claimed.erase(std::remove(claimed.begin(), claimed.end(), t), claimed.end());
            }
            auto it = _touches.find(t->getId());
            // A nested call from a callback may already have removed the entry, or a new touch may
            // have taken the id; comparing pointers prevents a second release.
            if (it != _touches.end() && it->second == t) {
                _touches.erase(it);
                t->release();
            }
        }
    }
    for (Touch* t : touches)
        t->release();
}

void EventDispatcher::handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& points) {
    handleTouches(EventTouch::EventCode::BEGAN, ids, points);
}
void EventDispatcher::handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& points) {
    handleTouches(EventTouch::EventCode::MOVED, ids, points);
}
void EventDispatcher::handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& points) {
    handleTouches(EventTouch::EventCode::ENDED, ids, points);
}
void EventDispatcher::handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& points) {
    handleTouches(EventTouch::EventCode::CANCELLED, ids, points);
}

void EventDispatcher::cancelAllTouches() {
    // Ids and points are copied out first because handleTouches erases from _touches. Reusing the
    // last location gives the cancelled touch a delta of zero.
    std::vector<int> ids;
    std::vector<Vec2> points;
    for (auto& entry : _touches) {
        ids.push_back(entry.first);
        points.push_back(entry.second->getLocation());
    }
    handleTouchesCancel(ids, points);
}

}  // namespace engine
