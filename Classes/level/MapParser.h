#pragma once
// Reader of the level map ("LevelConfig.tmx"): each level is a tile layer "Level_<n>" whose tiles mark
// the lower-left cells of its rooms and an object group "Level_<n>" holding its items and characters;
// the map's and the layers' properties carry tuning values and texts. The developer build plays
// straight from it (LevelInfo1), and writeToCodeFile turns the whole map into the source text of the
// built-in level table.

#include <string>
#include <vector>
#include "characters/RunningSprite.h"

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/tmx/TMXTiledMap.h"
#include "level/GameDefines.h"
#include "level/LevelObjectConfig.h"

#include "characters/ObjectSprite.h"

class MapParser : public engine::Ref {
public:
    // Enumerator names by value, as the generated table spells them ("ROOM_TYPE::SQUARE_1").
    static const char* const LIST_OBJECT_TYPE[OBJECT_TYPE_COUNT];
    static const char* const LIST_ROOM_TYPE[ROOM_TYPE_COUNT];
    static const char* const LIST_ROOM_COLOR[ROOM_COLOR_COUNT];
    // Object keys a map object may set over its tile's defaults.
    static constexpr int OBJECT_PROPERTY_COUNT = 4;
    static const char* const listOverrideObjectProperty[OBJECT_PROPERTY_COUNT];
    // Character keys, the same way; three of them are read and ignored.
    // The character keys of a map are the running characters' own, in the same order.
    static constexpr int CHARACTER_PROPERTY_COUNT = RunningSprite::OVERRIDE_PROPERTY_COUNT;
    static const char* const* const listOverrideProperty;

    // Loads the map through the resource search paths (or from a path). A map that cannot be read
    // leaves the parser empty: no levels, every value at its default.
    explicit MapParser(const char* fileName);
    ~MapParser() override;
    // An autoreleased parser, or null (after the loader's log line) when the map cannot be read.
    static MapParser* create(const char* fileName);

    bool isLoaded() const { return _tiledMap != nullptr; }
    const std::string& getFileName() const { return _fileName; }
    engine::TMXTiledMap* getTiledMap() const { return _tiledMap; }

    // The tile layer "Level_<level>", or null.
    engine::TMXLayer* getConfigLayer(int level) const;
    // The level numbers of the map, ascending, each once.
    std::vector<int> getListLevel() const;
    // The rooms of a level: its layer's room tiles, row by row from the top row, left to right.
    std::vector<ROOM_CONFIG> getListRoomConfig(int level) const;
    // The objects of a level, built by the map factories, in the object group's order.
    engine::Vector<ObjectSprite*> getListObjects(int level) const;
    // The creation values of the same objects, as the generator writes them.
    std::vector<LevelObjectConfig> getListObjectConfigs(int level) const;

    // Tuning values: the map's properties, replaced by the level layer's own.
    engine::Vec2 getBaseSpeed(int level) const;
    float getFiringTime(int level) const;
    engine::Size getUnitSize(int level) const;
    engine::Size getGlobalUnitSize() const;
    // Texts of the level layer only; empty when missing.
    std::string getLevelTip(int level) const;
    std::string getLevelDescription(int level) const;

    // Replaces every occurrence of `search` in `text`, going on after each inserted replacement.
    static void ReplaceStringInPlace(std::string& text, const std::string& search,
                                     const std::string& replacement);

    // Where writeToCodeFile puts its files; "" (the default) means the current folder.
    void setOutputFolder(const std::string& folder) { _outputFolder = folder; }
    const std::string& getOutputFolder() const { return _outputFolder; }
    // Writes the built-in table's declarations and definitions for every level of the map into the
    // output folder. False, after "can not create file <path>", when a file cannot be written.
    bool writeToCodeFile(const char* declarationsFile, const char* definitionsFile) const;
    // The two texts writeToCodeFile writes.
    void generateCode(std::string& declarations, std::string& definitions) const;
    // The lines the last generateCode logged about the map (a value refused, a layer skipped, an
    // object left out): the generator fails when there is any, although what it wrote is sound.
    size_t getProblemCount() const { return _problemCount; }

private:
    // The value of a map-wide key, replaced by the level layer's; Null when neither has it.
    const engine::Value& getLevelValue(int level, const char* key) const;
    bool readObjectConfig(int level, const engine::ValueMap& object, LevelObjectConfig& config) const;
    std::string codeForLevel(int level) const;
    void generateCodeText(std::string& declarations, std::string& definitions) const;

    std::string _fileName;
    engine::TMXTiledMap* _tiledMap = nullptr;
    std::string _outputFolder;
    mutable size_t _problemCount = 0;
};
