#include "engine/tmx/TMXTiledMap.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/tmx/TMXMapParser.h"
#include "engine/tmx/TMXTileData.h"

namespace engine {

namespace {
const ValueMap kNoProperties;
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    if (path.empty()) {
        logWarning("TMXTiledMap: map file \"%s\" not found", tmxFile.c_str());
        return nullptr;
    }
    std::string xml;
    if (!FileUtils::readFile(path, xml)) {
        logWarning("TMXTiledMap: cannot read map file %s", path.c_str());
        return nullptr;
    }
    return createWithXML(xml, path);
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& mapPath) {
    auto* map = new TMXTiledMap();
    map->_filePath = mapPath;
    TMXMapParser parser(map, mapPath);
    if (!parser.parse(xml)) {
        // The map is not yet in the autorelease pool here, so it can be deleted directly.
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

std::vector<std::string> TMXTiledMap::getLayerNames() const {
    std::vector<std::string> names;
    names.reserve(_layers.size());
    for (TMXLayer* layer : _layers)
        names.push_back(layer->getLayerName());
    return names;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (TMXLayer* layer : _layers) {
        if (layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (TMXObjectGroup* group : _objectGroups) {
        if (group->getGroupName() == name) return group;
    }
    return nullptr;
}

TMXTilesetInfo* TMXTiledMap::getTilesetForGID(uint32_t gid) const {
    gid = tmx::stripFlags(gid);
    if (gid == 0) return nullptr;
    // Each set owns the ids from its firstgid up to the next set's; pick the closest start below.
    TMXTilesetInfo* best = nullptr;
    for (TMXTilesetInfo* tileset : _tilesets) {
        // The order of the tilesets does not matter: with sets starting at 1 and 101, gid 150
        // picks 101 either way.
        if (tileset->getFirstGid() <= gid && (!best || tileset->getFirstGid() > best->getFirstGid()))
            best = tileset;
    }
    // The closest set may still end too early: if the one at 101 has 20 tiles, gid 150 has no
    // owner.
    return best && best->ownsGid(gid) ? best : nullptr;
}

const ValueMap& TMXTiledMap::getPropertiesForGID(uint32_t gid) const {
    gid = tmx::stripFlags(gid);
    TMXTilesetInfo* tileset = getTilesetForGID(gid);
    // Tile properties are keyed by local id, so gid 105 in a set starting at 101 is tile 4.
    return tileset ? tileset->getTileProperties(gid - tileset->getFirstGid()) : kNoProperties;
}

}  // namespace engine
