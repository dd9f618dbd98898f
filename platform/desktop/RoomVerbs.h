#pragma once
// The replay's two room verbs turned into the touches a player would make (play/TouchScript.h says
// how), from where the rooms of the running level are, or, on the menu, from where its three rooms
// stand (0 to 2 from left to right, so "swap 0 2" starts the game). The game's demonstration of a
// solution expands them the same way.

#include <map>

#include "Replay.h"

namespace desktop {

constexpr int SWAP_MOVE_FRAMES = TouchScript::SWAP_MOVE_FRAMES;
constexpr double TURN_STEP_DEGREES = TouchScript::TURN_STEP_DEGREES;

using RoomGeometry = TouchScript::RoomGeometry;
using RoomQuery = TouchScript::RoomQuery;

inline bool expandRoomVerb(const ReplayStep& step, const RoomQuery& rooms,
                           std::multimap<long, TouchEvent>& out) {
    return TouchScript::expandRoomVerb(step, rooms, out);
}

// Makes the replays expand their room verbs against the running play scene, or the running menu.
void installRoomVerbs();

}  // namespace desktop
