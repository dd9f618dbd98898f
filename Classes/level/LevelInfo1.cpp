/*
 * Builds level records from the map file that setMapFile names. create checks that the map loads
 * and lists the level, then reads rooms, speed and texts at once. The parser stays with the
 * record, because objects and firing time are read later.
 */
#include "level/LevelInfo1.h"

#include <algorithm>

#include "characters/ObjectSprite.h"
#include "engine/base/Log.h"

namespace {
std::string& mapFile() {
    static std::string file = "LevelConfig.tmx";
    return file;
}
}  // namespace

void LevelInfo1::setMapFile(const std::string& fileName) {
    mapFile() = fileName;
}

const std::string& LevelInfo1::getMapFile() {
    return mapFile();
}

LevelInfo1* LevelInfo1::create(int level) {
    // The reference from new belongs to this function until the record takes it over, so both
    // early returns release it.
    auto* parser = new MapParser(mapFile().c_str());
    if (!parser->isLoaded()) {
        parser->release();
        return nullptr;
    }
    std::vector<int> levels = parser->getListLevel();
    if (std::find(levels.begin(), levels.end(), level) == levels.end()) {
        engine::log("LevelInfo1::create: the map %s has no level %i", mapFile().c_str(), level);
        parser->release();
        return nullptr;
    }
    auto* info = new LevelInfo1();
    info->_level = level;
    info->_parser = parser;
    info->_listRoom = parser->getListRoomConfig(level);
    info->_baseSpeed = parser->getBaseSpeed(level);
    info->_unitSize = parser->getUnitSize(level);
    info->_description = parser->getLevelDescription(level);
    info->_tip = parser->getLevelTip(level);
    info->autorelease();
    return info;
}

LevelInfo1::~LevelInfo1() {
    ENGINE_SAFE_RELEASE(_parser);
}

engine::Vector<ObjectSprite*> LevelInfo1::getListObjects() {
    // A flag rather than an empty list marks the reading as done, so a level without objects is
    // not read again.
    if (!_objectsRead) {
        _listObjects = _parser->getListObjects(_level);
        _objectsRead = true;
    }
    return _listObjects;
}

float LevelInfo1::getFiringTime() {
    return _parser->getFiringTime(_level);
}
