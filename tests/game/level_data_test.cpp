// The built-in level table: the four levels written out in the design match their records exactly, the
// committed generated texts are what the generator makes of the committed level map, and the compiled
// table holds the same records as the map read directly.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GameConstantsTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "level/LevelData.h"
#include "level/LevelDump.h"
#include "level/LevelInfo1.h"
#include "level/MapParser.h"

namespace {

// Both paths hang on the QUORRIDOR_RESOURCES_DIR macro, so the tests do not depend on the folder
// they are started from. kGenerated ends in a slash because the tests append bare file names to
// it.
const std::string kMap = std::string(QUORRIDOR_RESOURCES_DIR) + "/LevelConfig/LevelConfig.tmx";
const std::string kGenerated = std::string(QUORRIDOR_RESOURCES_DIR) + "/../Classes/level/generated/";

using Values = std::vector<float>;
// The thirteen values go to slots 1 to 13 of characterValues; slot 0 is the start delay, which
// character() takes separately. An index into this list is therefore one lower than the slot it
// ends up in: index 0 and 1 are the base speeds in slots 1 and 2.
const Values kRunningMan = {1.22f, 1.22f, 1, 0.8f, 1.05f, 0.7f, 3.55f, 0.218f, 1, 0.8f, 1.15f, 1, 1};
const Values kMonster1 = {1.22f, 1.22f, 1.1f, 0.8f, 1, 1, 3.5f, 0.3f, 1, 1, 1, 1, 1};
const Values kMonster2 = {1.22f, 1.22f, 1.1f, 0.8f, 1.1f, 1.55f, 3.5f, 0.2f, 1, 1, 1, 1, 1};

// Sets the five fields a plain object needs and leaves the monster level, neutral type and
// character values at the defaults of LevelObjectConfig. Stairs turned by 90 degrees have to pass
// the flip flag too, since the angle comes last.
LevelObjectConfig item(OBJECT_TYPE type, float x, float y, bool flip = false, int angle = 0) {
    LevelObjectConfig o;
    o.type = type;
    o.x = x;
    o.y = y;
    o.isFlipX = flip;
    o.rotateAngle = angle;
    return o;
}

// A character with its start delay followed by values 2..14.
LevelObjectConfig character(OBJECT_TYPE type, float x, float y, int monsterLevel, float delay,
                            const Values& rest) {
    LevelObjectConfig o = item(type, x, y);
    o.monsterLevel = monsterLevel;
    o.characterValues[0] = delay;
    // Shifts by one past the delay: rest[0] goes to slot 1 and rest[12] to slot 13. The loop does
    // not check the size of characterValues, so rest must not be longer than the thirteen values
    // that follow the delay.
    for (size_t i = 0; i < rest.size(); ++i)
        o.characterValues[i + 1] = rest[i];
    return o;
}

// Works on its own copy, so the shared value lists stay as they are and calls can be nested.
// with(with(kRunningMan, 0, 1), 1, 1) gives the running man with both base speeds at 1 instead of
// 1.22. The index must lie inside the list.
Values with(Values values, size_t index, float value) {
    values[index] = value;
    return values;
}

// One level as written by hand. The order inside rooms and objects counts, because the comparison
// goes index by index: the same objects in another order fail the test.
struct ExpectedLevel {
    int level;
    engine::Vec2 baseSpeed;
    std::string tip;
    std::vector<ROOM_CONFIG> rooms;
    std::vector<LevelObjectConfig> objects;
};

// Takes the row before the column, so the trailing 22, 5 in a call means row 22, column 5.
// Swapping them still compiles, as both are plain ints.
ROOM_CONFIG room(ROOM_TYPE type, ROOM_COLOR color, int angle, int row, int column) {
    ROOM_CONFIG r;
    r.roomType = type;
    r.roomColor = color;
    r.rotateAngle = angle;
    r.rowId = row;
    r.columnId = column;
    return r;
}

using R = ROOM_TYPE;
using C = ROOM_COLOR;
using O = OBJECT_TYPE;

// The tips are compared character for character, including the curly quotes and the trailing space
// of level 1. Level 1 is the one with base speed 1, so its characters override the 1.22 in the
// shared lists; level 57 raises index 2 of the running man, slot 3, to 1.3.
std::vector<ExpectedLevel> expectedLevels() {
    return {
        {1,
         {1, 1},
         "\u201c Rooms can be swaped for each other \u201d ",
         {room(R::SQUARE_1, C::BLUE, 0, 22, 2), room(R::SQUARE_2, C::YELLOW, 0, 22, 5),
          room(R::SQUARE_3, C::RED, 0, 22, 8)},
         {item(O::STAIRS, 151, 658, true), item(O::STAIRS, 241, 659),
          character(O::RUNNING_MAN, 30, 660, 0, 0, with(with(kRunningMan, 0, 1), 1, 1)),
          item(O::KEY, 336, 663), character(O::MONSTER, 0, 659, 1, 1, with(with(kMonster1, 0, 1), 1, 1))}},
        {38,
         {1.22f, 1.22f},
         "\u201c This room can be rotated around round corner. \u201d",
         {room(R::SQUARE_3, C::BLUE, 0, 22, 2), room(R::SQUARE_2, C::RED, 0, 22, 8),
          room(R::SQUARE_1, C::RED, 0, 19, 2), room(R::ROTATE_RECTANGULAR_1, C::TURQUOISE, 270, 19, 5),
          room(R::SQUARE_5, C::BLUE, 0, 19, 8)},
         {character(O::RUNNING_MAN, 25, 660, 0, 0, kRunningMan), item(O::KEY, 333, 691),
          character(O::MONSTER, -1, 661, 2, 3, kMonster2), item(O::STAIRS, 151, 573, false, 90),
          item(O::STAIRS, 59, 660)}},
        {57,
         {1.22f, 1.22f},
         "Turn on the light first, sir.",
         {room(R::SQUARE_1, C::BLACK, 0, 22, 2), room(R::SQUARE_1, C::RED, 0, 22, 5),
          room(R::SQUARE_5, C::BLUE, 0, 22, 8), room(R::SQUARE_4, C::TURQUOISE, 0, 19, 2),
          room(R::SQUARE_2, C::YELLOW, 0, 19, 5), room(R::SQUARE_3, C::TURQUOISE, 0, 19, 8)},
         {item(O::SWITCH, 178, 679), item(O::HIBERNATE_LIGHT, 179, 599),
          character(O::RUNNING_MAN, 25, 658, 0, 0, with(kRunningMan, 2, 1.3f)), item(O::KEY, 31, 568),
          item(O::STAIRS, 153, 569, true), item(O::STAIRS, 237, 569),
          character(O::MONSTER, 8, 659, 1, 6, kMonster1), item(O::LIGHT, 90, 716)}},
        {114,
         {1.22f, 1.22f},
         "\"Fire and it will spread\"",
         {room(R::SQUARE_1, C::BLACK, 0, 22, 2), room(R::SQUARE_5, C::WHITE, 0, 22, 5),
          room(R::SQUARE_1, C::BLACK, 0, 22, 8), room(R::SQUARE_3, C::BLUE, 0, 19, 2),
          room(R::SQUARE_7, C::RED, 0, 19, 5), room(R::SQUARE_2, C::BLUE, 0, 19, 8),
          room(R::SQUARE_1, C::BLACK, 0, 16, 2), room(R::SQUARE_1, C::BLACK, 0, 16, 5),
          room(R::SQUARE_4, C::BLACK, 0, 16, 8)},
         {character(O::RUNNING_MAN, 29, 664, 0, 0, kRunningMan), item(O::LIGHT, 89, 717),
          item(O::LIGHT, 271, 717), item(O::FIRE, 150, 570), item(O::STAIRS, 242, 570, true),
          item(O::STAIRS, 58, 569), item(O::LIGHT, 90, 539), item(O::LIGHT, 178, 542),
          item(O::KEY, 28, 479)}},
    };
}

// Text for failure messages, not for comparing. std::to_string prints six decimals, so two
// character values that differ further down look the same here although expectSameObject tells
// them apart.
std::string describe(const LevelObjectConfig& o) {
    // The type is used directly as an index into the name list, so it has to be one of the kinds
    // listed there.
    std::string text = MapParser::LIST_OBJECT_TYPE[static_cast<int>(o.type)];
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, " (%g, %g) flip %d monster %d neutral %d angle %d", o.x, o.y,
                  o.isFlipX, o.monsterLevel, o.neutralType, o.rotateAngle);
    text += buffer;
    if (o.isCharacter())
        for (float v : o.characterValues)
            text += " " + std::to_string(v);
    return text;
}

void expectSameObject(const LevelObjectConfig& expected, const LevelObjectConfig& actual,
                      const std::string& where) {
    // Floats are compared exactly, without a tolerance. What else counts depends on the kind: a
    // character is judged by its value list and its angle is ignored, another object is judged by
    // its angle and its value list is ignored.
    bool same = expected.type == actual.type && expected.x == actual.x && expected.y == actual.y &&
                expected.isFlipX == actual.isFlipX && expected.monsterLevel == actual.monsterLevel &&
                expected.neutralType == actual.neutralType &&
                (expected.isCharacter() ? expected.characterValues == actual.characterValues
                                        : expected.rotateAngle == actual.rotateAngle);
    EXPECT_TRUE(same) << where << "\n expected " << describe(expected) << "\n actual   " << describe(actual);
}

void expectSameRooms(const std::vector<ROOM_CONFIG>& expected, const std::vector<ROOM_CONFIG>& actual,
                     const std::string& where) {
    // Lists of different length end this helper before the loop could index past the shorter one.
    // ASSERT_EQ returns from the helper alone, so the calling test still goes on to compare the
    // objects.
    ASSERT_EQ(expected.size(), actual.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        const ROOM_CONFIG& e = expected[i];
        const ROOM_CONFIG& a = actual[i];
        EXPECT_TRUE(e.roomType == a.roomType && e.roomColor == a.roomColor &&
                    e.rotateAngle == a.rotateAngle && e.rowId == a.rowId && e.columnId == a.columnId)
            << where << " room " << i << ": " << MapParser::LIST_ROOM_TYPE[static_cast<int>(a.roomType)]
            << " " << MapParser::LIST_ROOM_COLOR[static_cast<int>(a.roomColor)] << " " << a.rotateAngle
            << " row " << a.rowId << " column " << a.columnId;
    }
}

// Reads the configs back from the sprites the record has built, so a comparison covers what
// creating the sprites did with the values and not just the numbers passed in.
std::vector<LevelObjectConfig> objectsOf(LevelInfo* info) {
    std::vector<LevelObjectConfig> configs;
    for (ObjectSprite* object : info->getListObjects())
        configs.push_back(LevelDump::describeObject(object));
    return configs;
}

std::string readText(const std::string& path) {
    std::string text;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failed read the test is already marked failed and goes on with whatever the
    // string holds.
    EXPECT_TRUE(engine::FileUtils::readFile(path, text)) << path;
    return text;
}

class LevelDataTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The player's build, and map pixels one to one on the play field: the records' positions
        // then read back exactly, whatever a test run before this one launched.
        CommonConstant::isTestVersion = false;
        CommonConstant::ABSOLUTION_RATIO = engine::Size(1.0f, 1.0f);
    }
    void TearDown() override {
        // The map file name is static state of LevelInfo1 and outlives the test. Without this
        // reset, a test that pointed it at kMap would hand that path on to the next test in the
        // same process.
        LevelInfo1::setMapFile("LevelConfig.tmx");
        EngineTest::TearDown();
    }
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so its
    // lifetime encloses the changes SetUp and the test bodies make to CommonConstant.
    gametest::SavedGameConstants _saved;
};

TEST_F(LevelDataTest, TheFourWrittenOutLevelsMatchTheBuiltInTable) {
    LevelData data;
    for (const ExpectedLevel& expected : expectedLevels()) {
        std::string where = "level " + std::to_string(expected.level);
        LevelInfo2* info = data.getLevelInfo(expected.level);
        // Stops the test at the first level without a record, since the lines below dereference
        // info.
        ASSERT_NE(info, nullptr) << where;
        EXPECT_EQ(info->getLevel(), expected.level);
        EXPECT_EQ(info->getBaseSpeed().x, expected.baseSpeed.x) << where;
        EXPECT_EQ(info->getBaseSpeed().y, expected.baseSpeed.y) << where;
        EXPECT_EQ(info->getFiringTime(), 4.0f) << where;
        EXPECT_EQ(info->getLevelTip(), expected.tip) << where;
        EXPECT_EQ(info->getAbsoluteRatio().width, 0.0f);
        expectSameRooms(expected.rooms, info->getListRoomConfig(), where);
        std::vector<LevelObjectConfig> objects = objectsOf(info);
        ASSERT_EQ(objects.size(), expected.objects.size()) << where;
        for (size_t i = 0; i < objects.size(); ++i)
            expectSameObject(expected.objects[i], objects[i], where + " object " + std::to_string(i));
    }
}

TEST_F(LevelDataTest, NumbersOutsideTheTableGiveNoRecordAndEveryCallBuildsAFreshOne) {
    LevelData data;
    EXPECT_EQ(LevelData::getMaxLevel(), 135);
    // A missing level is an answer with a line, never an assertion (a debug build would stop there).
    // Outside the game's levels, and (while the table still lacks any) a level it does not hold.
    std::vector<int> absent = {0, -1, 136, 10000};
    for (int level = 1; level <= 135; ++level) {
        if (!LevelData::holdsLevel(level)) {
            absent.push_back(level);
            break;
        }
    }
    for (int level : absent) {
        engine::LogCapture logs;
        EXPECT_EQ(data.getLevelInfo(level), nullptr) << level;
        EXPECT_TRUE(logs.contains("holds no level " + std::to_string(level))) << logs.text();
    }

    LevelInfo2* first = data.getLevelInfo(57);
    LevelInfo2* second = data.getLevelInfo(57);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    auto a = first->getListObjects();
    auto b = second->getListObjects();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NE(a.at(i), b.at(i));
    // The copy handed out shares the record's objects.
    EXPECT_EQ(first->getListObjects().at(0), a.at(0));
    EXPECT_GE(a.at(0)->getReferenceCount(), 2u);
}

TEST_F(LevelDataTest, CommittedTextsAreTheGeneratorsOutputForTheCommittedMap) {
    auto* parser = MapParser::create(kMap.c_str());
    ASSERT_NE(parser, nullptr);
    std::string declarations;
    std::string definitions;
    parser->generateCode(declarations, definitions);
    // An exact text comparison: a changed space or line break in the generator fails it just like
    // a changed value. After a change to the map or to the generator the .inc files have to be
    // generated again.
    EXPECT_EQ(declarations, readText(kGenerated + "LevelDataDeclarations.inc"))
        << "the level table is out of date: run `make levels`";
    EXPECT_EQ(definitions, readText(kGenerated + "LevelDataDefinitions.inc"))
        << "the level table is out of date: run `make levels`";

    // writeToCodeFile writes the same two texts into the folder it is given.
    std::string folder = ::testing::TempDir() + "level_codegen_" + std::to_string(::getpid());
    ASSERT_TRUE(engine::FileUtils::createDirectories(folder));
    parser->setOutputFolder(folder);
    ASSERT_TRUE(parser->writeToCodeFile("a.inc", "b.inc"));
    EXPECT_EQ(readText(folder + "/a.inc"), declarations);
    EXPECT_EQ(readText(folder + "/b.inc"), definitions);
    // The two files go first, because std::remove deletes a folder only when it is empty.
    std::remove((folder + "/a.inc").c_str());
    std::remove((folder + "/b.inc").c_str());
    std::remove(folder.c_str());

    // A folder that cannot be made (a file stands there): one clear line, and the second file is not tried.
    parser->setOutputFolder(kMap);
    engine::LogCapture capture;
    EXPECT_FALSE(parser->writeToCodeFile("a.inc", "b.inc"));
    // The first count finds the line for a.inc, the second finds such a line for whatever file.
    // Both being 1 shows that the line for a.inc is the only one, so b.inc was not attempted.
    EXPECT_EQ(capture.count("can not create file " + kMap + "/a.inc"), 1);
    EXPECT_EQ(capture.count("can not create file"), 1);
}

// The numbers of the level sources (levels/level_NNN.json beside the map), in order: the map holds
// those levels and no other.
std::vector<int> levelsOfTheSources() {
    std::vector<int> levels;
    const std::filesystem::path folder =
        std::filesystem::path(QUORRIDOR_RESOURCES_DIR) / "LevelConfig" / "levels";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 14 && name.rfind("level_", 0) == 0 && name.substr(9) == ".json")
            levels.push_back(std::stoi(name.substr(6, 3)));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

TEST_F(LevelDataTest, CompiledTableHoldsWhatTheMapHolds) {
    LevelInfo1::setMapFile(kMap);
    auto* parser = MapParser::create(kMap.c_str());
    ASSERT_NE(parser, nullptr);
    std::vector<int> levels = parser->getListLevel();
    // The map holds one level for each source file, the four given levels among them.
    EXPECT_EQ(levels, levelsOfTheSources());
    for (int given : {1, 38, 57, 114})
        EXPECT_NE(std::find(levels.begin(), levels.end(), given), levels.end()) << "level " << given;
    int missing = 1;
    while (std::find(levels.begin(), levels.end(), missing) != levels.end())
        ++missing;
    LevelData data;
    for (int level : levels) {
        std::string where = "level " + std::to_string(level);
        LevelInfo2* table = data.getLevelInfo(level);
        LevelInfo1* map = LevelInfo1::create(level);
        ASSERT_TRUE(table && map) << where;
        EXPECT_EQ(table->getLevel(), map->getLevel());
        EXPECT_EQ(table->getBaseSpeed().x, map->getBaseSpeed().x) << where;
        EXPECT_EQ(table->getBaseSpeed().y, map->getBaseSpeed().y) << where;
        EXPECT_EQ(table->getFiringTime(), map->getFiringTime()) << where;
        EXPECT_EQ(table->getLevelTip(), map->getLevelTip()) << where;
        expectSameRooms(table->getListRoomConfig(), map->getListRoomConfig(), where);
        std::vector<LevelObjectConfig> fromTable = objectsOf(table);
        std::vector<LevelObjectConfig> fromMap = objectsOf(map);
        ASSERT_EQ(fromTable.size(), fromMap.size()) << where;
        for (size_t i = 0; i < fromTable.size(); ++i)
            expectSameObject(fromTable[i], fromMap[i], where + " object " + std::to_string(i));
        // The map's objects are read once and then shared.
        EXPECT_EQ(map->getListObjects().at(0), map->getListObjects().at(0));
        EXPECT_EQ(LevelDump::toJson(table), LevelDump::toJson(map)) << where;
    }
    EXPECT_EQ(LevelInfo1::create(missing), nullptr) << "level " << missing;
}

TEST_F(LevelDataTest, DumpGivesTheRecordAsJson) {
    std::string json;
    std::string error;
    ASSERT_TRUE(LevelDump::dumpLevel(1, json, error)) << error;
    EXPECT_EQ(
        json,
        "{\"level\":1,\"baseSpeed\":[1,1],\"firingTime\":4,\"tip\":\"\u201c Rooms can be swaped for each "
        "other "
        "\u201d \",\"rooms\":[{\"type\":\"SQUARE_1\",\"color\":\"BLUE\",\"angle\":0,\"row\":22,\"column\":2},"
        "{\"type\":\"SQUARE_2\",\"color\":\"YELLOW\",\"angle\":0,\"row\":22,\"column\":5},"
        "{\"type\":\"SQUARE_3\",\"color\":\"RED\",\"angle\":0,\"row\":22,\"column\":8}],\"objects\":["
        "{\"kind\":\"STAIRS\",\"x\":151,\"y\":658,\"flipX\":true,\"monsterLevel\":0,\"neutralType\":0,"
        "\"angle\":0},"
        "{\"kind\":\"STAIRS\",\"x\":241,\"y\":659,\"flipX\":false,\"monsterLevel\":0,\"neutralType\":0,"
        "\"angle\":0},"
        "{\"kind\":\"RUNNING_MAN\",\"x\":30,\"y\":660,\"flipX\":false,\"monsterLevel\":0,\"neutralType\":0,"
        "\"params\":[0,1,1,1,0.8,1.05,0.7,3.55,0.218,1,0.8,1.15,1,1]},"
        "{\"kind\":\"KEY\",\"x\":336,\"y\":663,\"flipX\":false,\"monsterLevel\":0,\"neutralType\":0,"
        "\"angle\":0},"
        "{\"kind\":\"MONSTER\",\"x\":0,\"y\":659,\"flipX\":false,\"monsterLevel\":1,\"neutralType\":0,"
        "\"params\":[1,1,1,1.1,0.8,1,1,3.5,0.3,1,1,1,1,1]}]}");

    // Outside the game's levels, and (while the table still lacks any) a level it does not hold.
    std::vector<int> absent = {0, 136};
    for (int level = 1; level <= 135; ++level) {
        std::string probe;
        std::string probeError;
        if (!LevelDump::dumpLevel(level, probe, probeError)) {
            absent.push_back(level);
            break;
        }
    }
    for (int level : absent) {
        error.clear();
        EXPECT_FALSE(LevelDump::dumpLevel(level, json, error)) << level;
        EXPECT_NE(error.find(std::to_string(level)), std::string::npos) << error;
    }

    // The developer build reads the map instead, and knows only the map's levels.
    CommonConstant::isTestVersion = true;
    LevelInfo1::setMapFile(kMap);
    ASSERT_TRUE(LevelDump::dumpLevel(114, json, error)) << error;
    EXPECT_EQ(
        json.find("{\"level\":114,\"baseSpeed\":[1.22,1.22],\"firingTime\":4,\"tip\":\"\\\"Fire and it will "
                  "spread\\\"\""),
        0u)
        << json;
    // A map that holds only levels 1 and 2 knows no level 3.
    LevelInfo1::setMapFile(std::string(QUORRIDOR_FIXTURES_DIR) + "/levels/two_levels.tmx");
    EXPECT_TRUE(LevelDump::dumpLevel(2, json, error)) << error;
    EXPECT_FALSE(LevelDump::dumpLevel(3, json, error));
    LevelInfo1::setMapFile(kMap);
}

}  // namespace

namespace {

TEST(LevelInfoSizes, TabletsUseTheTabletUnitEveryOtherClassThePhoneUnit) {
    // This test has no fixture to put the device type back, so it does so by hand. The checks in
    // the loop are EXPECT, which lets a failing case still reach the restoring line.
    const int saved = CommonConstant::targetDeviceType;
    struct Case {
        int deviceType;
        float unit;
    } cases[] = {{3, 73}, {5, 73}, {2, 33}, {4, 33}, {0, 33}};
    // Types 3 and 5 expect a unit of 73, the other three 33. Width is read from one function and
    // height from the other, so a device type handled in just one of them shows up.
    for (const Case& c : cases) {
        CommonConstant::targetDeviceType = c.deviceType;
        EXPECT_EQ(LevelInfo::getUnitSize().width, c.unit) << c.deviceType;
        EXPECT_EQ(LevelInfo::getGlobalUnitSize().height, c.unit) << c.deviceType;
    }
    CommonConstant::targetDeviceType = saved;
    EXPECT_EQ(LevelInfo::getTiltedSize().width, 30.0f);
}

}  // namespace
