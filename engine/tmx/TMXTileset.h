#pragma once
// One tileset of a tiled map: which global ids it owns and the custom properties of its tiles. The
// level reader looks a cell's room, item and character settings up here; images are never loaded.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class TMXTilesetInfo : public Ref {
public:
    TMXTilesetInfo() = default;

    const std::string& getName() const { return _name; }
    uint32_t getFirstGid() const { return _firstGid; }
    // Number of tiles, or -1 when the file gives neither a count nor an image size.
    int getTileCount() const { return _tileCount; }
    const Size& getTileSize() const { return _tileSize; }
    // The .tsx file it came from, "" for a tileset written inside the map.
    const std::string& getSourceFile() const { return _sourceFile; }
    // Full path of the tileset image as named in the file (resolved beside that file; not loaded).
    const std::string& getImagePath() const { return _imagePath; }

    const ValueMap& getProperties() const { return _properties; }

    // True when the (flip-free) gid names a tile of this set.
    bool ownsGid(uint32_t gid) const;
    // Properties of the tile with this local id; an empty map when it has none.
    const ValueMap& getTileProperties(uint32_t localId) const;
    const std::unordered_map<uint32_t, ValueMap>& getAllTileProperties() const { return _tileProperties; }

private:
    friend class TMXMapParser;

    std::string _name;
    uint32_t _firstGid = 1;
    int _tileCount = -1;
    Size _tileSize;
    std::string _sourceFile;
    std::string _imagePath;
    ValueMap _properties;
    std::unordered_map<uint32_t, ValueMap> _tileProperties;
};

}  // namespace engine
