/*
 * Expands "swap" and "turn" replay steps into a down, a move on each following frame, and an up.
 * expandRoomVerb knows rooms only through the query it is given; installRoomVerbs supplies one
 * that asks the running scenes and registers the result with Replay.
 */
#include "RoomVerbs.h"

#include <cmath>

#include "play/PlayScene.h"
#include "screens/MenuScene.h"

namespace desktop {

namespace {
// Replay arguments arrive as doubles, so 2 passes and 2.5 or -1 does not. The upper bound keeps
// the cast within int.
bool roomIndex(double value, int& index) {
    if (!std::isfinite(value) || value < 0.0 || value > 1e6 || value != std::floor(value)) return false;
    index = static_cast<int>(value);
    return true;
}
}  // namespace

bool expandRoomVerb(const ReplayStep& step, const RoomQuery& rooms, std::multimap<long, TouchEvent>& out) {
    if (!rooms || step.arguments.size() != 2) return false;
    int a = 0;
    RoomGeometry first;
    if (!roomIndex(step.arguments[0], a) || !rooms(a, first)) return false;
    const long frame = step.frame;
    if (step.verb == "swap") {
        int b = 0;
        RoomGeometry second;
        // Both rooms are looked up before the first touch is added, so a failure leaves `out` as
        // it was.
        if (!roomIndex(step.arguments[1], b) || !rooms(b, second)) return false;
        out.emplace(frame, TouchEvent{TouchEvent::Kind::DOWN, first.centre, 0});
        for (int k = 1; k <= SWAP_MOVE_FRAMES; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(SWAP_MOVE_FRAMES);
            out.emplace(frame + k,
                        TouchEvent{TouchEvent::Kind::MOVE, first.centre.lerp(second.centre, t), 0});
        }
        out.emplace(frame + SWAP_MOVE_FRAMES + 1, TouchEvent{TouchEvent::Kind::UP, second.centre, 0});
        return true;
    }
    if (step.verb != "turn") return false;
    const double degrees = step.arguments[1];
    if (!std::isfinite(degrees) || std::fabs(degrees) > 3600.0) return false;
    // 12 degrees gives ceil(12 / 5) = 3 moves of 4 degrees each; 0 degrees still gives one move.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(degrees) / TURN_STEP_DEGREES)));
    const double pi = std::acos(-1.0);
    engine::Vec2 point = first.grip;
    out.emplace(frame, TouchEvent{TouchEvent::Kind::DOWN, point, 0});
    for (int k = 1; k <= steps; ++k) {
        float radians = static_cast<float>(degrees * k / steps * pi / 180.0);
        // Each point is turned from the grip by the full angle so far, so rounding does not build
        // up from move to move.
        point = first.grip.rotateByAngle(first.pivot, radians);
        out.emplace(frame + k, TouchEvent{TouchEvent::Kind::MOVE, point, 0});
    }
    out.emplace(frame + steps + 1, TouchEvent{TouchEvent::Kind::UP, point, 0});
    return true;
}

void installRoomVerbs() {
    // The play scene is asked first, and the menu only when it has no such room.
    RoomQuery rooms = [](int index, RoomGeometry& room) {
        PlayScene::RoomPoints points;
        if (PlayScene::getRoomPoints(index, points)) {
            room = {points.centre, points.pivot, points.grip};
            return true;
        }
        // The menu's three rooms, 0 to 2 from left to right; none of them turns.
        engine::Vec2 centre;
        if (!MenuScene::getRoomCentre(index, centre)) return false;
        room = {centre, centre, centre};
        return true;
    };
    Replay::setExpander([rooms](const ReplayStep& step, std::multimap<long, TouchEvent>& out) {
        return expandRoomVerb(step, rooms, out);
    });
}

}  // namespace desktop
