#pragma once
// The replay's two room verbs turned into the touches a player would make, from where the rooms of the
// running level are (the play scene's room query, in design points), or, on the menu, from where its
// three rooms stand (0 to 2 from left to right, so "swap 0 2" starts the game):
//   FRAME swap A B        down at room A's centre on FRAME, one move a frame for SWAP_MOVE_FRAMES
//                         frames in a straight line to room B's centre, up there on the frame after
//                         (the drop, and so the swap, happens on the up frame).
//   FRAME turn A DEGREES  down at room A's grip on FRAME, then one move a frame along the circle about
//                         its pivot, at most TURN_STEP_DEGREES a move, counter-clockwise for positive
//                         DEGREES, up at the last point on the frame after.

#include <functional>
#include <map>

#include "Replay.h"
#include "engine/base/Geometry.h"

namespace desktop {

constexpr int SWAP_MOVE_FRAMES = 10;
constexpr double TURN_STEP_DEGREES = 5.0;

struct RoomGeometry {
    engine::Vec2 centre;
    engine::Vec2 pivot;
    engine::Vec2 grip;
};
// Room `index` of the running level; false when there is no such room (or no level).
using RoomQuery = std::function<bool(int index, RoomGeometry& room)>;

// Expands a "swap" or "turn" step into `out`; false (nothing added) for another verb, a room the
// query does not know, or an angle that is not finite.
bool expandRoomVerb(const ReplayStep& step, const RoomQuery& rooms, std::multimap<long, TouchEvent>& out);

// Makes the replays expand their room verbs against the running play scene, or the running menu.
void installRoomVerbs();

}  // namespace desktop
