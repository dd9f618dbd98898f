/*
 * Keeps a finger's positions; the first report sets all three points, so its delta is zero.
 */
#include "engine/event/Event.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location) {
    _id = id;
    _prevPoint = _started ? _point : location;
    _point = location;
    if (!_started) {
        _startPoint = location;
        _started = true;
    }
}

}  // namespace engine
