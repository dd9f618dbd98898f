/*
 * Loads small maps from the fixture folders or from XML held in a string, then checks what the map
 * object answers about layers, tilesets, properties and objects. Tests that open level.tmx by its
 * bare name set the search path first, since the name alone says nothing of the folder. Gids are
 * compared with the flip bits removed, and the flags are checked apart from them. Pointers and
 * sizes that later lines depend on use ASSERT, so a failed load ends the test before it
 * dereferences null. The failing loads must give null and also leave a log line that explains
 * them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/tmx/TMXTiledMap.h"

using namespace engine;

namespace {

class TMXTest : public enginetest::EngineTest {};

// The 4x3 layer every file in tmx/encodings holds, flip bits removed, row by row from the top.
const uint32_t kEncodedGrid[3][4] = {
    {1, 2, 0, 3},
    {4, 0, 5, 6},
    {1, 7, 2, 8},
};

// The five files differ in how the layer data is written, so one expected grid serves them all,
// and a decoder that drifts from the others fails under its own file name.
TEST_F(TMXTest, EveryDataEncodingReadsTheSameLayer) {
    const char* files[] = {"xml", "csv", "base64", "zlib", "gzip"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        TMXTiledMap* map = TMXTiledMap::create(std::string("tmx/encodings/") + name + ".tmx");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapSize(), Size(4, 3));
        EXPECT_EQ(map->getTileSize(), Size(30, 30));
        TMXLayer* layer = map->getLayer("Level_1");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLayerSize(), Size(4, 3));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Vec2 takes the column first while the array takes the row first: Vec2(3, 0) is
                // compared with kEncodedGrid[0][3], which is 3.
                EXPECT_EQ(layer->getTileGIDAt(Vec2(column, row)), kEncodedGrid[row][column])
                    << "column " << column << ", row " << row;
            }
        }
        // The flips are kept apart, not lost: (3, 0) is flipped horizontally, (2, 2) every way.
        uint32_t flags = 1;
        // flags starts at 1, which is no flip bit, so the exact comparison below also proves that
        // the call overwrites the variable: merging into it would give 0x80000001.
        EXPECT_EQ(layer->getTileGIDAt(Vec2(3, 0), &flags), 3u);
        EXPECT_EQ(flags, 0x80000000u);
        // The gid itself was compared in the loop above, so only the flags matter from here on.
        // 0xE0000000 is the horizontal, vertical and diagonal bits together: 0x80000000 +
        // 0x40000000 + 0x20000000.
        layer->getTileGIDAt(Vec2(2, 2), &flags);
        EXPECT_EQ(flags, 0xE0000000u);
        layer->getTileGIDAt(Vec2(0, 2), &flags);
        EXPECT_EQ(flags, 0x10000000u) << "the hexagonal rotation bit is a flag too";
        // An unflipped tile has to clear the variable, which still holds 0x10000000 from the call
        // before.
        layer->getTileGIDAt(Vec2(1, 0), &flags);
        EXPECT_EQ(flags, 0u);
    }
}

TEST_F(TMXTest, MapPropertiesKeepTheirTypesAndReadAsNumbersFromText) {
    FileUtils::getInstance()->setSearchPaths({"tmx/maps"});
    TMXTiledMap* map = TMXTiledMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getFilePath(), enginetest::fixture("tmx/maps/level.tmx"));
    // 5 columns by 4 rows of 30 x 30 tiles: 5 * 30 = 150 and 4 * 30 = 120.
    EXPECT_EQ(map->getMapSizeInPixels(), Size(150, 120));

    const Value& speedX = map->getProperty("BASE_SPEED_X");
    EXPECT_EQ(speedX.getType(), Value::Type::STRING) << "untyped values stay text";
    // The same text reads as 90 here and as 90.7 below, so the integer reading cuts the fraction
    // off and does not round up to 91.
    EXPECT_EQ(speedX.asInt(), 90);
    EXPECT_NEAR(speedX.asFloat(), 90.7f, 1e-4f);
    // A declared type decides how the value is stored, unlike the untyped speed above, though both
    // can be read as numbers.
    EXPECT_EQ(map->getProperty("BASE_SPEED_Y").getType(), Value::Type::INTEGER);
    EXPECT_EQ(map->getProperty("BASE_SPEED_Y").asInt(), 120);
    EXPECT_DOUBLE_EQ(map->getProperty("FIRING_TIME").asDouble(), 1.5);
    EXPECT_EQ(map->getProperty("IS_TEST").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(map->getProperty("IS_TEST").asBool());
    EXPECT_EQ(map->getProperty("UNIT_CELL_WIDTH").asInt(), 60);
    EXPECT_EQ(map->getProperty("NOTE").asString(), "first line\nsecond line");
    // A property may hold members of its own; they arrive as a nested ValueMap and are looked up
    // by key like the others.
    EXPECT_EQ(valueForKey(map->getProperty("SPAWN").asValueMap(), "column").asInt(), 2);
    // Null differs from 0 and from empty text, so a caller can tell a property without a value
    // from one that was set to zero.
    EXPECT_TRUE(map->getProperty("UNIT_CELL_HEIGHT").isNull());
}

TEST_F(TMXTest, LayersAreListedInFileOrderWithHiddenAndGroupedOnes) {
    FileUtils::getInstance()->setSearchPaths({"tmx/maps"});
    TMXTiledMap* map = TMXTiledMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    // The image layer is not a tile layer; the grouped one comes where the group stands.
    EXPECT_EQ(map->getLayerNames(), (std::vector<std::string>{"Level_1", "Level_2", "Level_3"}));
    // The name list and the layer list must agree in length, so hidden and grouped layers count in
    // both.
    ASSERT_EQ(map->getLayers().size(), 3u);
    EXPECT_EQ(map->getLayer("Level_4"), nullptr);
    EXPECT_EQ(map->getLayer("backdrop"), nullptr);

    TMXLayer* hidden = map->getLayer("Level_2");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    // Hiding a layer affects its visible flag only; its tiles are still decoded. (0, 0) and (4, 3)
    // are the first and last cells of the 5 x 4 grid.
    EXPECT_EQ(hidden->getTileGIDAt(Vec2(0, 0)), 7u);
    EXPECT_EQ(hidden->getTileGIDAt(Vec2(4, 3)), 1u);
    EXPECT_TRUE(map->getLayer("Level_1")->isVisible());
    EXPECT_FLOAT_EQ(map->getLayer("Level_3")->getOpacity(), 0.5f);
    EXPECT_EQ(map->getLayer("Level_3")->getTileGIDAt(Vec2(4, 3)), 2u);

    TMXLayer* level = map->getLayer("Level_1");
    EXPECT_EQ(level->getProperty("LEVEL_TIP").asString(), "Drag the room");
    EXPECT_TRUE(level->getProperty("LEVEL_DESCRIPTION").isNull());
    const uint32_t expected[4][5] = {{1, 2, 0, 0, 5}, {0, 2, 0, 0, 0}, {0, 0, 3, 0, 6}, {4, 0, 0, 8, 0}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(level->getTileGIDAt(Vec2(column, row)), expected[row][column]) << column << "," << row;
    }

    // NaN compares false with everything, so a test written as "x < 0 or x >= width" lets it
    // through, and converting it to an integer is undefined. The list also holds -0.5, which
    // truncates to the valid column 0, and 1e9, where row * 5 no longer fits in 32 bits.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // (5, 2) would wrap to the next row's first cell (gid 4) if only the cell index were checked.
    const Vec2 outside[] = {Vec2(-1, 0),    Vec2(5, 0),       Vec2(5, 2),   Vec2(0, 4),  Vec2(-0.5f, 0),
                            Vec2(0, -0.5f), Vec2(1e9f, 1e9f), Vec2(nan, 0), Vec2(0, nan)};
    for (const Vec2& at : outside) {
        // Starts nonzero so that the last check proves the flags are cleared for a cell outside
        // the layer too, not left as the caller had them.
        uint32_t flags = 7;
        EXPECT_EQ(level->getTileGIDAt(at, &flags), 0u) << at.x << "," << at.y;
        EXPECT_EQ(flags, 0u);
    }
}

TEST_F(TMXTest, TilePropertiesComeFromEmbeddedAndExternalTilesets) {
    // Loaded by name through a search path: the .tsx is found beside the map, not beside the process.
    FileUtils::getInstance()->setSearchPaths({"tmx/maps"});
    TMXTiledMap* map = TMXTiledMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    // Checked before the two at() calls below, which need both tilesets to be there.
    ASSERT_EQ(map->getTilesets().size(), 2u);
    TMXTilesetInfo* rooms = map->getTilesets().at(0);
    TMXTilesetInfo* characters = map->getTilesets().at(1);
    EXPECT_EQ(rooms->getName(), "rooms");
    EXPECT_EQ(rooms->getFirstGid(), 1u);
    EXPECT_EQ(rooms->getSourceFile(), "");
    EXPECT_EQ(characters->getName(), "characters");
    EXPECT_EQ(characters->getFirstGid(), 5u);
    EXPECT_EQ(characters->getSourceFile(), enginetest::fixture("tmx/maps/sets/characters.tsx"));
    // The image lies in sets/, the folder of the .tsx file, and not in the folder of the map that
    // refers to it.
    EXPECT_EQ(characters->getImagePath(), enginetest::fixture("tmx/maps/sets/characters.png"));
    // Four tiles from first gid 5 make this set own gids 5 to 8, which is why 9 belongs to nobody
    // in the lookups below.
    EXPECT_EQ(characters->getTileCount(), 4);
    EXPECT_EQ(valueForKey(characters->getProperties(), "KIND").asString(), "characters");

    // 4 and 5 are the two sides of the border between the sets. 0x80000008 is gid 8 with a flip
    // bit, so the bits must be removed before the ranges are compared.
    EXPECT_EQ(map->getTilesetForGID(4), rooms);
    EXPECT_EQ(map->getTilesetForGID(5), characters);
    EXPECT_EQ(map->getTilesetForGID(0x80000008u), characters);
    EXPECT_EQ(map->getTilesetForGID(9), nullptr);

    const ValueMap& room = map->getPropertiesForGID(1);
    EXPECT_EQ(valueForKey(room, "ROOM_TYPE").asInt(), 1);
    EXPECT_EQ(valueForKey(room, "ROOM_COLOR").asString(), "red");
    EXPECT_EQ(valueForKey(map->getPropertiesForGID(3), "ROTATE_ANGLE").asInt(), 90);
    // Gid 6 is local tile 1 of the characters set (6 - 5); properties are stored per tile of a
    // set, so the first gid has to be subtracted to find them.
    const ValueMap& hero = map->getPropertiesForGID(6);
    EXPECT_EQ(valueForKey(hero, "CHARACTER_TYPE").asInt(), 3);
    // The tile reads false here, while the object placed with the same gid in the next test reads
    // true: an object's value belongs to that object and does not change the tile's.
    EXPECT_FALSE(valueForKey(hero, "IS_FLIPX").asBool());
    EXPECT_EQ(valueForKey(map->getPropertiesForGID(8), "ITEM_TYPE").asInt(), 7);
    // Flip bits on the asked gid do not change which tile it is.
    EXPECT_EQ(map->getPropertiesForGID(0x60000006u), hero);

    // Tiles without properties, gid 0 and gids no tileset owns give an empty map.
    for (uint32_t gid : {2u, 5u, 0u, 9u, 1000u}) {
        // 2 and 5 are real tiles that carry no properties, while 0, 9 and 1000 lie outside both
        // sets; callers get the same empty map in either case.
        EXPECT_TRUE(map->getPropertiesForGID(gid).empty()) << gid;
    }
}

TEST_F(TMXTest, ObjectsCarryPositionFromTheBottomAndTheirOwnProperties) {
    FileUtils::getInstance()->setSearchPaths({"tmx/maps"});
    TMXTiledMap* map = TMXTiledMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getObjectGroups().size(), 3u);
    EXPECT_EQ(map->getObjectGroup("Level_9"), nullptr);
    ASSERT_NE(map->getObjectGroup("Level_3"), nullptr) << "object layers inside groups are listed";
    EXPECT_TRUE(map->getObjectGroup("Level_3")->getObjects().empty());
    // A hidden object group can still be found by name, as a hidden tile layer can.
    EXPECT_FALSE(map->getObjectGroup("Level_2")->isVisible());

    TMXObjectGroup* group = map->getObjectGroup("Level_1");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getProperty("HINT_COUNT").asInt(), 2);
    const ValueVector& objects = group->getObjects();
    // The indexing below reads elements 0 to 2, so the count must hold first.
    ASSERT_EQ(objects.size(), 3u);

    const ValueMap& hero = objects[0].asValueMap();
    EXPECT_EQ(valueForKey(hero, "name").asString(), "hero");
    EXPECT_EQ(valueForKey(hero, "type").asString(), "CHARACTER");
    EXPECT_EQ(valueForKey(hero, "id").asInt(), 1);
    EXPECT_FLOAT_EQ(valueForKey(hero, "x").asFloat(), 30.0f);
    // Stored y 90 is the tile object's bottom edge; 120 - 90 puts its lower-left corner at 30.
    EXPECT_FLOAT_EQ(valueForKey(hero, "y").asFloat(), 30.0f);
    EXPECT_FLOAT_EQ(valueForKey(hero, "width").asFloat(), 30.0f);
    EXPECT_FLOAT_EQ(valueForKey(hero, "height").asFloat(), 30.0f);
    // With its flip bit the gid would be 0x80000006, or 2147483654, which is too large for a
    // signed 32-bit integer; without it, 6 fits.
    EXPECT_EQ(valueForKey(hero, "gid").getType(), Value::Type::INTEGER);
    EXPECT_EQ(valueForKey(hero, "gid").asInt(), 6) << "the horizontal flip bit is stripped";
    EXPECT_TRUE(valueForKey(hero, "IS_FLIPX").asBool());
    EXPECT_EQ(valueForKey(hero, "HP").asInt(), 3);
    // An object without a rotation has no such key at all, so code that needs to know must ask
    // hasKey and not compare with 0.
    EXPECT_FALSE(hasKey(hero, "rotation"));

    const ValueMap& door = objects[1].asValueMap();
    EXPECT_EQ(valueForKey(door, "name").asString(), "door");
    EXPECT_EQ(valueForKey(door, "type").asString(), "ITEM")
        << "a class written by newer Tiled reads as the type";
    EXPECT_EQ(valueForKey(door, "class").asString(), "ITEM");
    // Tiled stores the top-left corner of an object that has no gid, unlike the tile object above,
    // whose stored y is its bottom edge.
    EXPECT_FLOAT_EQ(valueForKey(door, "y").asFloat(), 90.0f);
    EXPECT_FLOAT_EQ(valueForKey(door, "rotation").asFloat(), 90.0f);
    EXPECT_FALSE(hasKey(door, "gid"));

    const ValueMap& third = objects[2].asValueMap();
    EXPECT_EQ(valueForKey(third, "name").asString(), "");
    // This one is a tile object again, so 0 means its bottom edge lies on the map's lower border:
    // 120 - 120.
    EXPECT_FLOAT_EQ(valueForKey(third, "y").asFloat(), 0.0f);
    EXPECT_EQ(valueForKey(third, "gid").asInt(), 7);

    EXPECT_EQ(valueForKey(group->getObject("door"), "id").asInt(), 2);
    // An unknown name gives an empty map, so callers test empty() and not for null.
    EXPECT_TRUE(group->getObject("nobody").empty());
}

TEST_F(TMXTest, AMapIsFoundByPathAsWellAsByName) {
    // No search path is set in this test, so the map and its external tileset must both be found
    // from the path alone.
    TMXTiledMap* map = TMXTiledMap::create(enginetest::fixture("tmx/maps/level.tmx"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTilesets().size(), 2u);
    // Relative to the resource root, through no search path, the tileset still lies beside the map.
    ASSERT_NE(TMXTiledMap::create("tmx/maps/level.tmx"), nullptr);
}

TEST_F(TMXTest, BrokenMapsGiveNullAndSayWhy) {
    struct Case {
        const char* file;
        const char* logged;
    };
    // The text is a part of the expected log line, specific enough to tell one failure from
    // another. A 4 x 3 layer needs 12 gids of 4 bytes, 48 bytes in all; 44 bytes or 11 CSV tiles
    // are one tile short. 2147483647 is the largest signed 32-bit integer, so multiplying it by a
    // map width would overflow.
    const Case cases[] = {
        {"does_not_exist.tmx", "not found"},
        {"bad_xml.tmx", "malformed XML"},
        {"not_a_map.tmx", "not a <map>"},
        {"missing_map_width.tmx", "has no width attribute"},
        {"isometric.tmx", "orientation \"isometric\""},
        {"no_data.tmx", "has no <data>"},
        {"bad_base64.tmx", "not valid base64"},
        {"base64_too_short.tmx", "holds 44 bytes, the layer needs 48"},
        {"csv_too_short.tmx", "CSV data holds 11 tiles"},
        {"csv_bad_item.tmx", "\"five\""},
        {"too_many_xml_tiles.tmx", "more <tile> elements"},
        {"truncated_zlib.tmx", "truncated"},
        {"zlib_too_long.tmx", "more than the layer's 48 bytes"},
        {"gzip_too_short.tmx", "holds 44 bytes, the layer needs 48"},
        {"not_zlib.tmx", "corrupt"},
        {"zstd.tmx", "unsupported data compression \"zstd\""},
        {"gid_beyond_tilesets.tmx", "tile id 9 at column 3, row 2"},
        {"object_gid_beyond_tilesets.tmx", "tile id 20"},
        {"bad_typed_property.tmx", "typed float but holds \"soon\""},
        {"missing_tileset_file.tmx", "tileset file \"sets/nowhere.tsx\" not found"},
        {"malformed_tileset_file.tmx", "\"malformed.tsx\" is malformed XML"},
        {"huge_tile_size.tmx", "tile size 2147483647 x 30 is implausibly large"},
        {"huge_tileset_tile.tmx", "implausibly large: 30 x 1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Made anew for each case and before the load, so a line logged by an earlier file cannot
        // satisfy the checks of a later one.
        LogCapture logs;
        EXPECT_EQ(TMXTiledMap::create(std::string("tmx/broken/") + c.file), nullptr);
        EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
        // Also holds when the fault lies in a tileset file: the log has to name the map that was
        // being loaded, not only the .tsx.
        EXPECT_TRUE(logs.contains(c.file)) << "the line names the file: " << logs.text();
    }
}

TEST_F(TMXTest, MapsInMemoryResolveTilesetsBesideTheirNamedPath) {
    const std::string xml =
        "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"30\" tileheight=\"30\">"
        " <tileset firstgid=\"1\" source=\"sets/characters.tsx\"/>"
        " <layer name=\"Level_1\"><data encoding=\"csv\">2,4</data></layer>"
        "</map>";
    // The XML comes from the string; the path supplies the folder in which sets/characters.tsx is
    // looked up.
    TMXTiledMap* map = TMXTiledMap::createWithXML(xml, enginetest::fixture("tmx/maps/virtual.tmx"));
    ASSERT_NE(map, nullptr);
    // A layer without a size takes the map's.
    EXPECT_EQ(map->getLayer("Level_1")->getLayerSize(), Size(2, 1));
    // The first cell holds gid 2 and the set starts at 1 here, so this is local tile 1, the same
    // tile that level.tmx reaches as gid 6 with first gid 5. The first gid therefore comes from
    // the map and not from the shared .tsx.
    EXPECT_EQ(valueForKey(map->getPropertiesForGID(map->getLayer("Level_1")->getTileGIDAt(Vec2(0, 0))),
                          "CHARACTER_TYPE")
                  .asInt(),
              3);
    LogCapture logs;
    // The same XML named one folder higher looks for tmx/sets/characters.tsx instead; a tileset
    // that cannot be found fails the whole map.
    EXPECT_EQ(TMXTiledMap::createWithXML(xml, enginetest::fixture("tmx/virtual.tmx")), nullptr);
    EXPECT_TRUE(logs.contains("not found")) << logs.text();
}

TEST_F(TMXTest, AnObjectPropertyNeverReplacesTheObjectsOwnAttributes) {
    const std::string xml =
        "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"30\" tileheight=\"30\">"
        " <objectgroup name=\"Level_1\">"
        "  <object id=\"4\" name=\"box\" x=\"15\" y=\"45\">"
        "   <properties><property name=\"x\" value=\"999\"/><property name=\"SPEED\" value=\"2.5\"/>"
        "   </properties>"
        "  </object>"
        " </objectgroup>"
        "</map>";
    // Capturing starts before the load because the clash is reported while the object is being
    // read; unlike a broken map, this one still loads.
    LogCapture logs;
    TMXTiledMap* map = TMXTiledMap::createWithXML(xml, "memory.tmx");
    ASSERT_NE(map, nullptr);
    const ValueMap& box = map->getObjectGroup("Level_1")->getObject("box");
    EXPECT_FLOAT_EQ(valueForKey(box, "x").asFloat(), 15.0f);
    // The map is 2 rows of 30 pixels high and the object has no height: 60 - 45 - 0 = 15.
    EXPECT_FLOAT_EQ(valueForKey(box, "y").asFloat(), 15.0f);
    EXPECT_FLOAT_EQ(valueForKey(box, "width").asFloat(), 0.0f) << "an absent size is zero";
    // A property whose name clashes with no attribute is merged into the object's map and, though
    // untyped, reads as a number.
    EXPECT_FLOAT_EQ(valueForKey(box, "SPEED").asFloat(), 2.5f);
    // The ignored value 999 must leave a trace in the log, or a level designer would not learn why
    // it has no effect.
    EXPECT_TRUE(logs.contains("property \"x\"")) << logs.text();
}

}  // namespace
