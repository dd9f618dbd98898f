#pragma once
// A gauge that shows part of a sprite, growing with a percentage (the battery gauge of dark rooms).
//
// Bar type: the visible part is a window of the sprite's content box. Along an axis whose change rate
// is 1 the window's size is the percentage; along an axis whose rate is 0 it is the whole box. The
// window grows from the midpoint, staying inside the box: midpoint (0,0) with rate (0,1) fills from
// the bottom up. The part of the sprite's quad inside the window is drawn, with its texture
// coordinates cut to match, so trimmed, rotated and flipped frames work. The timer's displayed colour
// and opacity multiply into the sprite's own.

#include "engine/action/Action.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { BAR };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // 0 to 100, clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // Fractions of the content box, each 0 to 1.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    // The visible window in fractions of the content box (x, y from the lower-left).
    Rect getVisibleFraction() const;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    ProgressTimer();

    Sprite* _sprite = nullptr;  // retained; drawn by the timer, not a child
    Type _type = Type::BAR;
    float _percentage = 0.0f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
};

// Moves a progress timer's percentage from its value at the start to `percentage`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    bool initWithDuration(float duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ProgressTo* clone() const override;

protected:
    float _to = 0.0f;
    float _from = 0.0f;
};

// Moves a progress timer's percentage from one given value to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);
    void update(float time) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

protected:
    float _from = 0.0f;
    float _to = 0.0f;
};

}  // namespace engine
