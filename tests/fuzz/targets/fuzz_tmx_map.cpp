// A level map as the developer build reads it: the Tiled reader (map, layers, tilesets, objects,
// properties) under the level reader, then every question the game and the table generator ask.

#include <sys/stat.h>

#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "level/MapParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    // The test map's external tileset, so a map naming "sets/characters.tsx" finds it.
    static const bool tileset = [] {
        std::string tsx;
        if (!engine::FileUtils::readFile(
                std::string(QUORRIDOR_FIXTURES_DIR) + "/tmx/maps/sets/characters.tsx", tsx))
            std::abort();
        mkdir((fuzzsupport::tempDir() + "/sets").c_str(), 0700);
        fuzzsupport::writeInput("sets/characters.tsx", reinterpret_cast<const uint8_t*>(tsx.data()),
                                tsx.size());
        return true;
    }();
    (void)tileset;
    const std::string path = fuzzsupport::writeInput("map.tmx", data, size);
    {
        MapParser parser(path.c_str());
        if (parser.isLoaded()) {
            (void)parser.getGlobalUnitSize();
            int asked = 0;
            for (int level : parser.getListLevel()) {
                if (++asked > 8) break;
                (void)parser.getConfigLayer(level);
                (void)parser.getListRoomConfig(level);
                (void)parser.getListObjectConfigs(level);
                (void)parser.getBaseSpeed(level);
                (void)parser.getFiringTime(level);
                (void)parser.getUnitSize(level);
                (void)parser.getLevelTip(level);
                (void)parser.getLevelDescription(level);
            }
            std::string declarations, definitions;
            parser.generateCode(declarations, definitions);
        }
    }
    engine::AutoreleasePool::getInstance()->drain();
    return 0;
}
