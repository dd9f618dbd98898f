/*
 * Applies a one-off effect to the node in _target inside a single update() call, ignoring the time
 * argument; without a target nothing happens. The factories hand back autoreleased objects, so a
 * caller that wants to keep one has to retain it. Copies go back through create() with the stored
 * callback or position, so they carry over no target.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new CallFunc();
    action->_function = function;
    return autoreleased(action);
}

void CallFunc::update(float) {
    // Calling an empty std::function throws std::bad_function_call, so an action created without a
    // callback does nothing.
    if (!_target || !_function) return;
    // A copy: the callback may drop the last reference to this action.
    std::function<void()> function = _function;
    function();
}

CallFunc* CallFunc::clone() const {
    return create(_function);
}
CallFunc* CallFunc::reverse() const {
    return clone();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    auto* action = new CallFuncN();
    action->_function = function;
    return autoreleased(action);
}

void CallFuncN::update(float) {
    if (!_target || !_function) return;
    std::function<void(Node*)> function = _function;
    // No member is read after this call, since the callback may have ended this action.
    function(_target);
}

CallFuncN* CallFuncN::clone() const {
    return create(_function);
}
CallFuncN* CallFuncN::reverse() const {
    return clone();
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
// The reverse hides the node outright; it does not bring back the visibility from before the show.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->_position = position;
    return autoreleased(action);
}
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const {
    return create(_position);
}

}  // namespace engine
