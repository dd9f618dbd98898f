// The level map reader on small maps: the level list, where room tiles land on the grid, which values
// an object takes from its tile and which from itself, the generator's text, and bad maps.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameConstantsTestSupport.h"
#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "engine/EngineTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "level/LevelDump.h"
#include "level/LevelInfo1.h"
#include "level/MapParser.h"

namespace {

const std::string kLevels = enginetest::fixture("levels/levels.tmx");

class MapParserTest : public enginetest::EngineTest {
protected:
    // Several tests point LevelInfo1 at a fixture or a temporary map. The name is static, so it is
    // put back here before the next test runs.
    void TearDown() override {
        LevelInfo1::setMapFile("LevelConfig.tmx");
        EngineTest::TearDown();
    }
};

// Returns a plain bool so it fits EXPECT_TRUE and EXPECT_FALSE. An empty part counts as contained
// in whatever text is given.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(MapParserTest, LevelsComeInAscendingOrderAndTheGeneratedLookupFollowsIt) {
    engine::LogCapture capture;
    auto* parser = MapParser::create(kLevels.c_str());
    ASSERT_NE(parser, nullptr);
    // Layers stand in the order 3, Notes, 1, 20; the helper layer is no level, the object group of a
    // level 7 without a tile layer makes no level either.
    EXPECT_EQ(parser->getListLevel(), (std::vector<int>{1, 3, 20}));
    EXPECT_TRUE(capture.contains("\"Notes\" is not a level layer"));

    std::string declarations;
    std::string definitions;
    parser->generateCode(declarations, definitions);
    // The order is by number and not by text: as strings, "20" would come before "3". The whole
    // output is compared, so a declaration for the helper layer or for level 7 would fail here
    // too.
    EXPECT_EQ(
        declarations,
        "\tLevelInfo2 *getLevelInfo1();\n\tLevelInfo2 *getLevelInfo3();\n\tLevelInfo2 *getLevelInfo20();\n");
    // Searches for the case label together with its call, so a case that calls the function of
    // another level is not found.
    size_t case1 = definitions.find("\t\tcase 1:\n\t\t\tlevelInfo = getLevelInfo1(); break;\n");
    size_t case3 = definitions.find("\t\tcase 3:\n\t\t\tlevelInfo = getLevelInfo3(); break;\n");
    size_t case20 = definitions.find("\t\tcase 20:\n\t\t\tlevelInfo = getLevelInfo20(); break;\n");
    ASSERT_NE(case1, std::string::npos);
    EXPECT_LT(case1, case3);
    EXPECT_LT(case3, case20);
    EXPECT_LT(definitions.find("LevelInfo2 *LevelData::getLevelInfo1() {"),
              definitions.find("LevelInfo2 *LevelData::getLevelInfo3() {"));
    // Expected text of the generated default branch: an unknown number is logged and the switch is
    // left normally, so the function reaches its return statement instead of stopping the program.
    EXPECT_TRUE(contains(definitions,
                         "\t\tdefault:\n\t\t\tengine::log(\"LevelData: the built-in level table holds no "
                         "level %i\", level);\n\t\t\tbreak;\n\t}\n\treturn levelInfo;\n}\n\n"));
    EXPECT_FALSE(contains(definitions, "ASSERT")) << "no level number reaches an assertion";
}

TEST_F(MapParserTest, RoomTilesLandOnTheGridRowCountedFromTheBottom) {
    engine::LogCapture capture;
    auto* parser = MapParser::create(kLevels.c_str());
    ASSERT_NE(parser, nullptr);
    std::vector<ROOM_CONFIG> rooms = parser->getListRoomConfig(3);
    // Top tile row: grid row 25; bottom tile row: grid row 0 with the tile's angle 90.7 cut to 90. The
    // tile without properties and the one whose ROOM_TYPE is no number are skipped.
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].roomType, ROOM_TYPE::SQUARE_1);
    EXPECT_EQ(rooms[0].roomColor, ROOM_COLOR::BLUE);
    EXPECT_EQ(rooms[0].rowId, 25);
    EXPECT_EQ(rooms[0].columnId, 0);
    EXPECT_EQ(rooms[0].rotateAngle, 0);
    EXPECT_EQ(rooms[1].roomType, ROOM_TYPE::ROTATE_LINE);
    EXPECT_EQ(rooms[1].roomColor, ROOM_COLOR::TURQUOISE);
    EXPECT_EQ(rooms[1].rowId, 0);
    EXPECT_EQ(rooms[1].columnId, 3);
    EXPECT_EQ(rooms[1].rotateAngle, 90);

    std::vector<ROOM_CONFIG> level1 = parser->getListRoomConfig(1);
    ASSERT_EQ(level1.size(), 1u);
    // With 26 rows the top one is row 25, so row 22 is the fourth from the top: 25 - 3 = 22.
    EXPECT_EQ(level1[0].rowId, 22);
    EXPECT_EQ(level1[0].columnId, 2);
    // No tile layer, no rooms; no such level, nothing at all.
    EXPECT_TRUE(parser->getListRoomConfig(7).empty());
    // Level 7 has an object group but no tile layer, so there is no layer to return and the room
    // list above is empty. Callers of getConfigLayer have to expect null.
    EXPECT_EQ(parser->getConfigLayer(7), nullptr);
    EXPECT_TRUE(parser->getListRoomConfig(99).empty());
    EXPECT_TRUE(parser->getListObjectConfigs(20).empty());
}

TEST_F(MapParserTest, TuningValuesAndTextsTakeTheLayerOverTheMap) {
    auto* parser = MapParser::create(kLevels.c_str());
    ASSERT_NE(parser, nullptr);
    // Level 3 shows the two sources side by side: its Y is 2 where level 1 gets 1.22, while its X
    // is the 1.22 of the map. A layer can thus replace one value and leave its neighbour alone.
    EXPECT_FLOAT_EQ(parser->getBaseSpeed(3).x, 1.22f);
    EXPECT_FLOAT_EQ(parser->getBaseSpeed(3).y, 2.0f);
    EXPECT_FLOAT_EQ(parser->getBaseSpeed(1).y, 1.22f);
    EXPECT_FLOAT_EQ(parser->getFiringTime(20), 4.0f);
    // Level 20 has a width of 50 but still a height of 70, the same as the global unit: width and
    // height are looked up separately.
    EXPECT_FLOAT_EQ(parser->getUnitSize(20).width, 50.0f);
    EXPECT_FLOAT_EQ(parser->getUnitSize(20).height, 70.0f);
    EXPECT_FLOAT_EQ(parser->getGlobalUnitSize().width, 70.0f);
    // The parser hands out the tip as it stands, with plain quotes and a single backslash.
    // Escaping is left to the generator, so the developer build can show this text directly.
    EXPECT_EQ(parser->getLevelTip(3), "Say \"go\" \\ now");
    EXPECT_EQ(parser->getLevelTip(1), "");
    EXPECT_EQ(parser->getLevelDescription(20), "twenty");
}

TEST_F(MapParserTest, ObjectsTakeTheirTilesDefaultsAndTheirOwnValuesOverThem) {
    engine::LogCapture capture;
    auto* parser = MapParser::create(kLevels.c_str());
    ASSERT_NE(parser, nullptr);
    std::vector<LevelObjectConfig> objects = parser->getListObjectConfigs(3);
    // The object whose tile says ITEM_TYPE 99 is no kind of object: left out, with a line.
    ASSERT_EQ(objects.size(), 3u);
    // Counted and not just searched for, so the refusal must be reported exactly once for one
    // reading of the object list.
    EXPECT_EQ(capture.count("ITEM_TYPE 99 is no kind of object"), 1);

    EXPECT_EQ(objects[0].type, OBJECT_TYPE::STAIRS);
    EXPECT_EQ(objects[0].rotateAngle, 90);
    EXPECT_EQ(objects[0].x, 10.0f);
    EXPECT_EQ(objects[0].y, 100.0f);

    const LevelObjectConfig& man = objects[1];
    EXPECT_EQ(man.type, OBJECT_TYPE::RUNNING_MAN);
    EXPECT_TRUE(man.isFlipX);
    // A negative position is kept as it is and not cut to 0; the character starts left of the
    // map's edge.
    EXPECT_EQ(man.x, -3.0f);
    EXPECT_FLOAT_EQ(man.characterValues[LevelObjectConfig::SPEED_NORMAL_FACTOR], 1.3f);
    // The character's base speeds are those of its level, 1.22 and 2, as read by getBaseSpeed(3)
    // in the test before. The monster below has an X of 2 of its own, while its Y stays at the
    // level's 2.
    EXPECT_FLOAT_EQ(man.characterValues[LevelObjectConfig::BASE_SPEED_X], 1.22f);
    EXPECT_FLOAT_EQ(man.characterValues[LevelObjectConfig::BASE_SPEED_Y], 2.0f);
    EXPECT_FLOAT_EQ(man.characterValues[LevelObjectConfig::CHARACTER_SCALE_FACTOR], 0.2f);
    EXPECT_FLOAT_EQ(man.characterValues[LevelObjectConfig::DELAY_START_TIME], 0.0f);

    const LevelObjectConfig& monster = objects[2];
    EXPECT_EQ(monster.monsterLevel, 2);
    EXPECT_FLOAT_EQ(monster.characterValues[LevelObjectConfig::BASE_SPEED_X], 2.0f);
    EXPECT_FLOAT_EQ(monster.characterValues[LevelObjectConfig::BASE_SPEED_Y], 2.0f);

    std::string declarations;
    std::string definitions;
    parser->generateCode(declarations, definitions);
    // Positions are written with four decimals, the rest as a bool and ints. The three numbers
    // after the flip flag are the monster level, the neutral type and the angle.
    EXPECT_TRUE(contains(definitions,
                         "\tlistObjects.pushBack(ObjectSprite::create(Point(10.0000, 100.0000), "
                         "OBJECT_TYPE::STAIRS, false, 0, 0, 90));\n"));
    // Characters go through RunningSprite and carry fourteen values in place of the angle, in slot
    // order: delay 0, speeds 1.22 and 2, then the normal speed factor 1.3. The 0.2 in slot 8 is
    // the scale factor. A changed slot order would still compile in the generated code, so the
    // text is pinned in full.
    EXPECT_TRUE(
        contains(definitions,
                 "\tlistObjects.pushBack(RunningSprite::create(Point(-3.0000, 660.0000), "
                 "OBJECT_TYPE::RUNNING_MAN, true, 0, 0, 0.0000, 1.2200, 2.0000, 1.3000, 1.0000, 1.0000, "
                 "1.0000, 1.0000, 0.2000, 1.0000, 1.0000, 1.0000, 1.0000, 1.0000));\n"));
    // The variables are numbered by position in the room list from 0, so roomConfig1 is the second
    // room of level 3, the one on the bottom row.
    EXPECT_TRUE(contains(definitions,
                         "\troomConfig1.roomType = ROOM_TYPE::ROTATE_LINE;\n"
                         "\troomConfig1.roomColor = ROOM_COLOR::TURQUOISE;\n"
                         "\troomConfig1.rotateAngle = 90;\n\troomConfig1.rowId = 0;\n"
                         "\troomConfig1.columnId = 3;\n\tlistRoom.push_back(roomConfig1);\n\n"));
    // The tip's quote gets its backslash (and so does its backslash, or the literal would break).
    EXPECT_TRUE(contains(definitions,
                         "\n\tLevelInfo2 *levelInfo = LevelInfo2::create(3, listRoom, listObjects, "
                         "Point(1.2200, 2.0000), \"Say \\\"go\\\" \\\\ now\", 4.0000);"
                         "\n\treturn levelInfo;\n}\n\n"));

    // The developer build's record builds the same objects.
    LevelInfo1::setMapFile(kLevels);
    LevelInfo1* info = LevelInfo1::create(3);
    ASSERT_NE(info, nullptr);
    // Three objects, as in the config list above: the one with ITEM_TYPE 99 is dropped in the
    // developer build as well.
    EXPECT_EQ(info->getListObjects().size(), 3u);
    EXPECT_EQ(info->getLevelDescription(), "");
    // An object group by itself does not make a level here either, which agrees with the level
    // list of the parser.
    EXPECT_EQ(LevelInfo1::create(7), nullptr);
}

// The benchmarks' level holds what it promises: the largest building of the game.
TEST_F(MapParserTest, TheBenchmarkLevelHasTwelveRoomsEveryKindOfCharacterLaddersAndFire) {
    engine::LogCapture capture;
    // The path is joined by placing literals side by side, so the macro has to expand to a string
    // literal. The capture above is made first, so that it also sees lines logged while loading.
    auto* parser = MapParser::create(QUORRIDOR_RESOURCES_DIR "/../bench/levels/largest.tmx");
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->getListLevel(), std::vector<int>{1});
    EXPECT_EQ(parser->getListRoomConfig(1).size(), 12u);
    int men = 0, ladders = 0, fires = 0;
    std::vector<std::pair<int, int>> kinds;  // (monster level, neutral type) of the others
    for (const LevelObjectConfig& o : parser->getListObjectConfigs(1)) {
        if (o.type == OBJECT_TYPE::RUNNING_MAN) ++men;
        if (o.type == OBJECT_TYPE::LADDER || o.type == OBJECT_TYPE::LONG_LADDER) ++ladders;
        if (o.type == OBJECT_TYPE::FIRE) ++fires;
        // Monsters are stored as (level, 0) and neutrals as (0, type), so one list holds both
        // without mixing them up: (2, 0) is a level 2 monster, (0, 2) a neutral of type 2.
        if (o.type == OBJECT_TYPE::MONSTER) kinds.push_back({o.monsterLevel, 0});
        if (o.type == OBJECT_TYPE::NEUTRAL) kinds.push_back({0, o.neutralType});
    }
    EXPECT_EQ(men, 1);
    EXPECT_EQ(kinds.size(), 7u);
    // Five kinds must be present among the seven characters, which leaves two free to repeat a
    // kind or be another one. The first entry spells out std::pair because bare braces alone would
    // give the loop no type to deduce.
    for (const std::pair<int, int>& kind : {std::pair{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end())
            << kind.first << " " << kind.second;
    EXPECT_GE(ladders, 2);
    EXPECT_GE(fires, 1);
    // An empty log means the level was loaded and read without a single complaint, so a skipped
    // tile or a refused object cannot go unnoticed.
    EXPECT_EQ(capture.text(), "");
}

// The crowded benchmark level: sixteen characters of every kind, one of them the running man, in
// three rooms.
TEST_F(MapParserTest, TheCrowdedBenchmarkLevelHasSixteenCharactersInThreeRooms) {
    engine::LogCapture capture;
    auto* parser = MapParser::create(QUORRIDOR_RESOURCES_DIR "/../bench/levels/crowded.tmx");
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->getListLevel(), std::vector<int>{1});
    EXPECT_EQ(parser->getListRoomConfig(1).size(), 3u);
    int men = 0;
    std::vector<std::pair<int, int>> kinds;  // (monster level, neutral type) of the others
    for (const LevelObjectConfig& o : parser->getListObjectConfigs(1)) {
        if (o.type == OBJECT_TYPE::RUNNING_MAN) ++men;
        if (o.type == OBJECT_TYPE::MONSTER) kinds.push_back({o.monsterLevel, 0});
        if (o.type == OBJECT_TYPE::NEUTRAL) kinds.push_back({0, o.neutralType});
    }
    EXPECT_EQ(men, 1);
    EXPECT_EQ(kinds.size(), 15u);
    for (const std::pair<int, int>& kind : {std::pair{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end())
            << kind.first << " " << kind.second;
    EXPECT_EQ(capture.text(), "");
}

TEST_F(MapParserTest, ReplaceGoesOnAfterEachReplacement) {
    // The second case is the one that would not end if the search began again inside the inserted
    // text: "aaa" with "a" to "aa" must give six letters. An empty search string matches at each
    // position, so it has to leave the text unchanged. The first case is the escaping of quotes
    // the generator needs.
    struct Case {
        std::string text, search, replacement, expected;
    } cases[] = {
        {"a\"b\"", "\"", "\\\"", "a\\\"b\\\""},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
    };
    // Taken by non-const reference because the function changes the text inside the case itself.
    for (Case& c : cases) {
        MapParser::ReplaceStringInPlace(c.text, c.search, c.replacement);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST_F(MapParserTest, ABadMapFailsToLoadWithOneLineAndNoLevels) {
    for (const char* name :
         {"unknown_gid.tmx", "wrong_type.tmx", "truncated.tmx", "not_xml.tmx", "absent.tmx"}) {
        std::string path = enginetest::fixture(std::string("levels/") + name);
        engine::LogCapture capture;
        EXPECT_EQ(MapParser::create(path.c_str()), nullptr) << name;
        // The file name must occur once in the log: a bad map is reported, and the report is not
        // repeated by a second layer of the loader.
        EXPECT_EQ(capture.count(name), 1) << name << ":\n" << capture.text();

        // create() gives null for a bad map, so the parser is built directly to see how an
        // unloaded one answers. Its getters must stay callable and return empty lists or fallback
        // values.
        auto* parser = new MapParser(path.c_str());
        EXPECT_FALSE(parser->isLoaded());
        EXPECT_TRUE(parser->getListLevel().empty());
        EXPECT_TRUE(parser->getListRoomConfig(1).empty());
        EXPECT_TRUE(parser->getListObjects(1).empty());
        // Without a map the base speed is 0 but the unit size is still 70, so a caller cannot tell
        // from the unit size that loading failed. isLoaded() is the question to ask.
        EXPECT_EQ(parser->getBaseSpeed(1).x, 0.0f);
        EXPECT_EQ(parser->getUnitSize(1).width, 70.0f);
        EXPECT_EQ(parser->getLevelTip(1), "");
        // An unreadable map never replaces the table with an empty one.
        EXPECT_FALSE(parser->writeToCodeFile("a.inc", "b.inc"));
        // Made with new, so the test holds the reference and has to give it back.
        parser->release();

        LevelInfo1::setMapFile(path);
        EXPECT_EQ(LevelInfo1::create(1), nullptr) << name;
    }
}

// ---- maps written by the tests ---------------------------------------------------------------------

// A map of `rows` rows of `tile`-pixel tiles whose tiles carry `tiles` (<tile> elements, ids from 0, so
// gid = id + 1), then `layers` as written.
std::string smallMap(int rows, const std::string& tile, const std::string& tiles, const std::string& layers) {
    // The map carries both base speeds as 1.22, which is what characters in these maps fall back
    // to. The tile text goes into the map element alone; the tileset stays at 30 x 30, so a case
    // can change the map's tile size without touching the rest.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "width=\"4\" height=\"" +
           std::to_string(rows) + "\" " + tile +
           " infinite=\"0\">\n <properties><property name=\"BASE_SPEED_X\" type=\"float\" value=\"1.22\"/>"
           "<property name=\"BASE_SPEED_Y\" type=\"float\" value=\"1.22\"/></properties>\n"
           " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"30\" tileheight=\"30\" tilecount=\"4\" "
           "columns=\"4\">\n" +
           tiles + " </tileset>\n" + layers + "</map>\n";
}

// The tile size the parser accepts, as attributes ready to be placed in the map element.
const char* const kTiles30 = "tilewidth=\"30\" tileheight=\"30\"";

// A tile layer of 4 x 26 tiles, `gid` at (column, row) when given.
std::string tileLayer(const std::string& name, int gid = 0, int column = 0, int row = 0) {
    std::string csv;
    // Writes the cells from the top row down, 104 in all, with a comma before each but the first.
    // Zero is an empty cell in this format. The layer has 26 rows even when the map element states
    // another height.
    for (int r = 0; r < 26; ++r)
        for (int c = 0; c < 4; ++c)
            csv +=
                std::string(r || c ? "," : "") + (r == row && c == column && gid ? std::to_string(gid) : "0");
    return " <layer name=\"" + name + "\" width=\"4\" height=\"26\"><data encoding=\"csv\">" + csv +
           "</data></layer>\n";
}

// The group takes the same name as the tile layer of its level, for example "Level_1"; that is how
// the tests tie objects to a level.
std::string objectGroup(const std::string& name, const std::string& objects) {
    return " <objectgroup name=\"" + name + "\">\n" + objects + " </objectgroup>\n";
}

// Fixture for tests that write their own maps. Files go to a private temporary folder that is
// deleted with everything in it after the test, and expectBothBuildsAgree checks that the
// generator's view of a map and the developer build's sprites are the same.
class WrittenMapTest : public MapParserTest {
protected:
    void SetUp() override {
        MapParserTest::SetUp();
        // Must be an array and not a pointer to a literal: mkdtemp replaces the six X in place,
        // and the result is read from it two lines down.
        char pattern[] = "/tmp/quorridor-maps-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        // Map pixels one to one on the play field, so the developer build's objects read back exactly.
        CommonConstant::ABSOLUTION_RATIO = engine::Size(1.0f, 1.0f);
    }
    void TearDown() override {
        std::system(("rm -rf '" + _dir + "'").c_str());
        MapParserTest::TearDown();
    }
    std::string write(const std::string& text) {
        // The counter gives each map of a test its own name, map1.tmx, map2.tmx and so on, so a
        // later case does not write over the file an earlier parser was made from.
        std::string path = _dir + "/map" + std::to_string(++_count) + ".tmx";
        EXPECT_TRUE(engine::FileUtils::writeFileAtomically(path, text));
        return path;
    }
    // The objects of level 1 as the generator writes them and as the developer build builds them.
    void expectBothBuildsAgree(MapParser* parser, const std::string& path) {
        std::vector<LevelObjectConfig> configs = parser->getListObjectConfigs(1);
        // Needed before create(): LevelInfo1 takes no path and reads the file named here. The
        // fixture's TearDown resets it.
        LevelInfo1::setMapFile(path);
        LevelInfo1* info = LevelInfo1::create(1);
        // Ends this helper but not the test that called it, because a fatal assertion returns from
        // the function it stands in. The same goes for the size check below, which protects the
        // index into both lists.
        ASSERT_NE(info, nullptr);
        engine::Vector<ObjectSprite*> built = info->getListObjects();
        ASSERT_EQ(built.size(), configs.size());
        for (size_t i = 0; i < configs.size(); ++i) {
            LevelObjectConfig dev = LevelDump::describeObject(built.at(i));
            EXPECT_EQ(dev.type, configs[i].type) << i;
            EXPECT_EQ(dev.x, configs[i].x) << i;
            EXPECT_EQ(dev.y, configs[i].y) << i;
            // Other objects have no tuning values worth comparing, so for them type and position
            // decide. The position check depends on the ratio of 1 set in SetUp; another ratio
            // would scale what is read back.
            if (dev.isCharacter()) {
                EXPECT_EQ(dev.characterValues, configs[i].characterValues) << i;
            }
        }
    }

    std::string _dir;

private:
    int _count = 0;
    gametest::SavedGameConstants _saved;
};

// Rooms are placed from the top row down and objects from the map's real height: a map of another size
// is refused, naming the size found; so is a tile size no map could use.
TEST_F(WrittenMapTest, AMapOfAnotherSizeIsRefusedNamingTheSize) {
    struct Case {
        int rows;
        const char* tile;
        const char* logged;
    };
    // 25 and 27 sit on either side of the accepted 26 rows, so the rule is "equal" and not "at
    // least". The third case has the right rows with the wrong tile size, and the last uses the
    // largest int, which has its own message.
    const Case cases[] = {
        {25, kTiles30, "the map has 25 rows of 30 x 30 pixel tiles"},
        {27, kTiles30, "the map has 27 rows of 30 x 30 pixel tiles"},
        {26, "tilewidth=\"32\" tileheight=\"32\"", "the map has 26 rows of 32 x 32 pixel tiles"},
        {26, "tilewidth=\"2147483647\" tileheight=\"30\"", "tile size 2147483647 x 30 is implausibly large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        std::string path = write(smallMap(c.rows, c.tile, "", tileLayer("Level_1")));
        engine::LogCapture logs;
        EXPECT_EQ(MapParser::create(path.c_str()), nullptr);
        EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
        auto* parser = new MapParser(path.c_str());
        // Points at the temporary folder, so files written in spite of the refusal would land
        // there and be removed with it.
        parser->setOutputFolder(_dir);
        EXPECT_FALSE(parser->writeToCodeFile("a.inc", "b.inc"));
        parser->release();
    }
    // The counter-check: the same layer with 26 rows of 30 pixel tiles loads, so the refusals
    // above come from the size and not from something else in the written map.
    std::string good = write(smallMap(26, kTiles30, "", tileLayer("Level_1")));
    EXPECT_NE(MapParser::create(good.c_str()), nullptr);
}

// Positions no whole number in an int can hold count as 0 with a line in both builds; the generated
// text stays compilable, and the generator counts the problem.
TEST_F(WrittenMapTest, PositionsOutOfRangeAreZeroInBothBuildsAndCountAsProblems) {
    // The generator writes this kind through ObjectSprite::create, as checked below, so the
    // objects here are plain ones and not characters. The tile's id 0 is gid 1 on the objects.
    const char* const tiles =
        "  <tile id=\"0\"><properties><property name=\"ITEM_TYPE\" value=\"5\"/></properties></tile>\n";
    struct Case {
        const char* x;
        const char* y;
        float expectedX;
    };
    // The values fail at different limits: 1e39 is too large for a float, while 3e9 fits a float
    // but not an int, whose largest value is 2147483647. The last case puts the bad number in y
    // and keeps x at 40, so one bad coordinate does not wipe out the other.
    const Case cases[] = {{"1e300", "30", 0.0f},
                          {"1e39", "30", 0.0f},
                          {"3e9", "30", 0.0f},
                          {"-3e9", "30", 0.0f},
                          {"40", "1e39", 40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + ", " + c.y);
        std::string objects = std::string("  <object gid=\"1\" x=\"") + c.x + "\" y=\"" + c.y +
                              "\" width=\"30\" height=\"30\"/>\n";
        std::string path =
            write(smallMap(26, kTiles30, tiles, tileLayer("Level_1") + objectGroup("Level_1", objects)));
        auto* parser = MapParser::create(path.c_str());
        ASSERT_NE(parser, nullptr);
        // Starts after the map is loaded, so the line looked for below must come from generating
        // the code.
        engine::LogCapture logs;
        std::string declarations, definitions;
        parser->generateCode(declarations, definitions);
        EXPECT_TRUE(logs.contains("no whole number in range; 0 used")) << logs.text();
        EXPECT_GE(parser->getProblemCount(), 1u);
        std::vector<LevelObjectConfig> configs = parser->getListObjectConfigs(1);
        ASSERT_EQ(configs.size(), 1u);
        EXPECT_EQ(configs[0].x, c.expectedX);
        // An infinite float would be printed as "inf", which is no C++ literal, and the generated
        // file would not compile.
        EXPECT_FALSE(contains(definitions, "inf")) << definitions;
        EXPECT_TRUE(contains(definitions, "ObjectSprite::create(Point(")) << definitions;
        // 3e9 written with four decimals would be 3000000000.0000, which contains this run of
        // zeros before the point.
        EXPECT_FALSE(contains(definitions, "00000000.")) << "no huge literal: " << definitions;
        expectBothBuildsAgree(parser, path);
    }
    // A sound map has no problem to count.
    auto* parser = MapParser::create(kLevels.c_str());
    ASSERT_NE(parser, nullptr);
    std::string declarations, definitions;
    parser->generateCode(declarations, definitions);
    // The one problem is the object with ITEM_TYPE 99 that the generator leaves out.
    EXPECT_EQ(parser->getProblemCount(), 1u) << "levels.tmx has one object of no kind, and only that";
}

// An object's kind, its tuning values and its refusals are read by one reader for both builds.
TEST_F(WrittenMapTest, KindsAndSpeedsReadTheSameInBothBuilds) {
    struct Case {
        const char* kind;      // the tile's ITEM_TYPE, as text
        const char* property;  // one character key on the object, or none
        const char* value;
        OBJECT_TYPE expected;
        const char* logged;  // or ""
    };
    // The kind is read from the leading digits: "1e1" gives 1 and not 10, "6.9" gives 6, and "0x6"
    // stops at the x and gives 0, not the stairs that 6 stands for. The last two rows mark the
    // limit for a factor: 0 is refused with a line, 0.5 is accepted silently.
    const Case cases[] = {
        {"1e1", "", "", OBJECT_TYPE::RUNNING_MAN, ""},
        {"0x6", "", "", OBJECT_TYPE::UNDENTIFY, ""},
        {"6.9", "", "", OBJECT_TYPE::STAIRS, ""},
        {"1", "BASE_SPEED_Y", "0", OBJECT_TYPE::RUNNING_MAN,
         "\"BASE_SPEED_Y\" of the character of tile 1 is 0, not a speed"},
        {"1", "BASE_SPEED_X", "-1", OBJECT_TYPE::RUNNING_MAN,
         "\"BASE_SPEED_X\" of the character of tile 1 is -1, not a speed"},
        {"1", "SPEED_FALL_FACTOR", "0", OBJECT_TYPE::RUNNING_MAN,
         "\"SPEED_FALL_FACTOR\" of the character of tile 1 is 0"},
        {"1", "SPEED_FALL_FACTOR", "0.5", OBJECT_TYPE::RUNNING_MAN, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.property + "=" + c.value);
        std::string tiles =
            std::string("  <tile id=\"0\"><properties><property name=\"ITEM_TYPE\" value=\"") + c.kind +
            "\"/></properties></tile>\n";
        // An empty property name means the object gets no properties element of its own, so its
        // values come from elsewhere.
        std::string props = *c.property ? std::string("<properties><property name=\"") + c.property +
                                              "\" value=\"" + c.value + "\"/></properties>"
                                        : "";
        std::string objects =
            "  <object gid=\"1\" x=\"30\" y=\"60\" width=\"30\" height=\"30\">" + props + "</object>\n";
        std::string path =
            write(smallMap(26, kTiles30, tiles, tileLayer("Level_1") + objectGroup("Level_1", objects)));
        auto* parser = MapParser::create(path.c_str());
        ASSERT_NE(parser, nullptr);
        engine::LogCapture logs;
        std::vector<LevelObjectConfig> configs = parser->getListObjectConfigs(1);
        // Kind 0 still gives an object in the list, in contrast to ITEM_TYPE 99 in levels.tmx,
        // which is left out.
        ASSERT_EQ(configs.size(), 1u);
        EXPECT_EQ(configs[0].type, c.expected);
        // Runs for the refused values only. A refused speed falls back to the map's 1.22 and a
        // refused factor to 1. All three slots are checked each time, so refusing one value must
        // not disturb the other two.
        if (*c.logged) {
            EXPECT_TRUE(logs.contains(c.logged)) << logs.text();
            EXPECT_EQ(configs[0].characterValues[LevelObjectConfig::BASE_SPEED_X], 1.22f);
            EXPECT_EQ(configs[0].characterValues[LevelObjectConfig::BASE_SPEED_Y], 1.22f);
            EXPECT_EQ(configs[0].characterValues[LevelObjectConfig::SPEED_FALL_FACTOR], 1.0f);
        }
        expectBothBuildsAgree(parser, path);
    }
}

// Layers whose name the level lookup would never find, and a second layer of one level, are each
// said; the first layer of a level is the one used.
TEST_F(WrittenMapTest, MisspeltAndDuplicateLevelLayersAreSaidAndTheFirstIsKept) {
    // Tile id 0 is a room, so a layer that places gid 1 yields exactly one room, and its column
    // tells which layer it came from.
    const char* const tiles =
        "  <tile id=\"0\"><properties><property name=\"ROOM_TYPE\" value=\"1\"/></properties></tile>\n";
    struct Case {
        const char* what;
        std::string layers;
        std::vector<int> levels;
        const char* logged;
        int firstRoomColumn;  // of level 1, or -1
    };
    // The layer to be ignored has its room in column 2, the one to be kept in column 1 or 3.
    // Reading the wrong layer, or merging both, therefore shows in the column or in the number of
    // rooms. With "Level_01" alone, level 1 does not exist at all.
    const std::vector<Case> cases = {
        {"a leading zero",
         tileLayer("Level_01", 1, 2, 3),
         {},
         "layer \"Level_01\" is not spelt as level 1's layer",
         -1},
        {"beside the right spelling",
         tileLayer("Level_1", 1, 1, 3) + tileLayer("Level_001", 1, 2, 3),
         {1},
         "layer \"Level_001\" is not spelt",
         1},
        {"twice the same name",
         tileLayer("Level_1", 1, 3, 3) + tileLayer("Level_1", 1, 2, 3),
         {1},
         "a second layer \"Level_1\" is ignored",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = write(smallMap(26, kTiles30, tiles, c.layers));
        auto* parser = MapParser::create(path.c_str());
        ASSERT_NE(parser, nullptr);
        engine::LogCapture logs;
        EXPECT_EQ(parser->getListLevel(), c.levels);
        // The line must appear once from getListLevel alone; the rooms are read after this check.
        EXPECT_EQ(logs.count(c.logged), 1) << logs.text();
        std::vector<ROOM_CONFIG> rooms = parser->getListRoomConfig(1);
        // The -1 marks a case in which level 1 has no usable layer, so the room list must be empty
        // instead of holding the room of the misspelt one.
        if (c.firstRoomColumn < 0) {
            EXPECT_TRUE(rooms.empty());
        } else {
            ASSERT_EQ(rooms.size(), 1u);
            EXPECT_EQ(rooms[0].columnId, c.firstRoomColumn);
        }
    }
}

}  // namespace
