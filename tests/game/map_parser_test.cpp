// The level map reader on small maps: the level list, where room tiles land on the grid, which values
// an object takes from its tile and which from itself, the generator's text, and bad maps.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "level/LevelInfo1.h"
#include "level/MapParser.h"

namespace {

const std::string kLevels = enginetest::fixture("levels/levels.tmx");

class MapParserTest : public enginetest::EngineTest {
protected:
    void TearDown() override {
        LevelInfo1::setMapFile("LevelConfig.tmx");
        EngineTest::TearDown();
    }
};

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
    EXPECT_EQ(
        declarations,
        "\tLevelInfo2 *getLevelInfo1();\n\tLevelInfo2 *getLevelInfo3();\n\tLevelInfo2 *getLevelInfo20();\n");
    size_t case1 = definitions.find("\t\tcase 1:\n\t\t\tlevelInfo = getLevelInfo1(); break;\n");
    size_t case3 = definitions.find("\t\tcase 3:\n\t\t\tlevelInfo = getLevelInfo3(); break;\n");
    size_t case20 = definitions.find("\t\tcase 20:\n\t\t\tlevelInfo = getLevelInfo20(); break;\n");
    ASSERT_NE(case1, std::string::npos);
    EXPECT_LT(case1, case3);
    EXPECT_LT(case3, case20);
    EXPECT_LT(definitions.find("LevelInfo2 *LevelData::getLevelInfo1() {"),
              definitions.find("LevelInfo2 *LevelData::getLevelInfo3() {"));
    EXPECT_TRUE(contains(definitions,
                         "\t\tdefault:\n\t\t\tENGINE_ASSERT(false, \"Wrong level\");\n\t}\n"
                         "\treturn levelInfo;\n}\n\n"));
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
    EXPECT_EQ(level1[0].rowId, 22);
    EXPECT_EQ(level1[0].columnId, 2);
    // No tile layer, no rooms; no such level, nothing at all.
    EXPECT_TRUE(parser->getListRoomConfig(7).empty());
    EXPECT_EQ(parser->getConfigLayer(7), nullptr);
    EXPECT_TRUE(parser->getListRoomConfig(99).empty());
    EXPECT_TRUE(parser->getListObjectConfigs(20).empty());
}

TEST_F(MapParserTest, TuningValuesAndTextsTakeTheLayerOverTheMap) {
    auto* parser = MapParser::create(kLevels.c_str());
    ASSERT_NE(parser, nullptr);
    EXPECT_FLOAT_EQ(parser->getBaseSpeed(3).x, 1.22f);
    EXPECT_FLOAT_EQ(parser->getBaseSpeed(3).y, 2.0f);
    EXPECT_FLOAT_EQ(parser->getBaseSpeed(1).y, 1.22f);
    EXPECT_FLOAT_EQ(parser->getFiringTime(20), 4.0f);
    EXPECT_FLOAT_EQ(parser->getUnitSize(20).width, 50.0f);
    EXPECT_FLOAT_EQ(parser->getUnitSize(20).height, 70.0f);
    EXPECT_FLOAT_EQ(parser->getGlobalUnitSize().width, 70.0f);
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
    EXPECT_EQ(capture.count("ITEM_TYPE 99 is no kind of object"), 1);

    EXPECT_EQ(objects[0].type, OBJECT_TYPE::STAIRS);
    EXPECT_EQ(objects[0].rotateAngle, 90);
    EXPECT_EQ(objects[0].x, 10.0f);
    EXPECT_EQ(objects[0].y, 100.0f);

    const LevelObjectConfig& man = objects[1];
    EXPECT_EQ(man.type, OBJECT_TYPE::RUNNING_MAN);
    EXPECT_TRUE(man.isFlipX);
    EXPECT_EQ(man.x, -3.0f);
    EXPECT_FLOAT_EQ(man.characterValues[LevelObjectConfig::SPEED_NORMAL_FACTOR], 1.3f);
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
    EXPECT_TRUE(contains(definitions,
                         "\tlistObjects.pushBack(ObjectSprite::create(Point(10.0000, 100.0000), "
                         "OBJECT_TYPE::STAIRS, false, 0, 0, 90));\n"));
    EXPECT_TRUE(
        contains(definitions,
                 "\tlistObjects.pushBack(RunningSprite::create(Point(-3.0000, 660.0000), "
                 "OBJECT_TYPE::RUNNING_MAN, true, 0, 0, 0.0000, 1.2200, 2.0000, 1.3000, 1.0000, 1.0000, "
                 "1.0000, 1.0000, 0.2000, 1.0000, 1.0000, 1.0000, 1.0000, 1.0000));\n"));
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
    EXPECT_EQ(info->getListObjects().size(), 3u);
    EXPECT_EQ(info->getLevelDescription(), "");
    EXPECT_EQ(LevelInfo1::create(7), nullptr);
}

// The benchmarks' level holds what it promises: the largest building of the game.
TEST_F(MapParserTest, TheBenchmarkLevelHasTwelveRoomsEveryKindOfCharacterLaddersAndFire) {
    engine::LogCapture capture;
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
        if (o.type == OBJECT_TYPE::MONSTER) kinds.push_back({o.monsterLevel, 0});
        if (o.type == OBJECT_TYPE::NEUTRAL) kinds.push_back({0, o.neutralType});
    }
    EXPECT_EQ(men, 1);
    EXPECT_EQ(kinds.size(), 7u);
    for (const std::pair<int, int>& kind : {std::pair{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end())
            << kind.first << " " << kind.second;
    EXPECT_GE(ladders, 2);
    EXPECT_GE(fires, 1);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(MapParserTest, ReplaceGoesOnAfterEachReplacement) {
    struct Case {
        std::string text, search, replacement, expected;
    } cases[] = {
        {"a\"b\"", "\"", "\\\"", "a\\\"b\\\""},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
    };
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
        EXPECT_EQ(capture.count(name), 1) << name << ":\n" << capture.text();

        auto* parser = new MapParser(path.c_str());
        EXPECT_FALSE(parser->isLoaded());
        EXPECT_TRUE(parser->getListLevel().empty());
        EXPECT_TRUE(parser->getListRoomConfig(1).empty());
        EXPECT_TRUE(parser->getListObjects(1).empty());
        EXPECT_EQ(parser->getBaseSpeed(1).x, 0.0f);
        EXPECT_EQ(parser->getUnitSize(1).width, 70.0f);
        EXPECT_EQ(parser->getLevelTip(1), "");
        // An unreadable map never replaces the table with an empty one.
        EXPECT_FALSE(parser->writeToCodeFile("a.inc", "b.inc"));
        parser->release();

        LevelInfo1::setMapFile(path);
        EXPECT_EQ(LevelInfo1::create(1), nullptr) << name;
    }
}

}  // namespace
