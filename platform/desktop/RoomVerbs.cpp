#include "RoomVerbs.h"

namespace desktop {

void installRoomVerbs() {
    RoomQuery rooms = TouchScript::runningRooms();
    Replay::setExpander([rooms](const ReplayStep& step, std::multimap<long, TouchEvent>& out) {
        return expandRoomVerb(step, rooms, out);
    });
}

}  // namespace desktop
