#include "engine/action/Action.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}
bool Action::isDone() const {
    return true;
}
void Action::step(float) {}
void Action::update(float) {}
Action* Action::reverse() const {
    log("Action::reverse: this action cannot be reversed");
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    log("FiniteTimeAction::reverse: this action cannot be reversed");
    return nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::max(0.0f, duration);
    _elapsed = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
}

bool ActionInterval::isDone() const {
    return _elapsed + TIME_EPSILON >= _duration;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    float t = _duration <= 0.0f ? 1.0f : static_cast<float>(_elapsed / _duration);
    if (_elapsed + TIME_EPSILON >= _duration) t = 1.0f;
    update(std::clamp(t, 0.0f, 1.0f));
}

ActionInterval* ActionInterval::reverse() const {
    log("ActionInterval::reverse: this action cannot be reversed");
    return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1.0f);
}

void ActionInstant::update(float) {}

ActionInstant* ActionInstant::reverse() const {
    log("ActionInstant::reverse: this action cannot be reversed");
    return nullptr;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever();
    repeat->_inner = action;
    action->retain();
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() {
    ENGINE_SAFE_RELEASE(_inner);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    // A finished loop is stopped and the next one started in the same step, with the time past the
    // end carried over, so a callback at the start of the loop runs on the frame the previous loop
    // ends (as in Repeat). A callback that stopped this action, or removed its node, ends it here.
    while (_target && _inner->isDone()) {
        double over = static_cast<double>(_inner->getElapsed()) - _inner->getDuration();
        _inner->stop();
        _inner->startWithTarget(_target);
        // A loop without length would never end; it runs once a frame instead.
        if (_inner->getDuration() <= ActionInterval::TIME_EPSILON) break;
        _inner->step(over > ActionInterval::TIME_EPSILON ? static_cast<float>(over) : 0.0f);
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}
RepeatForever* RepeatForever::reverse() const {
    ActionInterval* inner = _inner->reverse();
    return inner ? create(inner) : nullptr;
}

}  // namespace engine
