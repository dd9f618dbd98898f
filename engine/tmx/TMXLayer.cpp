/*
 * Finds one cell of a tile layer and splits its stored value into tile id and flip bits.
 */
#include "engine/tmx/TMXLayer.h"

#include "engine/tmx/TMXTileData.h"

namespace engine {

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const {
    if (flags) *flags = 0;
    // Written so that NaN fails too.
    if (!(tileCoordinate.x >= 0.0f && tileCoordinate.x < _layerSize.width && tileCoordinate.y >= 0.0f &&
          tileCoordinate.y < _layerSize.height))
        return 0;
    size_t column = static_cast<size_t>(tileCoordinate.x);
    size_t row = static_cast<size_t>(tileCoordinate.y);
    // Row by row: in a layer 10 wide, column 3 of row 2 is index 23.
    size_t index = row * static_cast<size_t>(_layerSize.width) + column;
    if (index >= _tiles.size()) return 0;
    uint32_t raw = _tiles[index];
    if (flags) *flags = raw & tmx::kFlagsMask;
    return tmx::stripFlags(raw);
}

}  // namespace engine
