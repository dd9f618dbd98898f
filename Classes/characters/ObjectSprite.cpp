#include "characters/ObjectSprite.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "characters/RunningSprite.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/tmx/TMXTiledMap.h"
#include "frame/CommonConstant.h"
#include "frame/GameUtils.h"

// The place of a key here is its case number in readMapRecord's switch, so a reordered list would
// send a value to the wrong field, and a new key needs its own case.
const char* const ObjectSprite::listOverrideProperty[OVERRIDE_PROPERTY_COUNT] = {
    CommonConstant::PROPERTY_IS_FLIPX,
    CommonConstant::PROPERTY_MONSTER_LEVEL,
    CommonConstant::PROPERTY_NEUTRAL_TYPE,
    CommonConstant::PROPERTY_ROTATE_ANGLE,
};

namespace {

const char* const kFlameAtlas = "flame.plist";

// The picture of every kind that does not depend on the creation values; characters are handled apart.
const char* itemPictureName(OBJECT_TYPE type) {
    // An empty name is a valid answer: initWithPicture makes a sprite of size 0 from it, so such
    // an object still exists in the level.
    switch (type) {
        case OBJECT_TYPE::RUNNING_MAN:
            return "running_man.png";
        case OBJECT_TYPE::LIGHT:
            return "item_light.png";
        case OBJECT_TYPE::KEY:
            return "item_goal_key.png";
        case OBJECT_TYPE::STAIRS:
            return "item_stairs.png";
        case OBJECT_TYPE::LADDER:
            return "item_ ladder.png";  // the atlas spells it with the space
        case OBJECT_TYPE::LONG_LADDER:
            return "item_ladder_long.png";
        case OBJECT_TYPE::THORN:
            return "item_thorn.png";
        case OBJECT_TYPE::SWITCH:
            return "switch.png";
        case OBJECT_TYPE::HIBERNATE_LIGHT:
            return "pin_empty.png";
        case OBJECT_TYPE::AXE:
            return "item_axe.png";
        case OBJECT_TYPE::TELEPORT:
            return "teleport.png";
        case OBJECT_TYPE::FIRE:
            return "fire_0.png";
        default:
            return "";  // no kind, the bat, and any value outside the vocabulary
    }
}

bool isKnownType(int value) {
    return value >= 0 && value < OBJECT_TYPE_COUNT;
}

// A map number cut toward zero to a whole number. Cutting a number that is not finite or lies beyond
// an int has no defined result, so such a typing slip counts as 0, as the level reader counts it.
int cutToWhole(const engine::Value& value, const char* key, int gid) {
    const double number = value.asDouble();
    // The bounds are one beyond an int because cutting drops the fraction: 2147483647.9 passes and
    // gives 2147483647, while 2147483648 is refused.
    if (std::isfinite(number) && number > static_cast<double>(INT_MIN) - 1.0 &&
        number < static_cast<double>(INT_MAX) + 1.0)
        return static_cast<int>(number);
    engine::log("ObjectSprite::create: \"%s\" of an object of tile %d is no whole number in range; 0 used",
                key, gid);
    return 0;
}

}  // namespace

std::string ObjectSprite::getPictureName(OBJECT_TYPE type, int monsterLevel, int neutralType) {
    // The number goes into the name unchecked, so a monster of level 2 asks for Monster_2.png and
    // one of level 7 for Monster_7.png.
    if (type == OBJECT_TYPE::MONSTER) return GameUtils::format("Monster_%i.png", monsterLevel);
    if (type == OBJECT_TYPE::NEUTRAL) return GameUtils::format("Neutral_%i.png", neutralType);
    return itemPictureName(type);
}

std::string ObjectSprite::getGenericPictureName(OBJECT_TYPE type) {
    if (type == OBJECT_TYPE::MONSTER) return "monster.png";
    if (type == OBJECT_TYPE::NEUTRAL) return "neutral.png";
    return itemPictureName(type);
}

ObjectSprite* ObjectSprite::create(const engine::Vec2& position, OBJECT_TYPE type, bool isFlipX,
                                   int monsterLevel, int neutralType, int rotateAngle) {
    auto* object = new ObjectSprite();
    if (object->initWithObject(position, type, isFlipX, monsterLevel, neutralType, rotateAngle)) {
        // The autorelease pool takes over the creation reference, so a caller that wants to keep
        // the object must retain it or add it to a parent.
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

ObjectSprite* ObjectSprite::create(OBJECT_TYPE type) {
    auto* object = new ObjectSprite();
    if (object->initWithPicture(type, getGenericPictureName(type))) {
        object->_objectType = type;
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

bool ObjectSprite::readMapRecord(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap,
                                 MapRecord& record) {
    if (!tiledMap) {
        engine::log("ObjectSprite::create: no tiled map for the object");
        return false;
    }
    record = MapRecord();
    // Map positions are whole pixels; the fraction a map editor may leave is dropped.
    const int gid = engine::valueForKey(properties, CommonConstant::PROPERTY_GID).asInt();
    record.position = engine::Vec2(
        static_cast<float>(cutToWhole(engine::valueForKey(properties, CommonConstant::PROPERTY_X),
                                      CommonConstant::PROPERTY_X, gid)),
        static_cast<float>(cutToWhole(engine::valueForKey(properties, CommonConstant::PROPERTY_Y),
                                      CommonConstant::PROPERTY_Y, gid)));
    const engine::ValueMap& tile = tiledMap->getPropertiesForGID(static_cast<uint32_t>(gid < 0 ? 0 : gid));

    const int type = engine::valueForKey(tile, CommonConstant::PROPERTY_ITEM_TYPE).asInt();
    if (isKnownType(type)) {
        record.type = static_cast<OBJECT_TYPE>(type);
    } else {
        engine::logWarning("ObjectSprite::create: unknown ITEM_TYPE %d of tile %d; the object has no kind",
                           type, gid);
    }

    // The tile gives the defaults, the object's own properties override them.
    for (const engine::ValueMap* layer : {&tile, &properties}) {
        for (int i = 0; i < OVERRIDE_PROPERTY_COUNT; ++i) {
            auto it = layer->find(listOverrideProperty[i]);
            if (it == layer->end()) continue;
            const engine::Value& value = it->second;
            switch (i) {
                case 0:
                    record.isFlipX = value.asBool();
                    break;
                case 1:
                    record.monsterLevel = value.asInt();
                    break;
                case 2:
                    record.neutralType = value.asInt();
                    break;
                default:
                    record.rotateAngle = cutToWhole(value, CommonConstant::PROPERTY_ROTATE_ANGLE, gid);
                    break;
            }
        }
    }
    return true;
}

ObjectSprite* ObjectSprite::create(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap) {
    return create(properties, tiledMap, CommonConstant::BASE_SPEED);
}

ObjectSprite* ObjectSprite::create(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap,
                                   const engine::Vec2& baseSpeed) {
    MapRecord record;
    if (!readMapRecord(properties, tiledMap, record)) return nullptr;
    // A character is built as one from the start rather than built as an item and thrown away.
    if (isRunningCharacterType(record.type)) return RunningSprite::create(properties, tiledMap, baseSpeed);
    return create(record.position, record.type, record.isFlipX, record.monsterLevel, record.neutralType,
                  record.rotateAngle);
}

bool ObjectSprite::initWithPicture(OBJECT_TYPE type, const std::string& picture) {
    if (picture.empty()) return initWithFile("");  // a valid empty sprite of size 0
    if (isRunningCharacterType(type)) return initWithFile(picture);
    if (type == OBJECT_TYPE::FIRE)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kFlameAtlas);
    return initWithSpriteFrameName(picture);
}

bool ObjectSprite::initWithObject(const engine::Vec2& position, OBJECT_TYPE type, bool isFlipX,
                                  int monsterLevel, int neutralType, int rotateAngle) {
    _objectType = type;
    _monsterLevel = monsterLevel;
    _neutralType = neutralType;
    _initRotateAngle = static_cast<float>(rotateAngle);
    _isShortLadderTwoDirects = false;

    const engine::Size& ratio = CommonConstant::ABSOLUTION_RATIO;
    // The width and height ratios apply separately, and to the corner alone; the size of the box
    // measured below is not scaled by them.
    engine::Vec2 centre(position.x * ratio.width, position.y * ratio.height);

    if (!initWithPicture(type, getPictureName(type, monsterLevel, neutralType))) return false;
    // The turn comes before the box is measured: a picture of 100 by 20 turned by 90 degrees has a
    // box of 20 by 100, so its centre lies 10 right and 50 above the corner.
    setRotation(_initRotateAngle);

    // The level gives the lower-left corner of the turned box; the object is placed by its centre.
    const engine::Rect box = getBoundingBox();
    centre.x += box.size.width / 2.0f;
    centre.y += box.size.height / 2.0f;
    _initPosition = centre;
    setPosition(centre);

    setFlippedX(isFlipX);
    // A neutral's level is overwritten with 1 after the picture was chosen from its neutral type,
    // so the level passed in has no effect.
    if (type == OBJECT_TYPE::NEUTRAL) _monsterLevel = 1;
    return true;
}

ObjectSprite* ObjectSprite::getCloneObject() const {
    // The clone has the kind and the looks; its level, neutral type, start angle and start
    // position keep their initial values, so code that reads those must ask the original.
    ObjectSprite* clone = create(_objectType);
    if (!clone) return nullptr;
    clone->setPosition(_initPosition);
    clone->setFlippedX(isFlippedX());
    clone->setAnchorPoint(getAnchorPoint());
    clone->setPosition(getPosition());
    clone->setRotation(getRotation());
    clone->setVisible(isVisible());
    clone->setOpacity(getOpacity());
    return clone;
}

bool ObjectSprite::isSameKind(const ObjectSprite* other) const {
    if (!other) return false;
    // Neutral types are not compared, so types 1 and 2 are the same kind, while two monsters of
    // equal level are not.
    return _objectType == other->_objectType && _objectType != OBJECT_TYPE::MONSTER;
}
