#pragma once
// A Tiled (.tmx) map read as data, never drawn: the developer build's level reader takes the level
// list, grids, objects and tuning values from it. Only orthogonal, finite maps are accepted; anything
// malformed makes create() log why and return null.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/tmx/TMXLayer.h"
#include "engine/tmx/TMXObjectGroup.h"
#include "engine/tmx/TMXTileset.h"

namespace engine {

class TMXTiledMap : public Ref {
public:
    // `tmxFile` is a name found through the FileUtils search paths, or a path. Autoreleased; null
    // (with a log line) when the file is missing or anything in it or its tilesets is malformed.
    static TMXTiledMap* create(const std::string& tmxFile);
    // The same from text in memory; tileset files are looked up beside `mapPath`.
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& mapPath);

    // The full path the map was read from.
    const std::string& getFilePath() const { return _filePath; }
    // Columns and rows.
    const Size& getMapSize() const { return _mapSize; }
    // One tile, in map pixels.
    const Size& getTileSize() const { return _tileSize; }
    Size getMapSizeInPixels() const {
        return Size(_mapSize.width * _tileSize.width, _mapSize.height * _tileSize.height);
    }

    const ValueMap& getProperties() const { return _properties; }
    // Value::Null when the map has no such property.
    const Value& getProperty(const std::string& name) const { return valueForKey(_properties, name); }

    // Tile layers in file order, hidden ones and those inside groups included.
    const Vector<TMXLayer*>& getLayers() const { return _layers; }
    std::vector<std::string> getLayerNames() const;
    // The first tile layer with that name, or null.
    TMXLayer* getLayer(const std::string& name) const;

    // Object layers in file order, those inside groups included.
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    TMXObjectGroup* getObjectGroup(const std::string& name) const;

    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    // The tileset owning the gid (flip bits ignored), or null.
    TMXTilesetInfo* getTilesetForGID(uint32_t gid) const;
    // The custom properties of a tile (flip bits ignored); an empty map for a tile without any,
    // for gid 0 and for a gid no tileset owns.
    const ValueMap& getPropertiesForGID(uint32_t gid) const;

private:
    friend class TMXMapParser;
    TMXTiledMap() = default;

    std::string _filePath;
    Size _mapSize;
    Size _tileSize;
    ValueMap _properties;
    Vector<TMXLayer*> _layers;
    Vector<TMXObjectGroup*> _objectGroups;
    Vector<TMXTilesetInfo*> _tilesets;
};

}  // namespace engine
