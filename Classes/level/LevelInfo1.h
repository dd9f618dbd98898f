#pragma once
// A level record read straight from the level map, for the developer build: designers play a level as
// soon as they save the map, without regenerating the built-in table.

#include <string>
#include <vector>

#include "level/LevelInfo.h"
#include "level/MapParser.h"

class LevelInfo1 : public LevelInfo {
public:
    // Reads the level from the level map with a parser of its own. Null when the map cannot be read
    // or has no layer for that level. Autoreleased.
    static LevelInfo1* create(int level);

    // The map the records are read from: "LevelConfig.tmx" (found through the search paths) unless a
    // developer names another one.
    static void setMapFile(const std::string& fileName);
    static const std::string& getMapFile();

    ~LevelInfo1() override;

    int getLevel() override { return _level; }
    std::vector<ROOM_CONFIG> getListRoomConfig() override { return _listRoom; }
    // Built from the map on the first call, then shared.
    engine::Vector<ObjectSprite*> getListObjects() override;
    engine::Size getAbsoluteRatio() override { return engine::Size(); }
    engine::Vec2 getBaseSpeed() override { return _baseSpeed; }
    // Read from the map on every call.
    float getFiringTime() override;
    std::string getLevelTip() override { return _tip; }
    std::string getLevelDescription() const { return _description; }
    engine::Size getUnitSize() const { return _unitSize; }
    MapParser* getParser() const { return _parser; }

private:
    LevelInfo1() = default;

    int _level = 0;
    MapParser* _parser = nullptr;
    std::vector<ROOM_CONFIG> _listRoom;
    engine::Vec2 _baseSpeed;
    engine::Size _unitSize;
    std::string _description;
    std::string _tip;
    bool _objectsRead = false;
    engine::Vector<ObjectSprite*> _listObjects;
};
