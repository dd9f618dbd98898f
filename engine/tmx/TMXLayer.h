#pragma once
// One tile layer of a tiled map, read as data: the level reader takes each level's grid of rooms
// from a layer's global tile ids and its tips from the layer's properties.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class TMXLayer : public Ref {
public:
    TMXLayer() = default;

    const std::string& getLayerName() const { return _name; }
    // Columns and rows.
    const Size& getLayerSize() const { return _layerSize; }
    bool isVisible() const { return _visible; }
    float getOpacity() const { return _opacity; }

    // The global tile id at (column, row counted from the top), flip bits removed; 0 for an empty
    // cell or a coordinate outside the layer. `flags`, when given, receives the flip bits alone.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;

    const ValueMap& getProperties() const { return _properties; }
    // Value::Null when the layer has no such property.
    const Value& getProperty(const std::string& name) const { return valueForKey(_properties, name); }

private:
    friend class TMXMapParser;

    std::string _name;
    Size _layerSize;
    bool _visible = true;
    float _opacity = 1.0f;
    ValueMap _properties;
    // Row-major from the top-left cell, flip bits kept as stored.
    std::vector<uint32_t> _tiles;
};

}  // namespace engine
