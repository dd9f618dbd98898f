/*
 * Changes a node over a duration, and chains, repeats or overlaps other actions. A run begins with
 * startWithTarget(), which reads the node's starting state; update() then turns a fraction of the
 * duration, normally 0 to 1, into a value set on _target, and stop() ends the run. Combinators
 * turn that fraction, or the summed frame times, back into seconds and drive their inner actions
 * through the same three calls, holding a reference to each. A callback inside may stop or restart
 * a combinator midway, so a run counter is compared before work goes on after an inner update.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Interpolation that gives exactly `from` at 0 and exactly `to` at 1, so a finished "to" action
// leaves the node exactly at its target.
float mix(float from, float to, float t) {
    // The form from + (to - from) * t could miss `to` by a rounding error at 1. The fraction is
    // not clamped, so an overshooting one goes past the target: from 0 to 10 at 1.2 gives 12.
    return from * (1.0f - t) + to * t;
}
Vec2 mix(const Vec2& from, const Vec2& to, float t) {
    return {mix(from.x, to.x, t), mix(from.y, to.y, t)};
}
uint8_t mixByte(uint8_t from, uint8_t to, float t) {
    // Rounds to nearest, so 0 to 255 at 0.5 gives 128. The clamp comes before the cast because
    // converting a float outside the byte range is undefined: at 1.2 the mix is 306 and becomes
    // 255.
    float v = std::round(mix(from, to, t));
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// How close a time must come to an inner action's end to count as reaching it. Combinators reached
// through update() only see the time as a float fraction of their duration, which loses a little.
double boundaryTolerance(double duration) {
    // The second part grows with the duration because a float fraction has a relative error: for
    // 100 seconds it allows 0.0001 seconds.
    return ActionInterval::TIME_EPSILON + duration * 1e-6;
}

// The time a combinator applies in a step: the summed frame times, or exactly its duration once they
// reach it (the same end test as every interval action).
double stepTime(double elapsed, float duration) {
    // A late frame does not carry past the end: 1.03 elapsed of a duration of 1 gives exactly 1.
    return elapsed + ActionInterval::TIME_EPSILON >= duration ? static_cast<double>(duration) : elapsed;
}

// Local time of an inner action spanning [start, start + duration] at `time`; exactly 0 at its start
// and 1 at its end, so the next action begins from exactly where the previous one left the node.
float localTime(double time, double start, double duration, double tolerance) {
    // The zero-duration test comes first to keep the division below valid. The end is tested
    // before the start, so an action shorter than the tolerance counts as finished. Otherwise time
    // 1.5 with start 1 and duration 2 gives 0.25, and a time beyond the end gives more than 1,
    // which lets eased actions overshoot.
    if (duration <= 0.0) return 1.0f;
    if (std::fabs(time - (start + duration)) <= tolerance) return 1.0f;
    if (std::fabs(time - start) <= tolerance) return 0.0f;
    return static_cast<float>((time - start) / duration);
}

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

// ---- MoveBy / MoveTo -----------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->_delta = delta;
    return autoreleased(action);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both positions start out equal, so the first update() sees no outside movement unless
    // something moves the node in between.
    if (target) _startPosition = _previousPosition = target->getPosition();
}

void MoveBy::update(float time) {
    if (!_target) return;
    // Whatever moved the node since the last step (another move, the game) is kept.
    _startPosition += _target->getPosition() - _previousPosition;
    // With start (0,0) and delta (10,0), time 0.5 sets (5,0). If the game then moves the node to
    // (5,3), the update at 0.6 shifts the start to (0,3) and sets (6,3).
    Vec2 position = _startPosition + _delta * time;
    _target->setPosition(position);
    // Remembers what this action set, so that its own movement is not counted as an outside one in
    // the next step.
    _previousPosition = position;
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}
MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->_endPosition = position;
    return autoreleased(action);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startPosition = target->getPosition();
}

void MoveTo::update(float time) {
    // The position is computed from the two fixed ends alone, so a move made elsewhere during the
    // action is overwritten at the next step, unlike in MoveBy.
    if (_target) _target->setPosition(mix(_startPosition, _endPosition, time));
}

MoveTo* MoveTo::clone() const {
    return create(_duration, _endPosition);
}

// ---- Bezier --------------------------------------------------------------------------------------

namespace {
// The cubic curve through p0, c1, c2, p3; exactly p0 at 0 and p3 at 1.
float bezier(float p0, float c1, float c2, float p3, float t) {
    // The weights of the four points sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At t =
    // 1, u is 0 and only p3 is left.
    float u = 1.0f - t;
    return p0 * u * u * u + 3.0f * c1 * u * u * t + 3.0f * c2 * u * t * t + p3 * t * t * t;
}
Vec2 bezier(const Vec2& p0, const BezierConfig& c, float t) {
    return {bezier(p0.x, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t),
            bezier(p0.y, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t)};
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* action = new BezierBy();
    action->initWithDuration(duration);
    action->_config = config;
    return autoreleased(action);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startPosition = _previousPosition = target->getPosition();
}

void BezierBy::update(float time) {
    if (!_target) return;
    _startPosition += _target->getPosition() - _previousPosition;
    // The configured points are offsets, so the curve is evaluated from zero and added to the
    // start. The start absorbs outside moves in the same way as in MoveBy.
    Vec2 position = _startPosition + bezier(Vec2::ZERO, _config, time);
    _target->setPosition(position);
    _previousPosition = position;
}

BezierBy* BezierBy::clone() const {
    return create(_duration, _config);
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards, still relative to where the reversed action starts.
    BezierConfig back;
    // The control points swap places and are measured from the old end. Points (0,10), (10,10) and
    // end (10,0) become (0,10), (-10,10) and end (-10,0).
    back.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
    back.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
    back.endPosition = -_config.endPosition;
    return create(_duration, back);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new BezierTo();
    action->initWithDuration(duration);
    action->_config = config;
    return autoreleased(action);
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startPosition = target->getPosition();
}

void BezierTo::update(float time) {
    // The points are used as absolute positions, so the curve's shape depends on where the node
    // stood at the start.
    if (_target) _target->setPosition(bezier(_startPosition, _config, time));
}

BezierTo* BezierTo::clone() const {
    return create(_duration, _config);
}

// ---- rotation ------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->_endAngle = degrees;
    return autoreleased(action);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startAngle = target->getRotation();
    // fmod keeps the sign of its first argument and gives a value between -360 and 360, so one
    // correction is enough to land within -180 to 180. From 350 to 10 the difference is -340,
    // which becomes 20: the node turns through 360 rather than back almost a full circle. A
    // difference of exactly 180 or -180 keeps its direction.
    float diff = std::fmod(_endAngle - _startAngle, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    _diff = diff;
}

void RotateTo::update(float time) {
    if (!_target) return;
    // The short way may pass through 360 or below 0; the node still ends on the very angle asked
    // for, which looks the same.
    _target->setRotation(time >= 1.0f ? _endAngle : _startAngle + _diff * time);
}

RotateTo* RotateTo::clone() const {
    return create(_duration, _endAngle);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->_angle = degrees;
    return autoreleased(action);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startAngle = target->getRotation();
}

void RotateBy::update(float time) {
    // The angle is not reduced to one circle, so 720 degrees makes two full turns. It is computed
    // from the start angle, so a rotation set elsewhere meanwhile is overwritten.
    if (_target) _target->setRotation(_startAngle + _angle * time);
}

RotateBy* RotateBy::clone() const {
    return create(_duration, _angle);
}
RotateBy* RotateBy::reverse() const {
    return create(_duration, -_angle);
}

// ---- scale ---------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration);
    action->_endScaleX = scaleX;
    action->_endScaleY = scaleY;
    return autoreleased(action);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleTo::update(float time) {
    if (!_target) return;
    _target->setScaleX(mix(_startScaleX, _endScaleX, time));
    _target->setScaleY(mix(_startScaleY, _endScaleY, time));
}

ScaleTo* ScaleTo::clone() const {
    return create(_duration, _endScaleX, _endScaleY);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration);
    action->_byX = scaleX;
    action->_byY = scaleY;
    return autoreleased(action);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base call has to come first, because it reads the start scale that the end scale is
    // computed from. The inherited update() then does the rest. The ends are worked out anew at
    // each start: a node at scale 2 run with factor 1.5 ends at 3, and a second run takes it to
    // 4.5.
    ScaleTo::startWithTarget(target);
    _endScaleX = _startScaleX * _byX;
    _endScaleY = _startScaleY * _byY;
}

ScaleBy* ScaleBy::clone() const {
    // Passes on the factors, not the end scale, which belongs to the node of the last start.
    return create(_duration, _byX, _byY);
}

ScaleBy* ScaleBy::reverse() const {
    // The reverse multiplies by 1 / factor, so 4 is undone by 0.25 and 0 has no inverse. Callers
    // must handle the null; the combinators' reverse() methods pass it on by returning null
    // themselves.
    if (_byX == 0.0f || _byY == 0.0f) {
        log("ScaleBy::reverse: a scale by 0 cannot be undone");
        return nullptr;
    }
    return create(_duration, 1.0f / _byX, 1.0f / _byY);
}

// ---- opacity and colour --------------------------------------------------------------------------

bool FadeTo::initFade(float duration, uint8_t opacity) {
    // Shared set-up for FadeTo, FadeIn and FadeOut, whose factories each have to construct their
    // own type.
    initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initFade(duration, opacity);
    return autoreleased(action);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time) {
    if (_target) _target->setOpacity(mixByte(_fromOpacity, _toOpacity, time));
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _toOpacity);
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initFade(duration, 255);
    return autoreleased(action);
}
FadeIn* FadeIn::clone() const {
    return create(_duration);
}
// Fades to 0 from whatever opacity the node then has; the opacity from before the fade-in is not
// remembered.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->initFade(duration, 0);
    return autoreleased(action);
}
FadeOut* FadeOut::clone() const {
    return create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->_to = color;
    return autoreleased(action);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintTo::update(float time) {
    if (!_target) return;
    // The channels are mixed separately, each rounded and clamped, so an overshooting time cannot
    // wrap a channel round.
    _target->setColor(
        Color3B(mixByte(_from.r, _to.r, time), mixByte(_from.g, _to.g, time), mixByte(_from.b, _to.b, time)));
}

TintTo* TintTo::clone() const {
    return create(_duration, _to);
}

// ---- DelayTime / Blink ---------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}
// Nothing is done to the node; the duration alone holds back whatever follows in a sequence.
void DelayTime::update(float) {}
DelayTime* DelayTime::clone() const {
    return create(_duration);
}
DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

Blink* Blink::create(float duration, int times) {
    // The count is later a divisor in update(), so zero has to be turned away here.
    if (times <= 0) {
        log("Blink::create: %d blinks asked for; at least one is needed", times);
        return nullptr;
    }
    auto* action = new Blink();
    action->initWithDuration(duration);
    action->_times = times;
    return autoreleased(action);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _originalVisible = target->isVisible();
}

void Blink::update(float time) {
    if (!_target) return;
    if (time >= 1.0f) {
        // The end needs its own case: the remainder at 1 would be about 0 and leave the node
        // hidden.
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is hidden for its first half and shown for its second.
    float slice = 1.0f / static_cast<float>(_times);
    // With two blinks a slice is 0.5: time 0.6 leaves about 0.1, under 0.25, so the node is
    // hidden, and 0.8 leaves about 0.3, so it is shown. A node that was invisible at the start is
    // also shown in these halves.
    float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2.0f);
}

void Blink::stop() {
    // Restores the visibility when the blink is cut short. This comes before the base stop because
    // it needs _target.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return create(_duration, _times);
}
Blink* Blink::reverse() const {
    return clone();
}

// ---- Sequence ------------------------------------------------------------------------------------

Sequence* Sequence::createFrom(FiniteTimeAction* const* actions, size_t count) {
    if (count == 0) {
        log("Sequence::create: no actions");
        return nullptr;
    }
    // The whole list is checked before anything is allocated or retained, so a failure leaves
    // nothing to undo.
    for (size_t i = 0; i < count; ++i) {
        if (!actions[i]) {
            log("Sequence::create: action %zu is null", i);
            return nullptr;
        }
    }
    auto* sequence = new Sequence();
    double total = 0.0;
    for (size_t i = 0; i < count; ++i) {
        actions[i]->retain();
        sequence->_actions.push_back(actions[i]);
        // Each action starts where the durations before it add up to: durations 1, 0 and 2 give
        // starts 0, 1 and 1 and a total of 3. The sum is kept as a double so that long lists lose
        // less to rounding.
        sequence->_starts.push_back(total);
        total += actions[i]->getDuration();
    }
    sequence->initWithDuration(static_cast<float>(total));
    sequence->_phases.assign(count, Phase::IDLE);
    return autoreleased(sequence);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFrom(actions.begin(), actions.size());
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createFrom(actions.data(), actions.size());
}

Sequence* Sequence::createUntilNull(std::initializer_list<FiniteTimeAction*> actions) {
    // Anything after the first null is ignored, so (a, nullptr, b) holds only a. A null in first
    // place gives an empty list, which createFrom() refuses.
    auto end = std::find(actions.begin(), actions.end(), nullptr);
    return createFrom(actions.begin(), static_cast<size_t>(end - actions.begin()));
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : _actions)
        action->release();
}

void Sequence::startWithTarget(Node* target) {
    // An action left running by an unfinished run is stopped before the new start, so that a
    // Blink, for example, puts the visibility back before it is read again.
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_phases[i] == Phase::RUNNING) _actions[i]->stop();
    }
    ActionInterval::startWithTarget(target);
    _phases.assign(_actions.size(), Phase::IDLE);
    ++_run;
}

void Sequence::step(float dt) {
    // Works on the summed frame times directly, so inner ends fall on the same frames as they would
    // for the inner actions run alone.
    _elapsed += dt;
    updateAtTime(stepTime(_elapsed, _duration));
}

void Sequence::update(float time) {
    // The fraction is not clamped: 1.1 of a 2 second sequence is 2.2 seconds, which lets the last
    // action overshoot.
    updateAtTime(static_cast<double>(time) * _duration);
}

// Walks the list in order, finishing each action whose end has been reached and giving the time to
// the first one that is not finished. With durations 1, 0 and 2 at time 1.5, the first gets
// update(1) and is stopped, the instant one runs, and the third starts and gets 0.25. Finished
// actions are skipped until the next start, so a time that goes backwards does not replay them.
void Sequence::updateAtTime(double time) {
    if (!_target) return;
    const unsigned int run = _run;
    const double tolerance = boundaryTolerance(_duration);
    const size_t count = _actions.size();
    for (size_t i = 0; i < count; ++i) {
        if (_phases[i] == Phase::DONE) continue;
        FiniteTimeAction* action = _actions[i];
        const double start = _starts[i];
        const double duration = action->getDuration();
        if (_phases[i] == Phase::IDLE) {
            // Actions are started here rather than in startWithTarget(), so each one reads the
            // node as the previous action left it.
            action->startWithTarget(_target);
            _phases[i] = Phase::RUNNING;
        }
        // The last action keeps taking the time (an eased sequence may overshoot) until the
        // sequence itself stops, except an instant one, which has nothing more to do.
        const bool last = i + 1 == count;
        if ((!last || duration <= 0.0) && time + tolerance >= start + duration) {
            action->update(1.0f);
            // By then stop() or a new start has already set the phases, and marking this action
            // DONE would corrupt that state.
            if (!stillRunning(run)) return;  // a callback stopped the sequence or removed its node
            action->stop();
            _phases[i] = Phase::DONE;
            continue;
        }
        action->update(localTime(time, start, duration, tolerance));
        return;
    }
}

void Sequence::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_phases[i] != Phase::RUNNING) continue;
        // The phase changes before the call, so if the inner stop leads back here the action is
        // not stopped twice. Actions that were never started are left alone.
        _phases[i] = Phase::DONE;
        _actions[i]->stop();
    }
    ActionInterval::stop();
}

// The inner actions are cloned too, because each holds the target and progress of its own run. The
// copies are autoreleased and create() retains them.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : _actions)
        copies.push_back(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // The order is turned round and each action is reversed as well: a then b becomes b reversed,
    // then a reversed.
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) {
            log("Sequence::reverse: an inner action cannot be reversed");
            return nullptr;
        }
        reversed.push_back(back);
    }
    return create(reversed);
}

// ---- Repeat --------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat::create: action is null");
        return nullptr;
    }
    auto* repeat = new Repeat();
    // Zero times gives a duration of 0, and updateAtTime() then returns without ever starting the
    // inner action.
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    repeat->_inner = action;
    repeat->_times = times;
    action->retain();
    return autoreleased(repeat);
}

Repeat::~Repeat() {
    ENGINE_SAFE_RELEASE(_inner);
}

void Repeat::startWithTarget(Node* target) {
    // A run that was cut short is ended on its old target before the new one is taken.
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::startWithTarget(target);
    _completed = 0;
    ++_run;
}

void Repeat::step(float dt) {
    _elapsed += dt;
    updateAtTime(stepTime(_elapsed, _duration));
}

void Repeat::update(float time) {
    updateAtTime(static_cast<double>(time) * _duration);
}

// Finishes the runs whose end has been reached, then gives the remaining time to the current one.
// A 1 second action repeated three times, at time 2.5, has two runs finished and the third at 0.5.
// The last timed run is not finished in the loop but left to stop(), so an eased repeat can
// overshoot.
void Repeat::updateAtTime(double time) {
    if (!_target || _completed >= _times) return;
    const unsigned int run = _run;
    const double each = _inner->getDuration();
    const double tolerance = boundaryTolerance(_duration);
    // Starts the inner action only when no run is under way, so both the loop and the final update
    // can call it and a run carried over from an earlier step goes on.
    auto startInner = [this] {
        if (_innerRunning) return;
        _inner->startWithTarget(_target);
        _innerRunning = true;
    };
    // Runs that end by this time are finished; the next one starts in the same step. An inner action
    // without duration runs every time at once.
    while (_completed < _times &&
           (each <= 0.0 ||
            (_completed + 1 < _times && time + tolerance >= static_cast<double>(_completed + 1) * each))) {
        startInner();
        _inner->update(1.0f);
        if (!stillRunning(run)) return;
        // Each run is stopped and started afresh, so a repeated MoveBy goes on from where the node
        // now is.
        _inner->stop();
        _innerRunning = false;
        ++_completed;
    }
    // An inner action without duration has used up all its runs in the loop.
    if (_completed >= _times) return;
    startInner();
    _inner->update(localTime(time, _completed * each, each, tolerance));
}

void Repeat::stop() {
    if (_innerRunning) {
        // The flag is cleared first, so a call that comes back here during the inner stop does not
        // stop it again.
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    // The inner action has to be cloned: two repeats sharing it would overwrite each other's
    // target and progress.
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = _inner->reverse();
    return back ? create(back, _times) : nullptr;
}

// ---- Spawn ---------------------------------------------------------------------------------------

Spawn* Spawn::createFrom(FiniteTimeAction* const* actions, size_t count) {
    if (count == 0) {
        log("Spawn::create: no actions");
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!actions[i]) {
            log("Spawn::create: action %zu is null", i);
            return nullptr;
        }
    }
    auto* spawn = new Spawn();
    float longest = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        actions[i]->retain();
        spawn->_actions.push_back(actions[i]);
        // Only a strictly longer action takes over, so durations 1, 3 and 3 choose index 1. If all
        // are 0 the index stays 0, and updateAtTime() still finishes that action because it has no
        // duration.
        if (actions[i]->getDuration() > longest) {
            longest = actions[i]->getDuration();
            spawn->_longest = i;
        }
    }
    spawn->initWithDuration(longest);
    spawn->_running.assign(count, false);
    return autoreleased(spawn);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFrom(actions.begin(), actions.size());
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createFrom(actions.data(), actions.size());
}

Spawn* Spawn::createUntilNull(std::initializer_list<FiniteTimeAction*> actions) {
    auto end = std::find(actions.begin(), actions.end(), nullptr);
    return createFrom(actions.begin(), static_cast<size_t>(end - actions.begin()));
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : _actions)
        action->release();
}

void Spawn::startWithTarget(Node* target) {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_running[i]) _actions[i]->stop();
    }
    ActionInterval::startWithTarget(target);
    ++_run;
    // Unlike in a sequence, all actions start here, before any of them is updated, so they read
    // the same starting state of the node.
    for (size_t i = 0; i < _actions.size(); ++i) {
        _actions[i]->startWithTarget(target);
        _running[i] = true;
    }
}

void Spawn::step(float dt) {
    _elapsed += dt;
    updateAtTime(stepTime(_elapsed, _duration));
}

void Spawn::update(float time) {
    updateAtTime(static_cast<double>(time) * _duration);
}

// Updates the running actions in list order. With durations 1 and 3 at time 1.5, the first gets
// update(1) and is stopped, and the second gets 0.5. When two actions set the same property
// outright, the later one in the list wins the step.
void Spawn::updateAtTime(double time) {
    if (!_target) return;
    const unsigned int run = _run;
    const double tolerance = boundaryTolerance(_duration);
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_running[i]) continue;
        FiniteTimeAction* action = _actions[i];
        const double duration = action->getDuration();
        // The longest action, like the last of a sequence, is left to the spawn's own stop.
        if ((i != _longest || duration <= 0.0) && time + tolerance >= duration) {
            action->update(1.0f);
            if (!stillRunning(run)) return;
            action->stop();
            // Leaves the action out of later steps, so a short MoveTo no longer holds the node in
            // place.
            _running[i] = false;
            continue;
        }
        action->update(localTime(time, 0.0, duration, tolerance));
        // The loop goes on after a timed update too, and a combinator inside may have run a
        // callback that stopped this spawn, so the check is needed here as well.
        if (!stillRunning(run)) return;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_running[i]) continue;
        // Cleared before the call for the same reason as the phase in Sequence::stop().
        _running[i] = false;
        _actions[i]->stop();
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : _actions)
        copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // The list order stays, since all actions start together. With durations 1 and 3, the reversed
    // short action runs during the first second, not the last.
    for (FiniteTimeAction* action : _actions) {
        FiniteTimeAction* back = action->reverse();
        if (!back) {
            log("Spawn::reverse: an inner action cannot be reversed");
            return nullptr;
        }
        reversed.push_back(back);
    }
    return create(reversed);
}

}  // namespace engine
