#pragma once
// Eases: wrap an interval action and bend its time. Every ease is exact at the ends (0 gives 0 and
// 1 gives 1), so an eased move still ends exactly on its target. Elastic eases overshoot in between:
// the inner action then sees times outside 0..1.

#include "engine/action/Action.h"

namespace engine {

// The common part: runs the inner action with eased time. It lasts as long as the inner action.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    ActionInterval* getInnerAction() const { return _inner; }
    // The eased time for `time` in 0..1.
    virtual float ease(float time) const = 0;

protected:
    bool initWithAction(ActionInterval* action);
    ActionInterval* _inner = nullptr;
};

// Slow start, fast end: 2^(10(t-1)), rescaled to be exact at 0.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    float ease(float time) const override;
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;
};

// Fast start, slow end.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    float ease(float time) const override;
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;
};

// Slow at both ends.
class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action);
    float ease(float time) const override;
    EaseExponentialInOut* clone() const override;
    EaseExponentialInOut* reverse() const override;
};

// Shoots past the end and settles there like a spring; `period` is the length of one swing.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    float ease(float time) const override;
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;

private:
    float _period = 0.3f;
};

// Winds up like a spring before leaving for the end; the reverse of EaseElasticOut.
class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    float ease(float time) const override;
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;

private:
    float _period = 0.3f;
};

// Half a cosine wave: slow at both ends.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    float ease(float time) const override;
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
};

// t^rate: slow start for a rate above 1.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float time) const override;
    EaseIn* clone() const override;
    ActionEase* reverse() const override;

private:
    float _rate = 1.0f;
};

// t^(1/rate): slow end for a rate above 1.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float time) const override;
    EaseOut* clone() const override;
    ActionEase* reverse() const override;

private:
    float _rate = 1.0f;
};

}  // namespace engine
