// The game's vocabulary: numeric values are a file format (the level table stores them, the level map
// gives them as integers), so a reordered enumerator breaks every level.

#include <gtest/gtest.h>

#include <cstring>

#include "frame/CommonConstant.h"
#include "level/GameDefines.h"

namespace {

// Turns a scoped enumerator into its stored number, since such types do not convert by themselves,
// and lets one table hold values of several enumerations.
template <typename E>
int32_t v(E e) {
    return static_cast<int32_t>(e);
}

TEST(GameVocabulary, EnumerationValuesAreTheStoredNumbers) {
    // Checked when compiling: another underlying type would change the size of every stored field
    // that uses one of these.
    static_assert(sizeof(OBJECT_TYPE) == 4 && sizeof(ROOM_TYPE) == 4 && sizeof(CELL_TYPE) == 4,
                  "the vocabulary is made of 32-bit integers");
    struct Case {
        int32_t actual, expected;
        const char* name;
    };
    // Not every enumerator is listed. The rows pin the ends of runs and the places around gaps:
    // with RECTANGULAR_1 at 14 and RECTANGULAR_14 at 27, an enumerator slipped in between moves
    // the end and fails. New values can go after the last one without moving the others, but the
    // count checks below then need changing too.
    const Case cases[] = {
        {v(OBJECT_TYPE::UNDENTIFY), 0, "UNDENTIFY"},
        {v(OBJECT_TYPE::RUNNING_MAN), 1, "RUNNING_MAN"},
        {v(OBJECT_TYPE::NEUTRAL), 3, "NEUTRAL"},
        {v(OBJECT_TYPE::KEY), 5, "KEY"},
        {v(OBJECT_TYPE::LONG_LADDER), 8, "LONG_LADDER"},
        {v(OBJECT_TYPE::BAT), 10, "BAT"},
        {v(OBJECT_TYPE::HIBERNATE_LIGHT), 12, "HIBERNATE_LIGHT"},
        {v(OBJECT_TYPE::FIRE), 15, "FIRE"},
        {v(ROOM_TYPE::SQUARE_13), 13, "SQUARE_13"},
        {v(ROOM_TYPE::RECTANGULAR_1), 14, "RECTANGULAR_1"},
        {v(ROOM_TYPE::RECTANGULAR_14), 27, "RECTANGULAR_14"},
        {v(ROOM_TYPE::ROTATE_LINE), 28, "ROTATE_LINE"},
        {v(ROOM_TYPE::ROTATE_90), 29, "ROTATE_90"},
        {v(ROOM_TYPE::ROTATE_RECTANGULAR_1), 30, "ROTATE_RECTANGULAR_1"},
        {v(ROOM_TYPE::ROTATE_RECTANGULAR_11), 40, "ROTATE_RECTANGULAR_11"},
        {v(ROOM_COLOR::BLACK), 1, "BLACK"},
        {v(ROOM_COLOR::YELLOW), 6, "YELLOW"},
        {v(ROOM_COLOR::STATE_ORANGE), 9, "STATE_ORANGE"},
        {v(ROOM_STATE::GRAY), 1, "ROOM_STATE::GRAY"},
        {v(ROOM_STATE::ORANGE), 3, "ROOM_STATE::ORANGE"},
        {v(CELL_TYPE::NONE), -1, "CELL_TYPE::NONE"},
        {v(CELL_TYPE::FLOOR), 0, "FLOOR"},
        {v(CELL_TYPE::DOOR), 1, "DOOR"},
        {v(CELL_TYPE::HOLE), 2, "HOLE"},
        {v(CELL_TYPE::SPACE), 3, "SPACE"},
        {v(CELL_TYPE::START), 5, "START (4 is unused)"},
        {v(CELL_TYPE::GOAL), 6, "GOAL"},
        {v(CELL_TYPE::CORNER), 7, "CORNER"},
        {v(MOVE_DIRECTION::NONE), -1, "MOVE_DIRECTION::NONE"},
        {v(MOVE_DIRECTION::UP), 0, "UP"},
        {v(MOVE_DIRECTION::LEFT), 2, "LEFT"},
        {v(MOVE_DIRECTION::FALL), 4, "FALL"},
        {v(MOVE_DIRECTION::STOP), 5, "STOP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    // Each count is the last value plus one, here 16, 41 and 10. Loops over the values and the
    // length of the colour table depend on that, so a new last enumerator has to raise its count.
    EXPECT_EQ(OBJECT_TYPE_COUNT, v(OBJECT_TYPE::FIRE) + 1);
    EXPECT_EQ(ROOM_TYPE_COUNT, v(ROOM_TYPE::ROTATE_RECTANGULAR_11) + 1);
    EXPECT_EQ(ROOM_COLOR_COUNT, v(ROOM_COLOR::STATE_ORANGE) + 1);
}

TEST(GameVocabulary, RoomPlacementIsFiveIntegersInOrder) {
    // Five fields of four bytes make 20. The copy into the raw array below relies on this size.
    static_assert(sizeof(ROOM_CONFIG) == 5 * sizeof(int32_t), "no padding, no extra field");
    ROOM_CONFIG config;
    // A fresh placement names no room type until one is set.
    EXPECT_EQ(config.roomType, ROOM_TYPE::NONE);
    config.roomType = ROOM_TYPE::ROTATE_90;
    config.roomColor = ROOM_COLOR::RED;
    config.rotateAngle = 270;
    config.rowId = 14;
    config.columnId = 2;
    int32_t raw[5];
    // Copying the bytes shows the fields in memory order without reading the struct through a
    // pointer of another type.
    std::memcpy(raw, &config, sizeof raw);
    // The five numbers all differ, so two swapped fields cannot go unnoticed. The first two are
    // the stored values of ROTATE_90 and RED.
    const int32_t expected[5] = {29, 3, 270, 14, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(raw[i], expected[i]) << "field " << i;
}

TEST(GameVocabulary, ObjectGroupings) {
    // Goes through every value from 0 to 15, so a new type is checked as soon as the count grows.
    for (int value = 0; value < OBJECT_TYPE_COUNT; ++value) {
        auto type = static_cast<OBJECT_TYPE>(value);
        // Running characters are 1 to 3 and static items everything above, so only 0 belongs to
        // neither group. Both groups are ranges of numbers, and a type's place in the enumeration
        // decides where it falls.
        EXPECT_EQ(isRunningCharacterType(type), value >= 1 && value <= 3) << value;
        EXPECT_EQ(isStaticItemType(type), value > 3) << value;
        // Room items are the static ones without the key (5) and the bat (10), which leaves ten of
        // the sixteen values. The key is thus a static item but not a room item.
        bool roomItem = type != OBJECT_TYPE::UNDENTIFY && type != OBJECT_TYPE::KEY &&
                        type != OBJECT_TYPE::BAT && !isRunningCharacterType(type);
        EXPECT_EQ(isRoomItemType(type), roomItem) << value;
    }
}

TEST(GameVocabulary, RoomColourTableInBytesOver255) {
    struct Case {
        ROOM_COLOR color;
        float r, g, b;
    };
    // One row for each of the ten colours. The room colours are written as bytes over 255, so 53
    // becomes about 0.208, while the three highlight colours are plain fractions.
    const Case cases[] = {
        {ROOM_COLOR::UNDENTIFY, 0, 0, 0},
        {ROOM_COLOR::BLACK, 53 / 255.0f, 52 / 255.0f, 52 / 255.0f},
        {ROOM_COLOR::BLUE, 61 / 255.0f, 107 / 255.0f, 203 / 255.0f},
        {ROOM_COLOR::RED, 200 / 255.0f, 2 / 255.0f, 2 / 255.0f},
        {ROOM_COLOR::TURQUOISE, 64 / 255.0f, 204 / 255.0f, 213 / 255.0f},
        {ROOM_COLOR::WHITE, 234 / 255.0f, 234 / 255.0f, 233 / 255.0f},
        {ROOM_COLOR::YELLOW, 1.0f, 243 / 255.0f, 35 / 255.0f},
        {ROOM_COLOR::STATE_GRAY, 0.65f, 0.65f, 0.65f},
        {ROOM_COLOR::STATE_GREEN, 0.0f, 1.0f, 0.0f},
        {ROOM_COLOR::STATE_ORANGE, 1.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        engine::Color4F color = getRoomColorValue(c.color);
        EXPECT_FLOAT_EQ(color.r, c.r) << v(c.color);
        EXPECT_FLOAT_EQ(color.g, c.g) << v(c.color);
        EXPECT_FLOAT_EQ(color.b, c.b) << v(c.color);
        EXPECT_EQ(color.a, 1.0f) << v(c.color);
        // The lookup must return the very entry at the colour's own number, so the table's order
        // is tied to the order of the enumeration.
        EXPECT_EQ(color, ROOM_COLOR_VALUES[v(c.color)]);
    }
    // Outside the table the lookup falls back to black instead of reading past it.
    EXPECT_EQ(getRoomColorValue(static_cast<ROOM_COLOR>(10)), engine::Color4F(0, 0, 0, 1));
    EXPECT_EQ(getRoomColorValue(static_cast<ROOM_COLOR>(-1)), engine::Color4F(0, 0, 0, 1));
}

TEST(GameVocabulary, HighlightStatesSetFillAndItemTint) {
    // A sample room colour unlike either highlight fill, so a row that expects it shows that the
    // state left the fill alone.
    const engine::Color4F own = getRoomColorValue(ROOM_COLOR::BLUE);
    struct Case {
        ROOM_STATE state;
        engine::Color4F fill;
        engine::Color3B tint;
    };
    // Gray and orange replace the room's fill and tint its items. Green keeps the fill and shows
    // only on the items, and normal changes nothing, since a white tint leaves a picture as it is.
    const Case cases[] = {
        {ROOM_STATE::NORMAL, own, {255, 255, 255}},
        {ROOM_STATE::GRAY, {0.65f, 0.65f, 0.65f, 1.0f}, {166, 166, 166}},
        {ROOM_STATE::GREEN, own, {0, 255, 0}},
        {ROOM_STATE::ORANGE, {1.0f, 0.5f, 0.0f, 1.0f}, {255, 127, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getRoomStateFillColor(c.state, own), c.fill) << v(c.state);
        EXPECT_EQ(getRoomStateItemTint(c.state), c.tint) << v(c.state);
    }
    EXPECT_EQ(getRoomStateItemTint(ROOM_STATE::GRAY), engine::Color3B::GRAY) << "the engine's grey";
}

TEST(CommonConstant, MapPropertyKeysAreSpelledAsInTheMapFile) {
    struct Case {
        const char* actual;
        const char* expected;
    };
    // The keys are looked up by name in the level map, so a changed letter here would make a
    // property look absent from the map.
    const Case cases[] = {
        {CommonConstant::PROPERTY_X, "x"},
        {CommonConstant::PROPERTY_Y, "y"},
        {CommonConstant::PROPERTY_GID, "gid"},
        {CommonConstant::PROPERTY_ITEM_TYPE, "ITEM_TYPE"},
        {CommonConstant::PROPERTY_IS_FLIPX, "IS_FLIPX"},
        {CommonConstant::PROPERTY_MONSTER_LEVEL, "MONSTER_LEVEL"},
        {CommonConstant::PROPERTY_NEUTRAL_TYPE, "NEUTRAL_TYPE"},
        {CommonConstant::PROPERTY_ROTATE_ANGLE, "ROTATE_ANGLE"},
        {CommonConstant::PROPERTY_ROOM_TYPE, "ROOM_TYPE"},
        {CommonConstant::PROPERTY_ROOM_COLOR, "ROOM_COLOR"},
        {CommonConstant::PROPERTY_LEVEL_TIP, "LEVEL_TIP"},
        {CommonConstant::PROPERTY_LEVEL_DESCRIPTION, "LEVEL_DESCRIPTION"},
        {CommonConstant::PROPERTY_FIRING_TIME, "FIRING_TIME"},
        {CommonConstant::PROPERTY_UNIT_CELL_WIDTH, "UNIT_CELL_WIDTH"},
        {CommonConstant::PROPERTY_UNIT_CELL_HEIGHT, "UNIT_CELL_HEIGHT"},
        {CommonConstant::PROPERTY_DELAY_START_TIME, "DELAY_START_TIME"},
        {CommonConstant::PROPERTY_BASE_SPEED_X, "BASE_SPEED_X"},
        {CommonConstant::PROPERTY_BASE_SPEED_Y, "BASE_SPEED_Y"},
        {CommonConstant::PROPERTY_SPEED_NORMAL_FACTOR, "SPEED_NORMAL_FACTOR"},
        {CommonConstant::PROPERTY_SPEED_STAIR_UP_FACTOR, "SPEED_STAIR_UP_FACTOR"},
        {CommonConstant::PROPERTY_SPEED_STAIR_DOWN_FACTOR, "SPEED_STAIR_DOWN_FACTOR"},
        {CommonConstant::PROPERTY_SPEED_CLIMB_FACTOR, "SPEED_CLIMB_FACTOR"},
        {CommonConstant::PROPERTY_SPEED_FALL_FACTOR, "SPEED_FALL_FACTOR"},
        {CommonConstant::PROPERTY_SPEED_BAT_FACTOR, "SPEED_BAT_FACTOR"},
        {CommonConstant::PROPERTY_SPEED_CONVEYOR_FACTOR, "SPEED_CONVEYOR_FACTOR"},
        {CommonConstant::PROPERTY_SPEED_CONVEYOR_ANTICLINE_FACTOR, "SPEED_CONVEYOR_ANTICLINE_FACTOR"},
        {CommonConstant::PROPERTY_CHARACTER_SCALE_FACTOR, "CHARACTER_SCALE_FACTOR"},
        {CommonConstant::PROPERTY_CHARACTER_ANIMATION_FACTOR, "CHARACTER_ANIMATION_FACTOR"},
        {CommonConstant::PROPERTY_CHARACTER_COLLISION_WIDTH_FACTOR, "CHARACTER_COLLISION_WIDTH_FACTOR"},
        {CommonConstant::PROPERTY_CHARACTER_COLLISION_HEIGHT_FACTOR, "CHARACTER_COLLISION_HEIGHT_FACTOR"},
        {CommonConstant::PROPERTY_CHARACTER_ATTACK_WIDTH_FACTOR, "CHARACTER_ATTACK_WIDTH_FACTOR"},
        {CommonConstant::PROPERTY_CHARACTER_ATTACK_HEIGHT_FACTOR, "CHARACTER_ATTACK_HEIGHT_FACTOR"},
    };
    // Compares the characters. Both sides are C strings, and a plain equality check would compare
    // their addresses.
    for (const Case& c : cases)
        EXPECT_STREQ(c.actual, c.expected);
}

TEST(CommonConstant, UnitSizeAndItsDerivedValuesPerDeviceClass) {
    // applyUnitSize() writes three globals that other tests may read, so their values are kept
    // here and put back at the end. The checks in between are EXPECTs, which carry on after a
    // failure, so the restoring lines are still reached.
    const engine::Size savedUnit = CommonConstant::UNIT_SIZE;
    const engine::Size savedRatio = CommonConstant::ABSOLUTION_RATIO;
    const float savedScale = CommonConstant::scaleFactor;

    EXPECT_EQ(CommonConstant::UNIT_SIZE_IPHONE, engine::Size(33, 33));
    EXPECT_EQ(CommonConstant::UNIT_SIZE_IPAD, engine::Size(73, 73));
    EXPECT_EQ(CommonConstant::TILED_SIZE, engine::Size(30, 30));

    // The ratio is unit size over tile size, 33 / 30 = 1.1, and the scale is unit size over the
    // tablet's unit, 33 / 73 or about 0.452.
    CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPHONE);
    EXPECT_EQ(CommonConstant::UNIT_SIZE, engine::Size(33, 33));
    EXPECT_FLOAT_EQ(CommonConstant::ABSOLUTION_RATIO.width, 1.1f);
    EXPECT_FLOAT_EQ(CommonConstant::ABSOLUTION_RATIO.height, 1.1f);
    EXPECT_FLOAT_EQ(CommonConstant::scaleFactor, 33.0f / 73.0f);

    CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPAD);
    EXPECT_FLOAT_EQ(CommonConstant::ABSOLUTION_RATIO.width, 73.0f / 30.0f);
    EXPECT_FLOAT_EQ(CommonConstant::ABSOLUTION_RATIO.height, 73.0f / 30.0f);
    // Compared exactly: a number divided by itself gives 1 without rounding, so code may rely on
    // tablets not being scaled at all.
    EXPECT_EQ(CommonConstant::scaleFactor, 1.0f) << "exactly 1 on tablets";

    // Written back one by one, not through applyUnitSize(), so the earlier state returns as it was
    // even if the three did not match each other.
    CommonConstant::UNIT_SIZE = savedUnit;
    CommonConstant::ABSOLUTION_RATIO = savedRatio;
    CommonConstant::scaleFactor = savedScale;
}

}  // namespace
