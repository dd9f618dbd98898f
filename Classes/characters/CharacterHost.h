#pragma once
// What a character asks of the play field it runs in. The play scene implements it; a character
// finds it as its grandparent (character -> map layer -> scene), so a character outside a play
// field (the menu, a test without a host) simply has none and every question goes unanswered.

#include "engine/base/Geometry.h"
#include "level/GameDefines.h"

namespace engine {
class Node;
}
namespace skeleton {
class SkeletonAnimation;
struct Event;
}  // namespace skeleton
class RoomSprite;
class RunningSprite;

class CharacterHost {
public:
    virtual ~CharacterHost() = default;

    // The room that holds a point of the map layer, or null (no room there, or a room in motion).
    virtual RoomSprite* getRoomByPosition(const engine::Vec2& position) = 0;
    // The way out of `room` the character should run after a fall or a climb down.
    virtual MOVE_DIRECTION getNearestDoorDirection(RunningSprite* character, RoomSprite* room) = 0;
    // Every notification of both views of every character: start (type 0), end (1), complete (2,
    // with the loops done) and named event (3, with the event). The view's user data is its character.
    virtual void animationStateEvent(skeleton::SkeletonAnimation* view, int trackIndex, int type,
                                     const skeleton::Event* event, int loopCount) = 0;
    // A blow the attacker's view cannot show (an inert view, a rig without "attack") lands at once on
    // `target`, and the swing ends with it: no fight waits for a hit that never comes.
    virtual void settleBlowAtOnce(RunningSprite* attacker, RunningSprite* target) = 0;

    // The host of a character: its parent's parent, when that is a host; null otherwise.
    static CharacterHost* of(const engine::Node* character);
};
