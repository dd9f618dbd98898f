#pragma once
// The actions that act at once: callbacks, showing, hiding, placing and removing the node.
//
// Like every action they act on their first step, the action tick after runAction() (inside a
// sequence: the step at which the sequence's time reaches them), never inside runAction() itself.
// Extra arguments for a callback are captured by the lambda.

#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    void update(float time) override;
    CallFunc* clone() const override;
    // Running the callbacks backwards still runs them.
    CallFunc* reverse() const override;

private:
    std::function<void()> _function;
};

// Calls a function with the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    void update(float time) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

private:
    std::function<void(Node*)> _function;
};

// Removes the node from its parent, with clean-up (its actions, schedules and listeners go).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float time) override;
    RemoveSelf* clone() const override;
};

// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float time) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float time) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

// Sets the node's position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float time) override;
    Place* clone() const override;

private:
    Vec2 _position;
};

}  // namespace engine
