#pragma once
// A level record of the built-in table: the literal values the level code generator wrote for one
// level, with its objects already built.

#include "level/LevelInfo.h"

class LevelInfo2 : public LevelInfo {
public:
    // Copies the rooms and shares every object (each gets a reference). Autoreleased.
    static LevelInfo2* create(int level, const std::vector<ROOM_CONFIG>& listRoom,
                              const engine::Vector<ObjectSprite*>& listObjects,
                              const engine::Point& baseSpeed, const std::string& tip, float firingTime);

    int getLevel() override { return _level; }
    std::vector<ROOM_CONFIG> getListRoomConfig() override { return _listRoom; }
    engine::Vector<ObjectSprite*> getListObjects() override { return _listObjects; }
    engine::Size getAbsoluteRatio() override { return _absoluteRatio; }
    engine::Vec2 getBaseSpeed() override { return _baseSpeed; }
    float getFiringTime() override { return _firingTime; }
    std::string getLevelTip() override { return _tip; }

private:
    LevelInfo2() = default;

    int _level = 0;
    std::vector<ROOM_CONFIG> _listRoom;
    engine::Vector<ObjectSprite*> _listObjects;
    engine::Vec2 _baseSpeed;
    std::string _tip;
    float _firingTime = 0.0f;
    engine::Size _absoluteRatio;
};
