/*
 * Answers gid ownership and tile property lookups, with one shared empty map for misses.
 */
#include "engine/tmx/TMXTileset.h"

namespace engine {

namespace {
const ValueMap kNoProperties;
}

bool TMXTilesetInfo::ownsGid(uint32_t gid) const {
    if (gid < _firstGid) return false;
    // A negative count means unknown, leaving no upper bound.
    return _tileCount < 0 || gid - _firstGid < static_cast<uint32_t>(_tileCount);
}

const ValueMap& TMXTilesetInfo::getTileProperties(uint32_t localId) const {
    auto it = _tileProperties.find(localId);
    return it == _tileProperties.end() ? kNoProperties : it->second;
}

}  // namespace engine
