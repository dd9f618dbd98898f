#pragma once
// The actions that change a node over a duration: moves, curves, turns, scales, fades, tints, waits,
// blinks, and the combinators that chain (Sequence), repeat (Repeat) and overlap (Spawn) them.
//
// Every create() returns an autoreleased action, or null (with a log line) for bad input. An action
// reads its starting state (position, opacity, ...) when it starts, so one instance can be kept and
// run later, or cloned and run on several nodes at once.
//
// Moves and curves "by" an offset add to the node's position: two of them on one node at once (or
// in a Spawn) sum, and a move of the node made elsewhere during them is kept.

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Moves the node by `delta` over the duration.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 _delta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Moves the node to `position`; it is exactly there at the end.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    MoveTo* clone() const override;

private:
    Vec2 _endPosition;
    Vec2 _startPosition;
};

// A cubic curve: two control points and the end point.
struct BezierConfig {
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};

// Follows a cubic curve from the current position, with the points given relative to that position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    BezierBy* clone() const override;
    BezierBy* reverse() const override;

protected:
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Follows a cubic curve from the current position, with the points in the parent's coordinates; the
// node is exactly at the end point at the end.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    BezierTo* clone() const override;

private:
    BezierConfig _config;
    Vec2 _startPosition;
};

// Turns the node to `degrees` (clockwise) the short way round, ending on exactly `degrees`.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    RotateTo* clone() const override;

private:
    float _endAngle = 0.0f;
    float _startAngle = 0.0f;
    float _diff = 0.0f;
};

// Turns the node by `degrees` clockwise.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float _angle = 0.0f;
    float _startAngle = 0.0f;
};

// Scales the node to the given factors.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ScaleTo* clone() const override;

protected:
    float _endScaleX = 1.0f, _endScaleY = 1.0f;
    float _startScaleX = 1.0f, _startScaleY = 1.0f;
};

// Multiplies the node's scale by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

private:
    float _byX = 1.0f, _byY = 1.0f;
};

// Changes the opacity from the value the node has when the action starts; visibility is untouched.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    FadeTo* clone() const override;

protected:
    bool initFade(float duration, uint8_t opacity);
    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

// Fades from the current opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Fades from the current opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// Changes the node's colour to `color`.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    TintTo* clone() const override;

private:
    Color3B _to;
    Color3B _from;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float time) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Hides and shows the node `times` times; the node gets back the visibility it had at the start
// when the blink ends or is stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;

private:
    int _times = 1;
    bool _originalVisible = true;
};

// Runs actions one after the other. When a step crosses from one action into the next, the first is
// finished (brought to its end and stopped) and the next started in that same step; an instant
// action runs on the step at which the time reaches it. A callback that stops the sequence (or
// removes its node) ends it at once: nothing after the callback runs.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // create(a, b, c, nullptr): the list ends at the first null.
    template <class... Rest,
              class = std::enable_if_t<(std::is_convertible_v<Rest, FiniteTimeAction*> && ...)>>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return createUntilNull({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float time) override;
    void stop() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    size_t getActionCount() const { return _actions.size(); }

private:
    enum class Phase { IDLE, RUNNING, DONE };
    static Sequence* createUntilNull(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createFrom(FiniteTimeAction* const* actions, size_t count);
    void updateAtTime(double time);
    bool stillRunning(unsigned int run) const { return _target && run == _run; }

    std::vector<FiniteTimeAction*> _actions;  // retained
    std::vector<double> _starts;
    std::vector<Phase> _phases;
    unsigned int _run = 0;  // counts starts, so a callback that restarts the sequence is noticed
};

// Runs an action `times` times in a row; the next run starts in the step that ends the previous one.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float time) override;
    void stop() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

private:
    void updateAtTime(double time);
    bool stillRunning(unsigned int run) const { return _target && run == _run; }

    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 0;
    unsigned int _completed = 0;  // runs finished since the start
    bool _innerRunning = false;
    unsigned int _run = 0;
};

// Runs several actions at once; it lasts as long as the longest. Each shorter one is finished and
// stopped when its own time is up.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Rest,
              class = std::enable_if_t<(std::is_convertible_v<Rest, FiniteTimeAction*> && ...)>>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return createUntilNull({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float time) override;
    void stop() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    static Spawn* createUntilNull(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* createFrom(FiniteTimeAction* const* actions, size_t count);
    void updateAtTime(double time);
    bool stillRunning(unsigned int run) const { return _target && run == _run; }

    std::vector<FiniteTimeAction*> _actions;  // retained
    std::vector<bool> _running;
    size_t _longest = 0;
    unsigned int _run = 0;
};

}  // namespace engine
