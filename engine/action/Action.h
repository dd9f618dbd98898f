#pragma once
// The base of every action: something that changes a node over time, stepped once per frame by the
// action manager.
//
// Time counts from the first step: an action of duration d run before a frame reaches its end on
// the step at which the summed frame times reach d (a 0.5 s move at 1/60 s ends on the 30th step).
// An action is stepped from the frame after runAction() on; instant actions (callbacks, show, hide,
// remove-self) therefore also run on the next action tick, never inside runAction().

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Called by the action manager when the action starts on `target`. Running a kept action again,
    // later or on another node, starts it afresh.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by `dt` seconds.
    virtual void step(float dt);
    // Applies the state at `time`, 0 to 1 (eased actions may pass values outside).
    virtual void update(float time);
    virtual Action* clone() const = 0;
    virtual Action* reverse() const;

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float _duration = 0.0f;
};

// An action spread over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(_elapsed); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    // Tolerance on the summed frame times when deciding the end.
    static constexpr double TIME_EPSILON = 1e-6;

protected:
    double _elapsed = 0.0;
};

// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void update(float time) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

protected:
    bool _done = false;
};

// Repeats an action for ever.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return _inner; }

private:
    ActionInterval* _inner = nullptr;
};

}  // namespace engine
