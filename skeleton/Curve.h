#pragma once
// How a timeline moves from one key to the next: linear, stepped (hold until the next key) or a
// cubic Bézier easing whose end points are (0,0) and (1,1), as skeleton editors write it.

namespace skeleton {

struct Curve {
    enum class Type { LINEAR, STEPPED, BEZIER };
    Type type = Type::LINEAR;
    // The two control points of a Bézier curve, in fractions of the key interval (x) and of the
    // change of value (y).
    float cx1 = 0.0f, cy1 = 0.0f, cx2 = 1.0f, cy2 = 1.0f;

    static Curve linear() { return {}; }
    static Curve stepped() { return {Type::STEPPED, 0, 0, 1, 1}; }
    static Curve bezier(float x1, float y1, float x2, float y2) { return {Type::BEZIER, x1, y1, x2, y2}; }

    // The fraction of the change reached at `percent` (0..1) of the interval.
    float apply(float percent) const;
};

}  // namespace skeleton
