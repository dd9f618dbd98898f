#pragma once
// What a room asks of the scene it plays in. A room is a child of the map layer, whose parent is the
// play scene; the room finds that scene as its grandparent and, when the scene implements this seam,
// asks it to re-lay the room's cells, to pass its fire on and whether a character stands in it. The
// menu's rooms and rooms built alone in tests have no host: re-laying and fire are then no-ops and
// nobody stands in them.

class RoomInfo;
class RoomSprite;

namespace engine {
class Node;
}

class RoomHost {
public:
    virtual ~RoomHost() = default;

    // Copy the room's current play layout into the grid (`openLayout` lays the layout a closed room
    // would have when open; rooms always pass false).
    virtual void fillCellListWithRoomInfo(RoomInfo* info, bool openLayout) = 0;
    // The burning room's fire moves on to its open neighbours.
    virtual void checkFireToNextRoom(RoomSprite* room) = 0;
    // Whether a character stands inside the room.
    virtual bool checkRoomContainCharacter(RoomSprite* room) = 0;

    // The host of a node placed under a layer of the host (node -> layer -> host), or null.
    static RoomHost* findFor(const engine::Node* node);
};
