#pragma once
// Every object of a level: the items lying in rooms (stairs, ladders, lamps, switches, thorns, the axe,
// teleports, fire), the goal key, and the base of the running characters. It knows its kind and the
// few values that refine it, and turns a level position (map pixels, lower-left corner of its box) into
// the play-layer position of its centre.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/render/Sprite.h"
#include "level/GameDefines.h"

namespace engine {
class TMXTiledMap;
}

class ObjectSprite : public engine::Sprite {
public:
    // Object keys that override the same keys of the object's tile, in the order they are read.
    static constexpr int OVERRIDE_PROPERTY_COUNT = 4;
    static const char* const listOverrideProperty[OVERRIDE_PROPERTY_COUNT];

    // What a tiled-map object says about itself once its tile's defaults and its own overrides are
    // merged: the values the level factory takes.
    struct MapRecord {
        engine::Vec2 position;  // whole map pixels
        OBJECT_TYPE type = OBJECT_TYPE::UNDENTIFY;
        bool isFlipX = false;
        int monsterLevel = 0;
        int neutralType = 0;
        int rotateAngle = 0;
    };

    // The level factory: `position` in map pixels is the lower-left corner of the object's box.
    static ObjectSprite* create(const engine::Vec2& position, OBJECT_TYPE type, bool isFlipX,
                                int monsterLevel, int neutralType, int rotateAngle);
    // The map factory: one object of a map object group and the map holding its tile. A running
    // character comes back as a RunningSprite. Null (with a log line) without a map.
    static ObjectSprite* create(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap);
    // The same, a character taking `baseSpeed` (its level's) as its default speeds.
    static ObjectSprite* create(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap,
                                const engine::Vec2& baseSpeed);
    // A bare object of a kind: the generic picture at (0, 0), no rotation, every value zero.
    static ObjectSprite* create(OBJECT_TYPE type);

    // Reads a map object as the map factory does; false (with a log line) without a map.
    static bool readMapRecord(const engine::ValueMap& properties, engine::TMXTiledMap* tiledMap,
                              MapRecord& record);

    // The picture of a kind built with its creation values ("Monster_%i.png" ...), and the generic
    // one used when those values are not known ("monster.png" ...). Empty for kinds without a picture.
    static std::string getPictureName(OBJECT_TYPE type, int monsterLevel, int neutralType);
    static std::string getGenericPictureName(OBJECT_TYPE type);

    // A copy that only decorates the translucent room copy under the player's finger: same kind,
    // generic picture, same place, turn, mirroring, visibility and opacity.
    ObjectSprite* getCloneObject() const;

    OBJECT_TYPE getObjectType() const { return _objectType; }
    // The monster level given at creation (1 for every neutral character).
    int getBaseMonsterLevel() const { return _monsterLevel; }
    int getNeutralType() const { return _neutralType; }
    float getInitRotateAngle() const { return _initRotateAngle; }
    // The play-layer position of the object's centre when it was created.
    const engine::Vec2& getInitPosition() const { return _initPosition; }

    bool isLeft() const { return isFlippedX(); }
    bool isRunningMan() const { return _objectType == OBJECT_TYPE::RUNNING_MAN; }
    bool isMonster() const { return _objectType == OBJECT_TYPE::MONSTER; }
    bool isNeutral() const { return _objectType == OBJECT_TYPE::NEUTRAL; }
    bool isRunningCharacters() const { return isRunningCharacterType(_objectType); }
    bool isStaticItem() const { return isStaticItemType(_objectType); }
    bool isGoalKey() const { return _objectType == OBJECT_TYPE::KEY; }
    bool isLight() const { return _objectType == OBJECT_TYPE::LIGHT; }
    bool isStair() const { return _objectType == OBJECT_TYPE::STAIRS; }
    bool isLadder() const { return isShortLadder() || isLongLadder(); }
    bool isShortLadder() const { return _objectType == OBJECT_TYPE::LADDER; }
    bool isLongLadder() const { return _objectType == OBJECT_TYPE::LONG_LADDER; }
    bool isThorn() const { return _objectType == OBJECT_TYPE::THORN; }
    bool isSwitch() const { return _objectType == OBJECT_TYPE::SWITCH; }
    bool isHibernateLight() const { return _objectType == OBJECT_TYPE::HIBERNATE_LIGHT; }
    bool isAxe() const { return _objectType == OBJECT_TYPE::AXE; }
    bool isTeleport() const { return _objectType == OBJECT_TYPE::TELEPORT; }
    bool isFire() const { return _objectType == OBJECT_TYPE::FIRE; }
    // Only a short ladder can serve both directions; the room sets the flag.
    bool isShortLadderTwoDirects() const { return isShortLadder() && _isShortLadderTwoDirects; }
    void setIsShortLadderTwoDirects(bool twoDirects) { _isShortLadderTwoDirects = twoDirects; }

    // The kinds the play field hands to the room that contains them.
    bool isItemOfRoom() const { return isRoomItemType(_objectType); }
    // Characters of one kind do not fight each other; monsters fight even other monsters.
    bool isSameKind(const ObjectSprite* other) const;

protected:
    ObjectSprite() = default;
    // The level factory's initialisation, also run by RunningSprite.
    bool initWithObject(const engine::Vec2& position, OBJECT_TYPE type, bool isFlipX, int monsterLevel,
                        int neutralType, int rotateAngle);
    // Loads a picture: characters from files, items from the item atlas (the flames' atlas first for fire).
    bool initWithPicture(OBJECT_TYPE type, const std::string& picture);

    OBJECT_TYPE _objectType = OBJECT_TYPE::UNDENTIFY;
    int _monsterLevel = 0;
    int _neutralType = 0;
    float _initRotateAngle = 0.0f;
    engine::Vec2 _initPosition;
    bool _isShortLadderTwoDirects = false;
};
