/*
 * Bends the time of a wrapped interval action: the ease keeps the clock, and the inner action only
 * receives the resulting position through update(), never a step of its own. A create call builds
 * the ease, retains the inner action and hands the object to the autorelease pool, or returns null
 * for a null action or an unusable rate or period. Once started, the inherited step() turns
 * elapsed time into 0 to 1, ease() maps that onto a curve, and the inner action applies the
 * result. Clones and reverses wrap a fresh inner action and carry the rate or period over.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The last step of the create functions. Their initWithAction() result goes unchecked because the
// same null action is caught here, while the ease is not yet in the autorelease pool and can be
// deleted directly. Nothing may touch the ease after a null return.
template <class T>
T* wrap(T* ease, ActionInterval* action, const char* name) {
    if (!action) {
        log("%s::create: action is null", name);
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

// 2^(10(t-1)) shifted and scaled so that 0 and 1 map exactly to 0 and 1.
float exponentialIn(float t) {
    // The ends return literals, so rounding in pow cannot leave a move slightly short. In between,
    // t = 0.5 gives (1/32 - 1/1024) / (1 - 1/1024), about 0.030.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    const float floor = std::pow(2.0f, -10.0f);
    return (std::pow(2.0f, 10.0f * (t - 1.0f)) - floor) / (1.0f - floor);
}

// The In curve turned half a turn about its middle: 0.5 gives 1 - 0.030, about 0.970.
float exponentialOut(float t) {
    return 1.0f - exponentialIn(1.0f - t);
}

float elasticOut(float t, float period) {
    // The formula at t = 1 does not land on 1: with period 0.3 it gives about 1.0005, so the end
    // is returned directly.
    if (t == 0.0f || t == 1.0f) return t;
    // A quarter-period shift makes the sine start at -1, so the curve leaves from 0. With period
    // 0.3, s is 0.075 and t = 0.15 meets the sine's peak: 2^-1.5 + 1, about 1.35, an overshoot of
    // 35%.
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

// NaN fails the comparison and infinity the second test. Zero must be refused because EaseOut
// divides by the rate.
bool validRate(float rate, const char* name) {
    if (rate > 0.0f && std::isfinite(rate)) return true;
    log("%s::create: rate %f is not a positive number", name, static_cast<double>(rate));
    return false;
}

// elasticOut() divides by the period, so zero, negative and non-finite values are refused before
// anything is allocated.
bool validPeriod(float period, const char* name) {
    if (period > 0.0f && std::isfinite(period)) return true;
    log("%s::create: period %f is not a positive number", name, static_cast<double>(period));
    return false;
}

}  // namespace

// ---- ActionEase ----------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    // The duration is copied once; changing the inner action's duration later does not change how
    // long the ease lasts.
    initWithDuration(action->getDuration());
    _inner = action;
    action->retain();
    return true;
}

ActionEase::~ActionEase() {
    ENGINE_SAFE_RELEASE(_inner);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action needs its own target and start state before the first update(), as it is
    // never run by itself.
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float time) {
    // stop() clears the target, so an update arriving afterwards leaves the inner action alone.
    if (_target) _inner->update(ease(time));
}

// ---- exponential ---------------------------------------------------------------------------------

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    auto* ease = new EaseExponentialIn();
    ease->initWithAction(action);
    return wrap(ease, action, "EaseExponentialIn");
}
float EaseExponentialIn::ease(float time) const {
    return exponentialIn(time);
}
EaseExponentialIn* EaseExponentialIn::clone() const {
    return create(_inner->clone());
}
// Swapping In for Out retraces the same path backwards, since 1 - Out(t) equals In(1 - t). An
// inner action that cannot be reversed yields null, which is passed on.
ActionEase* EaseExponentialIn::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? static_cast<ActionEase*>(EaseExponentialOut::create(back)) : nullptr;
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    auto* ease = new EaseExponentialOut();
    ease->initWithAction(action);
    return wrap(ease, action, "EaseExponentialOut");
}
float EaseExponentialOut::ease(float time) const {
    return exponentialOut(time);
}
EaseExponentialOut* EaseExponentialOut::clone() const {
    return create(_inner->clone());
}
ActionEase* EaseExponentialOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? static_cast<ActionEase*>(EaseExponentialIn::create(back)) : nullptr;
}

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
    auto* ease = new EaseExponentialInOut();
    ease->initWithAction(action);
    return wrap(ease, action, "EaseExponentialInOut");
}
float EaseExponentialInOut::ease(float time) const {
    // Each half is a full curve at half size. 0.25 gives 0.5 * 0.030, about 0.015; 0.5 takes the
    // second branch and gives exactly 0.5, so the halves join without a jump.
    if (time < 0.5f) return 0.5f * exponentialIn(2.0f * time);
    return 0.5f + 0.5f * exponentialOut(2.0f * time - 1.0f);
}
EaseExponentialInOut* EaseExponentialInOut::clone() const {
    return create(_inner->clone());
}
// The curve is symmetric about its middle, so the reverse keeps the same ease and only turns the
// inner action round.
EaseExponentialInOut* EaseExponentialInOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? create(back) : nullptr;
}

// ---- elastic -------------------------------------------------------------------------------------

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    // Checked before the allocation, so a refused period leaves nothing to free.
    if (!validPeriod(period, "EaseElasticOut")) return nullptr;
    auto* ease = new EaseElasticOut();
    ease->initWithAction(action);
    ease->_period = period;
    return wrap(ease, action, "EaseElasticOut");
}
float EaseElasticOut::ease(float time) const {
    return elasticOut(time, _period);
}
EaseElasticOut* EaseElasticOut::clone() const {
    return create(_inner->clone(), _period);
}
ActionEase* EaseElasticOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? static_cast<ActionEase*>(EaseElasticIn::create(back, _period)) : nullptr;
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    if (!validPeriod(period, "EaseElasticIn")) return nullptr;
    auto* ease = new EaseElasticIn();
    ease->initWithAction(action);
    ease->_period = period;
    return wrap(ease, action, "EaseElasticIn");
}
float EaseElasticIn::ease(float time) const {
    // Elastic out mirrored in time and value: with period 0.3, time 0.85 gives about -0.35, so the
    // inner action is first pulled behind its start.
    return 1.0f - elasticOut(1.0f - time, _period);
}
EaseElasticIn* EaseElasticIn::clone() const {
    return create(_inner->clone(), _period);
}
ActionEase* EaseElasticIn::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? static_cast<ActionEase*>(EaseElasticOut::create(back, _period)) : nullptr;
}

// ---- sine ----------------------------------------------------------------------------------------

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    auto* ease = new EaseSineInOut();
    ease->initWithAction(action);
    return wrap(ease, action, "EaseSineInOut");
}
float EaseSineInOut::ease(float time) const {
    if (time == 0.0f || time == 1.0f) return time;
    // A quarter of the time gives 0.5 * (1 - 0.707), about 0.15 of the way; half gives half.
    return 0.5f * (1.0f - std::cos(kPi * time));
}
EaseSineInOut* EaseSineInOut::clone() const {
    return create(_inner->clone());
}
EaseSineInOut* EaseSineInOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? create(back) : nullptr;
}

// ---- rate ----------------------------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    if (!validRate(rate, "EaseIn")) return nullptr;
    auto* ease = new EaseIn();
    ease->initWithAction(action);
    ease->_rate = rate;
    return wrap(ease, action, "EaseIn");
}
float EaseIn::ease(float time) const {
    // Times below 0 (from an overshooting outer ease) have no real power; they are held at 0.
    return time <= 0.0f ? 0.0f : std::pow(time, _rate);
}
EaseIn* EaseIn::clone() const {
    return create(_inner->clone(), _rate);
}
ActionEase* EaseIn::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? static_cast<ActionEase*>(EaseOut::create(back, _rate)) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    if (!validRate(rate, "EaseOut")) return nullptr;
    auto* ease = new EaseOut();
    ease->initWithAction(action);
    ease->_rate = rate;
    return wrap(ease, action, "EaseOut");
}
float EaseOut::ease(float time) const {
    // Undoes EaseIn at the same rate: with rate 2, 0.25 becomes 0.5, where EaseIn turns 0.5 into
    // 0.25. Times at or below 0 are held at 0, as there.
    return time <= 0.0f ? 0.0f : std::pow(time, 1.0f / _rate);
}
EaseOut* EaseOut::clone() const {
    return create(_inner->clone(), _rate);
}
ActionEase* EaseOut::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? static_cast<ActionEase*>(EaseIn::create(back, _rate)) : nullptr;
}

}  // namespace engine
