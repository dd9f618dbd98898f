// The game's objects: each kind shows its own picture and is placed by the centre of its box from a
// level position given as the box's lower-left corner in map pixels; both factories agree; clones
// copy what the translucent room copy needs; the kind queries group the kinds as the play field does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

using engine::Vec2;

// One row per picture a kind can show, so monsters and neutrals take several rows. The level and
// the type go straight into the level factory and choose the numbered picture; other kinds pass 0
// for both.
struct KindCase {
    OBJECT_TYPE type;
    int monsterLevel;
    int neutralType;
    const char* picture;  // "" for kinds without one
    bool fromFile;        // characters load files, items atlas frames
    float width, height;  // the fixture picture in points
};

// Sizes are those of the tablet art (one unit is 73 points).
const KindCase kKinds[] = {
    {OBJECT_TYPE::UNDENTIFY, 0, 0, "", false, 0, 0},
    {OBJECT_TYPE::RUNNING_MAN, 0, 0, "running_man.png", true, 40, 88},
    {OBJECT_TYPE::MONSTER, 1, 0, "Monster_1.png", true, 51, 110},
    {OBJECT_TYPE::MONSTER, 2, 0, "Monster_2.png", true, 58, 80},
    {OBJECT_TYPE::MONSTER, 3, 0, "Monster_3.png", true, 44, 99},
    {OBJECT_TYPE::NEUTRAL, 0, 1, "Neutral_1.png", true, 40, 88},
    {OBJECT_TYPE::NEUTRAL, 0, 2, "Neutral_2.png", true, 40, 80},
    {OBJECT_TYPE::LIGHT, 0, 0, "item_light.png", false, 73, 66},
    {OBJECT_TYPE::KEY, 0, 0, "item_goal_key.png", false, 58, 58},
    {OBJECT_TYPE::STAIRS, 0, 0, "item_stairs.png", false, 219, 73},
    {OBJECT_TYPE::LADDER, 0, 0, "item_ ladder.png", false, 44, 73},
    {OBJECT_TYPE::LONG_LADDER, 0, 0, "item_ladder_long.png", false, 44, 219},
    {OBJECT_TYPE::THORN, 0, 0, "item_thorn.png", false, 219, 22},
    {OBJECT_TYPE::BAT, 0, 0, "", false, 0, 0},
    {OBJECT_TYPE::SWITCH, 0, 0, "switch.png", false, 44, 66},
    {OBJECT_TYPE::HIBERNATE_LIGHT, 0, 0, "pin_empty.png", false, 44, 73},
    {OBJECT_TYPE::AXE, 0, 0, "item_axe.png", false, 58, 58},
    {OBJECT_TYPE::TELEPORT, 0, 0, "teleport.png", false, 73, 73},
    {OBJECT_TYPE::FIRE, 0, 0, "fire_0.png", false, 219, 146},
};

// The enum is cast to int because std::to_string needs a number. The picture name tells apart rows
// that share a kind, such as the three monsters, while the number tells apart the two rows that
// have no picture.
std::string describe(const KindCase& c) {
    return std::string("kind ") + std::to_string(static_cast<int>(c.type)) + " (" + c.picture + ")";
}

// True when the sprite shows exactly the named picture, not merely one of the same size.
bool showsPicture(const ObjectSprite* object, const KindCase& c) {
    // A kind without a picture has to be settled before the lookups, since there is no name to
    // look up: it passes when the object has no content at all.
    if (c.picture[0] == '\0') return !object->hasContent();
    if (c.fromFile) {
        // The texture cache is keyed by the full path, so the bare file name must be resolved
        // first. The test for an empty path makes a picture that can't be found fail here, rather
        // than letting a missing texture be compared with a missing texture.
        const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(c.picture);
        return !path.empty() &&
               object->getTexture() == engine::TextureCache::getInstance()->getTextureForKey(path);
    }
    // The frame is checked for null before the object is asked about it, so a name absent from the
    // atlas gives false and a failed expectation instead of a crash.
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(c.picture);
    return frame && object->isFrameDisplayed(frame);
}

class ObjectSpriteTest : public gametest::ObjectTest {};

// The flip is false and the angle 0 in every row, so the box has the sides of the picture and the
// expected centre needs no swap. Turned boxes have their own test below.
TEST_F(ObjectSpriteTest, EveryKindShowsItsPictureCentredOnTheBoxTheLevelGives) {
    const float ratio = tabletRatio();
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(describe(c));
        ObjectSprite* object =
            ObjectSprite::create(Vec2(90, 570), c.type, false, c.monsterLevel, c.neutralType, 0);
        // The pointer is used right below, so a null has to stop the test. An ASSERT leaves the
        // whole test function, which means the later rows of the table don't run either; the trace
        // names the row that stopped it.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getObjectType(), c.type);
        EXPECT_TRUE(showsPicture(object, c));
        EXPECT_FLOAT_EQ(object->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(object->getContentSize().height, c.height);
        // Only the corner is scaled by the map ratio; the picture size is already in points. For
        // the 44 x 66 switch this adds 22 and 33 to the scaled corner, and for a kind of size 0
        // the centre is the scaled corner itself.
        const Vec2 centre(90 * ratio + c.width / 2, 570 * ratio + c.height / 2);
        // The comparison allows a small difference because the scaled products are floats and may
        // round differently in the factory and here.
        EXPECT_NEAR(object->getPositionX(), centre.x, 1e-3);
        EXPECT_NEAR(object->getPositionY(), centre.y, 1e-3);
        EXPECT_EQ(object->getInitPosition(), object->getPosition());
        EXPECT_FALSE(object->isLeft());
    }
}

TEST_F(ObjectSpriteTest, OnAPhoneTheMapRatioIsElevenTenths) {
    // The unit size is changed before the object is made because the factory places the object
    // with the ratio in force at that moment. The switch keeps its 44 x 66 points, so half its
    // size is added unscaled.
    CommonConstant::applyUnitSize(CommonConstant::UNIT_SIZE_IPHONE);
    // A 44 x 66 switch whose box starts at map pixel (90, 570): 99 + 22, 627 + 33.
    ObjectSprite* object = ObjectSprite::create(Vec2(90, 570), OBJECT_TYPE::SWITCH, false, 0, 0, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_NEAR(object->getPositionX(), 121.0f, 1e-3);
    EXPECT_NEAR(object->getPositionY(), 660.0f, 1e-3);
}

// The level position stays the lower-left corner of the box after the turn, so it is the centre
// that moves. For the stairs at 90 degrees it lies 109.5 - 36.5 = 73 points further left and 73
// points higher than at 0 degrees.
TEST_F(ObjectSpriteTest, ATurnedObjectIsCentredOnItsTurnedBox) {
    struct Case {
        int angle;
        float halfW, halfH;
    };
    // The 219 x 73 stairs: a quarter turn swaps the sides of the box, a half turn does not.
    const Case cases[] = {
        {0, 109.5f, 36.5f}, {90, 36.5f, 109.5f}, {180, 109.5f, 36.5f}, {270, 36.5f, 109.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ObjectSprite* stairs = ObjectSprite::create(Vec2(30, 60), OBJECT_TYPE::STAIRS, false, 0, 0, c.angle);
        ASSERT_NE(stairs, nullptr);
        // The angle given at creation and the current rotation are two values that agree only
        // until something turns the object; the clone test relies on their difference.
        EXPECT_FLOAT_EQ(stairs->getInitRotateAngle(), static_cast<float>(c.angle));
        EXPECT_FLOAT_EQ(stairs->getRotation(), static_cast<float>(c.angle));
        EXPECT_NEAR(stairs->getPositionX(), 30 * tabletRatio() + c.halfW, 1e-3);
        EXPECT_NEAR(stairs->getPositionY(), 60 * tabletRatio() + c.halfH, 1e-3);
    }
}

TEST_F(ObjectSpriteTest, CreationValuesFlipAndTheNeutralsMonsterLevel) {
    ObjectSprite* monster = ObjectSprite::create(Vec2(0, 0), OBJECT_TYPE::MONSTER, true, 2, 0, 0);
    ObjectSprite* neutral = ObjectSprite::create(Vec2(0, 0), OBJECT_TYPE::NEUTRAL, false, 0, 2, 0);
    ObjectSprite* ladder = ObjectSprite::create(Vec2(0, 0), OBJECT_TYPE::LADDER, true, 0, 0, 0);
    // All three are checked in one condition, because each is dereferenced below and one null
    // would make the remaining checks meaningless.
    ASSERT_TRUE(monster && neutral && ladder);
    EXPECT_TRUE(monster->isLeft());
    // The left-facing flag and the mirrored picture are read separately: the first is what the
    // game logic asks, the second is what is drawn. For the ladder only the flag is checked.
    EXPECT_TRUE(monster->isFlippedX());
    EXPECT_EQ(monster->getBaseMonsterLevel(), 2);
    EXPECT_EQ(neutral->getBaseMonsterLevel(), 1);  // every neutral fights at level 1
    EXPECT_EQ(neutral->getNeutralType(), 2);
    EXPECT_TRUE(ladder->isLeft());

    // Only a short ladder can serve both directions.
    EXPECT_FALSE(ladder->isShortLadderTwoDirects());
    // The flag is off after creation and has to be set by a caller. On the long ladder the same
    // call is accepted but the query still answers false, so the answer depends on the kind as
    // well as on the flag.
    ladder->setIsShortLadderTwoDirects(true);
    EXPECT_TRUE(ladder->isShortLadderTwoDirects());
    ObjectSprite* longLadder = ObjectSprite::create(Vec2(0, 0), OBJECT_TYPE::LONG_LADDER, false, 0, 0, 0);
    longLadder->setIsShortLadderTwoDirects(true);
    EXPECT_FALSE(longLadder->isShortLadderTwoDirects());
}

TEST_F(ObjectSpriteTest, FireLoadsTheFlamesFirst) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    // This must hold before the fire is created. If the flames were already in the cache, the last
    // check would pass without showing that creating a fire loads them.
    EXPECT_EQ(frames->findSpriteFrame("fire_2.png"), nullptr);
    ObjectSprite* fire = ObjectSprite::create(Vec2(0, 0), OBJECT_TYPE::FIRE, false, 0, 0, 0);
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->hasContent());
    EXPECT_NE(frames->findSpriteFrame("fire_2.png"), nullptr);
}

// Each query is held as a pointer to a member function, so one loop can ask every question of
// every kind. A query that begins to answer true for one kind too many fails just as one that
// misses a kind.
TEST_F(ObjectSpriteTest, KindQueriesGroupTheKindsAsThePlayFieldDoes) {
    using Query = bool (ObjectSprite::*)() const;
    struct Case {
        const char* name;
        Query query;
        // The numbers are the values of the object type enum, in the order of the picture table: 1
        // is the running man, 7 the short ladder, 10 the bat, 15 the fire. A kind left out of a
        // list is expected to answer false.
        std::vector<int> trueFor;  // object types
    };
    const Case cases[] = {
        {"isRunningMan", &ObjectSprite::isRunningMan, {1}},
        {"isMonster", &ObjectSprite::isMonster, {2}},
        {"isNeutral", &ObjectSprite::isNeutral, {3}},
        {"isRunningCharacters", &ObjectSprite::isRunningCharacters, {1, 2, 3}},
        {"isStaticItem", &ObjectSprite::isStaticItem, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"isLight", &ObjectSprite::isLight, {4}},
        {"isGoalKey", &ObjectSprite::isGoalKey, {5}},
        {"isStair", &ObjectSprite::isStair, {6}},
        {"isLadder", &ObjectSprite::isLadder, {7, 8}},
        {"isShortLadder", &ObjectSprite::isShortLadder, {7}},
        {"isLongLadder", &ObjectSprite::isLongLadder, {8}},
        {"isThorn", &ObjectSprite::isThorn, {9}},
        {"isSwitch", &ObjectSprite::isSwitch, {11}},
        {"isHibernateLight", &ObjectSprite::isHibernateLight, {12}},
        {"isAxe", &ObjectSprite::isAxe, {13}},
        {"isTeleport", &ObjectSprite::isTeleport, {14}},
        {"isFire", &ObjectSprite::isFire, {15}},
        // The key stays on the play layer and the bat is never placed, so neither goes to a room.
        {"isItemOfRoom", &ObjectSprite::isItemOfRoom, {4, 6, 7, 8, 9, 11, 12, 13, 14, 15}},
    };
    // Running up to the count takes in kind 0, which is in no list and so must answer false
    // everywhere, and any kind later added before the count.
    for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
        ObjectSprite* object = ObjectSprite::create(static_cast<OBJECT_TYPE>(type));
        ASSERT_NE(object, nullptr);
        for (const Case& c : cases) {
            // For kind 8, the long ladder, this is true for isStaticItem, isLadder, isLongLadder
            // and isItemOfRoom and false for the other queries. Kind 10, the bat, is true for
            // isStaticItem alone.
            const bool expected = std::find(c.trueFor.begin(), c.trueFor.end(), type) != c.trueFor.end();
            // The parentheses around the member access are required, because a call binds tighter
            // than the ->* operator. The message names query and kind, as there is no trace in
            // this loop.
            EXPECT_EQ((object->*c.query)(), expected) << c.name << " of kind " << type;
        }
    }
}

// Two monsters answer false although their type is equal, which is what lets them fight each
// other. Comparing the types alone would therefore be wrong for that one pair.
TEST_F(ObjectSpriteTest, SameKindMeansNoFightExceptBetweenMonsters) {
    struct Case {
        OBJECT_TYPE a, b;
        bool same;
    };
    const Case cases[] = {
        {OBJECT_TYPE::MONSTER, OBJECT_TYPE::MONSTER, false},
        {OBJECT_TYPE::NEUTRAL, OBJECT_TYPE::NEUTRAL, true},
        {OBJECT_TYPE::RUNNING_MAN, OBJECT_TYPE::RUNNING_MAN, true},
        {OBJECT_TYPE::RUNNING_MAN, OBJECT_TYPE::MONSTER, false},
        {OBJECT_TYPE::NEUTRAL, OBJECT_TYPE::MONSTER, false},
    };
    for (const Case& c : cases) {
        ObjectSprite* a = ObjectSprite::create(c.a);
        ObjectSprite* b = ObjectSprite::create(c.b);
        EXPECT_EQ(a->isSameKind(b), c.same) << static_cast<int>(c.a) << " and " << static_cast<int>(c.b);
        // The question is asked from both sides because the answer must not depend on which of the
        // two characters starts.
        EXPECT_EQ(b->isSameKind(a), c.same);
    }
    // No opponent counts as not the same kind, so a caller may ask without testing the pointer
    // first.
    EXPECT_FALSE(ObjectSprite::create(OBJECT_TYPE::NEUTRAL)->isSameKind(nullptr));
}

// This factory gets nothing but the kind, so it can't choose a numbered picture: a monster shows
// monster.png instead of Monster_1.png, and it stands at the origin until somebody places it.
TEST_F(ObjectSpriteTest, TheBareFactoryUsesTheGenericPicture) {
    struct Case {
        OBJECT_TYPE type;
        const char* picture;
        float width, height;
    };
    const Case cases[] = {{OBJECT_TYPE::MONSTER, "monster.png", 51, 110},
                          {OBJECT_TYPE::NEUTRAL, "neutral.png", 40, 88},
                          {OBJECT_TYPE::LADDER, "item_ ladder.png", 44, 73},
                          {OBJECT_TYPE::BAT, "", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(ObjectSprite::getGenericPictureName(c.type), c.picture);
        ObjectSprite* object = ObjectSprite::create(c.type);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getPosition(), Vec2::ZERO);
        EXPECT_EQ(object->getRotation(), 0.0f);
        // The level stays 0 for neutrals too, unlike in the level factory, which gives each
        // neutral level 1. Code that needs a strength can't take it from an object made this way.
        EXPECT_EQ(object->getBaseMonsterLevel(), 0);
        EXPECT_EQ(object->getNeutralType(), 0);
        EXPECT_FLOAT_EQ(object->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(object->getContentSize().height, c.height);
    }
}

// The clone goes by the source's present state, not by how it was created. It is for display: it
// carries place, turn and look, while level, neutral type, creation angle and the two-way ladder
// flag stay at their defaults.
TEST_F(ObjectSpriteTest, ACloneCopiesPlaceTurnMirrorVisibilityAndOpacityButNotTheCreationValues) {
    struct Case {
        OBJECT_TYPE type;
        int monsterLevel, neutralType, angle;
        bool flip;
        const char* genericPicture;
    };
    // The monster of level 3 and the neutral of type 2 are used because their own pictures differ
    // from the generic ones, so the clone can be seen to show the generic picture.
    const Case cases[] = {
        {OBJECT_TYPE::LADDER, 0, 0, 0, false, "item_ ladder.png"},
        {OBJECT_TYPE::STAIRS, 0, 0, 90, true, "item_stairs.png"},
        {OBJECT_TYPE::MONSTER, 3, 0, 0, true, "monster.png"},
        {OBJECT_TYPE::NEUTRAL, 0, 2, 0, false, "neutral.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.genericPicture);
        ObjectSprite* source =
            ObjectSprite::create(Vec2(60, 90), c.type, c.flip, c.monsterLevel, c.neutralType, c.angle);
        ASSERT_NE(source, nullptr);
        // Set on every source, though it takes effect on the short ladder alone. In that row the
        // source answers true and the clone must still answer false.
        source->setIsShortLadderTwoDirects(true);
        // The room has moved it since creation; a dark room made it translucent.
        source->setAnchorPoint(Vec2(0.5f, 0.0f));
        source->setPosition(Vec2(300, 200));
        // The added half turn keeps the current rotation apart from the creation angle. The stairs
        // are created at 90 and now stand at 270; the clone must report a rotation of 270 and a
        // creation angle of 0.
        source->setRotation(c.angle + 180.0f);
        source->setVisible(false);
        source->setOpacity(77);

        ObjectSprite* clone = source->getCloneObject();
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, source);
        EXPECT_EQ(clone->getObjectType(), c.type);
        EXPECT_EQ(clone->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_EQ(clone->getPosition(), Vec2(300, 200));
        EXPECT_FLOAT_EQ(clone->getRotation(), c.angle + 180.0f);
        EXPECT_FALSE(clone->isVisible());
        EXPECT_EQ(clone->getOpacity(), 77);
        // The mirroring is the one creation argument, besides the kind, that has to survive, since
        // a copy drawn over the source would otherwise face the other way.
        EXPECT_EQ(clone->isLeft(), c.flip);
        EXPECT_EQ(clone->getBaseMonsterLevel(), 0);
        EXPECT_EQ(clone->getNeutralType(), 0);
        EXPECT_EQ(clone->getInitRotateAngle(), 0.0f);
        EXPECT_FALSE(clone->isShortLadderTwoDirects());
        const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(c.genericPicture);
        // Characters draw a whole file and are compared by texture; the items draw atlas frames
        // and are compared by frame, because frames of the same atlas share a texture and that
        // alone would not tell them apart.
        if (c.type == OBJECT_TYPE::MONSTER || c.type == OBJECT_TYPE::NEUTRAL) {
            EXPECT_EQ(clone->getTexture(), engine::TextureCache::getInstance()->getTextureForKey(path));
        } else {
            EXPECT_TRUE(clone->isFrameDisplayed(
                engine::SpriteFrameCache::getInstance()->findSpriteFrame(c.genericPicture)));
        }
    }
}

// ---- the map factory ----------------------------------------------------------------------------

const char* const kTiles =
    "  <tile id=\"0\"><properties><property name=\"ITEM_TYPE\" value=\"6\"/>"
    "<property name=\"ROTATE_ANGLE\" value=\"90.7\"/></properties></tile>\n"
    "  <tile id=\"1\"><properties><property name=\"ITEM_TYPE\" type=\"int\" value=\"2\"/>"
    "<property name=\"MONSTER_LEVEL\" value=\"1\"/><property name=\"IS_FLIPX\" "
    "value=\"true\"/></properties></tile>\n"
    "  <tile id=\"2\"><properties><property name=\"ITEM_TYPE\" value=\"3\"/>"
    "<property name=\"NEUTRAL_TYPE\" value=\"2\"/></properties></tile>\n"
    "  <tile id=\"3\"><properties><property name=\"ITEM_TYPE\" value=\"7\"/></properties></tile>\n"
    "  <tile id=\"4\"><properties><property name=\"LEVEL_TIP\" value=\"no kind here\"/></properties></tile>\n"
    "  <tile id=\"5\"><properties><property name=\"ITEM_TYPE\" value=\"99\"/></properties></tile>\n"
    "  <tile id=\"6\"><properties><property name=\"ITEM_TYPE\" value=\"1\"/></properties></tile>\n";

// The map is built from text, with the tile properties above and whatever object lines a test
// passes. Tests that hand their properties directly to the factory need the tiles alone and leave
// the objects empty.
engine::TMXTiledMap* loadMap(const std::string& objects = "") {
    return engine::TMXTiledMap::createWithXML(gametest::mapXml(kTiles, objects),
                                              enginetest::fixture("objects/objects.tmx"));
}

// The gid is the tile id plus one, so gid 1 means tile 0, the stairs. Position and gid are written
// after the object's own values and replace any of the same name, so an unusual x or y can't be
// passed through the last argument.
engine::ValueMap objectAt(float x, float y, int gid, const engine::ValueMap& own = {}) {
    engine::ValueMap properties = own;
    properties["x"] = engine::Value(x);
    properties["y"] = engine::Value(y);
    properties["gid"] = engine::Value(gid);
    return properties;
}

// The same object is built twice, once from map properties and once from the values a level record
// would hold, and the two must match. This keeps a level played from a map equal to one played
// from its record.
TEST_F(ObjectSpriteTest, TheMapFactoryBuildsWhatTheLevelFactoryBuildsFromTheMergedValues) {
    engine::TMXTiledMap* map = loadMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* name;
        engine::ValueMap properties;
        OBJECT_TYPE type;  // what the level record would say
        bool flip;
        int monsterLevel, neutralType, angle;
    };
    // A value on the object wins over the one on its tile, and a missing one falls back to the
    // tile. The values arrive as text, whole numbers or floats, and flips as "true", "false" or
    // "1", so each form appears in some row.
    const Case cases[] = {
        {"stairs turned by their tile, angle cut to whole degrees", objectAt(90.6f, 570.9f, 1),
         OBJECT_TYPE::STAIRS, false, 0, 0, 90},
        {"the object's own angle and flip replace the tile's",
         objectAt(30, 60, 1, {{"ROTATE_ANGLE", engine::Value("0")}, {"IS_FLIPX", engine::Value("1")}}),
         OBJECT_TYPE::STAIRS, true, 0, 0, 0},
        {"a psycho facing left from its tile", objectAt(120, 30, 2), OBJECT_TYPE::MONSTER, true, 1, 0, 0},
        {"a monster whose object says samurai and faces right",
         objectAt(120, 30, 2, {{"MONSTER_LEVEL", engine::Value(3)}, {"IS_FLIPX", engine::Value("false")}}),
         OBJECT_TYPE::MONSTER, false, 3, 0, 0},
        {"a neutral of type 2", objectAt(0, 0, 3), OBJECT_TYPE::NEUTRAL, false, 1, 2, 0},
        {"a short ladder", objectAt(210, 330, 4), OBJECT_TYPE::LADDER, false, 0, 0, 0},
        {"the running man", objectAt(15, 45, 7), OBJECT_TYPE::RUNNING_MAN, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectSprite* fromMap = ObjectSprite::create(c.properties, map);
        ASSERT_NE(fromMap, nullptr);
        // The record holds whole map pixels, so the fraction is cut off, not rounded: 90.6 and
        // 570.9 become 90 and 570. Rounding here would put the twin one map pixel away from the
        // object.
        const Vec2 mapPosition(static_cast<float>(static_cast<int>(c.properties.at("x").asFloat())),
                               static_cast<float>(static_cast<int>(c.properties.at("y").asFloat())));
        ObjectSprite* fromRecord =
            ObjectSprite::create(mapPosition, c.type, c.flip, c.monsterLevel, c.neutralType, c.angle);
        ASSERT_NE(fromRecord, nullptr);
        EXPECT_EQ(fromMap->getObjectType(), c.type);
        EXPECT_EQ(fromMap->isLeft(), c.flip);
        EXPECT_EQ(fromMap->getBaseMonsterLevel(), c.monsterLevel);
        EXPECT_EQ(fromMap->getNeutralType(), c.neutralType);
        // Equal textures don't prove equal pictures for items, since several frames may lie in one
        // atlas; the size check that follows narrows it down.
        EXPECT_EQ(fromMap->getTexture(), fromRecord->getTexture());
        EXPECT_EQ(fromMap->getContentSize(), fromRecord->getContentSize());
        EXPECT_FLOAT_EQ(fromMap->getPositionX(), fromRecord->getPositionX());
        EXPECT_FLOAT_EQ(fromMap->getPositionY(), fromRecord->getPositionY());
        // A character built from the map is a running character, and so is its record's twin.
        const bool character = isRunningCharacterType(c.type);
        // The factory returns the base type, so the cast is how a caller finds out what was built:
        // it gives null for items and a usable pointer for characters.
        EXPECT_EQ(dynamic_cast<RunningSprite*>(fromMap) != nullptr, character);
        // Characters take no turn from the map; items keep theirs.
        EXPECT_FLOAT_EQ(fromMap->getRotation(), character ? 0.0f : static_cast<float>(c.angle));
    }
}

TEST_F(ObjectSpriteTest, MapObjectsWithoutAKindOrWithABadOneBecomeObjectsOfNoKind) {
    engine::TMXTiledMap* map = loadMap();
    ASSERT_NE(map, nullptr);
    // The capture lives outside the loop, so the count after it covers all four objects together:
    // one message in total, from gid 6, whose tile holds the value 99.
    engine::LogCapture log;
    for (int gid : {5, 6, 0, 42}) {  // no ITEM_TYPE, ITEM_TYPE 99, no tile, a gid no tileset owns
        SCOPED_TRACE(gid);
        ObjectSprite* object = ObjectSprite::create(objectAt(60, 60, gid), map);
        // Bad map data still gives an object, one of kind UNDENTIFY with no picture and no size. A
        // caller has to look at the kind, as a null check won't catch it.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getObjectType(), OBJECT_TYPE::UNDENTIFY);
        EXPECT_FALSE(object->hasContent());
        EXPECT_EQ(object->getContentSize(), engine::Size::ZERO);
    }
    EXPECT_EQ(log.count("unknown ITEM_TYPE 99"), 1);

    // A missing map is the one case here that yields null, even though the properties themselves
    // are good: without the map the tile's values can't be looked up.
    EXPECT_EQ(ObjectSprite::create(objectAt(60, 60, 1), nullptr), nullptr);
    EXPECT_TRUE(log.contains("ObjectSprite::create: no tiled map"));
}

// The properties are taken by value, so the caller's set stays as it was. It is applied on top of
// objectAt, which is how a text such as "nan" gets into x, where objectAt itself accepts only
// floats.
engine::ValueMap withValue(engine::ValueMap properties, const char* key, const engine::Value& value) {
    properties[key] = value;
    return properties;
}

TEST_F(ObjectSpriteTest, MapNumbersThatAreNoWholeNumberInRangeCountAsZero) {
    // A typing slip in the map ("1e30", "nan") must not turn into a wild place or turn: cutting such a
    // number to an int has no defined result, so it counts as 0, as the level reader counts it.
    engine::TMXTiledMap* map = loadMap();
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* what;
        engine::ValueMap properties;
        Vec2 mapPosition;    // where the level record would put the ladder
        const char* logged;  // the key named in the log line
    };
    // Each row spoils one value and leaves the others good, in both number and text form. The good
    // ones must be kept: x = 1e30 with y = 60 gives (0, 60), not (0, 0).
    const Case cases[] = {
        {"x far beyond an int", objectAt(1e30f, 60, 4), Vec2(0, 60), "\"x\""},
        {"x not a number", withValue(objectAt(0, 60, 4), "x", engine::Value("nan")), Vec2(0, 60), "\"x\""},
        {"y infinite, negative", withValue(objectAt(30, 0, 4), "y", engine::Value(-INFINITY)), Vec2(30, 0),
         "\"y\""},
        {"an angle beyond an int", objectAt(0, 60, 4, {{"ROTATE_ANGLE", engine::Value("1e12")}}), Vec2(0, 60),
         "\"ROTATE_ANGLE\""},
        {"an angle not a number", objectAt(0, 60, 4, {{"ROTATE_ANGLE", engine::Value(NAN)}}), Vec2(0, 60),
         "\"ROTATE_ANGLE\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row, so the count below belongs to that row's object alone.
        engine::LogCapture log;
        ObjectSprite* object = ObjectSprite::create(c.properties, map);
        ASSERT_NE(object, nullptr);
        ObjectSprite* record = ObjectSprite::create(c.mapPosition, OBJECT_TYPE::LADDER, false, 0, 0, 0);
        ASSERT_NE(record, nullptr);
        // A bad number costs the object that number and nothing more; its kind still comes from
        // the tile.
        EXPECT_TRUE(object->isShortLadder());
        EXPECT_FLOAT_EQ(object->getPositionX(), record->getPositionX());
        EXPECT_FLOAT_EQ(object->getPositionY(), record->getPositionY());
        EXPECT_FLOAT_EQ(object->getRotation(), 0.0f);
        // The key is searched with its quotation marks, because a bare x or y would also match
        // letters elsewhere in the log. One match means the value is reported once.
        EXPECT_EQ(log.count(c.logged), 1);
    }
}

TEST_F(ObjectSpriteTest, ObjectsReadFromAMapFileAreThoseOfItsObjectLayer) {
    // Tiled stores a tile object's bottom edge from the top; the loader turns it into the lower-left
    // corner with y up (780 - 690 = 90), which the object then centres on.
    engine::TMXTiledMap* map = loadMap(
        "  <object id=\"1\" gid=\"4\" x=\"150\" y=\"690\" width=\"30\" height=\"30\"/>\n"
        "  <object id=\"2\" gid=\"2\" x=\"60\" y=\"750\" width=\"30\" height=\"30\">"
        "<properties><property name=\"MONSTER_LEVEL\" type=\"int\" value=\"2\"/></properties></object>\n");
    ASSERT_NE(map, nullptr);
    engine::TMXObjectGroup* group = map->getObjectGroup("Level_1");
    ASSERT_NE(group, nullptr);
    // The size is asserted first because the objects are then taken by index: the ladder is
    // written first in the map text, the monster second.
    ASSERT_EQ(group->getObjects().size(), 2u);

    ObjectSprite* ladder = ObjectSprite::create(group->getObjects()[0].asValueMap(), map);
    ASSERT_NE(ladder, nullptr);
    EXPECT_TRUE(ladder->isShortLadder());
    // Half of the 44 x 73 ladder, 22 and 36.5, is added to the scaled corner. A y that had not
    // been turned over would start from 690 instead of 90.
    EXPECT_NEAR(ladder->getPositionX(), 150 * tabletRatio() + 22, 1e-3);
    EXPECT_NEAR(ladder->getPositionY(), 90 * tabletRatio() + 36.5, 1e-3);

    auto* wolverine =
        dynamic_cast<RunningSprite*>(ObjectSprite::create(group->getObjects()[1].asValueMap(), map));
    ASSERT_NE(wolverine, nullptr);
    // The level 2 comes from the object and replaces the tile's 1, while the left-facing flag is
    // set on the tile only. Both checks together show that the two sources are merged value by
    // value.
    EXPECT_TRUE(wolverine->isWolverine());
    EXPECT_TRUE(wolverine->isLeft());
}

}  // namespace
