/*
 * Draws a sprite's quad cut to a window that depends on a percentage, and animates that percentage
 * with two interval actions. The setters only clamp and store, so draw works out the window
 * afresh, intersects it with the quad and queues two triangles. The sprite supplies the quad,
 * texture, tint and blend function. Both actions go through setPercentage, which keeps whatever
 * they compute within range.
 */
#include "engine/render/ProgressTimer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

ProgressTimer::ProgressTimer() {
    _anchorPoint = Vec2(0.5f, 0.5f);
}

ProgressTimer::~ProgressTimer() {
    ENGINE_SAFE_RELEASE(_sprite);
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    if (!sprite) log("ProgressTimer: no sprite; the gauge shows nothing");
    // A null sprite still counts as success: the timer exists with zero size, and a sprite can be
    // set later.
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // Retaining the new sprite before releasing the old one keeps it alive even if the old one
    // held the last other reference to it.
    ENGINE_SAFE_RETAIN(sprite);
    ENGINE_SAFE_RELEASE(_sprite);
    _sprite = sprite;
    // The size is copied only here; if the same sprite changes size later, the node keeps the old
    // size, while draw reads the sprite's current one.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

// With percentage 25, midpoint (0,0) and rate (0,1) the sizes are 1 and 0.25. On x the window
// -0.5..0.5 slides to 0..1; on y -0.125..0.125 slides to 0..0.25, so the lowest quarter shows.
Rect ProgressTimer::getVisibleFraction() const {
    float alpha = _percentage / 100.0f;
    float size[2] = {1.0f - _barChangeRate.x + alpha * _barChangeRate.x,
                     1.0f - _barChangeRate.y + alpha * _barChangeRate.y};
    float mid[2] = {_midpoint.x, _midpoint.y};
    float lo[2], hi[2];
    for (int axis = 0; axis < 2; ++axis) {
        // A window of the given size centred on the midpoint, slid back inside the box.
        lo[axis] = mid[axis] - size[axis] / 2;
        hi[axis] = mid[axis] + size[axis] / 2;
        if (lo[axis] < 0) {
            hi[axis] -= lo[axis];
            lo[axis] = 0;
        }
        if (hi[axis] > 1) {
            lo[axis] -= hi[axis] - 1;
            hi[axis] = 1;
        }
        // Rounding in the slide back from the upper edge can leave a nearly full window slightly
        // below 0.
        lo[axis] = std::max(lo[axis], 0.0f);
    }
    return Rect(lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]);
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    // Zero needs its own test: with a change rate of (0,0) the window is the whole box at any
    // percentage.
    if (!renderer || !_sprite || !_sprite->hasContent() || _percentage <= 0.0f) return;
    const V2F_C4B_T2F* quad = _sprite->getQuad();
    Size box = _sprite->getContentSize();
    Rect window = getVisibleFraction();
    float wx1 = window.getMinX() * box.width, wx2 = window.getMaxX() * box.width;
    float wy1 = window.getMinY() * box.height, wy2 = window.getMaxY() * box.height;

    // The sprite's quad is an axis-aligned rectangle inside the box (trimmed pictures are smaller).
    float qx1 = quad[0].vertices.x, qy1 = quad[0].vertices.y;
    // Corners 0 and 3 are diagonal opposites; the interpolation below takes corner 1 as the step
    // along x and corner 2 as the step along y.
    float qx2 = quad[3].vertices.x, qy2 = quad[3].vertices.y;
    float x1 = std::max(wx1, qx1), x2 = std::min(wx2, qx2);
    float y1 = std::max(wy1, qy1), y2 = std::min(wy2, qy2);
    // A picture trimmed to start at height 30 shows nothing while the window ends at 25. This test
    // also stops a quad of zero width or height before corner() divides by it.
    if (x2 <= x1 || y2 <= y1) return;

    // Texture coordinates vary linearly across the quad, whatever its rotation or flip.
    auto corner = [&](float px, float py) {
        // For a quad from y 10 to 50, a cut at 20 gives t = 0.25, a quarter of the way along the
        // texture edge.
        float s = (px - qx1) / (qx2 - qx1), t = (py - qy1) / (qy2 - qy1);
        Vec2 tex = quad[0].texCoords + (quad[1].texCoords - quad[0].texCoords) * s +
                   (quad[2].texCoords - quad[0].texCoords) * t;
        return V2F_C4B_T2F{transform.apply(Vec2(px, py)), {}, tex};
    };
    const Color3B& tint = _sprite->getColor();
    // 255 stands for full strength, so 128 over 128 gives 64 after truncation.
    Color4B color(static_cast<uint8_t>(_displayedColor.r * tint.r / 255),
                  static_cast<uint8_t>(_displayedColor.g * tint.g / 255),
                  static_cast<uint8_t>(_displayedColor.b * tint.b / 255),
                  static_cast<uint8_t>(_displayedOpacity * _sprite->getOpacity() / 255));
    V2F_C4B_T2F bl = corner(x1, y1), br = corner(x2, y1), tl = corner(x1, y2), tr = corner(x2, y2);
    // Two triangles sharing the diagonal from bl to tr, already transformed as addTriangles
    // expects.
    V2F_C4B_T2F triangles[6] = {bl, br, tr, bl, tr, tl};
    for (auto& v : triangles)
        v.colors = color;
    renderer->addTriangles(triangles, 6, _sprite->getTexture(), _sprite->getBlendFunc(), _globalZOrder);
}

// ---- actions ----------------------------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration, percentage);
    action->autorelease();
    return action;
}

bool ProgressTo::initWithDuration(float duration, float percentage) {
    ActionInterval::initWithDuration(duration);
    _to = percentage;
    return true;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (!timer) log("ProgressTo: the target is not a progress timer; nothing will move");
    // Read at the start rather than at creation, so the action continues from wherever the gauge
    // stands by then.
    _from = timer ? timer->getPercentage() : 0.0f;
}

// The end value is not clamped on its own: going from 0 to 150 reaches 100 at time 0.67 and stays
// there.
void ProgressTo::update(float time) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(_from + (_to - _from) * time);
}

ProgressTo* ProgressTo::clone() const {
    // The start value is left out because the copy reads its own when it starts.
    return create(_duration, _to);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    ActionInterval::initWithDuration(duration);
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

void ProgressFromTo::update(float time) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(_from + (_to - _from) * time);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    // Swapping the ends works because both are known up front, unlike in ProgressTo, which learns
    // its start only when it runs.
    return create(_duration, _to, _from);
}

}  // namespace engine
