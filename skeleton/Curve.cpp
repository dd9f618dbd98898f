#include "skeleton/Curve.h"

#include <algorithm>

namespace skeleton {

namespace {

// One coordinate of the Bézier curve from 0 through p1 and p2 to 1, at parameter s.
double bezierAt(double s, double p1, double p2) {
    const double r = 1.0 - s;
    return 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s;
}

}  // namespace

float Curve::apply(float percent) const {
    const double p = std::clamp(double(percent), 0.0, 1.0);
    switch (type) {
        case Type::LINEAR:
            return float(p);
        case Type::STEPPED:
            // The value jumps only when the next key is reached.
            return p >= 1.0 ? 1.0f : 0.0f;
        case Type::BEZIER:
            break;
    }
    // Editors keep x monotonic (control x in 0..1), so bisection on x finds the one parameter.
    const double x1 = std::clamp(double(cx1), 0.0, 1.0);
    const double x2 = std::clamp(double(cx2), 0.0, 1.0);
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (bezierAt(mid, x1, x2) < p)
            lo = mid;
        else
            hi = mid;
    }
    return float(bezierAt(0.5 * (lo + hi), double(cy1), double(cy2)));
}

}  // namespace skeleton
