#pragma once
// Reads the XML of a .tmx map (and of the .tsx tilesets it names) into a TMXTiledMap. Internal to
// the tiled-map loader: TMXTiledMap::create is the way in.

#include <string>

#include "engine/base/Value.h"

namespace tinyxml2 {
class XMLElement;
}

namespace engine {

class TMXTiledMap;
class TMXTilesetInfo;

class TMXMapParser {
public:
    // `mapPath` names the map in log lines and is where relative tileset files are looked up.
    TMXMapParser(TMXTiledMap* map, const std::string& mapPath) : _map(map), _path(mapPath) {}

    // Fills the map; false (after one log line saying what is wrong) on any malformed input.
    bool parse(const std::string& xml);

private:
    using Element = tinyxml2::XMLElement;

    bool fail(const std::string& message);
    bool readMap(const Element* root);
    bool readLayersIn(const Element* parent);
    bool readTileset(const Element* element);
    bool readTilesetBody(const Element* element, TMXTilesetInfo* tileset, const std::string& filePath,
                         const std::string& where);
    bool readLayer(const Element* element);
    bool readObjectGroup(const Element* element);
    bool readObject(const Element* element, const std::string& where, ValueMap& object);
    bool readProperties(const Element* owner, const std::string& where, ValueMap& properties);
    bool checkGids();

    // Attribute readers: an absent optional attribute leaves `out` as it is; a present one must be
    // a whole number (or number) with nothing after it.
    bool intAttribute(const Element* element, const char* name, bool required, const std::string& where,
                      int& out);
    bool floatAttribute(const Element* element, const char* name, const std::string& where, float& out);

    TMXTiledMap* _map;
    std::string _path;
};

}  // namespace engine
