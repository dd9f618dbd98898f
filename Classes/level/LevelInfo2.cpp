/*
 * Packs values that are already built into a record; since the record is autoreleased, a caller
 * that keeps it past the current pool must retain it.
 */
#include "level/LevelInfo2.h"

#include "characters/ObjectSprite.h"

LevelInfo2* LevelInfo2::create(int level, const std::vector<ROOM_CONFIG>& listRoom,
                               const engine::Vector<ObjectSprite*>& listObjects,
                               const engine::Point& baseSpeed, const std::string& tip, float firingTime) {
    auto* info = new LevelInfo2();
    info->_level = level;
    info->_listRoom = listRoom;
    info->_listObjects = listObjects;
    info->_baseSpeed = baseSpeed;
    info->_tip = tip;
    info->_firingTime = firingTime;
    info->autorelease();
    return info;
}
