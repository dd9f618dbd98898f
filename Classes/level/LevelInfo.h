#pragma once
// A level record as the play scene reads it: the level number, where its rooms go, its items and
// characters, and its tuning values. Two kinds implement it: LevelInfo2, the built-in table's records,
// and LevelInfo1, read straight from the level map in the developer build.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "level/GameDefines.h"

#include "characters/ObjectSprite.h"

class LevelInfo : public engine::Ref {
public:
    ~LevelInfo() override = default;

    // The level number, from 1.
    virtual int getLevel() = 0;
    // A copy of the room placements, in the level's order.
    virtual std::vector<ROOM_CONFIG> getListRoomConfig() = 0;
    // A copy of the object list, in the level's order; every object stays shared with the record.
    virtual engine::Vector<ObjectSprite*> getListObjects() = 0;
    // Both kinds of record leave it at (0, 0).
    virtual engine::Size getAbsoluteRatio() = 0;
    virtual engine::Vec2 getBaseSpeed() = 0;
    // Seconds a burning room waits before setting fire to its neighbours.
    virtual float getFiringTime() = 0;
    // The tip shown with the level; may be empty.
    virtual std::string getLevelTip() = 0;

    // The grid unit of the device class in force: the tablet unit on tablets, the phone unit otherwise.
    static engine::Size getUnitSize();
    static engine::Size getGlobalUnitSize();
    // One tile of the level map, in map pixels.
    static engine::Size getTiltedSize();

protected:
    LevelInfo() = default;
};
